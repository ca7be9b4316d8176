// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/contents/filecontentsimages.h"

#include "app/contents/filecontents.h"
#include "app/contents/filecontentscopy.h"
#include "base/error.h"
#include "base/savefile.h"
#include "base/texts.h"
#include "formats/imageexport.h"
#include "sis/contentstree.h"
#include "sis/controller.h"
#include "sis/filedescription.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

QString ImageSizeText(qint64 bytes)
{
    if (bytes < 1024)
        return CaptionText(306, QStringLiteral("%1 bytes")).arg(bytes);
    return CaptionText(307, QStringLiteral("%1 KB")).arg(QLocale().toString(double(bytes) / 1024.0, 'f', 2));
}

QString DepthName(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("1");
    case 2:
        return QStringLiteral("2");
    case 3:
        return QStringLiteral("4");
    case 4:
        return QStringLiteral("8");
    case 5:
        return QStringLiteral("c4");
    case 6:
        return QStringLiteral("c8");
    case 7:
        return QStringLiteral("c16");
    case 8:
        return QStringLiteral("c24");
    case 10:
        return QStringLiteral("c12");
    case 11:
        return QStringLiteral("c32");
    default:
        return QString::number(code);
    }
}

QString MaskDepthName(int code)
{
    return code == 4 ? QStringLiteral("8") : QString::number(code);
}

QString CompressionName(int code)
{
    if (code == 0)
        return CaptionText(310, QStringLiteral("not compressed"));
    static const char *const names[]
        = { "not compressed", "8 bit RLE", "12 bit RLE", "16 bit RLE", "24 bit RLE",
              // The two 32-bit run-length codes that real files use besides the documented ones.
              "32 bit RLE", "32 bit alpha RLE" };
    if (code < 0 || code >= int(std::size(names)))
        return CaptionText(311, QStringLiteral("unknown alg."));
    return QString::fromLatin1(names[code]);
}

QList<QPair<QString, int>> FramebufferDepthChoices()
{
    return { { "0", 0 }, { "1", 1 }, { "2", 2 }, { "4", 3 }, { "8", 4 }, { "c4", 5 }, { "c8", 6 },
        { "c12", 10 }, { "c16", 7 }, { "c24", 8 }, { "c32", 11 } };
}

QList<QPair<QString, int>> MaskDepthChoices()
{
    return { { "0", 0 }, { "1", 1 }, { "8", 4 } };
}

QList<int> QualityChoices()
{
    return { 1, 2, 4, 8, 12, 16, 24 };
}

namespace {

// The entry of the controller's install-block tree whose target is the MIF's with ".mbm".
TSISFileDescription *companionMbm(TSISController &controller, const TSISFileDescription &mif)
{
    const QString &target = mif.Target.Text;
    const qsizetype dot = target.lastIndexOf(u'.');
    if (dot < 0 || dot < target.lastIndexOf(u'\\'))
        return nullptr;
    const QString wanted = target.left(dot) + QStringLiteral(".mbm");
    for (TSISFileDescription *entry : tree::BlockEntries(controller.InstallBlock))
        if (entry != &mif && entry->Target.Text.compare(wanted, Qt::CaseInsensitive) == 0)
            return entry;
    return nullptr;
}

} // namespace

TImageListContents::TImageListContents(TFileContents &file, Kind kind, bool showLinks, int pictureSize)
    : m_file(file)
    , m_kind(kind)
    , m_showLinks(showLinks)
    , m_pictures(pictureSize, [this](int entry, int size) {
        if (m_kind == Mbm)
            return DrawMbmBitmap(&m_mbm, entry, -1, size);
        const bool link = m_mif.Entry(entry).IsLink;
        return DrawMifEntry(m_mif, entry, link ? LinkedBitmaps() : nullptr, size);
    })
{
    load();
}

TImageListContents::~TImageListContents() = default;

const TMBMEntries *TImageListContents::LinkedBitmaps() const
{
    if (m_kind != Mif)
        return nullptr;
    if (!m_linkedLoaded) {
        m_linkedLoaded = true;
        TSISController *controller = m_file.Controller();
        TSISFileDescription *entry = controller && m_file.Package() && m_file.Entry()
            ? companionMbm(*controller, *m_file.Entry())
            : nullptr;
        try {
            if (entry) {
                m_linkedCopy
                    = std::make_unique<TFileContentsCopy>(*m_file.Package(), *entry, m_file.TempFolder());
                m_linked.LoadFromStream(&m_linkedCopy->Stream());
            }
        } catch (const QuillboxError &) {
            m_linkedCopy.reset(); // links are then drawn as not at hand
        }
    }
    return m_linkedCopy ? &m_linked : nullptr;
}

void TImageListContents::load()
{
    if (m_kind == Mif)
        m_mif.LoadFromStream(&m_file.Stream());
    else
        m_mbm.LoadFromStream(&m_file.Stream());
    rebuildItems();
}

void TImageListContents::rebuildItems()
{
    m_pictures.Clear();
    m_items.clear();
    const int count = m_kind == Mif ? m_mif.Count() : m_mbm.Count();
    for (int i = 0; i < count; ++i)
        if (m_kind == Mbm || m_showLinks || !m_mif.Entry(i).IsLink)
            m_items.append(i);
}

void TImageListContents::edit(const std::function<void()> &change)
{
    m_file.Edit(change, [this] { load(); });
    rebuildItems();
}

int TImageListContents::EntryOf(int item) const
{
    return item >= 0 && item < m_items.size() ? m_items.at(item) : -1;
}

int TImageListContents::requireEntry(int item, int message) const
{
    const int entry = EntryOf(item);
    if (entry < 0) {
        if (message == 21)
            throwError(MessageText(21, QStringLiteral("Image entry %d was not found"))
                           .replace(QStringLiteral("%d"), QString::number(item + 1)));
        throwError(QString::asprintf("Image %d was not found", item + 1));
    }
    return entry;
}

bool TImageListContents::IsLink(int item) const
{
    const int entry = EntryOf(item);
    return m_kind == Mif && entry >= 0 && m_mif.Entry(entry).IsLink;
}

QString TImageListContents::Caption(int item) const
{
    const int entry = requireEntry(item, 0);
    if (m_kind == Mbm)
        return CaptionText(308, QStringLiteral("Image %1")).arg(entry + 1, 2, 10, QLatin1Char('0'))
            + QStringLiteral("\n(") + ImageSizeText(m_mbm.Entry(entry).ExportedSize()) + u')';
    const TMifEntry &e = m_mif.Entry(entry);
    if (e.IsLink)
        return QString::asprintf("Image%.2d.bmp", e.BitmapIndex() + 1);
    return CaptionText(309, QStringLiteral("Entry %1")).arg(entry + 1, 2, 10, QLatin1Char('0'))
        + QStringLiteral("\n(") + ImageSizeText(e.DataLength) + u')';
}

QString TImageListContents::DefaultName(int item) const
{
    const int entry = requireEntry(item, 0);
    return m_kind == Mbm ? MbmDefaultName(entry) : MifDefaultName(m_mif, entry);
}

QList<QPair<QString, QString>> TImageListContents::Details(int item) const
{
    const int entry = requireEntry(item, 0);
    const auto yesNo = [](bool on) {
        return on ? CaptionText(290, QStringLiteral("yes")) : CaptionText(291, QStringLiteral("no"));
    };
    const auto caption
        = [](int number, const char *english) { return CaptionText(number, QString::fromLatin1(english)); };
    const QString index = QString::asprintf("%.2d", entry + 1);
    if (m_kind == Mbm) {
        const TMBMEntry &e = m_mbm.Entry(entry);
        QList<QPair<QString, QString>> rows { { caption(292, "Index:"), index },
            { caption(293, "Size:"), ImageSizeText(e.ExportedSize()) },
            { caption(294, "Dimensions:"), QString::asprintf("%dx%d px", e.Width, e.Height) },
            { caption(295, "Bits per pixel:"), QString::number(e.BitsPerPixel) },
            { caption(296, "Coloured:"), yesNo(e.IsColoured()) },
            { caption(297, "Compression:"), CompressionName(e.Compression) } };
        if (const TImagePicture &picture = Picture(item); !picture.Drawn())
            rows.append({ caption(298, "Not drawn:"), picture.Reason });
        return rows;
    }
    const TMifEntry &e = m_mif.Entry(entry);
    QList<QPair<QString, QString>> rows { { caption(292, "Index:"), index },
        { caption(293, "Size:"), ImageSizeText(e.DataLength) },
        { caption(299, "Format:"), MifKindExtension(e.DataKind).mid(1) },
        { caption(300, "Framebuf. depth:"), DepthName(e.ColourDepth) },
        { caption(301, "Mask depth:"), MaskDepthName(e.MaskDepth) },
        { caption(302, "Animated:"), yesNo(e.Animated) } };
    const TImagePicture &picture = Picture(item);
    if (!picture.Drawn())
        rows.append({ caption(298, "Not drawn:"), picture.Reason });
    else if (!picture.LeftOut.isEmpty())
        rows.append({ caption(303, "Left out:"), picture.LeftOut.join(QStringLiteral(", ")) });
    return rows;
}

const TImagePicture &TImageListContents::Picture(int item) const
{
    static const TImagePicture none = TImagePicture::Failed(QStringLiteral("There is no such image"));
    const int entry = EntryOf(item);
    return entry < 0 ? none : m_pictures.Picture(entry);
}

bool TImageListContents::HasSvgText(int item) const
{
    const int entry = EntryOf(item);
    return m_kind == Mif && entry >= 0 && HasSvgConversion(m_mif.Entry(entry).DataKind);
}

QByteArray TImageListContents::PictureBytes(int item) const
{
    const int entry = EntryOf(item);
    if (entry < 0)
        return {};
    try {
        if (m_kind == Mbm)
            return m_mbm.BmpBytes(entry);
        return m_mif.Entry(entry).IsLink ? QByteArray() : mifData(entry);
    } catch (const QuillboxError &) {
        return {}; // a picture that cannot be read shows the stock icon
    }
}

QByteArray TImageListContents::mifData(int entry) const
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    m_mif.ExtractEntry(entry, buffer);
    return buffer.data();
}

quint8 TImageListContents::PictureKind(int item) const
{
    const int entry = EntryOf(item);
    if (entry < 0)
        return KindOther;
    return m_kind == Mif ? m_mif.Entry(entry).DataKind : quint8(KindOther);
}

bool TImageListContents::CanReplace(const QList<int> &items) const
{
    if (items.isEmpty() || (items.size() > 1 && m_kind == Mbm))
        return false;
    return std::none_of(
        items.begin(), items.end(), [this](int item) { return IsLink(item) || EntryOf(item) < 0; });
}

QList<int> TImageListContents::AddMifImages(const QStringList &files)
{
    QList<int> added;
    edit([&] {
        for (const QString &file : files) {
            m_mif.AddImage(file);
            added.append(m_mif.Count() - 1);
        }
    });
    QList<int> items;
    for (int entry : added)
        if (const int item = int(m_items.indexOf(entry)); item >= 0)
            items.append(item);
    return items;
}

int TImageListContents::AddBitmap(const QString &bmpFile, int quality)
{
    if (!QFileInfo::exists(bmpFile))
        throwError(MessageText(20, QStringLiteral("File not found")));
    edit([&] { m_mbm.AddFromBmp(bmpFile, quality); });
    return m_mbm.Count() - 1;
}

void TImageListContents::ReplaceMifImages(const QList<int> &items, const QStringList &files)
{
    QList<int> entries;
    for (int item : items)
        entries.append(requireEntry(item, 21));
    edit([&] {
        for (qsizetype i = 0; i < entries.size() && i < files.size(); ++i)
            m_mif.ReplaceData(entries.at(i), files.at(i));
    });
}

void TImageListContents::ReplaceBitmap(int item, const QString &bmpFile, int quality)
{
    const int entry = requireEntry(item, 21);
    if (!QFileInfo::exists(bmpFile))
        throwError(MessageText(20, QStringLiteral("File not found")));
    edit([&] { m_mbm.ReplaceFromBmp(entry, bmpFile, quality); });
}

void TImageListContents::DeleteItems(QList<int> items)
{
    QList<int> entries;
    for (int item : items)
        entries.append(requireEntry(item, 0));
    std::sort(entries.begin(), entries.end(), std::greater<int>());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    edit([&] {
        for (int entry : entries) {
            if (m_kind == Mif)
                m_mif.DeleteEntry(entry);
            else
                m_mbm.DeleteEntry(entry);
        }
    });
}

void TImageListContents::SetFramebufferDepth(const QList<int> &items, int code)
{
    edit([&] {
        for (int item : items) {
            try {
                m_mif.SetColourDepth(requireEntry(item, 0), code);
            } catch (const QuillboxError &) {
                // One entry that cannot take the depth does not stop the others.
            }
        }
    });
}

void TImageListContents::SetMaskDepth(const QList<int> &items, int code)
{
    edit([&] {
        for (int item : items) {
            try {
                m_mif.SetMaskDepth(requireEntry(item, 0), code);
            } catch (const QuillboxError &) {
            }
        }
    });
}

void TImageListContents::SetAnimated(const QList<int> &items, bool animated)
{
    QList<int> entries;
    for (int item : items)
        entries.append(requireEntry(item, 0));
    edit([&] {
        for (int entry : entries)
            m_mif.SetAnimated(entry, animated);
    });
}

void TImageListContents::SetBitsPerPixel(int item, int bitsPerPixel)
{
    const int entry = requireEntry(item, 0);
    edit([&] { m_mbm.SetBitsPerPixel(entry, bitsPerPixel); });
}

void TImageListContents::SetColoured(int item, bool on)
{
    const int entry = requireEntry(item, 0);
    edit([&] { m_mbm.SetColoured(entry, on); });
}

bool TImageListContents::ConvertToVersion2()
{
    bool converted = false;
    edit([&] { converted = m_mif.ConvertToVersion2(); });
    return converted;
}

QString TImageListContents::SaveItem(int item, const QString &path, bool asSvg) const
{
    const int entry = requireEntry(item, 0);
    const bool link = m_kind == Mif && m_mif.Entry(entry).IsLink;
    asSvg = asSvg && HasSvgText(item);
    QString target = path;
    if (QFileInfo(target).suffix().isEmpty())
        target += m_kind == Mbm || link ? QStringLiteral(".bmp")
            : asSvg                     ? QStringLiteral(".svg")
                                        : MifKindExtension(m_mif.Entry(entry).DataKind);
    if (m_kind == Mbm) {
        m_mbm.ExportBitmap(entry, target);
    } else if (link) {
        const TMBMEntries *bitmaps = LinkedBitmaps();
        if (!bitmaps)
            throwError(QStringLiteral("The bitmap of %1 is in a multi-bitmap file that is not in the package")
                           .arg(DefaultName(item)));
        ExportMifLink(m_mif, entry, *bitmaps, target);
    } else if (asSvg) {
        const QByteArray svg = ImageSvgText(mifData(entry), m_mif.Entry(entry).DataKind);
        SaveFile(target, [&](QIODevice &device) {
            if (device.write(svg) != svg.size())
                RaiseWriteFailure(device);
        });
    } else {
        m_mif.ExtractEntry(entry, target);
    }
    return target;
}

QStringList TImageListContents::ExtractItems(const QList<int> &items, const QString &folder) const
{
    QList<int> entries;
    for (int item : items)
        entries.append(requireEntry(item, 0));
    if (m_kind == Mbm)
        return ExportMbmEntries(m_mbm, entries, folder);
    TImageExportOptions options;
    options.LinkedBitmaps = LinkedBitmaps();
    return ExtractMifEntries(m_mif, entries, folder, options);
}

QList<int> TImageListContents::AllItems() const
{
    QList<int> items;
    for (int i = 0; i < m_items.size(); ++i)
        items.append(i);
    return items;
}
