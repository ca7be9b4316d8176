// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "x509/x509.h"

#include "x509/der.h"

#include <QStringDecoder>
#include <limits>

namespace {

// Reads a certificate from the outside in: LoadFromDER enters the outer SEQUENCE and the
// to-be-signed one, and readToBeSigned then takes the fields in their fixed DER order. The read
// functions share one walker by reference, each moving it past its own element so that the next
// finds its field. When one is refused, the later fields keep their initial values. Names are
// stored as joined "NAME=value" entries, which TRDNSequence splits again on demand.
qint32 elementLengthOf(const der::Element &e)
{
    return e.length > std::numeric_limits<qint32>::max() ? std::numeric_limits<qint32>::max()
                                                         : qint32(e.length);
}

// Name values: UTF-8 as the 8-bit text of this platform (Latin-1 when not valid UTF-8); the two
// wide string types are decoded so that they do not show as bytes with zeros between them.
QString nameValueText(int tag, QByteArrayView bytes)
{
    // Two bytes make one UTF-16 unit, high byte first: 00 41 becomes "A". An odd size cannot be
    // such text and falls through to the 8-bit decoding below.
    if (tag == der::kBmpString && bytes.size() % 2 == 0) {
        QString text;
        for (qsizetype i = 0; i < bytes.size(); i += 2)
            text.append(QChar(char16_t((quint8(bytes[i]) << 8) | quint8(bytes[i + 1]))));
        return text;
    }
    if (tag == der::kUniversalString && bytes.size() % 4 == 0) {
        QList<char32_t> codes;
        for (qsizetype i = 0; i < bytes.size(); i += 4) {
            const char32_t c = (char32_t(quint8(bytes[i])) << 24) | (char32_t(quint8(bytes[i + 1])) << 16)
                | (char32_t(quint8(bytes[i + 2])) << 8) | char32_t(quint8(bytes[i + 3]));
            // Values above the last Unicode code point become the replacement character.
            codes.append(c <= 0x10FFFF ? c : char32_t(0xFFFD));
        }
        return QString::fromUcs4(codes.constData(), codes.size());
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding runs when the result is converted to QString, so hasError() means something
    // only after this line. The bytes E9 74 are not valid UTF-8 and come out as Latin-1 "ét".
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

bool isNameStringTag(int tag)
{
    switch (tag) {
    case der::kUtf8String:
    case der::kPrintableString:
    case der::kT61String:
    case der::kIa5String:
    case der::kUniversalString:
    case der::kBmpString:
        return true;
    default:
        return false;
    }
}

// False means that no SEQUENCE stood at the position. One without an object identifier still
// counts as read, with the algorithm's bytes left empty, so that the fields after it are reached.
bool readAlgorithm(der::Walker &w, TAlgorithmIdentifier &out)
{
    der::Element seq;
    if (!w.take(der::kSequence, seq))
        return false;
    out.elementLength = elementLengthOf(seq);
    der::Walker in = w.inside(seq);
    der::Element oid;
    if (in.take(der::kOid, oid))
        out.algorithm.bytes = in.content(oid).toByteArray();
    // Parameters (NULL, or the DSA domain SEQUENCE) are not kept.
    return true;
}

bool readName(der::Walker &w, TRDNSequence &out)
{
    der::Element seq;
    if (!w.take(der::kSequence, seq))
        return false;
    out.elementLength = elementLengthOf(seq);
    der::Walker in = w.inside(seq);
    der::Element set;
    // Stops at the first element that is not a SET. The walker w is already past the whole name by
    // then, so the caller goes on with the next field either way.
    while (in.take(der::kSet, set)) {
        // Only the first attribute of a multi-valued SET is read.
        der::Walker inSet = in.inside(set);
        TObjectIdentifier oid;
        QString value;
        der::Element attr;
        if (inSet.enter(der::kSequence, attr)) {
            der::Walker inAttr = inSet.inside(attr);
            der::Element e;
            if (inAttr.take(der::kOid, e))
                oid.bytes = inAttr.content(e).toByteArray();
            if (isNameStringTag(inAttr.peekTag()) && inAttr.take(inAttr.peekTag(), e) && e.length > 0)
                value = nameValueText(e.tag, inAttr.content(e));
        }
        // Appended even when the identifier or value could not be read, so that entry i stays the
        // i-th SET of the name.
        out.entries.append(OidToName(oid) + QLatin1Char('=') + value);
    }
    return true;
}

bool readTime(der::Walker &w, QString &text, bool &generalized)
{
    const int tag = w.peekTag();
    der::Element e;
    if ((tag != der::kUtcTime && tag != der::kGeneralizedTime) || !w.take(tag, e))
        return false;
    // The caller needs the flag to read the text: UTCTime has a two-digit year, GeneralizedTime a
    // four-digit one.
    generalized = tag == der::kGeneralizedTime;
    text = QString::fromLatin1(w.content(e));
    return true;
}

bool readValidity(der::Walker &w, TValidity &out)
{
    der::Element seq;
    if (!w.take(der::kSequence, seq))
        return false;
    out.elementLength = elementLengthOf(seq);
    der::Walker in = w.inside(seq);
    // The end is read only after a start was found. True is returned even without times, which
    // lets readToBeSigned go on to the subject and the key.
    if (readTime(in, out.notBefore, out.notBeforeGeneralized))
        readTime(in, out.notAfter, out.notAfterGeneralized);
    return true;
}

bool readPublicKeyInfo(der::Walker &w, TSubjectPublicKeyInfo &out)
{
    der::Element seq;
    if (!w.take(der::kSequence, seq))
        return false;
    out.elementLength = elementLengthOf(seq);
    if (!seq.truncated)
        out.encoded = w.data().sliced(seq.start, seq.end() - seq.start).toByteArray();
    der::Walker in = w.inside(seq);
    if (in.peekTag() == der::kSequence)
        readAlgorithm(in, out.algorithm);
    der::Element bits;
    if (!in.enter(der::kBitString, bits))
        return false;
    der::Walker key = in.inside(bits);
    if (key.byteAt(key.pos()) == 0) // the unused-bits count
        key.skipByte();
    // Offsets hold across walkers because inside() passes on the same buffer; that is why
    // keyStart, taken from key, can slice w.data() below.
    const qsizetype keyStart = key.pos();
    der::Element e;
    if (key.peekTag() == der::kSequence) { // RSA: step into RSAPublicKey
        if (!key.enter(der::kSequence, e))
            return false;
        key = key.inside(e);
    }
    der::Element integer;
    // A DSA key is a bare INTEGER, an RSA key a SEQUENCE that starts with the modulus. An
    // uncompressed EC point begins with 04 and is refused here: rawKey and keyLength keep their
    // initial values, but algorithm and encoded are already filled.
    if (!key.take(der::kInteger, integer))
        return false;
    out.rawKey = w.data().sliced(keyStart, integer.end() - keyStart).toByteArray();
    out.keyLength = elementLengthOf(integer);
    // DER puts a zero byte before a positive number whose top bit is set. A 2048-bit modulus has
    // 257 content bytes, so keyLength becomes 256; rawKey keeps the zero byte, and with two
    // four-byte headers is 265 bytes long.
    if (integer.length >= 2 && key.byteAt(integer.contentStart) == 0
        && key.byteAt(integer.contentStart + 1) >= 0x80)
        --out.keyLength; // a sign byte
    return true;
}

void readToBeSigned(der::Walker &w, TCertificate &out)
{
    // The version is optional and wrapped in context tag 0. It is stored one lower than its name,
    // so 2 means version 3; when absent, version stays 1.
    if (w.peekIdentifier() == 0xA0) {
        der::Element tag0;
        if (!w.take(0, tag0))
            return;
        der::Walker in = w.inside(tag0);
        der::Element integer;
        if (in.take(der::kInteger, integer))
            out.version = int(der::integerValue(in.content(integer))) + 1;
    }
    der::Element serial;
    if (!w.take(der::kInteger, serial))
        return;
    out.serialNumber = w.content(serial).toByteArray();
    // The && chain stops at the first field that is refused, since the walker would then no longer
    // stand where the next one expects it.
    if (readAlgorithm(w, out.signature) && readName(w, out.issuer) && readValidity(w, out.validity)
        && readName(w, out.subject))
        readPublicKeyInfo(w, out.subjectPublicKeyInfo);
}

} // namespace

QString TRDNSequence::name(qsizetype i) const
{
    // An index out of range gives an empty string, here and in value().
    return entries.value(i).section(QLatin1Char('='), 0, 0);
}

QString TRDNSequence::value(qsizetype i) const
{
    const QString entry = entries.value(i);
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : entry.mid(eq + 1);
}

QByteArray TSubjectPublicKeyInfo::publicValue() const
{
    // An INTEGER without content leaves keyLength at 0.
    if (keyLength <= 0)
        return {};
    return rawKey.right(keyLength);
}

// Resets the object first, so nothing of an earlier load survives an early return. Bytes after the
// outer SEQUENCE, such as further certificates of a chain, are not looked at.
void TX509Certificate::LoadFromDER(QByteArrayView bytes)
{
    *this = TX509Certificate();
    der::Walker w(bytes);
    der::Element outer;
    if (!w.enter(der::kSequence, outer))
        return;
    elementLength = elementLengthOf(outer);
    der::Walker in = w.inside(outer);
    der::Element tbs;
    if (!in.enter(der::kSequence, tbs))
        return;
    certificate.elementLength = elementLengthOf(tbs);
    der::Walker inTbs = in.inside(tbs);
    readToBeSigned(inTbs, certificate);
}

TX509Certificate ParseFirstCertificate(QByteArrayView chainBytes)
{
    TX509Certificate certificate;
    certificate.LoadFromDER(chainBytes);
    return certificate;
}
