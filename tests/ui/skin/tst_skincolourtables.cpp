// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The Colours tab and the colour group dialog with the shipped skin items database on the
// platform's theme package, as a themer sees them: every colour named after its place on the
// phone, Clear giving the platform's default, the component colours following a change, and the
// colour groups the skin lacks offered with their real colours. QUILLBOX_SCREENSHOTS saves each
// state.

#include "app/document/projectnotify.h"
#include "app/skin/skinsession.h"
#include "skinpagefixture.h"
#include "support/corpus.h"
#include "support/modal.h"
#include "support/screenshot.h"
#include "ui/contents/filecontentswindow.h"
#include "ui/skin/colourlist.h"
#include "ui/skin/skincolorsdialog.h"
#include "ui/skin/skincolorstab.h"
#include "ui/skin/skinpage.h"
#include "ui/widgets/linklabel.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>
#include <functional>

using namespace uitest;

namespace {

const QString kThemePackage = QStringLiteral(
    "sis/SymbianSource__oss.FCL.sf.mw.uiresources/skins__Symbian__srcdata__themepackage.sis");
constexpr quint32 kMajor = 0x10005A26;
constexpr quint32 kFsMajor = 0x200100FC;

QRgb tableColour(TSkinSession &session, TSkinItemID table, int index)
{
    const TColorTableItem *found = session.Elements().FindColorTable(table);
    return found && index < found->Colors().size() ? found->Colors().at(index).Rgb() : 0xDEADu;
}

int tableSize(TSkinSession &session, TSkinItemID table)
{
    const TColorTableItem *found = session.Elements().FindColorTable(table);
    return found ? int(found->Colors().size()) : -1;
}

int rowOf(TSkinColorsTab &tab, TSkinItemID table, int index)
{
    for (int row = 0; row < tab.List()->count(); ++row)
        if (tab.ShownRow(row).Table == table && tab.ShownRow(row).Index == index)
            return row;
    return -1;
}

QString rowName(TSkinColorsTab &tab, TSkinItemID table, int index)
{
    const int row = rowOf(tab, table, index);
    return row < 0 ? QString() : tab.List()->item(row)->text().section(u'\n', 0, 0);
}

QStringList texts(const QListWidget *list)
{
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all << list->item(i)->text().section(u'\n', 0, 0);
    return all;
}

// Opens the package's skin in edit mode on the Colours tab, runs check there and closes it; true
// when the skin was shown and the package is marked changed afterwards.
bool OnColoursTab(
    const QString &path, const std::function<void(TFileContF &, TSkinSession &, TSkinColorsTab &)> &check)
{
    TMainF window;
    if (!ShowPackageFiles(window, path))
        return false;
    window.EditPackage();
    TDialogs::TakeMessages();
    const bool shown = viewSkin(window, [&](TFileContF &contents, TSkinPage &page) {
        page.Tabs()->setCurrentWidget(page.ColorsTab());
        check(contents, page.Session(), *page.ColorsTab());
    });
    return shown && ProjectNotify().Modified();
}

} // namespace

class TestSkinColourTables : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_work;

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = SetUpProgramAndWork(m_dir.path(), m_work);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(QDir().mkpath(QFileInfo(AppFolders().SkinItemsDatabase).absolutePath()));
        QVERIFY(UseShippedSkinItems());
    }

    void init()
    {
        TDialogs::TakeMessages();
        Options().ShowComponentColors = false;
        Options().ShowMajorMinorIDs = false;
    }

    void namedClearedAndFollowed();
    void colourGroupsOffered();
};

void TestSkinColourTables::namedClearedAndFollowed()
{
    REQUIRE_CORPUS();
    QVERIFY(OnColoursTab(CopyCorpus(kThemePackage, m_work),
        [&](TFileContF &contents, TSkinSession &session, TSkinColorsTab &tab) {
            TColourList *list = tab.List();
            QCOMPARE(rowName(tab, { kMajor, 0x3300 }, 0), QStringLiteral("Status area: title text"));
            QCOMPARE(
                rowName(tab, { kMajor, 0x3200 }, 7), QStringLiteral("Active tab: active tab icon colour"));
            QCOMPARE(rowName(tab, { kFsMajor, 0x1000 }, 26),
                QStringLiteral("Mail area background: mail sorting header"));
            // The theme holds a few colours newer than the platform's list (texts 83-84, others 22-24).
            QCOMPARE(texts(list).count(QStringLiteral("Unknown colour")), 5);
            SaveScreenshot(&contents, QStringLiteral("skincolourtables-named"));

            tab.FilterEdit()->setText(QStringLiteral("calendar"));
            QVERIFY(list->count() > 20);
            for (const QString &name : texts(list))
                QVERIFY2(name.contains(QStringLiteral("alendar")), qPrintable(name));
            SaveScreenshot(&contents, QStringLiteral("skincolourtables-filtered"));
            tab.FilterEdit()->clear();

            // Clear: the passive month day numbers go back to Avkon colour 221, and the component
            // colour that repeats them follows.
            const TSkinItemID texts { kMajor, 0x3300 };
            QCOMPARE(tableColour(session, texts, 20), qRgb(0x80, 0x80, 0x80));
            list->setFocus();
            list->setCurrentRow(rowOf(tab, texts, 20));
            list->PopupMenu()->findChild<QAction *>("SkinColorsListMenuClearItem")->trigger();
            QCOMPARE(tableColour(session, texts, 20), qRgb(0x33, 0x00, 0xFF));
            QCOMPARE(tableColour(session, { kMajor, 0x3000 }, 16), qRgb(0x33, 0x00, 0xFF));
            QVERIFY(list->currentItem()->text().contains(QStringLiteral("#3300FF")));

            // A change of the status indicators reaches component colour 1, and no other.
            const TColorTableItem *components = session.Elements().FindColorTable({ kMajor, 0x3000 });
            QList<TSkinColor> expected = components->Colors();
            list->setCurrentRow(rowOf(tab, { kMajor, 0x3200 }, 0));
            chooseColour(QColor(0x12, 0x34, 0x56));
            QTest::keyClick(list, Qt::Key_Return);
            QCOMPARE(tableColour(session, { kMajor, 0x3200 }, 0), qRgb(0x12, 0x34, 0x56));
            expected[0] = TSkinColor::FromRgb(qRgb(0x12, 0x34, 0x56));
            QCOMPARE(components->Colors(), expected);
            SaveScreenshot(&contents, QStringLiteral("skincolourtables-changed"));

            Options().ShowComponentColors = true;
            tab.Refresh();
            QCOMPARE(rowName(tab, { kMajor, 0x3000 }, 0),
                QStringLiteral("Component colour 1 (Main area; idle: status indicators)"));
            Options().ShowComponentColors = false;
        }));
}

// The theme lacks the parent colours and the last colours of the e-mail and calendar tables; the
// dialog offers those with the platform's names and defaults, and adds what is checked.
void TestSkinColourTables::colourGroupsOffered()
{
    REQUIRE_CORPUS();
    QVERIFY(OnColoursTab(CopyCorpus(kThemePackage, m_work),
        [&](TFileContF &contents, TSkinSession &session, TSkinColorsTab &tab) {
            const TSkinItemID others { kFsMajor, 0x1200 };
            QCOMPARE(tableSize(session, others), 18);
            WhenModal(QStringLiteral("SknColorsF"), [&](QWidget *modal) {
                auto *dialog = qobject_cast<TSknColorsF *>(modal);
                QVERIFY(dialog);
                QListWidget *groups = dialog->GroupList();
                QCOMPARE(texts(groups),
                    QStringList({ "Parent colours", "E-mail and calendar text colours",
                        "E-mail and calendar line colours", "E-mail and calendar other colours",
                        "E-mail and calendar highlight colours" }));
                QVERIFY(!groups->horizontalScrollBar()->isVisible()); // no name is cut
                groups->setCurrentRow(3);
                QCOMPARE(texts(dialog->ColourList()),
                    QStringList({ "Mail area background: Mail sorting header",
                        "Calendar scheduling view: Fill of the scheduling box",
                        "Calendar scheduling view: Non-working hours of the scheduling box",
                        "Calendar day view: Visual selection highlight colour", "In reserve: In reserve",
                        "In reserve: In reserve" }));
                groups->item(3)->setCheckState(Qt::Checked);
                SaveScreenshot(dialog, QStringLiteral("skincolourtables-groups"));
                click(dialog, "OkBtn");
            });
            tab.findChild<TLinkLabel *>("AddSkinColorsL")->Activate();
            QCOMPARE(tableSize(session, others), 24);
            QCOMPARE(tableColour(session, others, 18), qRgb(0x26, 0xA4, 0xDA));
            QCOMPARE(tableColour(session, others, 20), qRgb(0xFF, 0xFF, 0x00));
            QCOMPARE(rowName(tab, others, 21),
                QStringLiteral("Calendar day view: Visual selection highlight colour"));
            SaveScreenshot(&contents, QStringLiteral("skincolourtables-added"));
        }));
}

CORPUS_TEST_MAIN(TestSkinColourTables)
#include "tst_skincolourtables.moc"
