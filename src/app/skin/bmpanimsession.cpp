// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/skin/bmpanimsession.h"

#include "base/texts.h"
#include "formats/skinelements.h"

#include <QFileInfo>

QString FrameGraphicsError(const TFrameGraphics &graphics, int mifEntryCount)
{
    if (!graphics.FromFile && (graphics.MifIndex < 0 || graphics.MifIndex >= mifEntryCount))
        return MessageText(42, QStringLiteral("Select image entry of the frame"));
    if (graphics.FromFile && (graphics.FileName.isEmpty() || !QFileInfo(graphics.FileName).isFile()))
        return MessageText(
            43, QStringLiteral("Graphics file of the frame either not found or not specified"));
    return {};
}

TBmpAnimSession::TBmpAnimSession(TSkinElements &elements, TBmpAnimItem &animation, TFrameImageSource &images)
    : m_elements(elements)
    , m_animation(animation)
    , m_images(images)
{
}

bool TBmpAnimSession::IsLegacy() const
{
    return m_animation.Collection() == &m_elements.LegacyAnimations();
}

TSkinImages &TBmpAnimSession::ImageCollection() const
{
    if (IsLegacy())
        return m_elements.LegacyImages();
    return m_elements.Images();
}

TImageEntry *TBmpAnimSession::findImage(const std::function<bool(const TImageEntry &)> &match) const
{
    const TSkinImages &images = ImageCollection();
    for (int i = 0; i < images.Count(); ++i)
        if (match(*images.Item(i)))
            return images.Item(i);
    return nullptr;
}

TImageEntry *TBmpAnimSession::FindImage(TSkinItemID id) const
{
    return findImage([id](const TImageEntry &image) { return image.ID() == id; });
}

TImageEntry *TBmpAnimSession::FindImageByBitmapID(quint32 bitmapID) const
{
    return findImage([bitmapID](const TImageEntry &image) { return image.BitmapID() == bitmapID; });
}

int TBmpAnimSession::FrameCount() const
{
    return m_animation.FrameCount();
}

int TBmpAnimSession::FrameMifIndex(int frame) const
{
    const TImageEntry *image = FindImage(m_animation.Frame(frame)->Image);
    if (!image || !skinimage::IsMifID(image->BitmapID()))
        return -1;
    const int index = skinimage::MifIconIndex(image->BitmapID());
    return index < m_images.MifEntryCount() ? index : -1;
}

QStringList TBmpAnimSession::FrameRow(int frame) const
{
    const int index = FrameMifIndex(frame);
    return { QString::number(frame + 1),
        QString::asprintf("%u ms", m_animation.EffectiveTime(*m_animation.Frame(frame))),
        index >= 0 ? m_images.MifEntryName(index) : QString() };
}

int TBmpAnimSession::FrameTimeForEdit(int frame) const
{
    const quint32 time = m_animation.EffectiveTime(*m_animation.Frame(frame));
    return int(qBound<quint32>(kMinFrameTime, time, kMaxFrameTime));
}

TImageEntry *TBmpAnimSession::resolveImage(
    const TFrameGraphics &graphics, const TSkinItemID *current, bool *unchanged, bool *imageFailed)
{
    quint32 bitmapID = 0;
    TImageEntry *item = nullptr;
    if (!graphics.FromFile) {
        bitmapID = skinimage::MifBitmapID(graphics.MifIndex);
        item = FindImageByBitmapID(bitmapID);
    }
    if (current && item && item->ID() == *current) {
        *unchanged = true;
        return nullptr;
    }
    if (item && item->MajorID() == kFrameImageMajor)
        return item;
    if (graphics.FromFile) {
        int index = m_images.MifEntryCount();
        if (!m_images.ImageOperation(false, index, graphics.FileName)) {
            if (imageFailed)
                *imageFailed = true;
            return nullptr;
        }
        bitmapID = skinimage::MifBitmapID(index);
    }
    TSkinImages *into = IsLegacy() ? &m_elements.LegacyImages() : nullptr;
    // From here on the skin changes, even when a later step fails.
    m_changed = true;
    return m_elements.AddImage(kFrameImageMajor, 0, bitmapID, into);
}

bool TBmpAnimSession::AddFrame(const TFrameGraphics &graphics, bool *imageFailed)
{
    bool unchanged = false;
    TImageEntry *item = resolveImage(graphics, nullptr, &unchanged, imageFailed);
    if (!item)
        return false;
    m_changed = true;
    m_elements.AddFrame(&m_animation, item->ID(), kNewFrameTime);
    return true;
}

bool TBmpAnimSession::ReplaceFrame(int frame, const TFrameGraphics &graphics, bool *imageFailed)
{
    TAnimFrame *target = m_animation.Frame(frame);
    const TSkinItemID current = target->Image;
    bool unchanged = false;
    TImageEntry *item = resolveImage(graphics, &current, &unchanged, imageFailed);
    if (!item)
        return false;
    m_changed = true;
    m_animation.SetFrameImage(target, item->ID());
    return true;
}

QString TBmpAnimSession::DeleteRefusal() const
{
    if (m_animation.FrameCount() > 1)
        return {};
    return MessageText(40,
        QStringLiteral("The resource must have at least one frame. To remove all frames close this window "
                       "and delete the resource entirely"));
}

void TBmpAnimSession::DeleteFrame(int frame)
{
    m_changed = true;
    m_elements.DeleteFrame(m_animation.Frame(frame));
}

bool TBmpAnimSession::SetFrameTime(int frame, int time)
{
    // Compared with the time the dialog showed, so that a frame on the default time keeps it
    // unless another time is typed.
    if (time == FrameTimeForEdit(frame))
        return false;
    m_changed = true;
    m_animation.SetFrameTime(m_animation.Frame(frame), quint32(time));
    return true;
}

int TBmpAnimSession::PlayModeChoice() const
{
    return m_animation.PlayMode() <= 2 ? int(m_animation.PlayMode()) : -1;
}

void TBmpAnimSession::SetPlayModeChoice(int choice)
{
    if (choice < 0 || quint16(choice) == m_animation.PlayMode())
        return;
    m_changed = true;
    m_animation.SetPlayMode(quint16(choice));
}
