// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The image list page's model for a MIF or an MBM file: the items the list shows (MIF links only
// when asked for), their captions, default names and detail rows, and every image task. Items are
// numbered as the list shows them; each maps to an entry of the file. Edits run through
// TFileContents::Edit, so a failed one leaves the file as it was. Loading raises the format's
// message ("Wrong MBM file", "Wrong MIF file", ...). Pictures are made when first asked for and
// kept until the file changes; a MIF's links are drawn from the MBM of the same name beside it in
// the package.

#include "app/contents/imagepicture.h"
#include "formats/mbm.h"
#include "formats/mif.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

class TFileContents;
class TFileContentsCopy;

// Below 1024 "%d bytes", else kilobytes with two decimals in the user's number format.
QString ImageSizeText(qint64 bytes);
// Names of display-mode codes ("1", "2", "4", "8", "c4" ... "c32") and of mask depths.
QString DepthName(int code);
QString MaskDepthName(int code);
QString CompressionName(int code);

// The choices of the depth and quality menus: caption and the value stored.
QList<QPair<QString, int>> FramebufferDepthChoices();
QList<QPair<QString, int>> MaskDepthChoices();
QList<int> QualityChoices(); // bits per pixel

class TImageListContents
{
public:
    enum Kind { Mif, Mbm };

    static constexpr int kPictureSize = 64;

    // showLinks: list the bitmap links of a MIF too; pictureSize: the side of the pictures.
    TImageListContents(TFileContents &file, Kind kind, bool showLinks, int pictureSize = kPictureSize);
    ~TImageListContents();

    Kind FileKind() const { return m_kind; }
    const TMifEntries &MifEntries() const { return m_mif; }
    const TMBMEntries &MbmEntries() const { return m_mbm; }

    int ItemCount() const { return int(m_items.size()); }
    // The entry an item shows; -1 when there is none.
    int EntryOf(int item) const;
    bool IsLink(int item) const;
    QString Caption(int item) const; // two lines
    QString DefaultName(int item) const;
    QList<QPair<QString, QString>> Details(int item) const;
    // What the item shows as a picture: a 24-bit BMP for bitmaps, the data of a MIF entry (empty
    // for links), and the data's kind.
    QByteArray PictureBytes(int item) const;
    quint8 PictureKind(int item) const;
    // The item's picture, made once: drawn, or why it cannot be, and what it leaves out.
    const TImagePicture &Picture(int item) const;
    int PicturesMade() const { return m_pictures.Made(); }
    // Whether Save can also write the item's SVG text (binary SVG and NVG entries).
    bool HasSvgText(int item) const;
    // The MBM the MIF's links name (the package's entry of the MIF's name with ".mbm"), read the
    // first time it is needed; null when there is none.
    const TMBMEntries *LinkedBitmaps() const;

    bool CanConvertToVersion2() const { return m_kind == Mif && m_mif.Version() == 3; }
    // Replace works on one item, or on several of a MIF, never on a link.
    bool CanReplace(const QList<int> &items) const;

    // Each edit returns the items to select afterwards where that matters.
    QList<int> AddMifImages(const QStringList &files);
    int AddBitmap(const QString &bmpFile, int quality);
    void ReplaceMifImages(const QList<int> &items, const QStringList &files);
    void ReplaceBitmap(int item, const QString &bmpFile, int quality);
    void DeleteItems(QList<int> items);
    // Applied to every item that has a data entry; an entry that fails is left as it was.
    void SetFramebufferDepth(const QList<int> &items, int code);
    void SetMaskDepth(const QList<int> &items, int code);
    void SetAnimated(const QList<int> &items, bool animated);
    void SetBitsPerPixel(int item, int bitsPerPixel);
    void SetColoured(int item, bool on);
    bool ConvertToVersion2();

    // Writes one item to a file; a name without an extension gets the entry's (".bmp" for bitmaps,
    // ".svg" for SVG text). asSvg: the SVG text of a binary SVG or NVG entry instead of its bytes.
    // A link writes its bitmap and, beside it, its mask ("_mask.bmp"). Returns the path written.
    QString SaveItem(int item, const QString &path, bool asSvg = false) const;
    // Writes the items into the folder under their default names (links as their bitmaps when the
    // MBM is there, else skipped); an item without an entry raises "Image %d was not found".
    // Returns the paths written.
    QStringList ExtractItems(const QList<int> &items, const QString &folder) const;
    QList<int> AllItems() const;

private:
    void load();
    void rebuildItems();
    void edit(const std::function<void()> &change);
    int requireEntry(int item, int message) const;
    QByteArray mifData(int entry) const; // raises the MIF's messages

    TFileContents &m_file;
    Kind m_kind;
    bool m_showLinks;
    TMifEntries m_mif;
    TMBMEntries m_mbm;
    QList<int> m_items; // entry index of each item
    mutable TImagePictures m_pictures; // by entry
    mutable std::unique_ptr<TFileContentsCopy> m_linkedCopy;
    mutable TMBMEntries m_linked;
    mutable bool m_linkedLoaded = false;
};
