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
void throwOtherKeyKind(const QList<QByteArray> &lines)
{
    for (const QByteArray &line : lines) {
        const QByteArray upper = line.trimmed().toUpper();
        if (!upper.startsWith("-----BEGIN ") || !upper.endsWith(" PRIVATE KEY-----"))
            continue;
        const QByteArray kind = upper.mid(11, upper.size() - 11 - 17).trimmed();
        if (kind.isEmpty() || kind == "RSA" || kind == "DSA" || kind == "ENCRYPTED")
            continue;
        throwError(QStringLiteral("Signature algorithm is not supported: the private key is an %1 key; %2")
                       .arg(QString::fromLatin1(kind), kSigningKeysHint));
    }
}

} // namespace

void ReadKeyFile(QIODevice &stream, TPrivateKey &key)
{
    const QByteArray contents = stream.readAll();
    const QList<QByteArray> lines = SplitTextLines(contents);
    qsizetype blockStart = 0;
    qsizetype blockEnd = lines.size(); // one past the block's last line
    bool sawMarker = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray lower = lines[i].toLower();
        const Marker *found = nullptr;
        for (const Marker &marker : kMarkers) {
            if (lower == marker.line)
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
        if (!lines[i].toLower().contains("encrypted"))
            continue;
        key.encrypted = true;
        if (i + 1 < blockEnd)
            readDekInfo(lines[i + 1], key);
        textStart = i + 2;
        break;
    }
    QByteArray text;
    for (qsizetype i = textStart; i < blockEnd; ++i)
        text += lines[i];
    if (text.isEmpty())
        throwError(kNoKeyText);
    std::optional<QByteArray> der = DecodeBase64Groups(text);
    if (der && der->isEmpty())
        throwError(kNoKeyText);
    if (!der) {
        // No PEM at all: a DER key file, which OpenSSL identifies.
        if (!sawMarker && KeyFromDerFile(contents, key))
            return;
        throwOtherKeyKind(lines);
        throwError(kNoKeyText);
    }
    WipeBytes(key.keyBytes);
    key.keyBytes = *der;
    WipeBytes(*der);
    WipeBytes(text);
}

void ReadKeyFile(const QString &path, TPrivateKey &key)
{
    QFile file;
    OpenForReading(file, path, kPrivateKeyBound);
    ReadKeyFile(file, key);
}
