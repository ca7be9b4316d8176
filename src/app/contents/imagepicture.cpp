// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/contents/imagepicture.h"

#include "base/error.h"
#include "formats/mbm.h"
#include "formats/mif.h"
#include "formats/vectoricon.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgRenderer>
#include <zlib.h>

namespace {

// Real compressed icons inflate to a few hundred kilobytes; a file that claims more is no icon.
constexpr qsizetype kMaxInflatedSvg = 16 << 20;

// Draws the picture into the middle of a transparent square, keeping its proportions.
QImage centred(const QSize &natural, int size, const std::function<void(QPainter &, const QRectF &)> &draw)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // A natural size of 200 x 100 in a square of 64 is fitted to 64 x 32, and the target then
    // starts at y = 16, leaving equal clear bands above and below.
    const QSizeF fitted = QSizeF(natural).scaled(size, size, Qt::KeepAspectRatio);
    const QRectF target(
        (size - fitted.width()) / 2, (size - fitted.height()) / 2, fitted.width(), fitted.height());
    QPainter painter(&image);
    // Small bitmaps grow with their pixels sharp; large ones shrink smoothly.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, natural.width() > size || natural.height() > size);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, target);
    painter.end();
    return image;
}

// gzip-compressed SVG inflated here, with a bound, rather than by Qt Svg without one.
QByteArray inflateGzip(const QByteArray &bytes)
{
    z_stream z {};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer; data in a plain
    // zlib wrapper is refused.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        throwError(QStringLiteral("The compressed SVG text cannot be read"));
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    QByteArray out;
    char chunk[32768];
    int status = Z_OK;
    // Runs while zlib makes progress. Input that stops early ends in Z_BUF_ERROR once nothing more
    // can be produced, which leaves the loop and is reported as damaged.
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(chunk);
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, qsizetype(sizeof chunk - z.avail_out));
        // Checked after each chunk, so the output passes the bound by at most one chunk of 32768
        // bytes. The status is overwritten even if the stream ended in this chunk, so an oversized
        // text is refused in that case too.
        if (out.size() > kMaxInflatedSvg)
            status = Z_MEM_ERROR;
    }
    // Comes before the throw below so that zlib's state is released on failure as well.
    inflateEnd(&z);
    if (status != Z_STREAM_END)
        throwError(out.size() > kMaxInflatedSvg ? QStringLiteral("The compressed SVG text is too large")
                                                : QStringLiteral("The compressed SVG text is damaged"));
    return out;
}

TImagePicture drawSvg(const QByteArray &svg, int size)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return TImagePicture::Failed(QStringLiteral("The SVG text cannot be read"));
    // An SVG that gives no usable size of its own is drawn into the full square.
    const QSize natural = renderer.defaultSize().isEmpty() ? QSize(size, size) : renderer.defaultSize();
    return { centred(natural, size,
                 [&](QPainter &painter, const QRectF &target) { renderer.render(&painter, target); }),
        {}, {} };
}

TImagePicture drawRaster(const QImage &image, int size)
{
    return { centred(image.size(), size,
                 [&](QPainter &painter, const QRectF &target) { painter.drawImage(target, image); }),
        {}, {} };
}

} // namespace

QByteArray ImageSvgText(const QByteArray &bytes, quint8 kind)
{
    switch (kind) {
    case KindSvg:
        return bytes;
    case KindSvgz:
        return inflateGzip(bytes);
    case KindSvgBinary:
    case KindNvg:
        // Only the text is passed on here; DrawImageData calls the converter itself for these
        // kinds because it also needs the list of parts left out.
        return VectorIconToSvg(bytes).Text;
    default:
        throwError(QStringLiteral("The image is no SVG picture"));
    }
}

TImagePicture DrawImageData(const QByteArray &bytes, quint8 kind, int size)
{
    if (bytes.isEmpty())
        return TImagePicture::Failed(QStringLiteral("The entry holds no data"));
    try {
        switch (kind) {
        case KindSvg:
        case KindSvgz:
            return drawSvg(ImageSvgText(bytes, kind), size);
        case KindSvgBinary:
        case KindNvg: {
            const TVectorIconSvg svg = VectorIconToSvg(bytes);
            TImagePicture picture = drawSvg(svg.Text, size);
            picture.LeftOut = svg.LeftOut;
            return picture;
        }
        // Other kinds leave the switch and are decoded below, where QImage tells the format from
        // the bytes themselves.
        default:
            break;
        }
    } catch (const QuillboxError &error) {
        // Errors from inflating or converting become the picture's reason, so the caller gets a
        // failed picture instead of an exception.
        return TImagePicture::Failed(error.message());
    }
    const QImage image = QImage::fromData(bytes);
    if (image.isNull() || image.size().isEmpty())
        return TImagePicture::Failed(QStringLiteral("The image format is not known"));
    return drawRaster(image, size);
}

TImagePicture DrawBitmap(const QImage &bitmap, const QImage &mask, int size)
{
    if (bitmap.isNull() || bitmap.size().isEmpty())
        return TImagePicture::Failed(QStringLiteral("The bitmap cannot be read"));
    // A mask of other dimensions is ignored rather than treated as a failure, since the loop below
    // reads both images at the same coordinates.
    if (mask.isNull() || mask.size() != bitmap.size())
        return drawRaster(bitmap, size);
    // This format keeps colours unmultiplied, so the loop can replace the alpha without rescaling
    // red, green and blue. A mask level of 0 gives a clear pixel, 128 about half opacity and 255
    // an opaque one; any alpha the bitmap had is lost.
    QImage masked = bitmap.convertToFormat(QImage::Format_ARGB32);
    const QImage grey = mask.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < masked.height(); ++y) {
        auto *pixels = reinterpret_cast<QRgb *>(masked.scanLine(y));
        const uchar *levels = grey.constScanLine(y);
        for (int x = 0; x < masked.width(); ++x)
            pixels[x] = qRgba(qRed(pixels[x]), qGreen(pixels[x]), qBlue(pixels[x]), levels[x]);
    }
    return drawRaster(masked, size);
}

TImagePicture DrawMbmBitmap(const TMBMEntries *mbm, int bitmap, int mask, int size)
{
    if (!mbm)
        return TImagePicture::Failed(QStringLiteral("The multi-bitmap file is not at hand"));
    // Indexes count from 0 but the message counts from 1: index 4 in a file of three bitmaps is
    // reported as bitmap 5. The throw is caught below, so a bad mask index fails the whole
    // picture.
    const auto image = [&](int index) {
        if (index < 0 || index >= mbm->Count())
            throwError(QStringLiteral("The multi-bitmap file holds no bitmap %1").arg(index + 1));
        return QImage::fromData(mbm->BmpBytes(index), "BMP");
    };
    try {
        // A null mask image makes DrawBitmap draw without transparency, and the mask index is not
        // range-checked when it is negative or equal to the bitmap's.
        return DrawBitmap(image(bitmap), mask < 0 || mask == bitmap ? QImage() : image(mask), size);
    } catch (const QuillboxError &error) {
        return TImagePicture::Failed(error.message());
    }
}

TImagePicture DrawMifEntry(const TMifEntries &mif, int index, const TMBMEntries *linked, int size)
{
    if (index < 0 || index >= mif.Count())
        return TImagePicture::Failed(QStringLiteral("The multi-image file holds no entry %1").arg(index + 1));
    const TMifEntry &entry = mif.Entry(index);
    // A link is drawn from the other file's bitmaps, so its own data is never extracted; a null
    // linked file is handled by the callee.
    if (entry.IsLink)
        return DrawMbmBitmap(linked, entry.BitmapIndex(), entry.MaskIndex(), size);
    QBuffer data;
    data.open(QIODevice::ReadWrite);
    try {
        mif.ExtractEntry(index, data);
    } catch (const QuillboxError &error) {
        return TImagePicture::Failed(error.message());
    }
    return DrawImageData(data.data(), entry.DataKind, size);
}

TImagePictures::TImagePictures(int size, TMaker make)
    : m_size(size)
    , m_make(std::move(make))
{
}

const TImagePicture &TImagePictures::Picture(int key)
{
    auto found = m_pictures.find(key);
    if (found == m_pictures.end()) {
        ++m_made;
        // Failed pictures are stored like drawn ones, so a broken entry is not tried again until
        // Clear. Inserting can move the hash's values, so a returned reference should not be held
        // across a later call for a new key or across Clear.
        found = m_pictures.insert(key, m_make(key, m_size));
    }
    return found.value();
}
