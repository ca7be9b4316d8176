// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Pictures of the images that MIF and MBM files hold, without widgets: SVG text (plain or
// gzip-compressed) drawn by Qt Svg, binary SVG and NVG converted to SVG text first, PNG, BMP and
// the other raster formats Qt reads, MBM bitmaps with their masks as transparency. Each picture is
// fitted into a transparent square, keeping its proportions. A picture that cannot be made says
// why; a vector icon names the parts its picture leaves out (animation, scripts, ...).
//
// TImagePictures keeps the pictures of one file: each is made the first time it is asked for and
// then kept, so a list draws only the rows that come into view and converts each entry once.

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

class TMBMEntries;
class TMifEntries;

struct TImagePicture
{
    QImage Image; // null when nothing can be drawn
    QString Reason; // why not; empty when drawn
    QStringList LeftOut; // what a vector icon's picture leaves out

    bool Drawn() const { return !Image.isNull(); }
    static TImagePicture Failed(const QString &reason) { return { QImage(), reason, {} }; }
};

// kind: the MIF data kind of the bytes (KindOther for BMP and other raster data).
TImagePicture DrawImageData(const QByteArray &bytes, quint8 kind, int size);
// An MBM bitmap; with a mask (same dimensions) its grey levels become the opacity, black clear.
TImagePicture DrawBitmap(const QImage &bitmap, const QImage &mask, int size);
// Bitmap `bitmap` of the MBM with bitmap `mask` as its mask (none when equal or negative), as a
// MIF link names them; mbm null: the MIF's bitmaps are not at hand.
TImagePicture DrawMbmBitmap(const TMBMEntries *mbm, int bitmap, int mask, int size);
// Entry `index` of the MIF: its data, or for a link the bitmaps of `linked` it names.
TImagePicture DrawMifEntry(const TMifEntries &mif, int index, const TMBMEntries *linked, int size);

// The SVG text of a MIF entry as a file of its own: SVG text as stored, binary SVG and NVG
// converted; raises QuillboxError with the converter's message, or for data of another kind.
QByteArray ImageSvgText(const QByteArray &bytes, quint8 kind);

class TImagePictures
{
public:
    using TMaker = std::function<TImagePicture(int key, int size)>;

    // size: the side of the square every picture is drawn in.
    TImagePictures(int size, TMaker make);

    int Size() const { return m_size; }
    const TImagePicture &Picture(int key);
    // Forgets every picture (the file changed).
    void Clear() { m_pictures.clear(); }
    // How many pictures were made since the start, for the checks that a list draws lazily.
    int Made() const { return m_made; }

private:
    int m_size;
    TMaker m_make;
    QHash<int, TImagePicture> m_pictures;
    int m_made = 0;
};
