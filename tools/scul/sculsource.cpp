// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sculsource.h"

#include <QtEndian>

namespace {

// The position of a name is its index into SculSource::tables and also sets its record tag, so
// "ControlHints" at 1 becomes tag 18. Reordering the list changes the file format and which tables
// need numeric keys.
const QStringList kTableSections = { QStringLiteral("ControlCaptions"), QStringLiteral("ControlHints"),
    QStringLiteral("CaptionTexts"), QStringLiteral("MessageTexts") };

void appendUtf16(QByteArray &bytes, const QString &text)
{
    for (const QChar ch : text) {
        bytes.append(char(ch.unicode() & 0xFF));
        bytes.append(char(ch.unicode() >> 8));
    }
}

// The size counts the data without the 6-byte header. Text "AB" under tag 1 gives 01 00, 04 00 00
// 00, then 41 00 42 00.
QByteArray record(quint16 tag, const QByteArray &data)
{
    QByteArray bytes(6, '\0');
    qToLittleEndian<quint16>(tag, bytes.data());
    qToLittleEndian<quint32>(quint32(data.size()), bytes.data() + 2);
    return bytes + data;
}

QByteArray textRecord(quint16 tag, const QString &text)
{
    QByteArray data;
    appendUtf16(data, text);
    return record(tag, data);
}

QByteArray wordRecord(quint16 tag, quint16 value)
{
    QByteArray data(2, '\0');
    qToLittleEndian<quint16>(value, data.data());
    return record(tag, data);
}

// Writes *value even on failure, cut to 16 bits, so callers must go by the result: "0x10000"
// returns false and leaves 0.
bool parseWord(const QString &text, quint16 *value)
{
    bool ok = false;
    const uint number = text.trimmed().startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
        ? text.trimmed().mid(2).toUInt(&ok, 16)
        : text.trimmed().toUInt(&ok, 10);
    *value = quint16(number);
    return ok && number <= 0xFFFF;
}

bool setLanguageField(SculSource *source, const QString &key, const QString &value)
{
    if (key == QLatin1String("Id"))
        return parseWord(value, &source->id) && source->id != 0;
    if (key == QLatin1String("SortKey"))
        return parseWord(value, &source->sortKey);
    if (key == QLatin1String("FirstName"))
        source->firstName = value;
    else if (key == QLatin1String("SecondName"))
        source->secondName = value;
    else if (key == QLatin1String("ThirdText"))
        source->thirdText = value;
    else
        return false;
    return true;
}

} // namespace

bool ParseSculSource(const QString &text, SculSource *source, QString *error)
{
    *source = SculSource();
    // indexOf also returns -1 for an unknown name, which is why the name is compared again below
    // before -1 is taken as [Language].
    int section = -2; // -2 before any section, -1 in [Language], 0..3 the tables
    QStringList keys[4];
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const auto fail = [&](const QString &what) {
            *error = QStringLiteral("line %1: %2").arg(n + 1).arg(what);
            return false;
        };
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.trimmed().endsWith(QLatin1Char(']'))) {
            const QString name = line.trimmed().mid(1).chopped(1);
            section = name == QLatin1String("Language") ? -1 : int(kTableSections.indexOf(name));
            if (section == -1 && name != QLatin1String("Language"))
                return fail(QStringLiteral("unknown section [%1]").arg(name));
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Rejects both a missing "=" (-1) and a line that starts with one (0).
        if (eq <= 0)
            return fail(QStringLiteral("expected key=text"));
        const QString key = line.left(eq).trimmed();
        // Only the key is trimmed; spaces around the text are part of it. Later "=" signs stay in
        // the text too, since the split is at the first.
        const QString value = line.mid(eq + 1);
        if (section == -2)
            return fail(QStringLiteral("text before the first section"));
        if (section == -1) {
            if (!setLanguageField(source, key, value))
                return fail(QStringLiteral("bad [Language] entry %1").arg(key));
            continue;
        }
        bool numeric = false;
        key.toUInt(&numeric, 10);
        if (section >= 2 && !numeric)
            return fail(QStringLiteral("the key of a numbered text must be a decimal number"));
        if (keys[section].contains(key, Qt::CaseInsensitive))
            return fail(QStringLiteral("%1 appears twice").arg(key));
        keys[section].append(key);
        source->tables[section].append(key + QLatin1Char('=') + value);
    }
    // Zero doubles as "no Id seen", which works because setLanguageField refuses an explicit 0.
    if (source->id == 0) {
        *error = QStringLiteral("[Language] needs an Id");
        return false;
    }
    return true;
}

QByteArray CompileScul(const SculSource &source)
{
    QByteArray header = wordRecord(5, source.id) + wordRecord(6, source.sortKey);
    header += textRecord(1, source.firstName) + textRecord(2, source.secondName)
        + textRecord(3, source.thirdText);
    QByteArray texts;
    // An empty table still yields its record, with size 0, so tags 17 to 20 are always present.
    for (int i = 0; i < 4; ++i)
        texts += textRecord(quint16(17 + i), source.tables[i].join(QStringLiteral("\r\n")));
    return QByteArray("lucs") + record(0, header) + record(16, texts);
}

QByteArray Utf16IniBytes(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // Text ending in a newline splits into a final empty string; dropping it avoids an extra blank
    // line. Empty input therefore gives just the two mark bytes.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QByteArray bytes("\xFF\xFE", 2);
    for (const QString &line : lines)
        appendUtf16(bytes, line + QStringLiteral("\r\n"));
    return bytes;
}
