// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The signature chains of a controller read back from its written bytes, independently of the
// package model: each chain with the bytes before it, which its signature covers.

#include "sis/controller.h"

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QtEndian>
#include <algorithm>

namespace written_chains {

inline QByteArray written(TSISController &controller)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    controller.WriteTo(buffer);
    return buffer.data();
}

// An independent reading of the written bytes: fields are a type word (unless in an array), a
// 32-bit length and padded content.
struct Span
{
    qsizetype start = 0, content = 0, length = 0;
    qsizetype end() const { return content + (length + 3) / 4 * 4; }
};

// A field that does not fit in the bytes (a damaged one written back as it was read) is empty
// and ends with them.
inline Span fieldAt(const QByteArray &bytes, qsizetype pos, bool withType)
{
    Span s;
    s.start = pos;
    const qsizetype lengthAt = pos + (withType ? 4 : 0);
    if (pos < 0 || lengthAt + 4 > bytes.size()) {
        s.content = bytes.size();
        return s;
    }
    const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + lengthAt);
    if (length > quint32(bytes.size() - lengthAt - 4)) {
        s.content = bytes.size();
        return s;
    }
    Q_ASSERT(!(length & 0x80000000u)); // the tests stay with the short form
    s.content = lengthAt + 4;
    s.length = length;
    return s;
}

inline quint32 typeAt(const QByteArray &bytes, qsizetype pos)
{
    return pos >= 0 && pos + 4 <= bytes.size() ? qFromLittleEndian<quint32>(bytes.constData() + pos) : 0;
}

struct WrittenChain
{
    QByteArray signedData, algorithm, signature, certificate;
};

// The chains of a controller whose content runs from contentStart for length bytes: each with the
// bytes before it, which its signature covers.
inline QList<WrittenChain> chainsOf(const QByteArray &bytes, qsizetype contentStart, qsizetype length)
{
    QList<WrittenChain> chains;
    const qsizetype end = std::min<qsizetype>(contentStart + length, bytes.size());
    for (qsizetype pos = contentStart; pos + 8 <= end;) {
        const Span field = fieldAt(bytes, pos, true);
        if (field.end() > end)
            break;
        if (typeAt(bytes, pos) == 39) {
            WrittenChain chain;
            chain.signedData = bytes.mid(contentStart, pos - contentStart);
            const Span array = fieldAt(bytes, field.content, true); // the Signature array
            const Span item = fieldAt(bytes, array.content + 4, false);
            const Span algorithm = fieldAt(bytes, item.content, true);
            const Span text = fieldAt(bytes, algorithm.content, true);
            if (text.length > 0)
                chain.algorithm = QString::fromUtf16(
                    reinterpret_cast<const char16_t *>(bytes.constData() + text.content), text.length / 2)
                                      .toLatin1();
            const Span blob = fieldAt(bytes, algorithm.end(), true);
            chain.signature = bytes.mid(blob.content, blob.length);
            const Span certChain = fieldAt(bytes, array.end(), true);
            const Span certBlob = fieldAt(bytes, certChain.content, true);
            chain.certificate = bytes.mid(certBlob.content, certBlob.length);
            chains.append(chain);
        }
        pos = field.end();
    }
    return chains;
}

// The chains of a top-level controller as written.
inline QList<WrittenChain> writtenChains(TSISController &controller)
{
    const QByteArray bytes = written(controller);
    const Span top = fieldAt(bytes, 0, true);
    return chainsOf(bytes, top.content, top.length);
}

// The chains of an embedded controller, found inside its top-level controller's written bytes by
// its own written form.
inline QList<WrittenChain> writtenChainsOfEmbedded(TSISController &top, TSISController &embedded)
{
    const QByteArray all = written(top);
    const QByteArray own = written(embedded); // length and content, no type word
    const qsizetype at = all.indexOf(own);
    Q_ASSERT(at > 0);
    const Span field = fieldAt(all, at, false);
    return chainsOf(all, field.content, field.length);
}

} // namespace written_chains
