// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "x509/x509file.h"

#include "base/error.h"
#include "base/regularfile.h"

#include <openssl/crypto.h>

namespace {

// Turns the contents of a certificate file into DER bytes. Contents without a BEGIN line are taken
// as binary and passed through unchanged; otherwise the text is split into lines, the lines
// between each BEGIN and END pair are joined, and the whole is decoded at once, so several
// certificates come out one after another. LoadCertificateFile adds the reading from disk, with
// kCertificateBound passed to the reader.
const QByteArray kBeginCertificate = QByteArrayLiteral("-----BEGIN CERTIFICATE-----");
const QByteArray kEndCertificate = QByteArrayLiteral("-----END CERTIFICATE-----");

// Gives 0 to 63, or -1 for a character outside the alphabet. Padding gives -1 too, so callers test
// for '=' first.
int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// One group of up to four characters; padding or a short last group gives fewer bytes.
void decodeGroup(const char *group, int count, QByteArray &out)
{
    int values[4] = { 0, 0, 0, 0 };
    int significant = 0;
    for (int i = 0; i < count; ++i) {
        if (group[i] == '=')
            break;
        values[i] = base64Value(group[i]);
        ++significant;
    }
    // "TWE=" has the values 19, 22 and 4, which make the bits 4D 61 00; three significant
    // characters yield the two bytes "Ma". A single character holds too few bits for a byte and
    // yields none.
    const quint32 bits = (quint32(values[0]) << 18) | (quint32(values[1]) << 12) | (quint32(values[2]) << 6)
        | quint32(values[3]);
    if (significant >= 2)
        out.append(char(bits >> 16));
    if (significant >= 3)
        out.append(char((bits >> 8) & 0xFF));
    if (significant >= 4)
        out.append(char(bits & 0xFF));
}

qsizetype findLine(const QList<QByteArray> &lines, const QByteArray &wanted, qsizetype from)
{
    for (qsizetype i = from; i < lines.size(); ++i) {
        if (lines[i].compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

std::optional<QByteArray> DecodeBase64Groups(QByteArrayView text)
{
    QByteArray out;
    // Room for the largest possible result, so that appending does not reallocate and leave
    // decoded bytes in a freed buffer that the wipe below would miss.
    out.reserve(text.size() / 4 * 3 + 3);
    char group[4];
    int count = 0;
    for (const char c : text) {
        if (isBlank(c))
            continue;
        if (c != '=' && base64Value(c) < 0) {
            // What was decoded so far may be part of a private key.
            OPENSSL_cleanse(out.data(), size_t(out.size()));
            return std::nullopt;
        }
        group[count++] = c;
        if (count == 4) {
            decodeGroup(group, 4, out);
            count = 0;
        }
    }
    // A last group without its padding is accepted: "TWE" decodes like "TWE=".
    if (count > 0)
        decodeGroup(group, count, out);
    return out;
}

QList<QByteArray> SplitTextLines(QByteArrayView bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\n' && c != '\r')
            continue;
        lines.append(bytes.sliced(start, i - start).toByteArray());
        // CR LF counts as one break, a lone CR or LF as one each. Empty lines are kept, but a
        // break at the very end adds none.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.append(bytes.sliced(start).toByteArray());
    return lines;
}

QByteArray CertificateBytesFromFileContents(QByteArrayView contents)
{
    const QList<QByteArray> lines = SplitTextLines(contents);
    if (findLine(lines, kBeginCertificate, 0) < 0)
        return contents.toByteArray();
    QByteArray text;
    qsizetype first = 0; // lines before it have been consumed
    qsizetype begin;
    while ((begin = findLine(lines, kBeginCertificate, first)) >= 0) {
        // Searched from first rather than from begin, so an END line standing before its BEGIN is
        // found and rejected. A missing END gives -1, which the same test catches.
        const qsizetype end = findLine(lines, kEndCertificate, first);
        if (end < begin)
            throwError(kWrongCertificateFormat);
        // Blocks are joined before decoding, so each block but the last must fill whole groups of
        // four, padding included, for the next to start on a group boundary.
        for (qsizetype i = begin + 1; i < end; ++i)
            text += lines[i];
        first = end + 1;
    }
    const std::optional<QByteArray> der = DecodeBase64Groups(text);
    if (!der)
        throwError(kWrongCertificateFormat);
    return *der;
}

QByteArray LoadCertificateFile(const QString &path)
{
    return CertificateBytesFromFileContents(ReadRegularFile(path, kCertificateBound));
}
