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

QByteArray MaskPassphrase(const QString &text)
{
    if (text.size() > kMaxPassphraseLength)
        throwError(QStringLiteral("The passphrase may have at most %1 characters").arg(kMaxPassphraseLength));
    QRandomGenerator &random = *QRandomGenerator::system();
    const int n = int(text.size());
    const int k = random.bounded(10, 16);
    const int length = n + k;
    const quint8 offset = randomByte(random, 1, k - 5);
    const quint8 maskA = randomByte(random, 1, 254);
    quint8 maskB;
    do {
        maskB = randomByte(random, 1, 254);
    } while (maskB == maskA);
    QByteArray out(length, '\0');
    for (int i = 1; i < length - 4; ++i)
        out[i] = char(randomByte(random, 1, 254));
    for (int i = 0; i < n; ++i)
        out[offset + i] = char(quint8(text[i].unicode() & 0xFF) ^ (i % 2 == 0 ? maskA : maskB));
    out[length - 4] = char(maskA);
    out[length - 3] = char(maskB);
    out[length - 2] = char(n);
    out[length - 1] = char(offset);
    return out;
}

QByteArray UnmaskPassphrase(const QByteArray &masked)
{
    const qsizetype length = masked.size();
    if (length < 6 || masked[0] != '\0')
        throwError(MessageText(85, kStoreFormatFallback));
    const int n = qMin(int(quint8(masked[length - 2])), kMaxPassphraseLength);
    const int offset = quint8(masked[length - 1]);
    if (offset + n > length - 4)
        throwError(MessageText(85, kStoreFormatFallback));
    const quint8 maskA = quint8(masked[length - 4]);
    const quint8 maskB = quint8(masked[length - 3]);
    QByteArray out(n, '\0');
    for (int i = 0; i < n; ++i)
        out[i] = char(quint8(masked[offset + i]) ^ (i % 2 == 0 ? maskA : maskB));
    return out;
}
