// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// A small bounds-checked DER walker for the certificate and key readers. It never raises and never
// reads outside the range it was given: an element whose header or content does not fit is refused.

#include <QByteArray>
#include <QByteArrayView>

namespace der {

enum Tag : int {
    kInteger = 2,
    kBitString = 3,
    kOctetString = 4,
    kNull = 5,
    kOid = 6,
    kUtf8String = 12,
    kSequence = 16,
    kSet = 17,
    kPrintableString = 19,
    kT61String = 20,
    kIa5String = 22,
    kUtcTime = 23,
    kGeneralizedTime = 24,
    kUniversalString = 28,
    kBmpString = 30,
};

// One element: where its header and content lie in the walker's data.
struct Element
{
    quint8 identifier = 0;
    int tag = -1; // low five bits of the identifier
    qsizetype start = 0;
    qsizetype contentStart = 0;
    qsizetype length = 0;
    // A constructed element whose length runs past its range is cut to the range (truncated data),
    // so that what stands before the cut is still read; a primitive one is refused.
    bool truncated = false;
    qsizetype end() const { return contentStart + length; }
};

// Walks the elements between a start and an end offset of one buffer. The buffer must outlive it.
class Walker
{
public:
    explicit Walker(QByteArrayView data);
    Walker(QByteArrayView data, qsizetype begin, qsizetype end);

    QByteArrayView data() const { return m_data; }
    qsizetype pos() const { return m_pos; }
    qsizetype end() const { return m_end; }
    bool atEnd() const { return m_pos >= m_end; }

    // Tag and identifier byte at the position; -1 at the end.
    int peekTag() const;
    int peekIdentifier() const;
    // The byte at an offset inside the range, or -1.
    int byteAt(qsizetype offset) const;

    // Reads the header at the position into e; false (position unchanged) when it does not fit.
    bool peek(Element &e) const;
    // Reads an element of the tag and leaves the position on its first content byte.
    bool enter(int tag, Element &e);
    // Reads an element of the tag and leaves the position after it.
    bool take(int tag, Element &e);
    // Steps over the element at the position.
    bool skip();
    // Steps over one byte inside the range.
    bool skipByte();
    void seek(qsizetype pos);

    // A walker over an element's content.
    Walker inside(const Element &e) const { return Walker(m_data, e.contentStart, e.end()); }
    QByteArrayView content(const Element &e) const { return m_data.sliced(e.contentStart, e.length); }

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
};

// Big-endian value of an INTEGER's content, from its last four bytes at most.
qint64 integerValue(QByteArrayView content);

} // namespace der
