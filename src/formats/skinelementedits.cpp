// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Additions and deletions of skin elements: each moves the bytes behind it, then corrects every
// position, the enclosing lengths and the element counts.

#include "formats/skinelements.h"

namespace {

// The object tree and the stream are edited in step, so that both describe the same bytes once a
// call returns. New elements pass through insertElement; new colours, frames and effect commands
// inside an existing element pass through growElement, after which the caller writes that
// element's own entry count. Both helpers change the stream first, then call ShiftPositions, then
// adjustEnclosing. Deletion follows the same order and, for application icons and animations, goes
// on to drop bitmap items that have lost their last user.
constexpr qint64 kCountAt = 9; // element count in a list chunk
// AddColours and AddFrame test against this before they touch the stream, so a refused addition
// changes nothing.
constexpr int kMaxByteCount = 255; // frame and colour counts are single bytes
const QString kTooManyMessage = QStringLiteral("The skin item cannot hold more entries");

// The reader covers just the given stretch, which must lie within the stream's data. Its positions
// count from 0 at pos, not from the start of the stream.
ByteReader readerAt(const QBuffer &stream, qint64 pos, qint64 length)
{
    return ByteReader(QByteArrayView(stream.data()).sliced(pos, length), kSkinFormatMessage);
}

} // namespace

// A group has two lengths to correct, its own and that of its list chunk; outside a group the main
// chunk alone is affected. countDelta is 0 when an element merely changes size.
void TSkinElements::adjustEnclosing(const TElementCollection &collection, qint64 delta, int countDelta)
{
    if (TOtherItemsGroupHeader *group = collection.m_group) {
        // The sum is taken in 64 bits, so a negative delta subtracts: 500 with a delta of -40
        // becomes 460.
        group->m_groupLength = quint32(group->m_groupLength + delta);
        group->m_listLength = quint32(group->m_listLength + delta);
        group->m_elementCount = quint32(group->m_elementCount + countDelta);
        skinio::write32(*m_stream, group->m_groupPosition, group->m_groupLength);
        skinio::write32(*m_stream, group->m_listPosition, group->m_listLength);
        skinio::write32(*m_stream, group->m_listPosition + kCountAt, group->m_elementCount);
        return;
    }
    m_mainLength = quint32(m_mainLength + delta);
    m_elementCount = quint32(m_elementCount + countDelta);
    skinio::write32(*m_stream, m_mainPosition, m_mainLength);
    skinio::write32(*m_stream, m_mainPosition + kCountAt, m_elementCount);
}

// The element joins its collection last. While positions are being shifted it is not listed yet,
// so it cannot be moved along with the elements behind it.
TSkinElement *TSkinElements::insertElement(
    TElementCollection &collection, std::unique_ptr<TSkinElement> element)
{
    // A group without a list chunk has nowhere to put elements.
    if (m_mainPosition < 0 || collection.m_start < 0)
        throwError(kSkinFormatMessage);
    const qint64 pos = collection.EndPosition();
    const QByteArray bytes = element->ToBytes();
    skinio::insertBytes(*m_stream, pos, bytes, skinio::kElementMoveChunk);
    // Neighbouring empty collections can share one start. Naming the collection that grows keeps
    // its start, and those before it, in place: with 30 bytes inserted at 100, an empty collection
    // at 100 stays there and the next one goes to 130.
    ShiftPositions(pos, bytes.size(), &collection);
    adjustEnclosing(collection, bytes.size(), 1);
    // Read the new element back so that everything inside it knows its position.
    element->m_position = pos;
    element->m_length = quint32(bytes.size());
    // The payload leaves out the header in front and the single closing byte at the end.
    ByteReader payload
        = readerAt(*m_stream, pos + skintype::kHeaderSize, bytes.size() - skintype::kHeaderSize - 1);
    element->ReadFrom(payload);
    TSkinElement *added = element.get();
    collection.append(std::move(element));
    return added;
}

// pos must lie behind the element's start, so that the shift leaves m_position alone and the new
// length is written to the right place. No element is added, hence the count change of 0.
void TSkinElements::growElement(TSkinElement &element, qint64 pos, const QByteArray &bytes)
{
    skinio::insertBytes(*m_stream, pos, bytes, skinio::kElementMoveChunk);
    ShiftPositions(pos, bytes.size(), element.m_collection);
    element.m_length = quint32(element.m_length + bytes.size());
    skinio::write32(*m_stream, element.m_position, element.m_length);
    adjustEnclosing(*element.m_collection, bytes.size(), 0);
}

TImageEntry *TSkinElements::AddImage(quint32 major, quint32 minor, quint32 bitmapID, TSkinImages *into)
{
    auto image = std::make_unique<TImageEntry>();
    image->m_majorID = major;
    // A minor of 0 asks for a free number under the same major.
    image->m_minorID = minor == 0 ? AllocateMinorID(major) : minor;
    image->m_bitmapID = bitmapID;
    // The mask is taken to be the bitmap right after the picture, so bitmap 12 gets mask 13.
    image->m_maskID = bitmapID + 1;
    return static_cast<TImageEntry *>(insertElement(into ? *into : m_images, std::move(image)));
}

// The application UID serves as the minor number under one fixed major.
TAppIcon *TSkinElements::AddAppIcon(quint32 appUID, TSkinItemID image)
{
    auto icon = std::make_unique<TAppIcon>();
    icon->m_majorID = skintype::kAppIconMajor;
    icon->m_minorID = appUID;
    icon->m_images = { image };
    return static_cast<TAppIcon *>(insertElement(m_appIcons, std::move(icon)));
}

// Colours for a pair that already has a table are appended to it; otherwise a new table is made to
// hold them.
TColorTableItem *TSkinElements::AddColours(TSkinItemID id, const QList<QRgb> &colours)
{
    QList<TSkinColor> added;
    for (QRgb colour : colours)
        added.append(TSkinColor::FromRgb(colour));
    if (TColorTableItem *table = FindColorTable(id)) {
        // Tested before any byte moves: 250 colours plus 6 would make 256, which the count byte
        // cannot hold.
        if (table->m_colors.size() + added.size() > kMaxByteCount)
            throwError(kTooManyMessage);
        QByteArray bytes;
        TColorTableItem::writeColors(bytes, added);
        // A colour takes 6 bytes and the first one lies at offset 17, so a table with 3 colours
        // grows at offset 35. This needs the old size, which is why m_colors is extended
        // afterwards.
        growElement(*table, table->m_position + 17 + 6 * table->m_colors.size(), bytes);
        table->m_colors.append(added);
        // growElement corrects lengths but not the number of entries, so that is written here from
        // the extended list.
        skinio::write8(*m_stream, table->m_position + 16, quint8(table->m_colors.size()));
        return table;
    }
    if (added.size() > kMaxByteCount)
        throwError(kTooManyMessage);
    auto table = std::make_unique<TColorTableItem>();
    table->m_majorID = id.Major;
    table->m_minorID = id.Minor;
    table->m_colors = added;
    return static_cast<TColorTableItem *>(insertElement(m_colorTables, std::move(table)));
}

TBmpAnimItem *TSkinElements::AddAnimation(TSkinItemID id, TSkinItemID firstImage)
{
    auto animation = std::make_unique<TBmpAnimItem>();
    animation->m_majorID = id.Major;
    animation->m_minorID = id.Minor;
    auto frame = std::make_unique<TAnimFrame>();
    frame->Image = firstImage;
    animation->m_frames.push_back(std::move(frame));
    return static_cast<TBmpAnimItem *>(insertElement(m_animations, std::move(animation)));
}

TAnimFrame *TSkinElements::AddFrame(TBmpAnimItem *animation, TSkinItemID image, quint32 time)
{
    if (animation->m_frames.size() >= size_t(kMaxByteCount))
        throwError(kTooManyMessage);
    auto frame = std::make_unique<TAnimFrame>();
    frame->Image = image;
    frame->Time = time;
    QByteArray bytes;
    frame->WriteTo(bytes);
    // Frames have a fixed size and lie back to back, so the new one goes right behind the last.
    const qint64 pos = animation->m_position + TBmpAnimItem::kFramesOffset
        + TAnimFrame::kSize * qint64(animation->m_frames.size());
    growElement(*animation, pos, bytes);
    frame->Position = pos;
    animation->m_frames.push_back(std::move(frame));
    // The frame must be in the list before this line, as the count is taken from there.
    skinio::write8(*m_stream, animation->m_position + 20, quint8(animation->m_frames.size()));
    return animation->m_frames.back().get();
}

TScalableItem *TSkinElements::AddScalableItem(TSkinItemID id)
{
    auto item = std::make_unique<TScalableItem>();
    item->m_majorID = id.Major;
    item->m_minorID = id.Minor;
    return static_cast<TScalableItem *>(insertElement(m_scalableItems, std::move(item)));
}

TEffectCommand *TSkinElements::AddBitmapEffect(
    TScalableItem *item, quint32 bitmapID, quint32 maskID, qint32 mode)
{
    // The command count is stored in 16 bits, so 65535 commands are the limit.
    if (item->m_queue.size() >= 0xFFFF)
        throwError(kTooManyMessage);
    auto command = std::make_unique<TEffectCommand>();
    command->m_effectUID = skintype::kBitmapEffectUID;
    command->m_pairs[0] = 1;
    command->m_pairs[1] = 1;
    command->m_pairs[2] = 8;
    command->m_properties.push_back(std::make_unique<TBmpProperty>(QStringLiteral("f"), bitmapID, maskID));
    command->m_properties.push_back(std::make_unique<TIntProperty>(QStringLiteral("ms"), mode));
    // A command's length is its fixed part plus the lengths of its properties.
    command->m_length = quint32(TEffectCommand::kFixedSize);
    for (const auto &property : command->m_properties)
        command->m_length += property->Length();
    QByteArray bytes;
    command->WriteTo(bytes);
    // Commands differ in size, so the place is the end of the last one and cannot be multiplied
    // out as it is for frames.
    const qint64 pos = item->m_queue.empty()
        ? item->m_position + TScalableItem::kCommandsOffset
        : item->m_queue.back()->Position() + item->m_queue.back()->Length();
    growElement(*item, pos, bytes);
    ByteReader chunk = readerAt(*m_stream, pos, bytes.size());
    // The reader counts from 0, so the command is also told where it starts in the stream. The
    // next AddBitmapEffect call relies on that position.
    command->ReadFrom(chunk, pos);
    item->m_queue.push_back(std::move(command));
    skinio::write16(*m_stream, item->m_position + TScalableItem::kCountOffset, quint16(item->m_queue.size()));
    return item->m_queue.back().get();
}

// --- deletions

int TSkinElements::imageUsers(TSkinItemID image) const
{
    // The collections of the groups count too, and an element that shows the pair twice adds 2.
    int users = 0;
    for (TElementCollection *collection : fileOrder())
        for (int i = 0; i < collection->Count(); ++i)
            users += int(collection->At(i)->UsedImages().count(image));
    return users;
}

void TSkinElements::removeImageIfUnused(TSkinItemID image, const TElementCollection &user)
{
    // A use in any collection keeps the item, even when the user belongs to another group.
    if (imageUsers(image) > 0)
        return;
    // A legacy animation shows legacy bitmap items; a main item with the same pair is not its.
    const TSkinImages &images = user.m_group == &m_legacyHeader ? m_legacyImages : m_images;
    for (int i = 0; i < images.Count(); ++i)
        if (images.Item(i)->ID() == image) {
            // The loop has to end after this call, because the deletion changes the collection it
            // runs over.
            DeleteElement(images.Item(i));
            return;
        }
}

void TSkinElements::DeleteElement(TSkinElement *element)
{
    TElementCollection *collection = element ? element->m_collection : nullptr;
    // Null, an element of another root and one that its collection does not list are ignored.
    if (!collection || collection->m_root != this || collection->IndexOf(element) < 0)
        return;
    const QList<TSkinItemID> images = element->UsedImages();
    const bool cascades = dynamic_cast<TAppIcon *>(element) || dynamic_cast<TBmpAnimItem *>(element);
    const qint64 pos = element->m_position;
    const qint64 length = element->m_length;
    skinio::closeGap(*m_stream, pos, length, skinio::kElementMoveChunk);
    // The object lives on in owned until the method returns, but it has left the collection, so
    // imageUsers no longer counts it during the cascade.
    std::unique_ptr<TSkinElement> owned = collection->take(element);
    // The limit is the first byte behind the gap as it was before the move: with 40 bytes removed
    // at 200, a position of 240 becomes 200.
    ShiftPositions(pos + length, -length);
    adjustEnclosing(*collection, -length, -1);
    // This comes last, when positions and lengths are right again, since each removal is a
    // complete DeleteElement call of its own.
    if (cascades)
        for (const TSkinItemID &image : images)
            removeImageIfUnused(image, *collection);
}

// The frame is searched for in the main and the legacy animations; if neither holds it, nothing
// changes.
void TSkinElements::DeleteFrame(TAnimFrame *frame)
{
    for (TBmpAnimations *animations : { &m_animations, static_cast<TBmpAnimations *>(&m_legacyAnimations) }) {
        for (int i = 0; i < animations->Count(); ++i) {
            TBmpAnimItem *animation = animations->Item(i);
            const int index = animation->IndexOfFrame(frame);
            if (index < 0)
                continue;
            // Erasing the frame frees it, so its image and position are copied first.
            const TSkinItemID image = frame->Image;
            const qint64 pos = frame->Position;
            skinio::closeGap(*m_stream, pos, TAnimFrame::kSize, skinio::kElementMoveChunk);
            animation->m_frames.erase(animation->m_frames.begin() + index);
            ShiftPositions(pos + TAnimFrame::kSize, -TAnimFrame::kSize);
            animation->m_length -= quint32(TAnimFrame::kSize);
            skinio::write32(*m_stream, animation->m_position, animation->m_length);
            skinio::write8(*m_stream, animation->m_position + 20, quint8(animation->m_frames.size()));
            adjustEnclosing(*animations, -TAnimFrame::kSize, 0);
            // The erased frame no longer counts as a user, but another frame with the same image
            // still keeps the bitmap item.
            removeImageIfUnused(image, *animations);
            return;
        }
    }
}
