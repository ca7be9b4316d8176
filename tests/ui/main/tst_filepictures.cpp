// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Pictures of the main window, where a user looks first: the component's application icon beside
// its summary (the fields moved over for it, none for a package without one) and an icon by kind
// of file in the file list.
// QUILLBOX_SCREENSHOTS=folder saves a picture of each state.

#include "app/contents/filekind.h"
#include "mainwindowfixture.h"
#include "support/corpus.h"
#include "support/screenshot.h"
#include "ui/main/filelistbox.h"
#include "ui/main/summarypanel.h"

#include <QLabel>
#include <QPainter>
#include <QtTest>

using namespace uitest;

namespace {

const QString kInclinometer
    = QStringLiteral("sis/DrJukka__Symbian_Codes/Y_Apps__CarSensor_50__install__Inclinometer_5thEd_DV2.sis");
// A plug-in: its MIF holds icons of its own, not an application's.
const QString kYTasksPlugin
    = QStringLiteral("sis/DrJukka__Symbian_Codes/YBrowser__YTasks__YTasks_Plugin.SIS");

int rowEndingWith(TMainF &window, const QString &suffix)
{
    const QStringList titles = FileTitles(window);
    for (int i = 0; i < titles.size(); ++i)
        if (titles.at(i).endsWith(suffix, Qt::CaseInsensitive))
            return i;
    return -1;
}

} // namespace

class TestFilePictures : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = SetUpProgram(m_dir.path() + QStringLiteral("/program"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void summaryShowsTheApplicationIcon_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("source"); // "" for none
        QTest::newRow("application") << kInclinometer << "_aif.mif";
        QTest::newRow("plug-in") << kYTasksPlugin << "";
    }

    void summaryShowsTheApplicationIcon()
    {
        REQUIRE_CORPUS();
        QFETCH(QString, package);
        QFETCH(QString, source);
        TMainF window;
        window.resize(900, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.OpenPackage(CorpusPath(package)));
        window.ShowView(TMainF::InfoView);
        QCoreApplication::processEvents();
        QLabel *icon = window.Summary()->ApplicationIcon();
        auto *left = window.Summary()->findChild<QWidget *>(QStringLiteral("SummaryLeft"));
        QCOMPARE(icon->isVisible(), !source.isEmpty());
        if (!source.isEmpty()) {
            QVERIFY(icon->toolTip().endsWith(source, Qt::CaseInsensitive));
            const QImage picture = icon->pixmap().toImage();
            QCOMPARE(picture.size(), QSize(TSummaryPanel::kIconSize, TSummaryPanel::kIconSize));
            QVERIFY(qAlpha(picture.pixel(32, 32)) > 0);
            // The fields stand right of the icon, not over it.
            QVERIFY(left->geometry().left() >= icon->geometry().right());
        } else {
            QCOMPARE(left->geometry().left(), 0);
        }
        SaveRowScreenshot(&window, QStringLiteral("summary-icon-"));
        window.ClosePackage();
        QVERIFY(!icon->isVisible());
    }

    // Each row shows the picture of its kind of file, as drawn in the list.
    void fileListShowsKinds()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(ShowPackageFiles(window, CorpusPath(kInclinometer)));
        const QList<QPair<QString, TFileKind>> rows { { ".exe", TFileKind::Executable },
            { "_reg.rsc", TFileKind::Resource }, { "_aif.mif", TFileKind::Image },
            { ".r01", TFileKind::Resource } };
        for (const auto &[suffix, kind] : rows) {
            const int row = rowEndingWith(window, suffix);
            QVERIFY2(row >= 0, qPrintable(suffix));
            const QModelIndex index = window.FileModel()->index(row);
            QCOMPARE(index.data(TFileListModel::FileKindRole).toInt(), int(kind));
        }
        // The first row (the executable) is drawn with the executable's picture.
        TFileListBox *list = window.FileList();
        const QRect first = list->visualRect(window.FileModel()->index(0));
        const QImage drawn = list->viewport()->grab().toImage().copy(
            first.left() + 4, first.top() + 3, TFileRowDelegate::kIconSize, TFileRowDelegate::kIconSize);
        const QImage expected = QIcon(FileKindPicture(TFileKind::Executable))
                                    .pixmap(TFileRowDelegate::kIconSize, TFileRowDelegate::kIconSize)
                                    .toImage();
        QImage onWhite(expected.size(), QImage::Format_RGB32);
        onWhite.fill(list->viewport()->palette().color(QPalette::Base));
        QPainter(&onWhite).drawImage(0, 0, expected);
        QCOMPARE(drawn.convertToFormat(QImage::Format_RGB32), onWhite);
        SaveScreenshot(&window, QStringLiteral("filelist-kinds"));
    }
};

CORPUS_TEST_MAIN(TestFilePictures)
#include "tst_filepictures.moc"
