// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "x509/der.h"

#include <algorithm>

namespace der {

// Steps through DER elements by offsets into one shared buffer. peek() does the header decoding
// and bounds checks; enter(), take() and skip() build on it and move the position only on success,
// so a caller can try another tag after a refusal.
Walker::Walker(QByteArrayView data)
    : Walker(data, 0, data.size())
{
}

// m_pos is set before m_end, which is clamped against it, so 0 <= m_pos <= m_end <= data.size()
// whatever offsets come in.
Walker::Walker(QByteArrayView data, qsizetype begin, qsizetype end)
    : m_data(data)
    , m_pos(std::clamp<qsizetype>(begin, 0, data.size()))
    , m_end(std::clamp<qsizetype>(end, m_pos, data.size()))
{
}

// Offsets count from the start of the buffer, not of the range, so bytes before the position can
// be read too.
int Walker::byteAt(qsizetype offset) const
{
    if (offset < 0 || offset >= m_end)
        return -1;
    return quint8(m_data[offset]);
}

int Walker::peekIdentifier() const
{
    return byteAt(m_pos);
}

int Walker::peekTag() const
{
    const int id = peekIdentifier();
    return id < 0 ? -1 : (id & 0x1F);
}

bool Walker::peek(Element &e) const
{
    qsizetype p = m_pos;
    const int id = byteAt(p++);
    if (id < 0)
        return false;
    // A length at or beyond the end of the data reads as 0, as does one of more than four bytes.
    quint64 length = 0;
    const int first = byteAt(p);
    if (first >= 0) {
        ++p;
        if (first < 0x80) {
            length = quint64(first);
        } else {
            // Long form: the low seven bits count the length bytes. 30 82 01 0A has two, giving
            // length 266 and content four bytes after the start.
            const int count = first & 0x7F;
            if (count <= 4 && count <= m_end - p) {
                for (int i = 0; i < count; ++i)
                    length = (length << 8) | quint64(byteAt(p + i));
            }
            p = std::min<qsizetype>(p + count, m_end);
        }
    }
    bool truncated = false;
    if (length > quint64(m_end - p)) {
        if (!(id & 0x20))
            return false;
        length = quint64(m_end - p);
        truncated = true;
    }
    e.truncated = truncated;
    e.identifier = quint8(id);
    e.tag = id & 0x1F;
    e.start = m_pos;
    e.contentStart = p;
    e.length = qsizetype(length);
    return true;
}

bool Walker::enter(int tag, Element &e)
{
    Element found;
    // Only the low five bits are compared: 0x30 matches 16 and 0xA0 matches 0. e is left untouched
    // on failure.
    if (peekTag() != tag || !peek(found))
        return false;
    e = found;
    m_pos = e.contentStart;
    return true;
}

bool Walker::take(int tag, Element &e)
{
    if (!enter(tag, e))
        return false;
    m_pos = e.end();
    return true;
}

bool Walker::skip()
{
    Element e;
    if (!peek(e))
        return false;
    m_pos = e.end();
    return true;
}

bool Walker::skipByte()
{
    if (atEnd())
        return false;
    ++m_pos;
    return true;
}

void Walker::seek(qsizetype pos)
{
    m_pos = std::clamp<qsizetype>(pos, 0, m_end);
}

// Read as unsigned: 01 00 01 gives 65537, FF gives 255, and empty content gives 0.
qint64 integerValue(QByteArrayView content)
{
    quint32 value = 0;
    for (qsizetype i = std::max<qsizetype>(0, content.size() - 4); i < content.size(); ++i)
        value = (value << 8) | quint8(content[i]);
    return value;
}

} // namespace der
