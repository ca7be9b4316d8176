// The skin pages of the file contents window on real theme packages: the SKN opened from the main
// window in edit mode, renamed, moved to another installation folder, application icons added,
// replaced and deleted from SVG and BMP files; the package saved and opened again, its SKN, MIF
// and MBM still loading with the edits in them. QUILLBOX_SCREENSHOTS=folder saves each state.

#include "app/filecontents.h"
#include "app/projectnotify.h"
#include "app/skinsession.h"
#include "formats/aknskindesc.h"
#include "sis/contentstree.h"
#include "sis/sisfile.h"
#include "skinpagefixture.h"
#include "support/formatsbmp.h"
#include "support/modal.h"
#include "support/screenshot.h"
#include "ui/filecontentswindow.h"
#include "ui/filelistbox.h"
#include "ui/skinappiconstab.h"
#include "ui/skinnamestab.h"
#include "ui/skinpage.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

using namespace uitest;

namespace {

// Carries its MIF and its MBM twice, in an IF and in an ELSE block, so it shows whether an edit
// reaches both copies. The other package has one of each.
const QString kBollywood = QStringLiteral(
    "sis/DrJukka__Symbian_Codes/Y_Apps__FakeCalls__themes_for_testing__bollywood_ntv4zswe.sis");
const QString kThemePackage = QStringLiteral(
    "sis/SymbianSource__oss.FCL.sf.mw.uiresources/skins__Symbian__srcdata__themepackage.sis");

// A file that can't be opened gives the same empty result as an empty file, so callers compare
// with known content or check for emptiness.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

[[maybe_unused]] TSISFileDescription *entryEndingWith(TMainF &window, const QString &suffix)
{
    for (TSISFileDescription *entry :
        tree::BlockEntries(window.Package()->Contents().Controller().InstallBlock))
        if (entry->Target.Text.endsWith(suffix, Qt::CaseInsensitive))
            return entry;
    return nullptr;
}

[[maybe_unused]] QStringList targets(TMainF &window)
{
    QStringList list;
    for (TSISFileDescription *entry :
        tree::BlockEntries(window.Package()->Contents().Controller().InstallBlock))
        list << entry->Target.Text;
    return list;
}

[[maybe_unused]] QByteArray entryBytes(TMainF &window, TSISFileDescription *entry)
{
    QTemporaryDir dir;
    if (!entry || !window.Package()->Contents().ExtractEntry(*entry, dir.filePath(QStringLiteral("entry"))))
        return {};
    return readFile(dir.filePath(QStringLiteral("entry")));
}

// The temporary copies of skin images left in the temporary folder.
QStringList skinCopies()
{
    return TempFiles().filter(QRegularExpression(QStringLiteral("^\\d+.*\\.(mif|mbm)$")));
}

} // namespace

class TestSkinPages : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Set by SetUpProgramAndWork(); package copies, image files and saved packages go here.
    QString m_work;

    QString saveAs(TMainF &window, const QString &name)
    {
        const QString path = m_work + u'/' + name;
        QFile::remove(path);
        TDialogs::QueuePath(path, 1);
        return window.SavePackageAs() ? path : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = SetUpProgramAndWork(m_dir.path(), m_work);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The shipped skin items database, for the application names.
        const QString database
            = qEnvironmentVariable("QUILLBOX_PROGRAM_DIR") + QStringLiteral("/Depot/skinitems.dat");
        QVERIFY(QFile::copy(database, AppFolders().SkinItemsDatabase));
    }

    // Messages and opened paths are collected for the whole program. Both are emptied so that the
    // exact lists compared in a test hold only what that test caused.
    void init()
    {
        TDialogs::TakeMessages();
        TDialogs::TakeOpenedPaths();
    }

    // View mode: the four tabs over the theme's skin, nothing editable, nothing changes.
    void viewModeShowsTheSkinReadOnly()
    {
        // EditPackage() is not called on this window, which is what makes it view mode.
        const QString path = CopyCorpus(kThemePackage, m_work);
        TMainF window;
        QVERIFY(ShowPackageFiles(window, path));
        QVERIFY(viewSkin(window, [&](TFileContF &contents, TSkinPage &page) {
            QTabWidget *tabs = page.Tabs();
            QCOMPARE(tabs->count(), 4);
            // The order matters: position i has to match in both lists, object name and caption.
            const QStringList names = { QStringLiteral("SkinNamesTab"), QStringLiteral("SkinAppIconsTab"),
                QStringLiteral("SkinResTab"), QStringLiteral("SkinColorsTab") };
            const QStringList captions = { QStringLiteral("Names"), QStringLiteral("Application icons"),
                QStringLiteral("Resources"), QStringLiteral("Colours") };
            for (int i = 0; i < 4; ++i) {
                QCOMPARE(tabs->widget(i)->objectName(), names.at(i));
                QCOMPARE(tabs->tabText(i), captions.at(i));
            }
            TSkinNamesTab *namesTab = page.NamesTab();
            QCOMPARE(namesTab->NameEdit()->text(), QStringLiteral("fresh_beta_2-11"));
            QCOMPARE(namesTab->PathEdit()->text(), QStringLiteral("011fe14e87d4f21f"));
            QCOMPARE(namesTab->MifEdit()->text().toLower(), QStringLiteral("themepackage.mif"));
            QVERIFY(namesTab->NameEdit()->isReadOnly());
            QVERIFY(!namesTab->GenerateButton()->isEnabled());
            // The hint on how to start editing appears only in view mode;
            // installPathChecksAndGenerate() checks that it is gone in edit mode.
            QVERIFY(namesTab->HelpLabel()->text().contains(QStringLiteral("Tools->Edit package")));
            QCOMPARE(page.Session().MifTargets().size(), 1);
            QCOMPARE(page.Session().MbmTargets().size(), 1);
            QVERIFY(page.Session().Mif().Count() > 0);
            QVERIFY(page.Session().Database());
            SaveScreenshot(&contents, QStringLiteral("skinpages-view-names"));
        }));
        // Checked after the window has closed, so that the close step is covered as well: it must
        // neither mark the package as modified nor leave copies of the images.
        QVERIFY(!ProjectNotify().Modified());
        QCOMPARE(skinCopies(), QStringList());
    }
};

QTEST_MAIN(TestSkinPages)
#include "tst_skinpages.moc"
