// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/tables.h"

#include "base/texts.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// A resource that cannot be opened gives an empty list instead of an error. The table functions
// below keep the result in a static, so an empty table then stays for the whole run and lookups in
// it find nothing.
QList<TableEntry> loadResource(const QString &name)
{
    QFile file(QStringLiteral(":/tables/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ParseKeyValueTable(file.readAll());
}

// Returned by non-const reference because SetLanguageNames assigns through it. No lock guards the
// map, so replacing it must not overlap a lookup in another thread.
QMap<quint32, QString> &languageNames()
{
    static QMap<quint32, QString> names;
    return names;
}

} // namespace

QList<TableEntry> ParseKeyValueTable(const QByteArray &utf16Bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
    QString text = decoder(utf16Bytes);
    // A byte-order mark left in the text would become part of the first key, which would then
    // match no lookup.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QList<TableEntry> entries;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Lines may end in CR LF or in LF alone; a CR left behind would stick to the value and
        // break the exact comparisons.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        TableEntry entry;
        // Comment lines stay in the list and are split like the others: ";a=b" gives the key ";a"
        // and the value "b". Lookups therefore have to test this flag.
        entry.comment = line.startsWith(QLatin1Char(';'));
        // Only the first "=" separates, so "a=b=c" gives "a" and "b=c". Without one, the whole
        // line is the key and the value is empty. Spaces are kept.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        entry.key = eq < 0 ? line : line.left(eq);
        entry.value = eq < 0 ? QString() : line.mid(eq + 1);
        entries.append(entry);
    }
    return entries;
}

const QList<TableEntry> &DeviceTable()
{
    static const QList<TableEntry> table = loadResource(QStringLiteral("dev.txt"));
    return table;
}

const QList<TableEntry> &PkgLanguageTable()
{
    static const QList<TableEntry> table = loadResource(QStringLiteral("pkglng.txt"));
    return table;
}

const QList<TableEntry> &VariablesTable()
{
    static const QList<TableEntry> table = loadResource(QStringLiteral("vars.txt"));
    return table;
}

// The position of a name is its bit number in the mask CapabilitiesText reads, so the order is
// fixed, and the list must hold at least the 20 names that loop may ask for.
const QStringList &CapabilityNames()
{
    static const QStringList names = {
        QStringLiteral("TCB"),
        QStringLiteral("CommDD"),
        QStringLiteral("PowerMgmt"),
        QStringLiteral("MultimediaDD"),
        QStringLiteral("ReadDeviceData"),
        QStringLiteral("WriteDeviceData"),
        QStringLiteral("DRM"),
        QStringLiteral("TrustedUI"),
        QStringLiteral("ProtServ"),
        QStringLiteral("DiskAdmin"),
        QStringLiteral("NetworkControl"),
        QStringLiteral("AllFiles"),
        QStringLiteral("SwEvent"),
        QStringLiteral("NetworkServices"),
        QStringLiteral("LocalServices"),
        QStringLiteral("ReadUserData"),
        QStringLiteral("WriteUserData"),
        QStringLiteral("Location"),
        QStringLiteral("SurroundingsDD"),
        QStringLiteral("UserEnvironment"),
    };
    return names;
}

const QStringList &InstallTypeNames()
{
    static const QStringList names = {
        QStringLiteral("Installation [SA]"),
        QStringLiteral("Augmentation [SP]"),
        QStringLiteral("Partial upgrade [PU]"),
        QStringLiteral("Installation, ROM upgrade [SA, RU]"),
        QStringLiteral("Preinstalled app [PA]"),
        QStringLiteral("Preinstalled patch [PP]"),
    };
    return names;
}

// Caption numbers run in step with the list: index 2 asks for caption 322 and passes "Partial
// upgrade [PU]" along. An index outside the list gives an empty string.
QString InstallTypeCaption(int index)
{
    const QStringList &names = InstallTypeNames();
    return index < 0 || index >= names.size() ? QString() : CaptionText(320 + index, names.at(index));
}

QStringList InstallTypeCaptions()
{
    QStringList captions;
    for (int i = 0; i < InstallTypeNames().size(); ++i)
        captions << InstallTypeCaption(i);
    return captions;
}

// Empty parts are skipped and the result ends with "/" unless every part was empty: "/a", "/b",
// "c/" gives "/a/b/c/". Only the first part used keeps its leading slash, so an absolute path
// stays absolute.
QString JoinPath(std::initializer_list<QString> parts)
{
    QString result;
    bool first = true;
    for (QString part : parts) {
        if (part.isEmpty())
            continue;
        if (!first && part.startsWith(QLatin1Char('/')))
            part.remove(0, 1);
        if (!part.endsWith(QLatin1Char('/')))
            part += QLatin1Char('/');
        result += part;
        first = false;
    }
    return result;
}

// Names come in bit order: 0x5 has bits 0 and 2 set and gives "TCB, PowerMgmt". Bits from 20 up
// are not looked at.
QString CapabilitiesText(quint32 mask)
{
    if (mask == 0)
        return QStringLiteral("None");
    QStringList names;
    for (int bit = 0; bit < 20; ++bit)
        if (mask & (1u << bit))
            names.append(CapabilityNames().at(bit));
    return names.join(QStringLiteral(", "));
}

QString DeviceName(quint32 uid)
{
    // Keys are compared exactly, so the digits are upper-cased and padded to eight before the
    // lower-case prefix goes on: 0x1a2b becomes "0x00001A2B".
    const QString key
        = QStringLiteral("0x") + QString::number(uid, 16).toUpper().rightJustified(8, QLatin1Char('0'));
    for (const TableEntry &entry : DeviceTable())
        if (!entry.comment && entry.key == key)
            return entry.value;
    return {};
}

// Replaces the whole map; names set earlier are not merged in.
void SetLanguageNames(const QMap<quint32, QString> &names)
{
    languageNames() = names;
}

// An id without a name is shown as its decimal number.
QString LanguageName(quint32 id)
{
    const auto it = languageNames().constFind(id);
    return it != languageNames().constEnd() ? *it : QString::number(id);
}

QString LanguageCode(quint32 id)
{
    const QString key = QString::number(id);
    for (const TableEntry &entry : PkgLanguageTable())
        if (!entry.comment && entry.key == key)
            return entry.value;
    return {};
}

// A decimal number is taken as the id without checking that the table knows it; other text is
// looked up as a code. Since 0 can be a parsed id, only ok tells success from failure, and it must
// not be null.
quint32 LanguageIdFromText(const QString &text, bool *ok)
{
    bool numeric = false;
    const quint32 number = text.toUInt(&numeric, 10);
    if (numeric) {
        *ok = true;
        return number;
    }
    *ok = false;
    // A table line without "=" has an empty value, which empty text would otherwise match.
    if (text.isEmpty())
        return 0;
    const QString code = text.toUpper();
    for (const TableEntry &entry : PkgLanguageTable()) {
        if (!entry.comment && entry.value == code) {
            *ok = true;
            return entry.key.toUInt();
        }
    }
    return 0;
}

QString VariableName(quint32 number)
{
    const QString key = QString::number(number);
    for (const TableEntry &entry : VariablesTable())
        if (!entry.comment && entry.key == key)
            return entry.value;
    return {};
}

// Case is ignored and the first match wins. When nothing matches, number is left untouched, so the
// caller has to check the result first.
bool VariableNumber(const QString &name, quint32 *number)
{
    for (const TableEntry &entry : VariablesTable()) {
        if (!entry.comment && entry.value.compare(name, Qt::CaseInsensitive) == 0) {
            *number = entry.key.toUInt();
            return true;
        }
    }
    return false;
}
