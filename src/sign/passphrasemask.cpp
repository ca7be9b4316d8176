// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The masked form of a stored passphrase: filler, two XOR masks and the offset and length at the
// end. It hides the passphrase from a casual look only; the store file is kept private instead.

#include "base/error.h"
#include "base/texts.h"
#include "sign/certstore.h"

#include <QRandomGenerator>

namespace {

quint8 randomByte(QRandomGenerator &random, int low, int high)
{
    return quint8(random.bounded(low, high + 1));
}

} // namespace

// The encoding is chosen for the whole text, not per character: "é" alone becomes the single byte
// E9, but "é€" goes to UTF-8 and takes five bytes.
QByteArray StoredPassphraseBytes(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return text.toUtf8();
    return text.toLatin1();
}

// Counts encoded bytes, not characters, so a text that needs UTF-8 reaches the limit sooner.
bool PassphraseFits(const QString &text)
{
    return StoredPassphraseBytes(text).size() <= kMaxPassphraseLength;
}

QString PassphraseTooLongMessage()
{
    return QStringLiteral("The passphrase is too long: the key-pair store keeps at most %1 characters")
        .arg(kMaxPassphraseLength);
}

// The stored bytes come first, then the same characters as UTF-8: E9 adds C3 A9, while pure ASCII
// is equal in both and gives one candidate.
QList<QByteArray> PassphraseCandidates(const QByteArray &stored)
{
    QList<QByteArray> candidates { stored };
    const QByteArray utf8 = QString::fromLatin1(stored).toUtf8();
    if (utf8 != stored)
        candidates << utf8;
    return candidates;
}

QByteArray MaskPassphrase(const QString &text)
{
    QByteArray bytes = StoredPassphraseBytes(text);
    if (bytes.size() > kMaxPassphraseLength) {
        bytes.fill('\0');
        throwError(PassphraseTooLongMessage());
    }
    QRandomGenerator &random = *QRandomGenerator::system();
    const int n = int(bytes.size());
    const int k = random.bounded(10, 16);
    const int length = n + k;
    // The bound k - 5 keeps the passphrase clear of the four trailing bytes: with n = 8 and k = 10
    // the length is 18 and the offset at most 5, so the text ends by index 12 and the trailer
    // starts at 14.
    const quint8 offset = randomByte(random, 1, k - 5);
    const quint8 maskA = randomByte(random, 1, 254);
    quint8 maskB;
    do {
        maskB = randomByte(random, 1, 254);
    } while (maskB == maskA);
    QByteArray out(length, '\0');
    // Byte 0 stays zero, since UnmaskPassphrase rejects a form that starts otherwise.
    for (int i = 1; i < length - 4; ++i)
        out[i] = char(randomByte(random, 1, 254));
    for (int i = 0; i < n; ++i)
        out[offset + i] = char(quint8(bytes[i]) ^ (i % 2 == 0 ? maskA : maskB));
    out[length - 4] = char(maskA);
    out[length - 3] = char(maskB);
    // One byte holds the length, so kMaxPassphraseLength must not exceed 255.
    out[length - 2] = char(n);
    out[length - 1] = char(offset);
    bytes.fill('\0');
    return out;
}

QByteArray UnmaskPassphrase(const QByteArray &masked)
{
    const qsizetype length = masked.size();
    if (length < 6 || masked[0] != '\0')
        throwError(MessageText(85, kStoreFormatFallback));
    // A stored length over the limit is cut to it, not refused.
    const int n = qMin(int(quint8(masked[length - 2])), kMaxPassphraseLength);
    const int offset = quint8(masked[length - 1]);
    // Keeps the reads below inside the buffer and off the two masks.
    if (offset + n > length - 4)
        throwError(MessageText(85, kStoreFormatFallback));
    const quint8 maskA = quint8(masked[length - 4]);
    const quint8 maskB = quint8(masked[length - 3]);
    QByteArray out(n, '\0');
    for (int i = 0; i < n; ++i)
        out[i] = char(quint8(masked[offset + i]) ^ (i % 2 == 0 ? maskA : maskB));
    return out;
}
