// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/textcodec.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace {

// Stateless, so that a sequence cut off at the end is told (as a replacement character or an
// error) instead of being held back for input that never comes.
QString decode(QStringDecoder::Encoding encoding, const QByteArray &bytes, bool *failed = nullptr)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (failed)
        *failed = decoder.hasError();
    return text;
}

TTextEncoding markedEncoding(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return TTextEncoding::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return TTextEncoding::Utf16BE;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return TTextEncoding::Utf8WithMark;
    return TTextEncoding::Utf8;
}

} // namespace

QString DecodeText(const QByteArray &bytes, TTextEncoding *encoding)
{
    TTextEncoding found = markedEncoding(bytes);
    QString text;
    switch (found) {
    case TTextEncoding::Utf16LE:
        text = decode(QStringDecoder::Utf16LE, bytes.mid(2));
        break;
    case TTextEncoding::Utf16BE:
        text = decode(QStringDecoder::Utf16BE, bytes.mid(2));
        break;
    case TTextEncoding::Utf8WithMark:
        text = decode(QStringDecoder::Utf8, bytes.mid(3));
        break;
    case TTextEncoding::Utf8:
    case TTextEncoding::Latin1: {
        bool failed = false;
        text = decode(QStringDecoder::Utf8, bytes, &failed);
        if (failed) {
            text = QString::fromLatin1(bytes);
            found = TTextEncoding::Latin1;
        }
        break;
    }
    }
    if (encoding)
        *encoding = found;
    return text;
}

QByteArray EncodeText(const QString &text, TTextEncoding encoding)
{
    switch (encoding) {
    case TTextEncoding::Utf8:
        return text.toUtf8();
    case TTextEncoding::Utf8WithMark:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TTextEncoding::Latin1: {
        const bool fits
            = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
        return fits ? text.toLatin1() : text.toUtf8();
    }
    case TTextEncoding::Utf16LE:
        // The mark is written even for no text, so that an empty file still says what it is.
        return QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringEncoder::Utf16LE)(text));
    case TTextEncoding::Utf16BE:
        return QByteArray("\xFE\xFF") + QByteArray(QStringEncoder(QStringEncoder::Utf16BE)(text));
    }
    return QByteArray();
}

QByteArray EncodeUtf16Le(const QString &text)
{
    return EncodeText(text, TTextEncoding::Utf16LE);
}
