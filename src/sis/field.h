// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The SIS field codec: type codes, the length and padding rules, and the three base classes of
// the package object model (standalone fields, array items and owning arrays of items).
// Reading is lenient and never raises: every child is bounded by the end of its parent, and a
// field whose length cannot fit there reads as malformed and keeps its defaults, while the field
// holding it keeps its bytes as read so that nothing is lost on writing. Writing raises the write
// error of the formats, and refuses what is nested too deeply or would lose what was not read.

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

namespace FieldType {
constexpr quint32 String = 1;
constexpr quint32 Array = 2;
constexpr quint32 Compressed = 3;
constexpr quint32 Version = 4;
constexpr quint32 VersionRange = 5;
constexpr quint32 Date = 6;
constexpr quint32 Time = 7;
constexpr quint32 DateTime = 8;
constexpr quint32 Uid = 9;
constexpr quint32 Language = 11;
constexpr quint32 Contents = 12;
constexpr quint32 Controller = 13;
constexpr quint32 Info = 14;
constexpr quint32 SupportedLanguages = 15;
constexpr quint32 SupportedOptions = 16;
constexpr quint32 Prerequisites = 17;
constexpr quint32 Dependency = 18;
constexpr quint32 Properties = 19;
constexpr quint32 Property = 20;
constexpr quint32 CertificateChain = 22;
constexpr quint32 Logo = 23;
constexpr quint32 FileDescription = 24;
constexpr quint32 Hash = 25;
constexpr quint32 If = 26;
constexpr quint32 ElseIf = 27;
constexpr quint32 InstallBlock = 28;
constexpr quint32 Expression = 29;
constexpr quint32 Data = 30;
constexpr quint32 DataUnit = 31;
constexpr quint32 FileData = 32;
constexpr quint32 SupportedOption = 33;
constexpr quint32 ControllerChecksum = 34;
constexpr quint32 DataChecksum = 35;
constexpr quint32 Signature = 36;
constexpr quint32 Blob = 37;
constexpr quint32 SignatureAlgorithm = 38;
constexpr quint32 SignatureCertificateChain = 39;
constexpr quint32 DataIndex = 40;
constexpr quint32 Capabilities = 41;
} // namespace FieldType

class TSISField;

// Only bits 0-19 of a capability word are significant.
constexpr quint32 kCapabilityMask = 0x000FFFFF;

// Lengths of 2^31 and above take 8 bytes.
int LengthFieldWidth(quint64 length);
quint64 PaddedLength(quint64 n);
// Type word (when written) + length field + padded content.
quint64 TotalSize(quint64 contentLength, bool withType);

// Reads a length at the offset and leaves the stream after it; a short read gives 0. width
// receives the bytes consumed (4 or 8). See field.cpp for the 8-byte form.
quint64 ReadFieldLength(QIODevice &stream, qint64 offset, int *width = nullptr);
void WriteFieldLength(QIODevice &stream, quint64 length);

// A lenient 32-bit read (0 at the end of the stream).
quint32 ReadWord(QIODevice &stream);
// True when length bytes are left after the stream's position.
bool LengthFits(const QIODevice &stream, quint64 length);
// The offset after length content bytes and their padding, from start. Saturates instead of
// overflowing, so that a hostile 8-byte length only seeks to the end of the stream.
qint64 FieldEnd(qint64 start, quint64 length);
// Seeks to the position, or to the end when the stream is shorter.
void SeekClamped(QIODevice &stream, qint64 position);
// Skips PaddedLength(length) - length bytes.
void SkipPadding(QIODevice &stream, quint64 length);
void WritePadding(QIODevice &stream, quint64 length);

// Nesting of composite fields is bounded, so that a hostile file cannot exhaust the stack with
// deeply nested expressions, blocks or controllers. Reading and writing count the same levels
// (every field and every array), so what one side accepts the other keeps whole: a read that
// meets a deeper field, and a write of a deeper tree, are refused. Real packages nest a few dozen
// levels at most (a long OR chain of language conditions); this allows about 170 nested IF blocks.
constexpr int kMaxFieldDepth = 512;
// The objects made while reading one outermost field may take at most this many bytes of memory
// per byte of input (plus a fixed allowance). A hostile array of empty elements costs 4 bytes of
// input each but a whole object each; real packages stay well below a tenth of this.
constexpr quint64 kReadBudgetPerInputByte = 16;
constexpr quint64 kReadBudgetAllowance = 1024 * 1024;

// Marks one level of nesting; the outermost guard of a read sets the budget from the bytes left.
class TFieldDepthGuard
{
public:
    explicit TFieldDepthGuard(const QIODevice &stream);
    ~TFieldDepthGuard();
    TFieldDepthGuard(const TFieldDepthGuard &) = delete;
    TFieldDepthGuard &operator=(const TFieldDepthGuard &) = delete;
    bool TooDeep() const;
};
// Takes bytes from the budget of the current read; false (nothing taken) when it is spent.
// Outside any read it always succeeds.
bool ChargeReadBudget(quint64 bytes);
// Why the last outermost read on this thread could not keep the package whole (too deep, or more
// objects than its size allows); empty when it could. Callers that load a package refuse it then.
QString FieldReadRefusal();
// "The package nests conditions, blocks and embedded packages more than 512 fields deep ..." for
// reading or writing.
QString FieldNestingMessage(bool reading);
// Raises that message when a write of the field would be refused for its nesting, so that a
// builder refuses a package at once rather than when it is saved.
void CheckFieldNesting(TSISField &field);

// A read that meets something it cannot read as the format says (a length beyond its parent, a
// wrong type word in a mandatory slot, a read past the end of its field) notes it. The innermost
// field whose content holds such a spot keeps its bytes as read (see TSISField).
void NoteUnreadable();
// Reads the type word of a mandatory slot: true when it is the expected one, else noted.
bool ReadMandatoryType(QIODevice &stream, quint32 type);
// The content of a Uid field (type word consumed); a length other than 4 is noted.
quint32 ReadUidField(QIODevice &stream);

class TFieldView;

// Narrows what a length-prefixed child may read to the end of its parent, for as long as it
// lives. Readers of the codec see such a bounded view of their stream (TSISField::ReadFrom makes
// one); on any other stream this does nothing.
class TFieldBound
{
public:
    TFieldBound(QIODevice &stream, qint64 end);
    ~TFieldBound();
    TFieldBound(const TFieldBound &) = delete;
    TFieldBound &operator=(const TFieldBound &) = delete;

private:
    TFieldView *m_view;
    qint64 m_saved = 0;
};

// A field read damaged, as a write meets it: its type, the component it belongs to, and whether
// the model changed it since (then its bytes as read cannot be written and would be lost).
struct TUnreadPart
{
    quint32 Type = 0;
    QString Component;
    bool Changed = false;
};

// While it lives, the writes of this thread report damaged fields to it instead of refusing
// (Parts), or, with acceptLoss, write changed ones as the model has them. Scopes do not nest: an
// inner one leaves the outer in charge.
class TUnreadWriteScope
{
public:
    explicit TUnreadWriteScope(bool acceptLoss = false);
    ~TUnreadWriteScope();
    TUnreadWriteScope(const TUnreadWriteScope &) = delete;
    TUnreadWriteScope &operator=(const TUnreadWriteScope &) = delete;
    bool Active() const { return m_active; }
    const QList<TUnreadPart> &Parts() const;
    bool AcceptsLoss() const;

private:
    bool m_active;
    QList<TUnreadPart> m_parts;
};
// Names the component of the parts reported while it lives (a controller being written).
class TUnreadComponentScope
{
public:
    explicit TUnreadComponentScope(const QString &name);
    ~TUnreadComponentScope();
    TUnreadComponentScope(const TUnreadComponentScope &) = delete;
    TUnreadComponentScope &operator=(const TUnreadComponentScope &) = delete;

private:
    QString m_saved;
};
// "Parts of the package could not be read and would be lost: ..." naming each changed part.
QString UnreadLossMessage(const QList<TUnreadPart> &parts);

// A standalone field. ReadFrom reads the length at the offset, then (when it fits) the content,
// and leaves the stream after the declared content and its padding.
class TSISField
{
public:
    explicit TSISField(quint32 type);
    virtual ~TSISField();
    TSISField(const TSISField &) = delete;
    TSISField &operator=(const TSISField &) = delete;

    quint32 Type() const { return m_type; }
    quint64 Length() const { return m_length; }

    // The length of the content the model holds.
    virtual quint64 ContentLength() const;
    // The length WriteTo writes: that of the bytes as read for a field kept as read.
    quint64 WrittenLength() const;
    virtual void ReadFrom(QIODevice &stream, qint64 offset);
    virtual void WriteTo(QIODevice &stream);
    quint64 TotalSize() const;

    // A field whose content could not be read as the format says keeps its content bytes as
    // read, and writes them instead of the model for as long as the model writes what it wrote
    // right after reading (nothing changed it). A changed one is written from the model only
    // under a TUnreadWriteScope that accepts the loss; otherwise the write is refused.
    bool ReadDamaged() const { return m_kept != nullptr; }
    bool KeptBytesCurrent() const;

protected:
    virtual bool WritesType() const { return true; }
    // Reads length content bytes at the stream's position; the length fits in the stream.
    virtual void ReadContent(QIODevice &stream, quint64 length);
    // Writes the content (without padding); the length field has been written.
    virtual void WriteContent(QIODevice &stream);
    void SetLength(quint64 length) { m_length = length; }

private:
    struct TKept
    {
        QByteArray Content;
        QByteArray Fingerprint; // of the model's content right after reading
    };
    void readBounded(QIODevice &stream, qint64 offset);
    void keepContent(QIODevice &stream, qint64 start);
    QByteArray modelFingerprint() const;
    void writeKept(QIODevice &stream);

    quint32 m_type;
    quint64 m_length = 0;
    std::unique_ptr<TKept> m_kept;
};

class TSISCollection;

// A field that can be an element of a TSISCollection (written without type word there) or stand
// alone with WriteType set. Owner is the collection, or the object holding a standalone item.
class TSISCollectionItem : public TSISField
{
public:
    explicit TSISCollectionItem(quint32 type, TSISCollection *owner = nullptr);

    bool WriteType() const { return m_writeType; }
    void SetWriteType(bool writeType) { m_writeType = writeType; }
    TSISCollection *Collection() const { return m_collection; }
    // Called whenever the item is put into a collection (nullptr when taken out of one).
    virtual void AttachTo(TSISCollection *collection);

    // The object holding a standalone item (a logo for its file entry, for example).
    TSISField *Holder() const { return m_holder; }
    void SetHolder(TSISField *holder) { m_holder = holder; }

protected:
    bool WritesType() const override { return m_writeType; }

private:
    bool m_writeType = false;
    TSISCollection *m_collection = nullptr;
    TSISField *m_holder = nullptr;
};

// An ordered, owning list of items of one class, written as an Array field (type 2) whose
// elements carry no type word. Owner is the field that holds the array.
class TSISCollection
{
public:
    using Factory = std::function<std::unique_ptr<TSISCollectionItem>(TSISCollection *)>;

    TSISCollection(Factory factory, quint32 elementType, TSISField *owner = nullptr, quint64 itemCost = 256);
    virtual ~TSISCollection();
    TSISCollection(const TSISCollection &) = delete;
    TSISCollection &operator=(const TSISCollection &) = delete;

    quint32 ElementType() const { return m_elementType; }
    TSISField *Owner() const { return m_owner; }
    void SetOwner(TSISField *owner) { m_owner = owner; }
    quint64 Length() const { return m_length; }

    int Count() const { return int(m_items.size()); }
    TSISCollectionItem &Items(int index) const;
    int IndexOf(const TSISCollectionItem *item) const;
    TSISCollectionItem &Add();
    // Inserts an item made elsewhere (index clamped to 0..Count).
    TSISCollectionItem &Insert(int index, std::unique_ptr<TSISCollectionItem> item);
    std::unique_ptr<TSISCollectionItem> Take(int index);
    void Delete(int index);
    void Clear();
    void Move(int from, int to);
    // Moves an item into another collection of the same element type.
    void MoveTo(int index, TSISCollection &other, int otherIndex);

    virtual quint64 ContentLength() const;
    quint64 TotalSize() const; // with type word 2
    // The type word 2 has been consumed; reads the array at the stream's position.
    virtual void ReadFrom(QIODevice &stream);
    virtual void WriteTo(QIODevice &stream);

private:
    void checkIndex(int index) const;
    void readItems(QIODevice &stream, qint64 end);

    Factory m_factory;
    quint32 m_elementType;
    TSISField *m_owner;
    quint64 m_length = 0;
    quint64 m_itemCost;
    std::vector<std::unique_ptr<TSISCollectionItem>> m_items;
};

// Typed access to a collection whose items are all of class T.
template <class T> class TSISCollectionOf : public TSISCollection
{
public:
    explicit TSISCollectionOf(quint32 elementType, TSISField *owner = nullptr)
        : TSISCollection(
            [](TSISCollection *c) { return std::make_unique<T>(c); }, elementType, owner, sizeof(T))
    {
    }
    T &Item(int index) const { return static_cast<T &>(Items(index)); }
    T &Add() { return static_cast<T &>(TSISCollection::Add()); }
    T &Insert(int index, std::unique_ptr<T> item)
    {
        return static_cast<T &>(TSISCollection::Insert(index, std::move(item)));
    }
    std::unique_ptr<T> TakeItem(int index)
    {
        return std::unique_ptr<T>(static_cast<T *>(Take(index).release()));
    }
};

// "List index out of bounds (%d)"
[[noreturn]] void ThrowListIndexError(int index);
