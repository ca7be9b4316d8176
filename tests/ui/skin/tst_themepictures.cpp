// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The pictures of real themes as the skin page draws them: the Application icons and Resources
// tabs of each theme of the corpus, every row in view drawn, the rows not all one picture, and a
// picture lost in the list's background (the platform theme's white clock digits) drawn on the
// neutral tile. With QUILLBOX_SCREENSHOTS=folder, each theme's contact sheet (the lists at their
// start, middle and end, side by side) is saved in the light palette and in a dark one.

#include "app/skin/skinappicons.h"
#include "app/skin/skinresources.h"
#include "skinpagefixture.h"
#include "support/corpus.h"
#include "support/screenshot.h"
#include "ui/contents/imagethumbnail.h"
#include "ui/skin/skinappiconstab.h"
#include "ui/skin/skinitemlist.h"
#include "ui/skin/skinrestab.h"

#include <QCryptographicHash>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QtTest>

using namespace uitest;

namespace {

// Where the list's scroll bar stands for each column of the sheet.
const QList<double> kSheetStops { 0.0, 0.5, 1.0 };

struct TListInView
{
    int inView = 0; // rows wholly or partly in the viewport
    int drawn = 0; // of those, rows whose picture is drawn
    int distinct = 0; // different pictures among the drawn ones
    QStringList undrawn; // image names of rows that show an image but draw none
};

// The rows in view of the list; hasImage says whether row i shows an image.
TListInView rowsInView(TSkinItemList &list, const std::function<bool(int)> &hasImage)
{
    TListInView seen;
    QSet<QByteArray> pictures;
    const QRect viewport = list.viewport()->rect();
    for (int i = 0; i < list.count(); ++i) {
        if (!list.visualItemRect(list.item(i)).intersects(viewport))
            continue;
        ++seen.inView;
        const QPixmap picture = list.item(i)->data(TSkinItemList::kPictureRole).value<QPixmap>();
        if (picture.isNull()) {
            if (hasImage(i))
                seen.undrawn << list.item(i)->text();
            continue;
        }
        ++seen.drawn;
        const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
        pictures.insert(QCryptographicHash::hash(
            QByteArrayView(image.constBits(), image.sizeInBytes()), QCryptographicHash::Sha1));
    }
    seen.distinct = int(pictures.size());
    return seen;
}

// Whether a row of the list whose picture is lost in the list's background shows the tile behind
// it, as the list draws it.
bool hasTiledRow(TSkinItemList &list)
{
    const QColor base = list.palette().color(QPalette::Base);
    const QColor tile(0x80, 0x80, 0x80);
    for (int i = 0; i < list.count(); ++i) {
        const QPixmap picture = list.item(i)->data(TSkinItemList::kPictureRole).value<QPixmap>();
        if (picture.isNull() || !PictureBlendsIn(picture.toImage(), base))
            continue;
        list.clearSelection();
        list.scrollToItem(list.item(i));
        QCoreApplication::processEvents();
        const QRect row = list.visualItemRect(list.item(i));
        const QImage drawn = list.viewport()->grab(row).toImage();
        // The picture's square, at the row's left.
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < TSkinItemList::kPictureSize + 8 && x < drawn.width(); ++x)
                if (drawn.pixelColor(x, y) == tile)
                    return true;
        return false;
    }
    return false;
}

// The list's viewport at each stop, side by side.
QImage sheetOf(TSkinItemList &list)
{
    QScrollBar *bar = list.verticalScrollBar();
    QList<QImage> columns;
    for (double stop : kSheetStops) {
        bar->setValue(int(stop * bar->maximum()));
        QCoreApplication::processEvents();
        columns << list.viewport()->grab().toImage();
    }
    bar->setValue(0);
    const QSize cell = columns.first().size();
    QImage sheet(cell.width() * int(columns.size()), cell.height(), QImage::Format_ARGB32);
    sheet.fill(list.palette().color(QPalette::Base));
    QPainter painter(&sheet);
    for (int i = 0; i < columns.size(); ++i)
        painter.drawImage(QPoint(i * cell.width(), 0), columns.at(i));
    return sheet;
}

// Both tabs' sheets, one above the other.
QImage themeSheet(TSkinPage &page)
{
    QList<QImage> parts;
    for (QWidget *tab :
        { static_cast<QWidget *>(page.AppIconsTab()), static_cast<QWidget *>(page.ResTab()) }) {
        page.Tabs()->setCurrentWidget(tab);
        QCoreApplication::processEvents();
        TSkinItemList &list = tab == page.ResTab() ? *page.ResTab()->List() : *page.AppIconsTab()->List();
        if (list.count() > 0)
            parts << sheetOf(list);
    }
    int width = 0, height = 0;
    for (const QImage &part : std::as_const(parts)) {
        width = std::max(width, part.width());
        height += part.height();
    }
    QImage sheet(width, height, QImage::Format_ARGB32);
    sheet.fill(page.palette().color(QPalette::Base));
    QPainter painter(&sheet);
    int top = 0;
    for (const QImage &part : std::as_const(parts)) {
        painter.drawImage(QPoint(0, top), part);
        top += part.height();
    }
    return sheet;
}

void saveSheet(TSkinPage &page, const QString &name)
{
    const QString folder = qEnvironmentVariable("QUILLBOX_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QVERIFY(themeSheet(page).save(folder + u'/' + name + QStringLiteral(".png")));
    UnderDarkPalette(
        [&] { QVERIFY(themeSheet(page).save(folder + u'/' + name + QStringLiteral("-dark.png"))); });
}

} // namespace

class TestThemePictures : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_work;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString error = SetUpProgramAndWork(m_dir.path(), m_work);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(UseShippedSkinItems());
    }

    void themesDrawTheirPictures_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<bool>("appIcons"); // whether the theme has application icons
        // The platform theme (NVG and fixed-point binary SVG, MBM bitmaps behind MIF links), a
        // third-party theme (float binary SVG) and one made by a theme tool.
        QTest::newRow("platform theme") << QStringLiteral(
            "sis/SymbianSource__oss.FCL.sf.mw.uiresources/skins__Symbian__srcdata__themepackage.sis")
                                        << true;
        QTest::newRow("bollywood") << QStringLiteral(
            "sis/DrJukka__Symbian_Codes/Y_Apps__FakeCalls__themes_for_testing__bollywood_ntv4zswe.sis")
                                   << false;
        QTest::newRow("metro reversal plus")
            << QStringLiteral("sis/gauravssnl__Symbian-Python-Files/Metro%20reversal%20plus.sis") << true;
    }

    void themesDrawTheirPictures()
    {
        REQUIRE_CORPUS();
        QFETCH(QString, package);
        QFETCH(bool, appIcons);
        TMainF window;
        QVERIFY(ShowPackageFiles(window, CopyCorpus(package, m_work)));
        QVERIFY(viewSkin(window, [&](TFileContF &contents, TSkinPage &page) {
            contents.resize(900, 640);
            // Saved first, so that a failing check can be looked at.
            saveSheet(page,
                QStringLiteral("contactsheet-")
                    + QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-'));
            page.Tabs()->setCurrentWidget(page.AppIconsTab());
            QCoreApplication::processEvents();
            const QList<TAppIconRow> iconRows = AppIconRows(page.Session());
            const TListInView icons = rowsInView(
                *page.AppIconsTab()->List(), [&](int i) { return iconRows.value(i).mifIndex >= 0; });
            QCOMPARE(icons.inView > 0, appIcons);
            QVERIFY2(icons.undrawn.isEmpty(), qPrintable(icons.undrawn.join(u", ")));

            page.Tabs()->setCurrentWidget(page.ResTab());
            QCoreApplication::processEvents();
            TSkinResTab &res = *page.ResTab();
            const TListInView resources = rowsInView(*res.List(), [&](int i) {
                const TSkinResourceRow &row = res.ShownRow(i);
                return row.mbmIndex >= 0 || row.mifIndex >= 0;
            });
            QVERIFY(resources.inView > 5);
            QVERIFY2(resources.undrawn.isEmpty(), qPrintable(resources.undrawn.join(u", ")));
            // Rows all of one picture (the stock icon, a blank page) are the fault this looks for;
            // the pieces of one frame may well look alike.
            for (const TListInView *seen : { &icons, &resources })
                QVERIFY2(seen->drawn < 3 || seen->distinct >= 3,
                    qPrintable(QStringLiteral("%1 of %2").arg(seen->distinct).arg(seen->drawn)));
            // Each theme has light pictures (clock digits, screen backgrounds) lost on a light list.
            QVERIFY(hasTiledRow(*res.List()));
        }));
    }
};

CORPUS_TEST_MAIN(TestThemePictures)
#include "tst_themepictures.moc"
