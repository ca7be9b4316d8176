// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The windows under the default and a dark palette, as a person with a dark desktop scheme sees
// them: every caption and value readable on what is behind it (the information view, links, the
// file contents window's pages, the options dialog's white panels), file rows with capabilities
// and selected rows readable, the hex view's offsets readable, and the frames of unchecked boxes
// visible. Saves palettes-*.png and palettes-*-dark.png of each state.

#include "mainwindowfixture.h"
#include "support/contrast.h"
#include "support/corpus.h"
#include "support/modal.h"
#include "support/screenshot.h"
#include "ui/contents/filecontentspages.h"
#include "ui/contents/filecontentswindow.h"
#include "ui/contents/hexview.h"
#include "ui/main/filelistbox.h"
#include "ui/widgets/readablestyle.h"

#include <QBuffer>
#include <QCheckBox>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QtTest>

using namespace uitest;

namespace {

// The title bar's white on blue is the same in every palette: a colour pair of its own.
const QStringList kFixedColours = { QStringLiteral("TitleText") };

// Checks the window under the palette in effect; tag names the palette in the messages.
void checkTexts(QWidget *window, const QString &tag)
{
    const QStringList faint = FaintTexts(window, kTextContrast, kFixedColours);
    QVERIFY2(faint.isEmpty(), qPrintable(tag + QStringLiteral(": ") + faint.join(u'\n')));
}

// Under the default palette, then the dark one.
void checkBothPalettes(
    QWidget *window, const QString &shot, const std::function<void(const QString &)> &more = {})
{
    QCoreApplication::processEvents();
    checkTexts(window, QStringLiteral("default"));
    if (more)
        more(QStringLiteral("default"));
    SaveScreenshot(window, shot);
    if (QTest::currentTestFailed())
        return;
    UnderDarkPalette([&] {
        checkTexts(window, QStringLiteral("dark"));
        if (more && !QTest::currentTestFailed())
            more(QStringLiteral("dark"));
    });
}

// The strongest contrast on the edge of the box of an unchecked check box against its inside.
double uncheckedFrameContrast(QCheckBox &box)
{
    QStyleOptionButton option;
    option.initFrom(&box);
    option.state |= QStyle::State_Off;
    const QRect indicator = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
    const QImage image = box.grab().toImage();
    const QColor inside = image.pixelColor(indicator.center());
    double best = 1;
    for (int x = indicator.left(); x <= indicator.right(); ++x)
        for (int y : { indicator.top(), indicator.top() + 1, indicator.bottom() - 1, indicator.bottom() })
            best = std::max(best, ContrastRatio(image.pixelColor(x, y), inside));
    return best;
}

} // namespace

class TestPalettes : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_work;

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = SetUpProgramAndWork(m_dir.path(), m_work);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // A signed package's information in view and edit mode, and its files with capabilities,
    // selected and not.
    void mainWindow()
    {
        REQUIRE_CORPUS();
        TMainF window;
        window.resize(900, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        window.ShowView(TMainF::InfoView);
        checkBothPalettes(&window, QStringLiteral("palettes-information"), [&](const QString &) {
            QCOMPARE(BackgroundBehind(window.Summary()->Field(QStringLiteral("PkgUIDValue"))),
                window.palette().color(QPalette::Base));
        });
        window.EditPackage();
        TDialogs::TakeMessages();
        checkBothPalettes(&window, QStringLiteral("palettes-information-edit"));

        window.ShowView(TMainF::ContentsView);
        int capabilities = -1;
        for (int row = 0; row < window.FileModel()->rowCount(); ++row)
            if (!window.FileModel()
                     ->index(row)
                     .data(TFileListModel::CapabilitiesLineRole)
                     .toString()
                     .isEmpty())
                capabilities = row;
        QVERIFY(capabilities >= 0);
        window.FileList()->setCurrentIndex(window.FileModel()->index(capabilities == 0 ? 1 : 0));
        checkBothPalettes(&window, QStringLiteral("palettes-contents"), [&](const QString &tag) {
            const QPalette palette = window.FileList()->palette();
            const QColor text = TFileRowDelegate::TitleColour(palette, QPalette::Active, true, false);
            const QColor behind = palette.color(QPalette::Base);
            QVERIFY2(ContrastRatio(text, behind) >= kTextContrast,
                qPrintable(QStringLiteral("%1: %2 on %3").arg(tag, text.name(), behind.name())));
            // A selected row is the palette's selection, whatever the file.
            QCOMPARE(TFileRowDelegate::TitleColour(palette, QPalette::Active, true, true),
                palette.color(QPalette::HighlightedText));
            // Rows with capabilities stand out in blue.
            const QColor title = TFileRowDelegate::TitleColour(palette, QPalette::Active, true, false);
            QVERIFY(title.blue() > title.red() + 40);
        });
        ProjectNotify().SetModified(false);
    }

    // The executable page's links and boxes, and the hex page of a damaged file with its red
    // message and blue offsets.
    void fileContentsPages()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        window.EditPackage();
        TDialogs::TakeMessages();
        window.ShowView(TMainF::ContentsView);
        const QStringList titles = FileTitles(window);
        int exe = -1;
        for (int row = 0; row < titles.size(); ++row)
            if (titles.at(row).endsWith(QStringLiteral(".exe")))
                exe = row;
        QVERIFY(exe >= 0);
        window.FileList()->setCurrentIndex(window.FileModel()->index(exe));
        bool shown = false;
        WhenModal(QStringLiteral("FileContF"), [&](QWidget *contents) {
            shown = true;
            checkBothPalettes(contents, QStringLiteral("palettes-e32"));
            click(contents, "CloseBtn");
        });
        window.findChild<QPushButton *>("ViewDetailsBtn")->click();
        QVERIFY(shown);

        QBuffer damaged;
        damaged.setData(QByteArray(64, 'k'));
        damaged.open(QIODevice::ReadWrite);
        TFileContF contents;
        shown = false;
        WhenModal(QStringLiteral("FileContF"), [&](QWidget *) {
            shown = true;
            auto *page = qobject_cast<THexPage *>(contents.Page());
            QVERIFY(page);
            checkBothPalettes(&contents, QStringLiteral("palettes-hex"), [&](const QString &tag) {
                const THexView *hex = page->HexView();
                const QColor behind = hex->palette().color(QPalette::Base);
                QVERIFY2(ContrastRatio(hex->OffsetColour(), behind) >= kTextContrast,
                    qPrintable(
                        QStringLiteral("%1: %2 on %3").arg(tag, hex->OffsetColour().name(), behind.name())));
                QVERIFY(hex->OffsetColour().blue() > hex->OffsetColour().red() + 40);
            });
            contents.reject();
        });
        contents.ShowFileContents(damaged, nullptr, false, TContentPage::Resource);
        QVERIFY(shown);
    }

    // The options dialog's task panels are white in a light palette and dark in a dark one.
    void optionsDialog()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(ShowPackageFiles(window,
            CorpusPath(QStringLiteral("sis/SymbianSource__oss.FCL.sf.mw.appinstall/"
                                      "installationservices__swi__test__tsishelper__data__test1.sis"))));
        window.EditPackage();
        TDialogs::TakeMessages();
        bool shown = false;
        WhenModal(QStringLiteral("PkgOptsF"), [&](QWidget *dialog) {
            shown = true;
            checkBothPalettes(dialog, QStringLiteral("palettes-options"));
            qobject_cast<QDialog *>(dialog)->reject();
        });
        window.EditField(QStringLiteral("OptionsValue"));
        QVERIFY(shown);
    }

    // Unchecked boxes keep a visible frame in a dark palette, as they have in a light one.
    void uncheckedBoxesShowTheirFrame()
    {
        UseReadableStyle();
        QWidget window;
        QCheckBox box(QStringLiteral("TCB"), &window);
        box.move(10, 10);
        window.resize(120, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const double light = uncheckedFrameContrast(box);
        QVERIFY2(light >= 1.5, qPrintable(QString::number(light)));
        UnderDarkPalette([&] {
            const double dark = uncheckedFrameContrast(box);
            QVERIFY2(dark >= 2.5, qPrintable(QString::number(dark)));
        });
    }
};

CORPUS_TEST_MAIN(TestPalettes)
#include "tst_palettes.moc"
