// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/editvalues.h"

#include "app/package/driveletter.h"
#include "app/package/fileentryedit.h"
#include "base/tables.h"

#include <QRegularExpression>

namespace {

// The install-type list's words, in its order (InstallTypeNames).
const QStringList &installTypeWords()
{
    static const QStringList words = { QStringLiteral("SA"), QStringLiteral("SP"), QStringLiteral("PU"),
        QStringLiteral("SA,RU"), QStringLiteral("PA"), QStringLiteral("PP") };
    return words;
}

} // namespace

bool ReadUid(const QString &word, quint32 *uid)
{
    bool ok = false;
    const QString text = word.trimmed();
    const quint64 value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) && text.size() > 2
        ? text.mid(2).toULongLong(&ok, 16)
        : text.toULongLong(&ok, 10);
    if (!ok || value > 0xFFFFFFFFu)
        return false;
    *uid = quint32(value);
    return true;
}

QString UidWords()
{
    return QStringLiteral("a UID (\"0x\" and hexadecimal digits, or decimal digits)");
}

bool ReadVersion(const QString &word, std::array<qint32, 3> *version, bool wildcards)
{
    const QStringList parts = word.trimmed().split(u'.');
    if (parts.size() != 3)
        return false;
    std::array<qint32, 3> numbers {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const qint64 number = parts.at(i).toLongLong(&ok, 10);
        if (!ok || number > 0x7FFFFFFF || number < (wildcards ? -1 : 0) || parts.at(i).startsWith(u'+'))
            return false;
        numbers[i] = qint32(number);
    }
    *version = numbers;
    return true;
}

bool ReadVersionRange(const QString &word, TVersionRange *range)
{
    const qsizetype tilde = word.indexOf(u'~');
    TVersionRange read;
    if (!ReadVersion(tilde < 0 ? word : word.left(tilde), &read.From, true))
        return false;
    const QString to = tilde < 0 ? QString() : word.mid(tilde + 1);
    if (!to.isEmpty()) {
        if (!ReadVersion(to, &read.To, true))
            return false;
        read.HasTo = true;
    }
    *range = read;
    return true;
}

bool ReadLanguage(const QString &word, quint32 *language, bool allowAll)
{
    const QString text = word.trimmed();
    if (allowAll && text.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
        *language = 0;
        return true;
    }
    bool ok = false;
    const quint32 number = LanguageIdFromText(text, &ok);
    if (!ok || number == 0)
        return false;
    *language = number;
    return true;
}

bool ReadLanguageText(const QString &word, quint32 *language, QString *text, bool allowAll)
{
    const qsizetype equals = word.indexOf(u'=');
    if (equals <= 0 || !ReadLanguage(word.left(equals), language, allowAll))
        return false;
    *text = word.mid(equals + 1);
    return true;
}

int ReadInstallType(const QString &word)
{
    QString text = word.toUpper();
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return int(installTypeWords().indexOf(text));
}

QString InstallTypeListWords()
{
    const QStringList &words = installTypeWords();
    return words.mid(0, words.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + words.last();
}

bool ReadDrive(const QString &word, QChar *drive)
{
    QString text = word.trimmed();
    if (text.endsWith(u':'))
        text.chop(1);
    if (text.size() != 1 || !IsChoosableDrive(text.at(0)))
        return false;
    *drive = text.at(0).toLower();
    return true;
}

bool ReadDriveChange(const QString &word, QChar *from, QChar *to)
{
    const qsizetype equals = word.indexOf(u'=');
    if (equals < 0) {
        *from = u'!';
        return ReadDrive(word, to);
    }
    return ReadDrive(word.left(equals), from) && ReadDrive(word.mid(equals + 1), to);
}

bool ReadRunKind(const QString &word, quint32 *options)
{
    const QString kind = word.trimmed().toUpper();
    if (kind == QLatin1String("RI"))
        *options = FileOption::RunInstall;
    else if (kind == QLatin1String("RR"))
        *options = FileOption::RunRemove;
    else if (kind == QLatin1String("RB"))
        *options = FileOption::RunInstall | FileOption::RunRemove;
    else
        return false;
    return true;
}

bool ReadCapabilities(const QString &word, quint32 *capabilities, QString *unknown)
{
    if (word.trimmed().compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
        *capabilities = 0;
        return true;
    }
    quint32 word32 = 0;
    for (const QString &part : word.split(u',')) {
        const QString name = part.trimmed();
        qsizetype bit = -1;
        for (qsizetype i = 0; i < CapabilityNames().size(); ++i)
            if (CapabilityNames().at(i).compare(name, Qt::CaseInsensitive) == 0)
                bit = i;
        if (bit < 0) {
            if (unknown)
                *unknown = name;
            return false;
        }
        word32 |= 1u << bit;
    }
    *capabilities = word32;
    return true;
}

QString QuotedWord(const QString &word)
{
    return QLatin1Char('\'') + word + QLatin1Char('\'');
}
