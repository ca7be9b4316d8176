// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "pkg/messages.h"

#include "base/error.h"
#include "base/texts.h"

#include <QHash>

namespace {

// The argument's own type comes first: a string is inserted as it is whatever the conversion
// letter, and a number under %s is written in decimal.
QString formatArg(const MessageArg &arg, QChar conversion)
{
    if (const QString *text = std::get_if<QString>(&arg))
        return *text;
    const qint64 number = std::get<qint64>(arg);
    // Hexadecimal and unsigned output use the low 32 bits, so -1 becomes FFFFFFFF under %x and
    // 4294967295 under %u.
    if (conversion == QLatin1Char('x') || conversion == QLatin1Char('X'))
        return QString::number(quint32(number), 16).toUpper();
    if (conversion == QLatin1Char('u'))
        return QString::number(quint32(number));
    return QString::number(number);
}

bool isConversion(QChar c)
{
    return c == QLatin1Char('s') || c == QLatin1Char('d') || c == QLatin1Char('u') || c == QLatin1Char('x')
        || c == QLatin1Char('X');
}

} // namespace

QString FormatMessage(const QString &format, std::initializer_list<MessageArg> args)
{
    QString out;
    auto next = args.begin();
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        // A percent sign that ends the format has nothing after it to examine and is copied like
        // ordinary text.
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            out += c;
            ++i;
            continue;
        }
        if (format.at(i + 1) == QLatin1Char('%')) {
            out += c;
            i += 2;
            continue;
        }
        qsizetype j = i + 1;
        const bool left = format.at(j) == QLatin1Char('-');
        const bool zeros = format.at(j) == QLatin1Char('0');
        if (left || zeros)
            ++j;
        int width = 0;
        // The limit is tested before a digit is added, so a width can reach 999 but not grow
        // further, and a text cannot ask for huge padding. In "%1234d" the reading stops at 123,
        // the 4 is no conversion letter, and the whole sequence stays as text.
        while (j < format.size() && format.at(j).isDigit() && width < 100)
            width = width * 10 + format.at(j++).digitValue();
        // Also covers a format that ends within a conversion, such as "%-" or "%08".
        if (j >= format.size() || !isConversion(format.at(j)) || next == args.end()) {
            // Only the percent sign is copied here; the characters after it go through the loop as
            // plain text, and the argument stays available for the next conversion.
            out += c; // not a conversion we fill: keep the text as it stands
            ++i;
            continue;
        }
        const QString value = formatArg(*next++, format.at(j));
        // Padding only lengthens: 12 under "%-4d" gets two blanks after it, while a value longer
        // than the width is kept whole.
        if (left)
            out += value.leftJustified(width, QLatin1Char(' '));
        else
            out += value.rightJustified(width, QLatin1Char(zeros ? '0' : ' '));
        i = j + 1;
    }
    return out;
}

QString PkgMessageFallback(int id)
{
    static const QHash<int, QString> texts = {
        { 130, QStringLiteral("Error: expected %s at line %d") },
        { 131, QStringLiteral("Unknown language ID \"%s\" at line %d") },
        { 132, QStringLiteral("Unknown dialect ID at line %d") },
        { 133, QStringLiteral("Package UID not found at line %d") },
        { 134, QStringLiteral("Invalid package UID value at line %d") },
        { 135, QStringLiteral("Unknown installation type: %s") },
        // No built-in text was ever given for this one; it names the word and its line like the
        // other statement errors do.
        { 136, QStringLiteral("Unknown package option \"%s\" at line %d") },
        { 137, QStringLiteral("Error: unexpected end of string at line %d") },
        { 138, QStringLiteral("Invalid dependency UID at line %d") },
        { 139, QStringLiteral("Invalid PKG property: %s") },
        { 140, QStringLiteral("File not found: %s") },
        { 141, QStringLiteral("Unknown install option \"%s\" at line %d") },
        { 142, QStringLiteral("Invalid destination path \"%s\" at line %d") },
        { 143, QStringLiteral("Unknown condition primitive \"%s\" at line %d") },
        { 144, QStringLiteral("Invalid operator \"%s\" at line %d") },
        { 145, QStringLiteral("Invalid integer value %s at line %d") },
        { 146, QStringLiteral("Invalid option number %s at line %d") },
        { 147, QStringLiteral("ENDIF not found for condition at line %d") },
        { 148, QStringLiteral("conditional statement") },
        { 149,
            QStringLiteral(
                "Incorrect package version at line %d. Valid version number ranges are: (Major: 0..127), "
                "(Minor: 0..99 ), (Build: 0..32767)") },
        { 150, QStringLiteral("SIS package @%s is not supported") },
        { 151, QStringLiteral("SIS package @%s is corrupted") },
        { 152, QStringLiteral("UID 0x%8x specified for package @%s differs from real package UID (0x%8x)") },
        { 153, QStringLiteral("SIS package must have at least one name") },
        { 154, QStringLiteral("Amount of package names does not match the amount of supported languages") },
        { 155,
            QStringLiteral(
                "Amount of localizable vendor names does not match the amount of supported languages") },
        { 156,
            QStringLiteral(
                "Amount of names of dependency %s does not match the amount of supported languages") },
        { 157,
            QStringLiteral(
                "Amount of names of language dependent file at line %d does not match the amount of "
                "supported languages") },
    };
    return texts.value(id);
}

QString PkgMessageText(int id, std::initializer_list<MessageArg> args)
{
    return FormatMessage(MessageText(id, PkgMessageFallback(id)), args);
}

void throwPkgError(int id, std::initializer_list<MessageArg> args)
{
    // Declared as not returning, and callers rely on it: the lexer goes on to use a found position
    // right after the check that throws when there is none.
    throwError(PkgMessageText(id, args));
}
