// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/field.h"

#include "base/error.h"
#include "base/stream.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <utility>

namespace {

// From this length on the 8-byte form is needed, because the top bit of the first word is the
// marker.
constexpr quint64 kLongLength = quint64(1) << 31;

// The state of the read going on in this thread; the outermost field of a read resets it.
struct ReadState
{
    int depth = 0;
    // What the parts of this read may still cost; the outermost TFieldDepthGuard sets it from the
    // input size.
    quint64 budget = 0;
    int unreadable = 0; // spots noted and not yet claimed by the field holding them
    bool tooDeep = false;
    bool overBudget = false;
};
thread_local ReadState t_read;

// An outermost read starts afresh, even when its field turns out not to fit at all.
void startRead()
{
    // At a greater depth the state belongs to a read in progress and must stay.
    if (t_read.depth == 0)
        t_read = ReadState();
}

struct WriteState
{
    int depth = 0;
    // A counter and not a flag, because probing a field writes its children, which can probe their
    // own kept bytes.
    int probing = 0; // model content written only to compare it, not to be kept
    QList<TUnreadPart> *parts = nullptr;
    bool acceptLoss = false;
    QString component;
};
thread_local WriteState t_write;

// One more level of a write; refuses when the reader could not take it back whole.
class WriteLevel
{
public:
    WriteLevel()
    {
        // Tested before the increment, so exactly kMaxFieldDepth levels can be open, the same
        // number TFieldDepthGuard accepts. When this throws, the destructor does not run, and the
        // depth is still right.
        if (t_write.depth >= kMaxFieldDepth)
            throwError(FieldNestingMessage(false));
        ++t_write.depth;
    }
    ~WriteLevel() { --t_write.depth; }
    WriteLevel(const WriteLevel &) = delete;
    WriteLevel &operator=(const WriteLevel &) = delete;
};

void noteUnreadPart(quint32 type, bool changed)
{
    // A probe only computes a hash. Recording parts here would report losses for a write that is
    // thrown away.
    if (t_write.probing)
        return;
    const TUnreadPart part { type, t_write.component, changed };
    if (t_write.parts)
        t_write.parts->append(part);
    // With a scope open the change is only recorded, and the holder of the scope decides. Without
    // one nobody would learn of the loss, so the write stops.
    if (changed && !t_write.parts)
        throwError(UnreadLossMessage({ part }));
}

// Several types share one wording on purpose: UnreadLossMessage drops equal texts, so a damaged
// dependency and its version range are reported once.
QString partText(quint32 type)
{
    switch (type) {
    case FieldType::Controller:
        return QStringLiteral("the controller");
    case FieldType::Array:
        return QStringLiteral("a list");
    case FieldType::Info:
        return QStringLiteral("the package information (UID, vendor, names, version, creation time)");
    case FieldType::SupportedOptions:
    case FieldType::SupportedOption:
        return QStringLiteral("the options");
    case FieldType::SupportedLanguages:
        return QStringLiteral("the languages");
    case FieldType::Prerequisites:
    case FieldType::Dependency:
    case FieldType::VersionRange:
        return QStringLiteral("the prerequisites");
    case FieldType::Properties:
        return QStringLiteral("the properties");
    case FieldType::Logo:
        return QStringLiteral("the logo");
    case FieldType::FileDescription:
        return QStringLiteral("a file entry");
    case FieldType::InstallBlock:
        return QStringLiteral("an install block");
    case FieldType::If:
    case FieldType::ElseIf:
        return QStringLiteral("a conditional block");
    case FieldType::Expression:
        return QStringLiteral("a condition");
    case FieldType::SignatureCertificateChain:
    case FieldType::Signature:
    case FieldType::CertificateChain:
        return QStringLiteral("a signature");
    default:
        return QStringLiteral("a field of type %1").arg(type);
    }
}

} // namespace

// A view of a random-access device that positions as the device does but ends at a limit, which
// TFieldBound narrows for each length-prefixed child. Reads past the limit are noted.
class TFieldView final : public QIODevice
{
public:
    explicit TFieldView(QIODevice &base)
        : m_base(base)
        , m_limit(base.size())
    {
        // Unbuffered, because read-ahead would ask for more than the caller wants, be noted as a
        // read past the limit, and hold bytes beyond a limit set later.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        seek(std::max<qint64>(0, base.pos()));
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return std::min(m_limit, m_base.size()); }
    qint64 Limit() const { return m_limit; }
    void SetLimit(qint64 limit) { m_limit = limit; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 available = std::max<qint64>(0, size() - pos());
        // A short read is noted here, in one place, so field readers need not check each value
        // themselves.
        if (maxSize > available)
            NoteUnreadable();
        const qint64 n = std::min(maxSize, available);
        if (n <= 0)
            return 0;
        // The base device can have been moved by something else, so its position is brought in
        // line before reading.
        if (m_base.pos() != pos() && !m_base.seek(pos()))
            return -1;
        return m_base.read(data, n);
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice &m_base;
    qint64 m_limit;
};

int LengthFieldWidth(quint64 length)
{
    return length < kLongLength ? 4 : 8;
}

quint64 PaddedLength(quint64 n)
{
    // Rounds up to a multiple of four: 5 gives 8, and 8 stays 8.
    return (n + 3) & ~quint64(3);
}

qint64 FieldEnd(qint64 start, quint64 length)
{
    // The margin of 8 leaves room for the padding added below. A length too large to add gives the
    // largest qint64, which SeekClamped turns into the end of the stream.
    constexpr quint64 kLimit = quint64(std::numeric_limits<qint64>::max()) - 8;
    if (start < 0 || length > kLimit - quint64(start))
        return std::numeric_limits<qint64>::max();
    return start + qint64(PaddedLength(length));
}

quint64 TotalSize(quint64 contentLength, bool withType)
{
    // A 5-byte content with type takes 4 + 4 + 8 = 16 bytes.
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
    // An offset outside the stream reads as length 0, with the position moved to the nearest valid
    // place.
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
    // The words 0x80000005 and 1 give 5 + 2^31 = 2147483653.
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
    // Inside a TFieldView the bytes left end at the current limit, so this asks whether the length
    // fits the parent and not just the file.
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
    // Only the outermost guard sets the budget, in proportion to the bytes left, so a small input
    // cannot demand a huge number of parts. Inner guards draw on the same budget.
    if (t_read.depth++ == 0) {
        t_read.budget = quint64(le::bytesLeft(stream)) * kReadBudgetPerInputByte + kReadBudgetAllowance;
        t_read.unreadable = 0;
        t_read.tooDeep = false;
        t_read.overBudget = false;
    }
}

TFieldDepthGuard::~TFieldDepthGuard()
{
    // The refusal flags are left as they are, so FieldReadRefusal can still be asked after the
    // read has ended; the next outermost read clears them.
    --t_read.depth;
}

bool TFieldDepthGuard::TooDeep() const
{
    if (t_read.depth <= kMaxFieldDepth)
        return false;
    t_read.tooDeep = true;
    return true;
}

bool ChargeReadBudget(quint64 bytes)
{
    // Outside a read there is no budget, and everything is granted.
    if (t_read.depth == 0)
        return true;
    if (bytes > t_read.budget) {
        // The flag stays set even if a later, smaller charge succeeds, so the read is still
        // reported as refused.
        t_read.overBudget = true;
        return false;
    }
    t_read.budget -= bytes;
    return true;
}

QString FieldReadRefusal()
{
    if (t_read.tooDeep)
        return FieldNestingMessage(true);
    if (t_read.overBudget)
        return QStringLiteral("The package declares more parts than its size can hold and cannot be read");
    return {};
}

QString FieldNestingMessage(bool reading)
{
    return QStringLiteral("The package nests conditions, blocks and embedded packages more than %1 fields "
                          "deep and cannot be %2")
        .arg(kMaxFieldDepth)
        .arg(reading ? QStringLiteral("read") : QStringLiteral("written"));
}

void CheckFieldNesting(TSISField &field)
{
    // Accepting loss opens a scope that collects changed parts, so they do not throw here. What
    // remains is the nesting error of WriteLevel; the bytes written to the buffer are discarded.
    TUnreadWriteScope scope(true);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    field.WriteTo(buffer);
}

void NoteUnreadable()
{
    if (t_read.depth > 0)
        ++t_read.unreadable;
}

bool ReadMandatoryType(QIODevice &stream, quint32 type)
{
    // The word is consumed even when it does not match, so the caller continues behind it either
    // way.
    if (ReadWord(stream) == type)
        return true;
    NoteUnreadable();
    return false;
}

quint32 ReadUidField(QIODevice &stream)
{
    const quint64 length = ReadFieldLength(stream, stream.pos());
    const qint64 start = stream.pos();
    if (length != 4)
        NoteUnreadable();
    quint32 uid = 0;
    {
        // The bound keeps a length of 2 from letting the word take bytes that belong to what
        // follows; the missing bytes are then noted as unreadable.
        TFieldBound bound(stream, start + qint64(std::min<quint64>(length, 4)));
        uid = ReadWord(stream);
    }
    // At least one word is skipped: length 2 ends at start + 4, and length 6, with padding, at
    // start + 8.
    SeekClamped(stream, FieldEnd(start, std::max<quint64>(length, 4)));
    return uid;
}

TFieldBound::TFieldBound(QIODevice &stream, qint64 end)
    : m_view(dynamic_cast<TFieldView *>(&stream))
{
    if (!m_view)
        return;
    m_saved = m_view->Limit();
    // Clamping to the saved limit means a child can only narrow the view; a declared end beyond
    // the parent has no effect. On a stream that is not a TFieldView the object does nothing.
    m_view->SetLimit(std::clamp<qint64>(end, 0, m_saved));
}

TFieldBound::~TFieldBound()
{
    if (m_view)
        m_view->SetLimit(m_saved);
}

// Only the outermost scope of a thread is active. An inner one leaves the list and the acceptLoss
// setting of the outer scope in force.
TUnreadWriteScope::TUnreadWriteScope(bool acceptLoss)
    : m_active(t_write.parts == nullptr)
{
    if (!m_active)
        return;
    t_write.parts = &m_parts;
    t_write.acceptLoss = acceptLoss;
}

TUnreadWriteScope::~TUnreadWriteScope()
{
    if (!m_active)
        return;
    t_write.parts = nullptr;
    t_write.acceptLoss = false;
}

const QList<TUnreadPart> &TUnreadWriteScope::Parts() const
{
    // Read through the shared pointer, so that an inner scope shows the list of the outer one. The
    // active scope must still be alive.
    return *t_write.parts;
}

bool TUnreadWriteScope::AcceptsLoss() const
{
    return t_write.acceptLoss;
}

// The previous name is saved and put back at the end, so after an embedded component the outer one
// is named again.
TUnreadComponentScope::TUnreadComponentScope(const QString &name)
    : m_saved(std::exchange(t_write.component, name))
{
}

TUnreadComponentScope::~TUnreadComponentScope()
{
    t_write.component = m_saved;
}

QString UnreadLossMessage(const QList<TUnreadPart> &parts)
{
    QStringList names;
    for (const TUnreadPart &part : parts) {
        // Unchanged parts are written back from their kept bytes, so they are not lost.
        if (!part.Changed)
            continue;
        QString name = partText(part.Type);
        if (!part.Component.isEmpty())
            name += QStringLiteral(" of \"%1\"").arg(part.Component);
        if (!names.contains(name))
            names << name;
    }
    return QStringLiteral("Parts of the package could not be read and would be lost: %1")
        .arg(names.join(QStringLiteral("; ")));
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
    // Already inside a view: a second one would start with the full size of the stream and lose
    // the limits of the parents.
    if (dynamic_cast<TFieldView *>(&stream)) {
        readBounded(stream, offset);
        return;
    }
    startRead();
    TFieldView view(stream);
    readBounded(view, offset);
    // The view has its own position; the caller's stream has to be moved to where the field ended.
    SeekClamped(stream, view.pos());
}

void TSISField::readBounded(QIODevice &stream, qint64 offset)
{
    // Bytes kept from an earlier read would not belong to the new content.
    m_kept.reset();
    m_length = ReadFieldLength(stream, offset);
    const qint64 start = stream.pos();
    // Checked before the guard is entered. The note made here is therefore not claimed by this
    // field, but by the parent, whose raw bytes include the bad length.
    if (!LengthFits(stream, m_length)) {
        // The field claims more than its parent holds: nothing after it can be trusted.
        NoteUnreadable();
        SeekClamped(stream, stream.size());
        return;
    }
    {
        TFieldDepthGuard guard(stream);
        // Remembered so that only spots found inside this field are counted as its own.
        const int unreadable = t_read.unreadable;
        {
            TFieldBound bound(stream, start + qint64(m_length));
            // A field nested too deeply is not read further, which ends the recursion; the flag
            // set by TooDeep makes FieldReadRefusal report it.
            if (!guard.TooDeep() && m_length > 0)
                ReadContent(stream, m_length);
            // Content the reader did not reach would not be written back.
            if (stream.pos() < start + qint64(m_length))
                NoteUnreadable();
        }
        // This field keeps its bytes and takes the count back to the earlier value, so that its
        // parents do not keep the same bytes again. After a nesting refusal nothing is kept, as
        // the read is reported as failed.
        if (t_read.unreadable > unreadable && !t_read.tooDeep) {
            keepContent(stream, start);
            t_read.unreadable = unreadable;
        }
    }
    // The next field starts behind the padding, wherever ReadContent stopped.
    SeekClamped(stream, FieldEnd(start, m_length));
}

void TSISField::keepContent(QIODevice &stream, qint64 start)
{
    auto kept = std::make_unique<TKept>();
    stream.seek(start);
    kept->Content = le::readBytesAvailable(stream, qint64(m_length));
    // The hash is taken right after reading, so it stands for the model as read; any later edit
    // that changes the written content makes it differ.
    kept->Fingerprint = modelFingerprint();
    m_kept = std::move(kept);
}

QByteArray TSISField::modelFingerprint() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Every way out of the function has to lower the counter again, including an exception, or
    // later real writes would stop noting losses.
    ++t_write.probing;
    try {
        const_cast<TSISField *>(this)->WriteContent(buffer);
    } catch (...) {
        --t_write.probing;
        throw;
    }
    --t_write.probing;
    return QCryptographicHash::hash(buffer.data(), QCryptographicHash::Sha1);
}

bool TSISField::KeptBytesCurrent() const
{
    // The model is written out and hashed on each call, so the cost grows with the size of the
    // field and its children.
    return m_kept && modelFingerprint() == m_kept->Fingerprint;
}

quint64 TSISField::WrittenLength() const
{
    // Has to make the same choice as WriteTo, since parents add up these lengths before any
    // content is written.
    return KeptBytesCurrent() ? quint64(m_kept->Content.size()) : ContentLength();
}

void TSISField::writeKept(QIODevice &stream)
{
    m_length = quint64(m_kept->Content.size());
    if (WritesType())
        le::write<quint32>(stream, m_type);
    WriteFieldLength(stream, m_length);
    le::writeBytes(stream, m_kept->Content);
    WritePadding(stream, m_length);
}

void TSISField::WriteTo(QIODevice &stream)
{
    WriteLevel level;
    if (m_kept) {
        const bool current = KeptBytesCurrent();
        // Called before anything is written, so a refused loss leaves no partial field in the
        // stream.
        noteUnreadPart(m_type, !current);
        if (current) {
            writeKept(stream);
            return;
        }
    }
    // The length stands before the content, so ContentLength must foresee exactly what
    // WriteContent will write. In debug builds the assertion below checks this on streams with a
    // position.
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
    // Uses WrittenLength rather than ContentLength, because kept bytes can be longer than what the
    // model would produce.
    return ::TotalSize(WrittenLength(), WritesType());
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
    // From the end: the item looked for is most often one just added.
    for (size_t i = m_items.size(); i-- > 0;)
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
    // An index out of range is not an error here: a negative one inserts at the front, one past
    // the end appends.
    index = std::clamp(index, 0, Count());
    // The reference is taken before the pointer is moved into the list, so the item must not be
    // null.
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
    // The caller owns the item now, and it must not point to a list it has left.
    item->AttachTo(nullptr);
    return item;
}

void TSISCollection::Delete(int index)
{
    // The pointer returned by Take is dropped at once, which destroys the item.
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
    // After the removal "to" is the final position: moving 0 to 2 in A, B, C gives B, C, A.
    m_items.insert(m_items.begin() + to, std::move(item));
}

void TSISCollection::MoveTo(int index, TSISCollection &other, int otherIndex)
{
    if (&other == this) {
        Move(index, std::clamp(otherIndex, 0, Count() - 1));
        return;
    }
    // Lists of different element types do not mix; the call then changes nothing and reports
    // nothing.
    if (other.m_elementType != m_elementType)
        return;
    other.Insert(otherIndex, Take(index));
}

quint64 TSISCollection::ContentLength() const
{
    // The element type takes 4 bytes once for the whole list. Two items of 16 and 12 bytes make a
    // length of 32.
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
    // The outermost case works as in TSISField::ReadFrom: make a view, read through it, and move
    // the caller's stream along.
    if (!dynamic_cast<TFieldView *>(&stream)) {
        startRead();
        TFieldView view(stream);
        ReadFrom(view);
        SeekClamped(stream, view.pos());
        return;
    }
    Clear();
    int width = 4;
    // Reading starts at the length, so the array type word must already have been consumed,
    // although WriteTo writes it.
    m_length = ReadFieldLength(stream, stream.pos(), &width);
    const qint64 start = stream.pos();
    if (!LengthFits(stream, m_length)) {
        // A list keeps no bytes itself; the note is left for the field that contains it.
        NoteUnreadable();
        SeekClamped(stream, stream.size());
        return;
    }
    const qint64 end = start + qint64(m_length);
    {
        TFieldDepthGuard guard(stream);
        TFieldBound bound(stream, end);
        // An element type other than the expected one leaves the list empty; only an empty
        // array of another element type loses nothing by that.
        if (guard.TooDeep() || m_length == 0) {
        } else if (m_length >= 4 && ReadWord(stream) == m_elementType) {
            readItems(stream, end);
        } else if (m_length != 4) {
            NoteUnreadable();
        }
    }
    SeekClamped(stream, FieldEnd(start, m_length));
}

// Each element consumes at least its length field, so the loop ends within the array. An element
// that would reach beyond the array is not made.
void TSISCollection::readItems(QIODevice &stream, qint64 end)
{
    while (stream.pos() < end) {
        const qint64 at = stream.pos();
        // ReadFieldLength leaves the stream behind the length, so LengthFits compares it with what
        // is left after it. Fewer than 4 bytes cannot even hold a length.
        if (end - at < 4 || !LengthFits(stream, ReadFieldLength(stream, at))) {
            NoteUnreadable();
            break;
        }
        // Charged before the item is made, because tiny elements can cost far more memory than the
        // 4 bytes they take in the input.
        if (!ChargeReadBudget(m_itemCost))
            break;
        // The element reads its length again from its own start, since the check above has moved
        // the stream.
        Add().ReadFrom(stream, at);
    }
}

void TSISCollection::WriteTo(QIODevice &stream)
{
    WriteLevel level;
    // No padding follows the list: the type word has 4 bytes and each element pads itself, so the
    // length is already a multiple of four.
    m_length = ContentLength();
    le::write<quint32>(stream, FieldType::Array);
    WriteFieldLength(stream, m_length);
    le::write<quint32>(stream, m_elementType);
    for (auto &item : m_items)
        item->WriteTo(stream);
}
