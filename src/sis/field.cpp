#include "sis/field.h"

#include "base/error.h"
#include "base/stream.h"

#include <algorithm>
#include <limits>

namespace {
constexpr quint64 kLongLength = quint64(1) << 31;
thread_local int t_fieldDepth = 0;
thread_local quint64 t_readBudget = 0;
} // namespace

int LengthFieldWidth(quint64 length)
{
    return length < kLongLength ? 4 : 8;
}

quint64 PaddedLength(quint64 n)
{
    return (n + 3) & ~quint64(3);
}

qint64 FieldEnd(qint64 start, quint64 length)
{
    constexpr quint64 kLimit = quint64(std::numeric_limits<qint64>::max()) - 8;
    if (start < 0 || length > kLimit - quint64(start))
        return std::numeric_limits<qint64>::max();
    return start + qint64(PaddedLength(length));
}

quint64 TotalSize(quint64 contentLength, bool withType)
{
    return (withType ? 4 : 0) + LengthFieldWidth(contentLength) + PaddedLength(contentLength);
}

// The 8-byte form is read and written as the 63-bit form of the Symbian tools: the first word
// carries the low 31 bits with its top bit set as the marker, the second word the bits from 31
// up. Reading the two words as one plain 64-bit number instead would turn every length from 2^31
// to 2^32 - 1 (second word 0) into a different one on reading back; with the 63-bit form every
// length below 2^63 survives a write and a read unchanged, and a second word of 0 still gives
// the first word with its top bit cleared.
quint64 ReadFieldLength(QIODevice &stream, qint64 offset, int *width)
{
    if (width)
        *width = 4;
    if (offset < 0 || offset > stream.size() || !stream.seek(offset)) {
        SeekClamped(stream, offset);
        return 0;
    }
    quint32 low = 0;
    if (!le::tryRead(stream, low))
        return 0;
    if ((low & 0x80000000u) == 0)
        return low;
    if (width)
        *width = 8;
    quint32 high = 0;
    if (!le::tryRead(stream, high))
        return 0;
    return quint64(low & 0x7FFFFFFFu) | (quint64(high) << 31);
}

void WriteFieldLength(QIODevice &stream, quint64 length)
{
    if (length < kLongLength) {
        le::write<quint32>(stream, quint32(length));
        return;
    }
    le::write<quint32>(stream, quint32(length & 0x7FFFFFFFu) | 0x80000000u);
    le::write<quint32>(stream, quint32(length >> 31));
}

quint32 ReadWord(QIODevice &stream)
{
    return le::read<quint32>(stream);
}

bool LengthFits(const QIODevice &stream, quint64 length)
{
    return length <= quint64(le::bytesLeft(stream));
}

void SeekClamped(QIODevice &stream, qint64 position)
{
    stream.seek(std::clamp<qint64>(position, 0, stream.size()));
}

void SkipPadding(QIODevice &stream, quint64 length)
{
    const quint64 pad = PaddedLength(length) - length;
    if (pad)
        SeekClamped(stream, stream.pos() + qint64(pad));
}

void WritePadding(QIODevice &stream, quint64 length)
{
    le::writeZeros(stream, qint64(PaddedLength(length) - length));
}

TFieldDepthGuard::TFieldDepthGuard(const QIODevice &stream)
{
    if (t_fieldDepth++ == 0)
        t_readBudget = quint64(le::bytesLeft(stream)) * kReadBudgetPerInputByte + kReadBudgetAllowance;
}

TFieldDepthGuard::~TFieldDepthGuard()
{
    --t_fieldDepth;
}

bool TFieldDepthGuard::TooDeep() const
{
    return t_fieldDepth > kMaxFieldDepth;
}

bool ChargeReadBudget(quint64 bytes)
{
    if (t_fieldDepth == 0)
        return true;
    if (bytes > t_readBudget)
        return false;
    t_readBudget -= bytes;
    return true;
}

void ThrowListIndexError(int index)
{
    throwError(QString::asprintf("List index out of bounds (%d)", index));
}

// --- TSISField

TSISField::TSISField(quint32 type)
    : m_type(type)
{
}

TSISField::~TSISField() = default;

quint64 TSISField::ContentLength() const
{
    return m_length;
}

void TSISField::ReadFrom(QIODevice &stream, qint64 offset)
{
    m_length = ReadFieldLength(stream, offset);
    const qint64 start = stream.pos();
    if (!LengthFits(stream, m_length)) {
        // The field claims more than the stream holds: nothing after it can be trusted.
        SeekClamped(stream, stream.size());
        return;
    }
    {
        TFieldDepthGuard guard(stream);
        if (!guard.TooDeep() && m_length > 0)
            ReadContent(stream, m_length);
    }
    SeekClamped(stream, FieldEnd(start, m_length));
}

void TSISField::WriteTo(QIODevice &stream)
{
    m_length = ContentLength();
    if (WritesType())
        le::write<quint32>(stream, m_type);
    WriteFieldLength(stream, m_length);
    [[maybe_unused]] const qint64 start = stream.pos();
    WriteContent(stream);
    Q_ASSERT(stream.isSequential() || quint64(stream.pos() - start) == m_length);
    WritePadding(stream, m_length);
}

quint64 TSISField::TotalSize() const
{
    return ::TotalSize(ContentLength(), WritesType());
}

void TSISField::ReadContent(QIODevice &stream, quint64 length)
{
    Q_UNUSED(stream);
    Q_UNUSED(length);
}

void TSISField::WriteContent(QIODevice &stream)
{
    Q_UNUSED(stream);
}

// --- TSISCollectionItem

TSISCollectionItem::TSISCollectionItem(quint32 type, TSISCollection *owner)
    : TSISField(type)
    , m_collection(owner)
{
}

void TSISCollectionItem::AttachTo(TSISCollection *collection)
{
    m_collection = collection;
}

// --- TSISCollection

TSISCollection::TSISCollection(Factory factory, quint32 elementType, TSISField *owner, quint64 itemCost)
    : m_factory(std::move(factory))
    , m_elementType(elementType)
    , m_owner(owner)
    , m_itemCost(itemCost)
{
}

TSISCollection::~TSISCollection() = default;

void TSISCollection::checkIndex(int index) const
{
    if (index < 0 || index >= Count())
        ThrowListIndexError(index);
}

TSISCollectionItem &TSISCollection::Items(int index) const
{
    checkIndex(index);
    return *m_items[size_t(index)];
}

int TSISCollection::IndexOf(const TSISCollectionItem *item) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item)
            return int(i);
    return -1;
}

TSISCollectionItem &TSISCollection::Add()
{
    return Insert(Count(), m_factory(this));
}

TSISCollectionItem &TSISCollection::Insert(int index, std::unique_ptr<TSISCollectionItem> item)
{
    index = std::clamp(index, 0, Count());
    TSISCollectionItem &ref = *item;
    m_items.insert(m_items.begin() + index, std::move(item));
    ref.AttachTo(this);
    return ref;
}

std::unique_ptr<TSISCollectionItem> TSISCollection::Take(int index)
{
    checkIndex(index);
    std::unique_ptr<TSISCollectionItem> item = std::move(m_items[size_t(index)]);
    m_items.erase(m_items.begin() + index);
    item->AttachTo(nullptr);
    return item;
}

void TSISCollection::Delete(int index)
{
    Take(index);
}

void TSISCollection::Clear()
{
    m_items.clear();
}

void TSISCollection::Move(int from, int to)
{
    checkIndex(from);
    checkIndex(to);
    std::unique_ptr<TSISCollectionItem> item = std::move(m_items[size_t(from)]);
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + to, std::move(item));
}

void TSISCollection::MoveTo(int index, TSISCollection &other, int otherIndex)
{
    if (&other == this) {
        Move(index, std::clamp(otherIndex, 0, Count() - 1));
        return;
    }
    if (other.m_elementType != m_elementType)
        return;
    other.Insert(otherIndex, Take(index));
}

quint64 TSISCollection::ContentLength() const
{
    quint64 length = 4;
    for (const auto &item : m_items)
        length += item->TotalSize();
    return length;
}

quint64 TSISCollection::TotalSize() const
{
    return ::TotalSize(ContentLength(), true);
}

void TSISCollection::ReadFrom(QIODevice &stream)
{
    Clear();
    int width = 4;
    m_length = ReadFieldLength(stream, stream.pos(), &width);
    const qint64 start = stream.pos();
    if (!LengthFits(stream, m_length)) {
        SeekClamped(stream, stream.size());
        return;
    }
    const qint64 end = start + qint64(m_length);
    TFieldDepthGuard guard(stream);
    // An element type other than the expected one leaves the list empty; the array is skipped.
    if (!guard.TooDeep() && m_length >= 4 && ReadWord(stream) == m_elementType) {
        quint64 remaining = m_length - 4;
        // Each element consumes at least its length field, so the loop ends within the array.
        while (remaining > 0 && stream.pos() < end && ChargeReadBudget(m_itemCost)) {
            TSISCollectionItem &item = Add();
            item.ReadFrom(stream, stream.pos());
            const quint64 step = item.Length() + quint64(width);
            remaining = step >= remaining ? 0 : remaining - step;
        }
    }
    SeekClamped(stream, FieldEnd(start, m_length));
}

void TSISCollection::WriteTo(QIODevice &stream)
{
    m_length = ContentLength();
    le::write<quint32>(stream, FieldType::Array);
    WriteFieldLength(stream, m_length);
    le::write<quint32>(stream, m_elementType);
    for (auto &item : m_items)
        item->WriteTo(stream);
}
