// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The animation dialog without widgets: the frame rows of one bitmap animation and the edits of
// its frames (add, replace, delete, time) and of its play mode. A legacy animation finds and adds
// its frames' bitmap items among the legacy bitmap items, any other among the main ones. Edits
// raise what the skin model raises; a failed image operation changes nothing.

#include "formats/skinelement.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

class TBmpAnimItem;
class TImageEntry;
class TSkinElements;
class TSkinImages;

// What the animation needs of the skin's image files: the MIF entries by their default names and
// the skin image operation (add or replace a file; mifIndex in and out; no message of its own).
class TFrameImageSource
{
public:
    virtual ~TFrameImageSource() = default;
    virtual int MifEntryCount() const = 0;
    virtual QString MifEntryName(int index) const = 0;
    virtual bool ImageOperation(bool replace, int &mifIndex, const QString &sourceFile) = 0;
    // The entry's picture (app/contents/imagepicture.h); null when none can be drawn.
    virtual QImage MifEntryPicture(int index) const
    {
        Q_UNUSED(index)
        return {};
    }
};

// The choice of the frame graphics dialog: a file to add to the MIF, or an existing MIF entry.
struct TFrameGraphics
{
    bool FromFile = true;
    QString FileName;
    int MifIndex = -1;
};

// Messages of the animation dialog, by their numbers.
QString FrameGraphicsError(const TFrameGraphics &graphics, int mifEntryCount);

class TBmpAnimSession
{
public:
    static constexpr quint32 kFrameImageMajor = 0xFFFFFFFC;
    static constexpr quint32 kNewFrameTime = 125;
    static constexpr int kMinFrameTime = 1;
    static constexpr int kMaxFrameTime = 32767;

    TBmpAnimSession(TSkinElements &elements, TBmpAnimItem &animation, TFrameImageSource &images);

    TBmpAnimItem &Animation() const { return m_animation; }
    // True once anything was written into the skin (also by an edit that failed half-way).
    bool Changed() const { return m_changed; }
    bool IsLegacy() const;
    // The bitmap items the animation's frames come from.
    TSkinImages &ImageCollection() const;
    TImageEntry *FindImage(TSkinItemID id) const;
    TImageEntry *FindImageByBitmapID(quint32 bitmapID) const;

    int FrameCount() const;
    // "#", "Anim. time" and "Image" of a frame row.
    QStringList FrameRow(int frame) const;
    // The MIF entry a frame shows, or -1.
    int FrameMifIndex(int frame) const;
    // The time the frame time dialog starts with: the frame's time, or the default time it stands
    // for, within the dialog's range.
    int FrameTimeForEdit(int frame) const;

    // Checked graphics (FrameGraphicsError gave ""). True when the animation changed; false when
    // nothing had to change or the image operation failed (imageFailed tells which).
    bool AddFrame(const TFrameGraphics &graphics, bool *imageFailed = nullptr);
    bool ReplaceFrame(int frame, const TFrameGraphics &graphics, bool *imageFailed = nullptr);
    // The message that refuses deleting the frame, or "" when it may go.
    QString DeleteRefusal() const;
    void DeleteFrame(int frame);
    // True when the time changed.
    bool SetFrameTime(int frame, int time);
    // The radio position of the play mode (0-2), or -1 for any other mode.
    int PlayModeChoice() const;
    // Writes a chosen mode (-1: none chosen) when it differs.
    void SetPlayModeChoice(int choice);

private:
    TImageEntry *findImage(const std::function<bool(const TImageEntry &)> &match) const;
    // The bitmap item a chosen graphics stands for, made when needed; null when the image
    // operation failed. current: the frame's image for a replace.
    TImageEntry *resolveImage(
        const TFrameGraphics &graphics, const TSkinItemID *current, bool *unchanged, bool *imageFailed);

    TSkinElements &m_elements;
    TBmpAnimItem &m_animation;
    TFrameImageSource &m_images;
    bool m_changed = false;
};
