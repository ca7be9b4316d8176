// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The file contents window as a person uses it: real packages opened in the main window, each
// file's page checked against the formats library, every kind of edit made, the package saved and
// read again; damaged files inside a package; the hex view on a large file; the bitmap properties
// and application list dialogs. QUILLBOX_SCREENSHOTS=folder saves a picture of each state.

#include "../main/mainwindowfixture.h"
#include "app/contents/filecontentse32.h"
#include "app/document/projectnotify.h"
#include "app/settings/options.h"
#include "base/checksum.h"
#include "base/textcodec.h"
#include "base/uidtext.h"
#include "formats/skinitems.h"
#include "sis/sisfile.h"
#include "support/corpus.h"
#include "support/e32bytes.h"
#include "support/formatsbmp.h"
#include "support/formatsmif.h"
#include "support/screenshot.h"
#include "support/sispackagebuilder.h"
#include "support/skinitemsbuilder.h"
#include "support/workingcopy.h"
#include "ui/contents/appbasedialog.h"
#include "ui/contents/bmppropsdialog.h"
#include "ui/contents/filecontentspages.h"
#include "ui/contents/hexview.h"
#include "ui/contents/lazypicture.h"
#include "ui/main/filelistbox.h"
#include "ui/widgets/linklabel.h"
#include "ui/widgets/uidedit.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QtEndian>
#include <QtTest>
#include <zlib.h>

using namespace uitest;

namespace {

// Its MIF holds SVG text icons, drawn by Qt Svg.
const QString kYTasks = QStringLiteral("sis/DrJukka__Symbian_Codes/YBrowser__YTasks__YTasks_Plugin.SIS");
// A real theme: 776 icons, nearly all NVG, the rest binary SVG.
const QString kThemePackage = QStringLiteral(
    "sis/SymbianSource__oss.FCL.sf.mw.uiresources/skins__Symbian__srcdata__themepackage.sis");
const QString kSdlTest = QStringLiteral(
    "sis/JigokuMaster__symbian-sdl-libs/SDL-1.2.13__symbian__sdltest__sis__sdltest_gcce.sis");

const QByteArray kSvg
    = "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\">"
      "<circle cx=\"16\" cy=\"16\" r=\"14\" fill=\"#1060e0\"/></svg>";

void shot(QWidget *widget, const QString &name)
{
    if (qEnvironmentVariableIsEmpty("QUILLBOX_SCREENSHOTS") || !widget)
        return;
    QTest::qWait(30); // let item views lay out before the picture
    SaveScreenshot(widget, name);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

int rowOf(TMainF &window, const QString &suffix)
{
    const QStringList titles = FileTitles(window);
    for (int i = 0; i < titles.size(); ++i)
        if (titles.at(i).endsWith(suffix, Qt::CaseInsensitive))
            return i;
    return -1;
}

// Opens the contents window of the file whose target ends with `suffix` with "View details", runs
// `check` on it while it is shown and closes it with its Close button. False when no window came.
bool viewContents(TMainF &window, const QString &suffix, const std::function<void(TFileContF &)> &check)
{
    const int row = rowOf(window, suffix);
    if (row < 0)
        return false;
    window.FileList()->clearSelection();
    window.FileList()->setCurrentIndex(window.FileModel()->index(row));
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto *contents = qobject_cast<TFileContF *>(QApplication::activeModalWidget());
        if (!contents)
            return;
        shown = true;
        check(*contents); // returns early on a failed check; the window is closed all the same
        if (contents->isVisible())
            QTest::mouseClick(contents->findChild<QPushButton *>("CloseBtn"), Qt::LeftButton);
    });
    window.findChild<QPushButton *>("ViewDetailsBtn")->click();
    return shown;
}

// Answers the next modal dialog of the given name with `answer` once it is shown.
void whenDialog(const QString &name, const std::function<void(QDialog &)> &answer)
{
    QTimer::singleShot(0, [=] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->objectName() == name)
            answer(*dialog);
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
}

// Runs body once the dialog is shown, then closes it if the body did not (a failed check returns early).
void whenShown(QDialog &dialog, const std::function<void()> &body)
{
    QTimer::singleShot(0, &dialog, [&dialog, body] {
        body();
        if (dialog.isVisible())
            dialog.reject();
    });
}

// Every entry's bytes by target, as the package holds them.
QHash<QString, QByteArray> packageFiles(const QByteArray &package)
{
    TestWorkingCopy copy(package);
    QHash<QString, QByteArray> files;
    QTemporaryDir dir;
    for (TSISFileDescription *entry : tree::BlockEntries(copy.top().InstallBlock)) {
        const QString path = dir.filePath(QStringLiteral("entry"));
        QFile::remove(path);
        copy.contents().ExtractEntry(*entry, path);
        files.insert(entry->Target.Text, readFile(path));
    }
    return files;
}

QByteArray fileBytes(TMainF &window, const QString &suffix)
{
    TSISFileDescription *entry = window.FileModel()->Row(rowOf(window, suffix)).entry;
    QTemporaryDir dir;
    window.Package()->Contents().ExtractEntry(*entry, dir.filePath(QStringLiteral("entry")));
    return readFile(dir.filePath(QStringLiteral("entry")));
}

quint32 word(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

bool headerCrcRight(QByteArray image)
{
    const quint32 stored = word(image, 20);
    qToLittleEndian<quint32>(0xC90FDAA2, image.data() + 20);
    return stored == ~quint32(crc32(0xFFFFFFFF, reinterpret_cast<const Bytef *>(image.constData()), 156));
}

// True when the icon is a picture of the image: not blank and not the stock icon.
bool drawn(const QIcon &icon)
{
    const QImage image = icon.pixmap(64, 64).toImage();
    if (image == QApplication::style()->standardIcon(QStyle::SP_FileIcon).pixmap(64, 64).toImage())
        return false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0 && (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return true;
    return false;
}

QAction *menuAction(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu())
            if (QAction *inner = menuAction(action->menu(), text))
                return inner;
    }
    return nullptr;
}

// A device that counts the bytes read through it.
class TCountingFile : public QFile
{
public:
    using QFile::QFile;
    qint64 counted = 0;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = QFile::readData(data, maxSize);
        counted += std::max<qint64>(0, n);
        return n;
    }
};

} // namespace

class TestFileContentsWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_work;

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = SetUpProgram(m_dir.path() + QStringLiteral("/program"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        m_work = m_dir.path() + QStringLiteral("/work");
        QVERIFY(QDir().mkpath(m_work));
    }

    void init()
    {
        TDialogs::TakeMessages();
        TDialogs::TakeOpenedPaths();
        Options().MifAdvancedTasks = false;
    }

    // UID3 changed through the link, the secure ID set to it with the private folder moved, one
    // capability added: the saved package holds an image with the new values and right checksums,
    // and every other file keeps its bytes.
    void e32HeaderEditsReachTheSavedPackage()
    {
        REQUIRE_CORPUS();
        const QString path = CopyCorpus(kHelloSis, m_work);
        const QHash<QString, QByteArray> before = packageFiles(readFile(path));
        TMainF window;
        window.show();
        QVERIFY(window.OpenPackage(path));
        window.EditPackage();
        TDialogs::TakeMessages();
        const QByteArray image = fileBytes(window, ".exe");
        QBuffer imageStream;
        imageStream.setData(image);
        imageStream.open(QIODevice::ReadOnly);
        E32ImageInfo header;
        header.LoadFromStream(imageStream);
        const quint32 capsBefore = header.SecurityInfo().Capabilities();

        QVERIFY(viewContents(window, ".exe", [&](TFileContF &contents) {
            auto *page = qobject_cast<TE32Page *>(contents.Page());
            QVERIFY(page);
            QCOMPARE(contents.windowTitle(), QStringLiteral("hellosis_0xE2047FAE.exe - Quillbox"));
            QCOMPARE(contents.findChild<QLabel *>("E32ImageMainInfo2")->text(), QStringLiteral("UID3:"));
            QCOMPARE(contents.findChild<QLabel *>("E32ImageMainInfo2Value")->text(), UidText(header.UID3()));
            QCOMPARE(contents.findChild<QLabel *>("E32ImageMainInfo3Value")->text(),
                UidText(header.UIDChecksum()));
            QCOMPARE(contents.findChild<QLabel *>("E32ImageMainInfo4Value")->text(),
                UidText(header.SecurityInfo().SecureID()));
            QCOMPARE(contents.findChild<QLabel *>("E32ImageMainInfo19Value")->text(),
                QString::number(header.UncompressedSize()));
            for (int bit = 0; bit < 20; ++bit) {
                QCOMPARE(page->CapabilityBoxes().at(bit)->isChecked(), bool(capsBefore & (1u << bit)));
                QVERIFY(page->CapabilityBoxes().at(bit)->isEnabled());
            }
            shot(&contents, QStringLiteral("filecontents-e32"));

            whenDialog(QStringLiteral("UidQueryDialog"), [](QDialog &dialog) {
                auto *edit = dialog.findChild<TUIDEdit *>("UidQueryEdit");
                edit->selectAll();
                QTest::keyClicks(edit, "e1234567");
                shot(&dialog, QStringLiteral("filecontents-e32-uid-dialog"));
                dialog.accept();
            });
            TDialogs::QueueAnswer(QMessageBox::Yes); // SID to the same value
            TDialogs::QueueAnswer(QMessageBox::Yes); // and its private folder
            QTest::mouseClick(contents.findChild<TLinkLabel *>("NewUID3L"), Qt::LeftButton);
            QCOMPARE(TDialogs::TakeMessages(),
                QStringList(
                    { "UID value has changed to 0xE1234567. Would you like to set SID to the same value?",
                        "SID value has changed. Would you like to change executable private folder "
                        "(recommended)?" }));
            QCOMPARE(
                contents.findChild<QLabel *>("E32ImageMainInfo2Value")->text(), QStringLiteral("0xE1234567"));
            QCOMPARE(
                contents.findChild<QLabel *>("E32ImageMainInfo4Value")->text(), QStringLiteral("0xE1234567"));
            page->CapabilityBoxes().at(11)->click(); // AllFiles
            QVERIFY(page->CapabilityBoxes().at(11)->isChecked());
            shot(&contents, QStringLiteral("filecontents-e32-changed"));
        }));
        QVERIFY(ProjectNotify().Modified());
        QVERIFY(
            FileTitles(window).contains(QStringLiteral("!:\\private\\E1234567\\backup_registration.xml")));
        QCOMPARE(FieldText(window, "SigningStatusValue"), QStringLiteral("Unsigned"));

        const QString saved = SaveAsIn(window, m_work, QStringLiteral("hello-e32.sis"));
        QVERIFY(!saved.isEmpty());
        const QHash<QString, QByteArray> after = packageFiles(readFile(saved));
        const QByteArray edited = after.value(QStringLiteral("!:\\sys\\bin\\hellosis_0xE2047FAE.exe"));
        QCOMPARE(edited.size(), image.size());
        QCOMPARE(word(edited, 8), 0xE1234567u);
        QCOMPARE(word(edited, 12), UidChecksum(word(edited, 0), word(edited, 4), 0xE1234567));
        QCOMPARE(word(edited, 128), 0xE1234567u);
        QCOMPARE(word(edited, 136), capsBefore | (1u << 11));
        QVERIFY(headerCrcRight(edited));
        QCOMPARE(edited.mid(156), image.mid(156));
        QCOMPARE(after.value(QStringLiteral("!:\\private\\E1234567\\backup_registration.xml")),
            before.value(QStringLiteral("!:\\private\\E2047FAE\\backup_registration.xml")));
        for (auto it = before.begin(); it != before.end(); ++it)
            if (!it.key().endsWith(QStringLiteral(".exe")) && !it.key().endsWith(QStringLiteral(".xml")))
                QCOMPARE(QCryptographicHash::hash(after.value(it.key()), QCryptographicHash::Sha1),
                    QCryptographicHash::hash(it.value(), QCryptographicHash::Sha1));
        TestWorkingCopy reopened(readFile(saved));
        for (TSISFileDescription *entry : tree::BlockEntries(reopened.top().InstallBlock))
            if (entry->Target.Text.endsWith(QStringLiteral(".exe")))
                QCOMPARE(entry->Capabilities, capsBefore | (1u << 11));
        ProjectNotify().SetModified(false);
    }

    // A UID3 equal to the secure ID asks nothing about the secure ID.
    void uid3EqualToSecureIdAsksNoQuestion()
    {
        REQUIRE_CORPUS();
        TestWorkingCopy hello(readFile(CorpusPath(kHelloSis)));
        QTemporaryDir dir;
        hello.contents().ExtractEntry(hello.entry(0), dir.filePath(QStringLiteral("exe")));
        QBuffer stream;
        stream.setData(readFile(dir.filePath(QStringLiteral("exe"))));
        stream.open(QIODevice::ReadWrite);
        TFileContF contents;
        whenShown(contents, [&] {
            auto *page = qobject_cast<TE32Page *>(contents.Page());
            QVERIFY(page);
            TDialogs::QueueAnswer(QMessageBox::No);
            page->ApplySID(0xE1111111);
            QCOMPARE(TDialogs::TakeMessages().size(), 1); // the private folder question
            page->ApplyUID3(0xE1111111);
            QVERIFY(TDialogs::TakeMessages().isEmpty());
            QCOMPARE(page->Model().UID3(), 0xE1111111u);
            contents.accept();
        });
        QVERIFY(contents.ShowFileContents(stream, nullptr, true, TContentPage::E32Header));
        QCOMPARE(word(stream.data(), 8), 0xE1111111u);
        QCOMPARE(word(stream.data(), 128), 0xE1111111u);
        QVERIFY(headerCrcRight(stream.data()));
    }

    // In view mode every page shows its file and nothing can change it.
    void viewModeShowsEveryPageAndChangesNothing()
    {
        REQUIRE_CORPUS();
        TMainF window;
        window.show();
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        QVERIFY(!ProjectNotify().EditMode());
        QVERIFY(viewContents(window, ".exe", [](TFileContF &contents) {
            QVERIFY(!contents.findChild<TLinkLabel *>("NewUID3L")->isEnabled());
            QVERIFY(!contents.findChild<TLinkLabel *>("NewSIDL")->isEnabled());
            for (QCheckBox *box : qobject_cast<TE32Page *>(contents.Page())->CapabilityBoxes())
                QVERIFY(!box->isEnabled());
            shot(&contents, QStringLiteral("filecontents-e32-view"));
        }));
        const QByteArray xml = fileBytes(window, ".xml");
        QVERIFY(viewContents(window, ".xml", [&](TFileContF &contents) {
            auto *page = qobject_cast<TTextPage *>(contents.Page());
            QVERIFY(page);
            QCOMPARE(page->TextView()->toPlainText(),
                DecodeText(xml).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            QVERIFY(page->TextView()->isReadOnly());
            QCOMPARE(page->TextView()->textCursor().position(), 0);
            shot(&contents, QStringLiteral("filecontents-text"));
        }));
        const QByteArray help = fileBytes(window, ".hlp");
        QVERIFY(viewContents(window, ".hlp", [&](TFileContF &contents) {
            auto *page = qobject_cast<THexPage *>(contents.Page());
            QVERIFY(page);
            THexView *hex = page->HexView();
            QCOMPARE(hex->Size(), qint64(help.size()));
            QCOMPARE(hex->RowCount(), qint64((help.size() + 15) / 16));
            QString first = QStringLiteral("00000000  ");
            for (int i = 0; i < 16; ++i)
                first += QStringLiteral("%1 ").arg(quint8(help.at(i)), 2, 16, QLatin1Char('0')).toUpper();
            QVERIFY2(hex->RowText(0).startsWith(first), qPrintable(hex->RowText(0)));
            shot(&contents, QStringLiteral("filecontents-hex"));
        }));
        const QByteArray rsc = fileBytes(window, "hellosis_0xE2047FAE.rsc");
        QVERIFY(viewContents(window, "hellosis_0xE2047FAE.rsc", [&](TFileContF &contents) {
            auto *page = qobject_cast<TResourcePage *>(contents.Page());
            QVERIFY(page);
            QBuffer stream;
            stream.setData(rsc);
            stream.open(QIODevice::ReadOnly);
            TResourceFile resources;
            resources.LoadFromStream(stream);
            QCOMPARE(page->List()->count(), resources.Count());
            QCOMPARE(page->List()->item(0)->text(), QStringLiteral("Resource 1"));
            QCOMPARE(page->List()->currentRow(), 0);
            QCOMPARE(page->HexView()->Size(), qint64(resources.Entry(0).Length));
            QCOMPARE(page->HexView()->BytesPerLine(), 8);
            QCOMPARE(page->UID3Edit()->UID(), resources.UID3());
            QVERIFY(page->UID3Edit()->isReadOnly());
            page->UID3Edit()->selectAll();
            QTest::keyClicks(page->UID3Edit(), "12");
            QCOMPARE(page->UID3Edit()->UID(), resources.UID3());
            page->List()->setCurrentRow(resources.Count() - 1);
            QCOMPARE(page->HexView()->Size(), qint64(resources.Entry(resources.Count() - 1).Length));
            shot(&contents, QStringLiteral("filecontents-resource"));
        }));
        QVERIFY(viewContents(window, ".mif", [](TFileContF &contents) {
            auto *page = qobject_cast<TImageListPage *>(contents.Page());
            QVERIFY(page);
            page->SelectItems({ 0 });
            QVERIFY(contents.findChild<TLinkLabel *>("SaveImageAsL")->isEnabled());
            QVERIFY(contents.findChild<TLinkLabel *>("ExtractAllImagesL")->isEnabled());
            for (const char *name : { "AddImageL", "ReplaceImageL", "DeleteImageL" })
                QVERIFY2(!contents.findChild<TLinkLabel *>(name)->isEnabled(), name);
            std::unique_ptr<QMenu> menu(page->CreateContextMenu(&contents));
            QVERIFY(menuAction(menu.get(), QStringLiteral("Extract..."))->isEnabled());
            for (const char *text : { "Replace...", "Delete", "Animated" })
                QVERIFY2(!menuAction(menu.get(), QString::fromLatin1(text))->isEnabled(), text);
            QVERIFY(!menu->findChild<QMenu *>("FramebufferDepthMenu")->isEnabled());
            QTest::keyClick(page->List(), Qt::Key_Delete); // asks nothing, deletes nothing
            QCOMPARE(page->List()->count(), page->Model().ItemCount());
            shot(&contents, QStringLiteral("filecontents-mif-view"));
        }));
        QVERIFY(!ProjectNotify().Modified());
        QVERIFY(TDialogs::TakeMessages().isEmpty());
    }

    // Every file of real packages opens in the page of its kind and reads without a message.
    void everyFileOpensInItsPage_data()
    {
        REQUIRE_CORPUS();
        QTest::addColumn<QString>("package");
        QTest::newRow("hellosis") << kHelloSis;
        QTest::newRow("sdltest") << kSdlTest;
        QTest::newRow("ytasks") << kYTasks;
        QTest::newRow("fake calls") << QStringLiteral(
            "sis/DrJukka__Symbian_Codes/Y_Apps__FakeCalls__install__Fake_Calls_050_2_5thEd_unsigned.SIS");
    }
    void everyFileOpensInItsPage()
    {
        REQUIRE_CORPUS();
        QFETCH(QString, package);
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(package)));
        const QStringList targets = FileTitles(window);
        QVERIFY(!targets.isEmpty());
        QSet<int> kinds;
        for (const QString &target : targets) {
            const TContentPage expected
                = ContentPageFor(*window.FileModel()->Row(rowOf(window, target)).entry);
            QVERIFY2(viewContents(window, target,
                         [&](TFileContF &contents) {
                             QCOMPARE(int(contents.Kind()), int(expected));
                             QVERIFY2(contents.LoadError().isEmpty(), qPrintable(contents.LoadError()));
                             QCOMPARE(contents.Page()->metaObject()->className(),
                                 expected == TContentPage::Text            ? "TTextPage"
                                     : expected == TContentPage::E32Header ? "TE32Page"
                                     : expected == TContentPage::Resource  ? "TResourcePage"
                                     : expected == TContentPage::Hex       ? "THexPage"
                                                                           : "TImageListPage");
                         }),
                qPrintable(target));
            kinds.insert(int(expected));
        }
        QVERIFY(kinds.size() >= 3);
        QVERIFY(!ProjectNotify().Modified());
        QVERIFY(TDialogs::TakeMessages().isEmpty());
    }

    void resourceUid3IsWrittenOnClose()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        window.EditPackage();
        const QByteArray original = fileBytes(window, "_reg.rsc");
        QVERIFY(viewContents(window, "_reg.rsc", [](TFileContF &contents) {
            auto *page = qobject_cast<TResourcePage *>(contents.Page());
            QVERIFY(page && !page->UID3Edit()->isReadOnly());
            page->UID3Edit()->SetUID(0xE1234567);
        }));
        QVERIFY(ProjectNotify().Modified());
        const QString saved = SaveAsIn(window, m_work, QStringLiteral("hello-rsc.sis"));
        const QByteArray edited
            = packageFiles(readFile(saved))
                  .value(QStringLiteral("!:\\private\\10003a3f\\import\\apps\\hellosis_0xE2047FAE_reg.rsc"));
        QCOMPARE(word(edited, 8), 0xE1234567u);
        QCOMPARE(word(edited, 12), UidChecksum(word(edited, 0), word(edited, 4), 0xE1234567));
        QCOMPARE(edited.mid(16), original.mid(16));
        ProjectNotify().SetModified(false);
    }

    // The icons of a real MIF drawn in the list; depth, mask, animated, add, delete, save and
    // extract; the saved package lists the change.
    void mifImagesAreShownAndEdited()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kYTasks)));
        window.EditPackage();
        const QByteArray original = fileBytes(window, ".mif");
        QBuffer stream;
        stream.setData(original);
        stream.open(QIODevice::ReadOnly);
        TMifEntries entries;
        entries.LoadFromStream(&stream);
        QVERIFY(entries.Count() > 0);
        const QString svg = writeFile(m_work + QStringLiteral("/added.svg"), kSvg);
        const QString folder = m_work + QStringLiteral("/mif-out");
        QDir().mkpath(folder);

        QVERIFY(viewContents(window, ".mif", [&](TFileContF &contents) {
            auto *page = qobject_cast<TImageListPage *>(contents.Page());
            QVERIFY(page);
            QListWidget *list = page->List();
            QCOMPARE(list->count(), entries.Count());
            QCOMPARE(list->item(0)->text(),
                QStringLiteral("Entry 01\n(%1)").arg(ImageSizeText(entries.Entry(0).DataLength)));
            for (int i = 0; i < list->count(); ++i)
                QVERIFY2(drawn(list->item(i)->icon()), qPrintable(list->item(i)->text()));
            QCOMPARE(contents.findChild<QLabel *>("SelectImageL")->text(),
                QStringLiteral("Select entry to see its details"));
            shot(&contents, QStringLiteral("filecontents-mif"));

            page->SelectItems({ 0 });
            QCOMPARE(contents.findChild<QLabel *>("ImgEntryInfo2Value")->text(),
                MifKindExtension(entries.Entry(0).DataKind).mid(1));
            QCOMPARE(contents.findChild<QLabel *>("ImgEntryInfo3Value")->text(),
                DepthName(entries.Entry(0).ColourDepth));
            std::unique_ptr<QMenu> menu(page->CreateContextMenu(&contents));
            menu->popup(contents.mapToGlobal(QPoint(240, 40)));
            shot(menu.get(), QStringLiteral("filecontents-mif-menu"));
            menu->hide();
            QVERIFY(menuAction(menu.get(), DepthName(entries.Entry(0).ColourDepth))->isChecked());
            menuAction(menu.get(), QStringLiteral("c32"))->trigger();
            QCOMPARE(contents.findChild<QLabel *>("ImgEntryInfo3Value")->text(), QStringLiteral("c32"));
            menu.reset(page->CreateContextMenu(&contents));
            menuAction(menu.get(), QStringLiteral("Animated"))->trigger();
            QCOMPARE(contents.findChild<QLabel *>("ImgEntryInfo5Value")->text(), QStringLiteral("yes"));
            shot(&contents, QStringLiteral("filecontents-mif-selected"));

            TDialogs::QueuePath(folder + QStringLiteral("/first"));
            contents.findChild<TLinkLabel *>("SaveImageAsL")->Activate();
            QCOMPARE(
                readFile(folder + QStringLiteral("/first") + MifKindExtension(entries.Entry(0).DataKind)),
                page->Model().PictureBytes(0));
            QCOMPARE(TDialogs::TakeOpenedPaths(), QStringList { folder });

            TDialogs::QueuePath(svg);
            contents.findChild<TLinkLabel *>("AddImageL")->Activate();
            QCOMPARE(list->count(), entries.Count() + 1);
            QCOMPARE(page->SelectedItems(), QList<int> { entries.Count() });
            QVERIFY(drawn(list->item(entries.Count())->icon()));
            QCOMPARE(contents.findChild<QLabel *>("ImgEntryInfo2Value")->text(), QStringLiteral("svg"));

            const QStringList dragged = page->ExportSelectionForDrag();
            QCOMPARE(dragged.size(), 1);
            QCOMPARE(readFile(dragged.first()), kSvg);
            QFile::remove(dragged.first());

            if (entries.Count() > 1) {
                page->SelectItems({ 1 });
                TDialogs::QueueAnswer(QMessageBox::Yes);
                QTest::keyClick(list, Qt::Key_Delete);
                QCOMPARE(list->count(), entries.Count());
            }
            TDialogs::QueuePath(folder);
            contents.findChild<TLinkLabel *>("ExtractAllImagesL")->Activate();
            QCOMPARE(QDir(folder).entryList({ QStringLiteral("Entry*") }).size(), list->count());
            shot(&contents, QStringLiteral("filecontents-mif-edited"));
        }));
        QVERIFY(ProjectNotify().Modified());
        const QString saved = SaveAsIn(window, m_work, QStringLiteral("hello-mif.sis"));
        QBuffer edited;
        edited.setData(packageFiles(readFile(saved))
                           .value(QStringLiteral("!:\\system\\data\\A00007A6\\A000955F\\icons.mif")));
        edited.open(QIODevice::ReadOnly);
        TMifEntries reread;
        reread.LoadFromStream(&edited);
        QCOMPARE(reread.Count(), entries.Count() > 1 ? entries.Count() : entries.Count() + 1);
        QCOMPARE(reread.Entry(0).ColourDepth, 11);
        QVERIFY(reread.Entry(0).Animated);
        QCOMPARE(reread.Entry(reread.Count() - 1).DataLength, qint32(kSvg.size()));
        ProjectNotify().SetModified(false);
    }

    // A real theme's MIF: the icons in view are drawn and no others, more as the list scrolls; an
    // NVG icon is saved as SVG text through the second filter of the save dialog.
    void themeIconsAreDrawnAsTheyComeIntoView()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kThemePackage)));
        const QString folder = m_work + QStringLiteral("/theme-icons");
        QDir().mkpath(folder);
        QVERIFY(viewContents(window, ".mif", [&](TFileContF &contents) {
            auto *page = qobject_cast<TImageListPage *>(contents.Page());
            QVERIFY(page);
            QListWidget *list = page->List();
            const int count = list->count();
            QVERIFY(count > 700);
            QVERIFY(QTest::qWaitForWindowExposed(&contents));
            contents.grab();
            const int inView = page->Model().PicturesMade();
            QVERIFY2(inView > 0 && inView < count / 4, qPrintable(QString::number(inView)));
            const auto made = [&](int row) {
                return static_cast<const TLazyPicture<QListWidgetItem> *>(list->item(row))->Made();
            };
            // The view measures its last row for all of them; the one before stays undrawn.
            const int late = count - 2;
            QVERIFY(made(0));
            QVERIFY(!made(late));
            for (int i = 0; i < inView; ++i) // frame pieces may be clear, but none is refused
                QVERIFY2(page->Model().Picture(i).Drawn(), qPrintable(page->Model().Picture(i).Reason));
            QVERIFY(drawn(list->item(0)->icon()));
            shot(&contents, QStringLiteral("filecontents-theme-mif"));
            list->scrollToItem(list->item(late));
            list->viewport()->grab();
            QVERIFY(made(late));
            QVERIFY(page->Model().PicturesMade() < count / 2);
            QVERIFY(drawn(list->item(late)->icon()));
            shot(&contents, QStringLiteral("filecontents-theme-mif-end"));

            page->SelectItems({ 0 });
            QCOMPARE(page->Model().PictureKind(0), quint8(KindNvg));
            QCOMPARE(contents.findChild<QLabel *>("ImgEntryInfo2Value")->text(), QStringLiteral("nvg"));
            // The second filter: a name typed without suffix gets ".svg" and the SVG text.
            TDialogs::QueuePath(folder + QStringLiteral("/Entry01"), 1);
            contents.findChild<TLinkLabel *>("SaveImageAsL")->Activate();
            QVERIFY(readFile(folder + QStringLiteral("/Entry01.svg")).contains("<svg"));
            QVERIFY(!QFile::exists(folder + QStringLiteral("/Entry01.nvg")));
            TDialogs::QueuePath(folder + QStringLiteral("/first"));
            contents.findChild<TLinkLabel *>("SaveImageAsL")->Activate();
            QCOMPARE(readFile(folder + QStringLiteral("/first.nvg")), page->Model().PictureBytes(0));
        }));
    }

    // The bitmaps of a real MBM drawn in the list; quality, colour, add and replace through the
    // bitmap properties dialog, delete; the saved package lists the change.
    void mbmImagesAreShownAndEdited()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kSdlTest)));
        window.EditPackage();
        QBuffer stream;
        stream.setData(fileBytes(window, ".mbm"));
        stream.open(QIODevice::ReadOnly);
        TMBMEntries entries;
        entries.LoadFromStream(&stream);
        QVERIFY(entries.Count() > 0);
        QList<quint32> pixels;
        for (int i = 0; i < 16 * 12; ++i)
            pixels << (i % 16 < 8 ? 0xE03010 : 0x1030E0);
        const QString bmp = writeFile(m_work + QStringLiteral("/added.bmp"), MakeBmp24(16, 12, pixels));

        QVERIFY(viewContents(window, ".mbm", [&](TFileContF &contents) {
            auto *page = qobject_cast<TImageListPage *>(contents.Page());
            QVERIFY(page);
            QCOMPARE(contents.width(), 660);
            QListWidget *list = page->List();
            QCOMPARE(list->count(), entries.Count());
            for (int i = 0; i < entries.Count(); ++i)
                QCOMPARE(list->item(i)->text(),
                    QString::asprintf("Image %.2d\n", i + 1) + u'('
                        + ImageSizeText(entries.Entry(i).ExportedSize()) + u')');
            QVERIFY(drawn(list->item(0)->icon()));
            shot(&contents, QStringLiteral("filecontents-mbm"));

            page->SelectItems({ 0 });
            const TMBMEntry &first = entries.Entry(0);
            QCOMPARE(contents.findChild<QLabel *>("ImgEntryInfo2Value")->text(),
                QStringLiteral("%1x%2 px").arg(first.Width).arg(first.Height));
            std::unique_ptr<QMenu> menu(page->CreateContextMenu(&contents));
            QVERIFY(menuAction(menu.get(), QStringLiteral("%1 bit per pixel").arg(first.BitsPerPixel))
                        ->isChecked());
            menuAction(menu.get(), QStringLiteral("4 bit per pixel"))->trigger();
            QCOMPARE(contents.findChild<QLabel *>("ImgEntryInfo3Value")->text(), QStringLiteral("4"));
            menu.reset(page->CreateContextMenu(&contents));
            const bool coloured = menuAction(menu.get(), QStringLiteral("Coloured"))->isChecked();
            menuAction(menu.get(), QStringLiteral("Coloured"))->trigger();
            QCOMPARE(contents.findChild<QLabel *>("ImgEntryInfo4Value")->text(),
                coloured ? QStringLiteral("no") : QStringLiteral("yes"));

            whenDialog(QStringLiteral("BmpPropsF"), [&](QDialog &dialog) {
                auto *props = static_cast<TBmpPropsF *>(&dialog);
                props->ChooseFile(bmp);
                QCOMPARE(props->QualityList()->currentIndex(), 8);
                props->QualityList()->setCurrentIndex(5);
                shot(&dialog, QStringLiteral("bmpprops-chosen"));
                dialog.accept();
            });
            contents.findChild<TLinkLabel *>("AddImageL")->Activate();
            QCOMPARE(list->count(), entries.Count() + 1);
            QCOMPARE(page->SelectedItems(), QList<int> { entries.Count() });
            QCOMPARE(contents.findChild<QLabel *>("ImgEntryInfo2Value")->text(), QStringLiteral("16x12 px"));
            QCOMPARE(contents.findChild<QLabel *>("ImgEntryInfo3Value")->text(), QStringLiteral("8"));
            QVERIFY(drawn(list->item(entries.Count())->icon()));

            page->SelectItems({ 0 });
            whenDialog(QStringLiteral("BmpPropsF"), [&](QDialog &dialog) {
                static_cast<TBmpPropsF *>(&dialog)->ChooseFile(bmp);
                dialog.accept();
            });
            QTest::keyClick(list, Qt::Key_R, Qt::ControlModifier);
            QCOMPARE(contents.findChild<QLabel *>("ImgEntryInfo2Value")->text(), QStringLiteral("16x12 px"));
            shot(&contents, QStringLiteral("filecontents-mbm-edited"));
            if (entries.Count() > 1) {
                page->SelectItems({ 1 });
                TDialogs::QueueAnswer(QMessageBox::Yes);
                contents.findChild<TLinkLabel *>("DeleteImageL")->Activate();
                QCOMPARE(list->count(), entries.Count());
            }
        }));
        QVERIFY(ProjectNotify().Modified());
        const QString saved = SaveAsIn(window, m_work, QStringLiteral("sdl-mbm.sis"));
        QBuffer edited;
        edited.setData(
            packageFiles(readFile(saved)).value(QStringLiteral("!:\\resource\\apps\\sdltest.mbm")));
        edited.open(QIODevice::ReadOnly);
        TMBMEntries reread;
        reread.LoadFromStream(&edited);
        QCOMPARE(reread.Count(), entries.Count() > 1 ? entries.Count() : entries.Count() + 1);
        QCOMPARE(reread.Entry(0).Width, 16);
        QCOMPARE(reread.Entry(0).BitsPerPixel, 24);
        QCOMPARE(reread.Entry(reread.Count() - 1).BitsPerPixel, 8);
        QVERIFY(reread.Entry(reread.Count() - 1).IsColoured());
        ProjectNotify().SetModified(false);
    }

    // Damaged files inside a package show the format's message above their bytes; nothing can be
    // changed, and the package stays as it was.
    void damagedFilesShowTheirMessage_data()
    {
        REQUIRE_CORPUS();
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QByteArray truncated = readFile(CorpusPath(kHelloSis)).left(0);
        {
            TestWorkingCopy hello(readFile(CorpusPath(kHelloSis)));
            QTemporaryDir dir;
            hello.contents().ExtractEntry(hello.entry(0), dir.filePath(QStringLiteral("exe")));
            truncated = readFile(dir.filePath(QStringLiteral("exe"))).left(120);
        }
        QByteArray mbm;
        for (quint32 w : { 0x10000037u, 0x10000042u, 0u, 0x47396439u, 0x7FFFFFF0u })
            mbm.append(reinterpret_cast<const char *>(&w), 4);
        mbm += QByteArray(40, '\x11');
        QTest::newRow("truncated e32")
            << "!:\\sys\\bin\\broken.exe" << truncated << "Invalid E32 Image header";
        // Read as a Symbian 9 header it would show and offer to set fields it does not have.
        QTest::newRow("e32 made before Symbian 9")
            << "!:\\sys\\bin\\older.exe" << OlderImage(400, 0x000FF0F1)
            << "This executable was made before Symbian OS 9; its header holds no secure ID or capabilities";
        QTest::newRow("damaged mbm") << "!:\\resource\\apps\\broken.mbm" << mbm << "Wrong MBM file";
        QTest::newRow("damaged mif") << "!:\\resource\\apps\\broken.mif"
                                     << MakeMif(2, { { MifRecord(kSvg) } }).left(30)
                                     << "MIF file is too small";
        QTest::newRow("damaged rsc") << "!:\\resource\\apps\\broken.r01" << QByteArray(64, '\x6B')
                                     << "Resource file may be corrupted or not supported";
    }
    void damagedFilesShowTheirMessage()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        sisbuild::Controller top;
        sisbuild::File file;
        file.target = target;
        top.block.files.push_back(file);
        top.data.push_back({ bytes, true });
        const QString path = writeFile(m_work + QStringLiteral("/damaged.sis"), sisbuild::Package(top));
        TMainF window;
        QVERIFY(window.OpenPackage(path));
        window.EditPackage();
        TDialogs::TakeMessages();
        QVERIFY(viewContents(window, target.mid(target.lastIndexOf(u'\\')), [&](TFileContF &contents) {
            QCOMPARE(contents.LoadError(), message);
            auto *label = contents.findChild<QLabel *>("LoadErrorL");
            QVERIFY(label && label->isVisible());
            QCOMPARE(label->text(), message);
            auto *page = qobject_cast<THexPage *>(contents.Page());
            QVERIFY(page);
            QCOMPARE(page->HexView()->Size(), qint64(bytes.size()));
            shot(&contents,
                QStringLiteral("filecontents-damaged-%1")
                    .arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        }));
        QVERIFY(!ProjectNotify().Modified());
        QVERIFY(TDialogs::TakeMessages().isEmpty());
        QCOMPARE(fileBytes(window, target.mid(target.lastIndexOf(u'\\'))), bytes);
    }

    // A version 3 MIF converts to version 2 from its task link when the advanced tasks are on.
    void mifConversionLink()
    {
        Options().MifAdvancedTasks = true;
        QBuffer stream;
        stream.setData(MakeMifV3({ MifRecord(kSvg), MifRecord(kSvg) }));
        stream.open(QIODevice::ReadWrite);
        TFileContF contents;
        bool ran = false;
        whenShown(contents, [&] {
            TLinkLabel *convert = contents.findChild<TLinkLabel *>("MifVerSetTo2L");
            QVERIFY(convert && convert->isVisible());
            shot(&contents, QStringLiteral("filecontents-mif-version3"));
            convert->Activate();
            QVERIFY(!convert->isVisible());
            ran = true;
            contents.accept();
        });
        QVERIFY(contents.ShowFileContents(stream, nullptr, true, TContentPage::MifImages));
        QVERIFY(ran);
        TMifEntries reread;
        reread.LoadFromStream(&stream);
        QCOMPARE(reread.Version(), 2);
        QCOMPARE(reread.Count(), 2);
    }

    // The hex view of a 100 MB file reads only the rows it shows, wherever it is scrolled to.
    void hexViewReadsOnlyWhatItShows()
    {
        const QString path = m_work + QStringLiteral("/large.bin");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(file.resize(100LL * 1024 * 1024));
            QVERIFY(file.seek(file.size() - 4));
            file.write("TAIL");
        }
        TCountingFile device(path);
        QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        THexView view;
        view.resize(640, 400);
        view.SetDevice(&device);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.RowCount(), qint64(100LL * 1024 * 1024 / 16));
        const qint64 limit = qint64(view.VisibleRows() + 2) * 16 * 2;
        for (Qt::Key key : { Qt::Key_PageDown, Qt::Key_End, Qt::Key_Up, Qt::Key_Home }) {
            device.counted = 0;
            QTest::keyClick(&view, key);
            view.repaint();
            QVERIFY2(device.counted <= limit, qPrintable(QString::number(device.counted)));
        }
        QTest::keyClick(&view, Qt::Key_End);
        QVERIFY(view.TopRow() + view.VisibleRows() >= view.RowCount());
        QVERIFY2(view.RowText(view.RowCount() - 1).endsWith(QStringLiteral("TAIL")),
            qPrintable(view.RowText(view.RowCount() - 1)));
        shot(&view, QStringLiteral("hexview-large-end"));
        device.close();
        QFile::remove(path);
    }

    void bitmapPropertiesDialog()
    {
        QByteArray eightBit = MakeBmp24(2, 2, { 0, 0, 0, 0 });
        qToLittleEndian<quint16>(8, eightBit.data() + 28);
        const QString eight = writeFile(m_work + QStringLiteral("/eight.bmp"), eightBit);
        const QString notBmp
            = writeFile(m_work + QStringLiteral("/text.bmp"), "just some text, not a bitmap");
        TBmpPropsF dialog;
        TBmpProps props;
        whenShown(dialog, [&] {
            QCOMPARE(dialog.QualityList()->count(), 9);
            QCOMPARE(dialog.QualityList()->currentIndex(), 8);
            QVERIFY(!dialog.QualityList()->isEnabled());
            shot(&dialog, QStringLiteral("bmpprops-empty"));
            dialog.ChooseFile(m_work + QStringLiteral("/missing.bmp"));
            QCOMPARE(TDialogs::TakeMessages(), QStringList { "File not found" });
            QVERIFY(dialog.FileEdit()->text().isEmpty());
            dialog.ChooseFile(notBmp);
            QCOMPARE(dialog.QualityList()->currentIndex(), 8);
            dialog.ChooseFile(eight);
            QCOMPARE(dialog.QualityList()->currentIndex(), 5);
            QCOMPARE(dialog.QualityList()->currentText(), QStringLiteral("8 bit, colour"));
            QVERIFY(dialog.QualityList()->isEnabled());
            QCOMPARE(dialog.FileEdit()->cursorPosition(), int(eight.size()));
            shot(&dialog, QStringLiteral("bmpprops-eight-bit"));
            dialog.findChild<QPushButton *>("OKBtn")->click();
        });
        QVERIFY(dialog.Execute(props));
        QCOMPARE(props.FileName, eight);
        QCOMPARE(props.Quality, 5);
    }

    void applicationListDialog()
    {
        using namespace skinbuild;
        TSkinItemsDatabase database;
        database.LoadFromBytes(skinbuild::database(group(0x10005A26, {}) + group(0x100056C6, {})
            + group(0x101F84B6,
                record(0x10005901, "a", "Calendar") + record(0x10005902, "b", "World Calendar")
                    + record(0x10005903, "c", "Musical") + record(0x20001234, "d", "Clock"))));
        TAppBaseF dialog(&database);
        quint32 uid = 0x10005903;
        whenShown(dialog, [&] {
            QTreeWidget *list = dialog.List();
            QCOMPARE(list->topLevelItemCount(), 4);
            QCOMPARE(list->currentItem()->text(1), QStringLiteral("Musical"));
            QCOMPARE(list->topLevelItem(3)->text(0), QStringLiteral("0x20001234"));
            QVERIFY(dialog.SelectButton()->isEnabled());
            QTest::keyClicks(dialog.FilterEdit(), "cal");
            QStringList shown;
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                if (!list->topLevelItem(i)->isHidden())
                    shown << list->topLevelItem(i)->text(1);
            QCOMPARE(
                shown, QStringList({ "Calendar", "World Calendar", "Musical" })); // the current one stays
            shot(&dialog, QStringLiteral("appbase-filtered"));
            QTest::keyClick(dialog.FilterEdit(), Qt::Key_Down);
            QCOMPARE(dialog.focusWidget(), list);
            list->setCurrentItem(list->topLevelItem(1));
            QTest::keyClick(list, Qt::Key_Return);
        });
        QCOMPARE(dialog.Execute(uid), int(QDialog::Accepted));
        QCOMPARE(uid, 0x10005902u);

        TSkinItemsDatabase empty;
        TAppBaseF emptyDialog(&empty);
        whenShown(emptyDialog, [&] {
            QCOMPARE(emptyDialog.List()->topLevelItemCount(), 0);
            QVERIFY(!emptyDialog.SelectButton()->isEnabled());
            emptyDialog.findChild<QPushButton *>("AppBaseFSelectBtn")->click();
            if (emptyDialog.isVisible())
                emptyDialog.reject();
        });
        uid = 0x10005901;
        QCOMPARE(emptyDialog.Execute(uid), int(QDialog::Rejected));
        QCOMPARE(uid, 0x10005901u);

        TAppBaseF none(nullptr);
        QCOMPARE(none.Execute(uid), int(QDialog::Rejected));
    }
};

CORPUS_TEST_MAIN(TestFileContentsWindow)
#include "tst_filecontents.moc"
