// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "legacy/packageformat.h"

#include "legacy/legacypackage.h"

#include <QtEndian>
#include <array>

namespace {

// Sorts a file by its first bytes into one of the two SIS formats or neither, and words the
// refusals shown to the user. The refusal text does not repeat the format check, so it suits bytes
// already found to be neither. Its guess at the real kind of file only adds a note in brackets. No
// state is kept between calls.
constexpr quint32 kSymbian9Uid1 = 0x10201A7A;
constexpr quint32 kStubFirstWord = 13;
constexpr qsizetype kShownBytes = 8;

struct TSignature
{
    const char *magic;
    // Bytes to compare; must not exceed those in the literal, as the view is built from pointer
    // and length alone.
    int length;
    const char *what;
};

// What people try to open instead of a package, most often archives that carry one.
constexpr std::array<TSignature, 15> kSignatures { {
    { "PK\x03\x04", 4, "a ZIP archive (or a Java archive)" },
    { "Rar!", 4, "a RAR archive" },
    { "7z\xBC\xAF", 4, "a 7-Zip archive" },
    { "\x1F\x8B", 2, "a gzip file" },
    { "\x89PNG", 4, "a PNG image" },
    { "\xFF\xD8\xFF", 3, "a JPEG image" },
    { "GIF8", 4, "a GIF image" },
    { "BM", 2, "a BMP image" },
    { "%PDF", 4, "a PDF document" },
    { "\x7F"
      "ELF",
        4, "an ELF executable" },
    { "MZ", 2, "a Windows executable" },
    { "<?xml", 5, "an XML document" },
    { "<!DOCTYPE", 9, "an HTML page" },
    { "<html", 5, "an HTML page" },
    { "\x01\x11\x20", 3, "an encrypted package" },
} };

// Symbian files by their first UID.
QString symbianKind(quint32 uid1)
{
    switch (uid1) {
    case 0x1000007A:
        return QStringLiteral("a Symbian executable");
    case 0x10000079:
        return QStringLiteral("a Symbian library");
    case 0x10000037:
        return QStringLiteral("a Symbian multi-bitmap file");
    case 0x101F4A6B:
        return QStringLiteral("a Symbian resource file");
    default:
        return {};
    }
}

// The first matching signature wins, then the UID, then plain text. Text comes last because
// "<?xml" or "%PDF" is printable too. Matching is case-sensitive, so "<HTML" ends up as "text".
QString kindOf(QByteArrayView bytes)
{
    for (const TSignature &signature : kSignatures)
        if (bytes.startsWith(QByteArrayView(signature.magic, signature.length)))
            return QString::fromLatin1(signature.what);
    if (bytes.size() >= 4) {
        // The bytes 37 00 00 10 read as 0x10000037, a multi-bitmap file.
        const QString symbian = symbianKind(qFromLittleEndian<quint32>(bytes.data()));
        if (!symbian.isEmpty())
            return symbian;
    }
    // Empty input is not text. Bytes from 0x80 up pass, so UTF-8 counts as text, while a single
    // zero byte rules it out.
    bool text = !bytes.isEmpty();
    for (const char c : bytes.first(std::min<qsizetype>(bytes.size(), 64)))
        text = text && (quint8(c) >= 0x20 || c == '\n' || c == '\r' || c == '\t');
    return text ? QStringLiteral("text") : QString();
}

} // namespace

TPackageFormat DetectPackageFormat(QByteArrayView firstBytes)
{
    if (IsLegacySis(firstBytes))
        return TPackageFormat::Legacy;
    if (firstBytes.size() >= 4) {
        // Needs the four bytes checked above; 0D 00 00 00 reads as 13, the stub's first word.
        const quint32 first = qFromLittleEndian<quint32>(firstBytes.data());
        if (first == kSymbian9Uid1 || first == kStubFirstWord)
            return TPackageFormat::Symbian9;
    }
    return TPackageFormat::Neither;
}

QString NotSisPackageMessage(QByteArrayView firstBytes)
{
    if (firstBytes.isEmpty())
        return QStringLiteral("not a SIS package: the file is empty");
    QStringList hex;
    // Without the cast, a signed char such as 0x89 would print as FFFFFF89.
    for (const char c : firstBytes.first(std::min(firstBytes.size(), kShownBytes)))
        hex << QString::asprintf("%02X", quint8(c));
    QString message = QStringLiteral("not a SIS package: the file starts with ") + hex.join(u' ');
    const QString kind = kindOf(firstBytes);
    if (!kind.isEmpty())
        message += QStringLiteral(" (%1)").arg(kind);
    return message;
}

QString OlderFormatEmbedRefusal()
{
    return QStringLiteral(
        "The package is of the older SIS format (EPOC to Symbian OS 8.1), which a Symbian 9 package cannot "
        "embed");
}
