// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// A small theme package for the skin tests: skin.skn names skin.mbm and skin.mif and installs into
// a1b2c3d4. The MIF (an SVG entry and a link to MBM bitmap 0 with mask 1) is installed twice, once
// inside an IF block with its folder in upper case; the MBM (two bitmaps) once; a MIF of another
// folder and a file whose name only resembles the folder are never touched.

#include "../../formats/tst_skinfixture.h"
#include "app/contents/filecontents.h"
#include "app/skin/skinsession.h"
#include "formats/mbm.h"
#include "formats/mif.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "support/formatsbmp.h"
#include "support/formatsmif.h"
#include "support/pkgbuild.h"
#include "support/testbytes.h"

#include <QBuffer>
#include <QTemporaryDir>

namespace skintheme {

const QByteArray kSvg
    = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><rect width=\"8\" "
      "height=\"8\" fill=\"red\"/></svg>";
const QByteArray kOtherSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>";

// An MBM file store with `count` 2 x 2 bitmaps.
QByteArray bitmapsMbm(int count)
{
    QBuffer buffer;
    buffer.setData(Words({ 0x10000037, 0x10000042, 0, 0x47396439, 20, 0 }));
    buffer.open(QIODevice::ReadWrite);
    TMBMEntries mbm;
    mbm.LoadFromStream(&buffer);
    QBuffer bmp;
    bmp.setData(MakeBmp24(2, 2, { 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF }));
    bmp.open(QIODevice::ReadOnly);
    for (int i = 0; i < count; ++i)
        mbm.AddFromBmp(bmp, 8);
    return buffer.data();
}

// A theme package: skin.skn names skin.mbm and skin.mif and installs into a1b2c3d4. The MIF is
// installed twice (once inside an IF block), the MBM once; a MIF of another folder and a file
// whose name only resembles the folder are never touched.
struct ThemeFixture
{
    QTemporaryDir folder;
    BuiltPackage built;
    QByteArray skinBytes;
    QBuffer skinStream;
    std::unique_ptr<TFileContents> file;
    std::unique_ptr<TSkinSession> session;

    explicit ThemeFixture(bool withMbm = true, const QByteArray &elementArea = skinfixture::list({}),
        const QList<MifItem> &mifItems = { MifItem { MifRecord(kSvg) }, MifItem { {}, 0, 1 } },
        int bitmaps = 1, const TSkinItemsDatabase *database = nullptr,
        const skinfixture::SkinTexts &texts = {})
    {
        skinBytes = skinfixture::skin(elementArea, QStringLiteral("Theme"), 0xA1B2C3D4, 0, texts);
        write("skin.skn", skinBytes);
        write("skin.mif", MakeMif(2, mifItems));
        write("skin.mbm", bitmapsMbm(bitmaps));
        write("other.mif", MakeMif(2, { MifItem { MifRecord(kOtherSvg) } }));
        write("a.ini", "[x]");
        QByteArray script = "&EN\n#{\"Theme\"},(0xA1B2C3D4),1,0,0\n%{\"Vendor\"}\n:\"Vendor\"\n"
                            "\"skin.skn\"-\"!:\\resource\\skins\\a1b2c3d4\\skin.skn\"\n"
                            "\"skin.mif\"-\"!:\\resource\\skins\\a1b2c3d4\\skin.mif\"\n"
                            "\"other.mif\"-\"!:\\resource\\skins\\b1b2c3d4\\skin.mif\"\n"
                            "\"a.ini\"-\"!:\\private\\10207114\\import\\a1b2c3d4\\a1b2c3d4.ini\"\n"
                            "\"a.ini\"-\"!:\\data\\a1b2c3d4x\\xa1b2c3d4.txt\"\n"
                            "IF exists(\"c:\\x\")\n"
                            "\"skin.mif\"-\"!:\\private\\10207114\\import\\A1B2C3D4\\SKIN.MIF\"\n"
                            "ENDIF\n";
        if (withMbm)
            script += "\"skin.mbm\"-\"!:\\resource\\skins\\a1b2c3d4\\skin.mbm\"\n";
        write("theme.pkg", script);
        const QString error = built.build(folder.filePath(QStringLiteral("theme.pkg")));
        if (!error.isEmpty())
            qFatal("fixture does not build: %s", qPrintable(error));
        skinStream.setData(skinBytes);
        skinStream.open(QIODevice::ReadWrite);
        file = std::make_unique<TFileContents>(skinStream, entry(0), true);
        session = std::make_unique<TSkinSession>(*file, &contents(), tempFolder(), database);
    }

    void write(const char *name, const QByteArray &bytes)
    {
        QFile f(folder.filePath(QString::fromLatin1(name)));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write the fixture's files");
    }
    QString path(const char *name) { return folder.filePath(QString::fromLatin1(name)); }
    QString tempFolder() { return folder.filePath(QStringLiteral("temp")) + u'/'; }
    TSISPackageContents &contents() { return built.package->Contents(); }
    QList<TSISFileDescription *> entries()
    {
        return tree::BlockEntries(contents().Controller().InstallBlock);
    }
    TSISFileDescription *entry(int index) { return entries().at(index); }
    QStringList targets()
    {
        QStringList list;
        for (TSISFileDescription *e : entries())
            list << e->Target.Text;
        return list;
    }
    QByteArray entryBytes(TSISFileDescription *e)
    {
        const QString out = folder.filePath(QStringLiteral("out.bin"));
        QFile::remove(out);
        if (!contents().ExtractEntry(*e, out))
            return {};
        QFile f(out);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace skintheme
