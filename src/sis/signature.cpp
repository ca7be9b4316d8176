// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/signature.h"

#include "base/stream.h"
#include "x509/x509.h"

// Reads and writes a controller's signatures and the certificates behind them. The Blob helpers
// carry both the signature bytes and the DER bytes; a signature puts its algorithm before its
// Blob, and a signature chain puts its Array of signatures before the certificate chain. Sizes are
// computed apart from writing, so each ContentLength must add up just what the matching
// WriteContent puts out.
bool ReadBlobField(QIODevice &stream, QByteArray &bytes)
{
    const quint64 length = ReadFieldLength(stream, stream.pos());
    if (!LengthFits(stream, length)) {
        // The bytes are left untouched on this path, so a caller keeps what it passed in.
        NoteUnreadable();
        SeekClamped(stream, stream.size());
        return false;
    }
    bytes = le::readBytesAvailable(stream, qint64(length));
    SkipPadding(stream, length);
    return true;
}

void WriteBlobField(QIODevice &stream, QByteArrayView bytes)
{
    le::write<quint32>(stream, FieldType::Blob);
    WriteFieldLength(stream, quint64(bytes.size()));
    le::writeBytes(stream, bytes);
    WritePadding(stream, quint64(bytes.size()));
}

quint64 BlobFieldSize(qsizetype bytes)
{
    return TotalSize(quint64(bytes), true);
}

// --- TSISSignature

TSISSignature::TSISSignature(TSISCollection *owner)
    : TSISCollectionItem(FieldType::Signature, owner)
{
}

quint64 TSISSignature::ContentLength() const
{
    // The algorithm is a field within a field: the String with its type word is the content of the
    // outer one. An identifier of 20 characters has 40 bytes of text, to which each level adds its
    // own overhead. The :: is needed because the inherited member TotalSize hides the free
    // function.
    return ::TotalSize(StringFieldSize(Algorithm, true), true) + BlobFieldSize(Data.size());
}

void TSISSignature::ReadContent(QIODevice &stream, quint64 length)
{
    Q_UNUSED(length);
    if (ReadMandatoryType(stream, FieldType::SignatureAlgorithm)) {
        const quint64 algorithmLength = ReadFieldLength(stream, stream.pos());
        const qint64 start = stream.pos();
        // Returning here also skips the Blob, so Data stays as it was.
        if (!LengthFits(stream, algorithmLength)) {
            NoteUnreadable();
            return;
        }
        {
            // The inner block ends the bound before the seek and the Blob below, which lie outside
            // the algorithm field.
            TFieldBound bound(stream, start + qint64(algorithmLength));
            TSISString text;
            if (ReadMandatoryType(stream, FieldType::String) && ReadStringField(stream, text))
                Algorithm = text.Text;
        }
        // The target comes from the field's start and length, not from where the text ended, so
        // the Blob's type word is found even when the String was missing or unreadable.
        SeekClamped(stream, FieldEnd(start, algorithmLength));
    }
    if (ReadMandatoryType(stream, FieldType::Blob))
        ReadBlobField(stream, Data);
}

void TSISSignature::WriteContent(QIODevice &stream)
{
    le::write<quint32>(stream, FieldType::SignatureAlgorithm);
    WriteFieldLength(stream, StringFieldSize(Algorithm, true));
    WriteStringField(stream, Algorithm, true);
    WriteBlobField(stream, Data);
}

// --- TSISCertificateChain

// Every chain read from a package gets its first certificate parsed for display.
std::function<std::shared_ptr<TX509Certificate>(const QByteArray &)> TSISCertificateChain::CertificateReader
    = [](const QByteArray &der) { return std::make_shared<TX509Certificate>(ParseFirstCertificate(der)); };

TSISCertificateChain::TSISCertificateChain()
    : TSISField(FieldType::CertificateChain)
{
}

void TSISCertificateChain::SetData(const QByteArray &der)
{
    Data = der;
    // Cleared first, so that with no reader installed the old certificate does not stay beside new
    // bytes.
    Certificate.reset();
    if (CertificateReader)
        Certificate = CertificateReader(Data);
}

quint64 TSISCertificateChain::ContentLength() const
{
    return BlobFieldSize(Data.size());
}

void TSISCertificateChain::ReadContent(QIODevice &stream, quint64 length)
{
    Q_UNUSED(length);
    QByteArray der;
    if (ReadMandatoryType(stream, FieldType::Blob))
        ReadBlobField(stream, der);
    // Called even when no Blob was read: der is then empty, and Data and Certificate are replaced
    // together rather than left from an earlier read.
    SetData(der);
}

void TSISCertificateChain::WriteContent(QIODevice &stream)
{
    WriteBlobField(stream, Data);
}

// --- TSISSignatureCertificateChain

TSISSignatureCertificateChain::TSISSignatureCertificateChain(TSISCollection *owner)
    : TSISCollectionItem(FieldType::SignatureCertificateChain, owner)
    , Signatures(FieldType::Signature, this)
{
    // Chains follow one another with no Array around them to give their type once, so each has to
    // write its own.
    SetWriteType(true);
}

quint64 TSISSignatureCertificateChain::ContentLength() const
{
    return Signatures.TotalSize() + CertificateChain.TotalSize();
}

void TSISSignatureCertificateChain::ReadContent(QIODevice &stream, quint64 length)
{
    Q_UNUSED(length);
    if (ReadMandatoryType(stream, FieldType::Array))
        Signatures.ReadFrom(stream);
    if (ReadMandatoryType(stream, FieldType::CertificateChain))
        CertificateChain.ReadFrom(stream, stream.pos());
}

void TSISSignatureCertificateChain::WriteContent(QIODevice &stream)
{
    Signatures.WriteTo(stream);
    CertificateChain.WriteTo(stream);
}

quint64 TSISSignatureCertificateChainArray::WrittenSize() const
{
    quint64 size = 0;
    for (int i = 0; i < Count(); ++i)
        size += Item(i).TotalSize();
    return size;
}
