// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Reading the PEM text of a private-key file into a key record.

#include "base/error.h"
#include "base/regularfile.h"
#include "sign/keyconvert.h"
#include "sign/privatekey.h"
#include "x509/x509file.h"

#include <QFile>
#include <cctype>
#include <utility>

namespace {

struct Marker
{
    const char *line;
    quint8 keyType;
    bool encrypted;
    bool begin;
};

constexpr Marker kMarkers[] = {
    { "-----begin rsa private key-----", kKeyTypeRSA, false, true },
    { "-----begin dsa private key-----", kKeyTypeDSA, false, true },
    { "-----begin private key-----", kKeyTypeUnknown, false, true },
    { "-----begin encrypted private key-----", kKeyTypeUnknown, true, true },
    { "-----end rsa private key-----", 0, false, false },
    { "-----end dsa private key-----", 0, false, false },
    { "-----end private key-----", 0, false, false },
    { "-----end encrypted private key-----", 0, false, false },
};

// Hexadecimal bytes, two digits each; a character that is not a digit fails like a number
// conversion would.
QByteArray hexBytes(const QByteArray &text)
{
    QByteArray out;
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        bool ok = isxdigit(quint8(text[i])) && isxdigit(quint8(text[i + 1]));
        const int value = ok ? text.mid(i, 2).toInt(&ok, 16) : 0;
        if (!ok)
            throwError(QStringLiteral("'%1' is not a valid hexadecimal value")
                           .arg(QString::fromLatin1(text.mid(i, 2))));
        out.append(char(value));
    }
    return out;
}

// The cipher name and IV of a "DEK-Info:" line.
void readDekInfo(const QByteArray &line, TPrivateKey &key)
{
    const qsizetype at = line.indexOf("DEK-Info:");
    if (at < 0)
        return;
    const qsizetype nameStart = at + 9;
    const qsizetype comma = line.indexOf(',', nameStart);
    const QByteArray name = line.mid(nameStart, comma < 0 ? -1 : comma - nameStart);
    key.cipherName = QString::fromLatin1(name);
    while (key.cipherName.startsWith(QLatin1Char(' ')) || key.cipherName.startsWith(QLatin1Char('\t')))
        key.cipherName.remove(0, 1);
    if (!key.cipherName.contains(QLatin1String("CBC")))
        return;
    if (key.cipherName.contains(QLatin1String("DES")) || comma < 0) {
        key.initialisationVector = hexBytes(line.right(16));
    } else {
        // AES and the other ciphers OpenSSL writes carry an IV of their block size.
        key.initialisationVector = hexBytes(line.mid(comma + 1).trimmed());
    }
}

// A PEM key of a kind that cannot sign packages ("-----BEGIN EC PRIVATE KEY-----") is named as such.
// Looks at views only: a copy of a line of key text would stay behind unwiped.
void throwOtherKeyKind(const QList<QByteArray> &lines)
{
    const QByteArrayView begin("-----BEGIN ");
    const QByteArrayView end(" PRIVATE KEY-----");
    for (const QByteArray &line : lines) {
        const QByteArrayView marker = QByteArrayView(line).trimmed();
        if (marker.size() < begin.size() + end.size()
            || marker.first(begin.size()).compare(begin, Qt::CaseInsensitive) != 0
            || marker.last(end.size()).compare(end, Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray kind = marker.sliced(begin.size(), marker.size() - begin.size() - end.size())
                                    .trimmed()
                                    .toByteArray()
                                    .toUpper();
        if (kind.isEmpty() || kind == "RSA" || kind == "DSA" || kind == "ENCRYPTED")
            continue;
        throwError(QStringLiteral("Signature algorithm is not supported: the private key is an %1 key; %2")
                       .arg(QString::fromLatin1(kind), kSigningKeysHint));
    }
}

bool sameNoCase(QByteArrayView line, QByteArrayView text)
{
    return line.compare(text, Qt::CaseInsensitive) == 0;
}

bool containsNoCase(QByteArrayView line, QByteArrayView word)
{
    for (qsizetype i = 0; i + word.size() <= line.size(); ++i)
        if (sameNoCase(line.sliced(i, word.size()), word))
            return true;
    return false;
}

} // namespace

void ReadKeyFile(QIODevice &stream, TPrivateKey &key)
{
    // Every buffer that held the key's text or bytes is wiped, whether the key is read or refused;
    // the lines are compared without lower-case copies for the same reason.
    TWiped<QByteArray> wipedContents(stream.readAll());
    const QByteArray &contents = *wipedContents;
    TWiped<QList<QByteArray>> wipedLines(SplitTextLines(contents));
    const QList<QByteArray> &lines = *wipedLines;
    qsizetype blockStart = 0;
    qsizetype blockEnd = lines.size(); // one past the block's last line
    bool sawMarker = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Marker *found = nullptr;
        for (const Marker &marker : kMarkers) {
            if (sameNoCase(lines[i], marker.line))
                found = &marker;
        }
        if (!found)
            continue;
        sawMarker = true;
        if (!found->begin) {
            blockEnd = i;
            break;
        }
        blockStart = i + 1;
        if (found->keyType != kKeyTypeUnknown)
            key.keyType = found->keyType;
        if (found->encrypted)
            key.encrypted = true;
    }
    qsizetype textStart = blockStart;
    for (qsizetype i = blockStart; i < blockEnd; ++i) {
        if (!containsNoCase(lines[i], "encrypted"))
            continue;
        key.encrypted = true;
        if (i + 1 < blockEnd)
            readDekInfo(lines[i + 1], key);
        textStart = i + 2;
        break;
    }
    // Reserved at its size, so that growing leaves no copy behind.
    qsizetype textSize = 0;
    for (qsizetype i = textStart; i < blockEnd; ++i)
        textSize += lines[i].size();
    TWiped<QByteArray> text;
    text->reserve(textSize);
    for (qsizetype i = textStart; i < blockEnd; ++i)
        *text += lines[i];
    if (text->isEmpty())
        throwError(kNoKeyText);
    std::optional<QByteArray> decoded = DecodeBase64Groups(*text);
    const bool isBase64 = decoded.has_value();
    TWiped<QByteArray> der(isBase64 ? std::move(*decoded) : QByteArray());
    if (isBase64 && der->isEmpty())
        throwError(kNoKeyText);
    if (!isBase64) {
        // No PEM at all: a DER key file, which OpenSSL identifies.
        if (!sawMarker && KeyFromDerFile(contents, key))
            return;
        throwOtherKeyKind(lines);
        throwError(kNoKeyText);
    }
    WipeBytes(key.keyBytes);
    key.keyBytes = std::move(*der);
}

void ReadKeyFile(const QString &path, TPrivateKey &key)
{
    QFile file;
    OpenForReading(file, path, kPrivateKeyBound);
    ReadKeyFile(file, key);
}
