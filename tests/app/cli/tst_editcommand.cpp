// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// quillbox --edit on real packages. Each operation's result is read back: its --pkg text changed
// in exactly the expected lines, the data of every file it did not touch byte-identical, the
// signatures dropped exactly where the window drops them (the component's and those of the
// packages holding it). The same change made through the sessions the window's dialogs call, as
// they call them, gives the same bytes. Failures name the operation and write nothing; wrong
// calls exit with 2.

#include "app/cli/editcommand.h"
#include "app/cli/editoperations.h"
#include "app/cli/packagecommands.h"
#include "app/contents/filecontents.h"
#include "app/contents/filecontentscopy.h"
#include "app/contents/filecontentse32.h"
#include "app/document/packagedocument.h"
#include "app/document/packageopen.h"
#include "app/package/dependencyedit.h"
#include "app/package/driveletter.h"
#include "app/package/embedcheck.h"
#include "app/package/fileentryedit.h"
#include "app/package/fileentryposition.h"
#include "app/package/identityedit.h"
#include "app/sign/signsession.h"
#include "base/checksum.h"
#include "base/tables.h"
#include "e32/e32image.h"
#include "sign/certstore.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "sis/controller.h"
#include "sis/filedescription.h"
#include "sis/sisfile.h"
#include "support/capturedrun.h"
#include "support/corpus.h"
#include "support/e32bytes.h"
#include "support/signfiles.h"
#include "support/sispackagebuilder.h"
#include "support/testbytes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <functional>

namespace {

// The corpus packages are named relative to the corpus folder and turned into full paths with
// CorpusPath. The expected lines, list positions and file counts further down are read off these
// exact packages, so pointing a name at another package means redoing the rows that use it.
const QString kFacebook = QStringLiteral("sis/Allstar12345__FacebookQt-Symbian/FacebookQt_signed.sis");
const QString kFourLanguages = QStringLiteral("sis/SymbiSoft__bergamot/accessorymonitor__sis__signed.sis");
const QString kSdlTest = QStringLiteral(
    "sis/JigokuMaster__symbian-sdl-libs/SDL-1.2.13__symbian__test__sos_test__sis__sdltest_gcce.sis");
const QString kIdeaList = QStringLiteral("sis/SymbiSoft__idealist/public__idealist.sis");
// A package of two components: 0 is the outer one and 1 the one embedded in it. The rows on
// component 1 use it to check that a change to an embedded package also costs its holder the
// signatures.
const QString kEmbedding
    = QStringLiteral("sis/SymbianSource__oss.FCL.sf.mw.appinstall/"
                     "appinstaller__AppinstUi__startuplistupdater__tsrc__mt_startuplistupdater__data__mmc__"
                     "teststartlistembedded_1.sisx");

const QString kThumbnails = QStringLiteral("sis/SymbianSource__oss.FCL.sf.mw.imghandling/"
                                           "imagehandlingutilities__thumbnailmanager__sis__thumbnailmanager__"
                                           "ThumbnailManager_0x102830AB_v10.10.6_SA_"
                                           "S60.50_Euro1.sis");

const QString kOlderFormat
    = QStringLiteral("other/DrJukka__Symbian_Codes/"
                     "YBrowser_____Install__old__Release__PushL__older__Y_Browser_050_0_1StEd.SIS");

// The header line the --pkg text gives for kFacebook. The identity rows and add-language expect it
// to go, and to come back with one field changed.
const QString kFacebookHeader = QStringLiteral("#{\"Facebook Qt\"}, (0xE0324339), 1, 95, 0, TYPE=SA");

// The same change made as the window makes it, on a document opened from the same file with the
// component selected; returns whether it changed the package.
using WindowChange = std::function<bool(TPackageDocument &document, TSISController &component)>;

// A file that cannot be opened reads as an empty array, just like an empty file. Callers for whom
// the difference matters check the exit status or the --pkg text first.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the command object inside the test process. The arguments are those that follow --edit: the
// input, -o with the output, then the operations in order. The result carries the exit status and
// what went to the error stream.
TCapturedRun edit(const QStringList &arguments)
{
    return CaptureRun([&](CommandIo &io) { return EditCommand().execute(arguments, io); });
}

// Gives just the standard output of the --pkg command; its status and messages are dropped. A
// package it cannot read therefore shows up as an empty text, which operations() checks for before
// it compares lines.
QString pkgText(const QString &path, int component)
{
    return CaptureRun([&](CommandIo &io) {
        return PkgCommand().execute({ path, QStringLiteral("--component"), QString::number(component) }, io);
    }).out;
}

// The lines of a that b lacks, counted: a line twice in a and once in b is once in the result.
QStringList linesMissing(const QString &a, const QString &b)
{
    // Both line endings are accepted, so a text with CR LF and one with LF alone compare by their
    // lines.
    static const QRegularExpression lineEnd(QStringLiteral("\r?\n"));
    QStringList left = a.split(lineEnd);
    // One occurrence is taken out for each line of b, which makes this a difference of multisets:
    // with a = x, x, y and b = x the result is x, y. What remains keeps the order of a, so the
    // expected lists in the rows must follow the order of the --pkg text.
    for (const QString &line : b.split(lineEnd))
        left.removeOne(line);
    // Blank lines, and the empty piece after the last line end, are dropped; a change in blank
    // lines alone goes unnoticed.
    left.removeAll(QString());
    return left;
}

// Every file of every component by its component and its target without the drive (lower case):
// the SHA-1 of the data extraction gives, empty for an entry without data.
QMultiMap<QString, QByteArray> fileData(const QString &path)
{
    // The package is opened on this file, so the file is declared first and is destroyed after the
    // package. Keep that order.
    QFile file;
    std::unique_ptr<TSISFile> package = OpenPackageReadOnly(path, file);
    QTemporaryDir scratch;
    QMultiMap<QString, QByteArray> files;
    const QList<TSISController *> components = PackageComponents(*package);
    for (int c = 0; c < components.size(); ++c)
        for (TSISFileDescription *entry : tree::ControllerEntries(*components[c])) {
            const QString target = entry->Target.Text;
            // The drive is cut off so that a file still pairs up with itself after --set-drive. In
            // component 0, "!:\sys\bin\X.exe" becomes "0|\sys\bin\x.exe", and the empty target of
            // a text file becomes "0|". The size test keeps at(1) from reading past a target
            // shorter than two characters.
            const QString key = QString::number(c) + u'|'
                + (target.size() > 1 && target.at(1) == u':' ? target.mid(2) : target).toLower();
            const QString out = scratch.filePath(QStringLiteral("f"));
            // All entries are extracted to one scratch name. The file of the entry before is
            // removed first, so it cannot be hashed in place of this one.
            QFile::remove(out);
            const bool written = package->Contents().ExtractEntry(*entry, out);
            // An entry without data gives an empty array, while an extracted file of zero length
            // gives the 20 bytes of a SHA-1, so the two stay apart. The map is a multimap because
            // several entries may share a key, as two targets that differ in nothing but the drive
            // do.
            files.insert(key,
                written ? QCryptographicHash::hash(readFile(out), QCryptographicHash::Sha1) : QByteArray());
        }
    return files;
}

// The position in the result is the component's index in PackageComponents, the same number that
// --component takes in these tests.
QList<int> signatureCounts(TSISFile &package)
{
    QList<int> counts;
    for (TSISController *component : PackageComponents(package))
        counts << component->Signatures.Count();
    return counts;
}

QList<int> signatureCounts(const QString &path)
{
    QFile file;
    // The temporary unique_ptr lives until the end of the full expression, so the package outlasts
    // the call that walks it, and the file declared above outlasts both.
    return signatureCounts(*OpenPackageReadOnly(path, file));
}

// What the window keeps after a change of the component: everything but the signatures of the
// component and of the packages that hold it (with recurse, those of its embedded ones too).
QList<int> signaturesAfterChange(const QString &path, int component, bool recurse)
{
    // Works out the expected counts from the untouched input. Two lists built in the same
    // component order are used together: a controller's index in components is its index in
    // counts.
    QFile file;
    std::unique_ptr<TSISFile> package = OpenPackageReadOnly(path, file);
    const QList<TSISController *> components = PackageComponents(*package);
    QList<int> counts = signatureCounts(*package);
    // Climbs from the changed component to the outermost package. For component 1 of kEmbedding
    // both counts become 0; for component 0 just the first does, and the embedded package keeps
    // its own signatures.
    for (TSISController *up = components[component]; up; up = up->ParentController())
        counts[components.indexOf(up)] = 0;
    // This is the --unsign case, where the packages embedded below the component lose their
    // signatures too. Setting a count to 0 twice does no harm.
    if (recurse)
        for (TSISController *below : tree::SubtreeControllers(*components[component]))
            counts[components.indexOf(below)] = 0;
    return counts;
}

// The main window on a change: the document is marked modified and the selected component's
// signatures go (TMainF::onModified).
QByteArray changedInWindow(
    const QString &input, int component, const WindowChange &change, const QString &out)
{
    // The document is built on the notifier, so the notifier is declared first and outlives it.
    // The steps then depend on each other: the file is opened before a component can be selected,
    // and the selection is made before SelectedComponent is asked for.
    TProjectNotify notify;
    TPackageDocument document(notify);
    document.SetTempFolder(QDir::tempPath() + u'/');
    document.Open(input);
    document.SelectComponent(component);
    TSISController &selected = *document.SelectedComponent();
    // A change that returns false leaves the document unmarked and its signatures in place, yet
    // the package is still saved below. The row "set-version it has" and the ROM stub test rely on
    // that.
    if (change(document, selected)) {
        notify.MarkModified();
        // False leaves the signatures of packages embedded in the component alone; the unsign rows
        // pass true to drop those as well.
        selected.InvalidateSignatures(false);
    }
    document.Save(out);
    return readFile(out);
}

// Returns the first entry whose target has this ending, in any letter case, so the ending must be
// specific enough to pick out one file. Without a match qFatal ends the whole test program, since
// a reference has to refer to something.
TSISFileDescription &entryNamed(TSISController &component, const QString &ending)
{
    for (TSISFileDescription *entry : tree::ControllerEntries(component))
        if (entry->Target.Text.endsWith(ending, Qt::CaseInsensitive))
            return *entry;
    qFatal("no entry ending in %s", qPrintable(ending));
}

// The file contents window on the entry, as the window opens it in edit mode and puts it back.
bool onE32Page(
    TPackageDocument &document, TSISFileDescription &entry, const std::function<bool(TE32Contents &)> &edit)
{
    // Three layers, each built on the one before: a copy of the entry's data made with the
    // temporary folder, the contents opened on its stream for editing, and the E32 page over them.
    // They are destroyed in reverse order, the page first.
    TFileContentsCopy copy(document.Package()->Contents(), entry, QDir::tempPath() + u'/');
    TFileContents file(copy.Stream(), &entry, true);
    TE32Contents page(file);
    // The copy is put back in the package just when the edit reports success; after a failed edit
    // the right side of && does not run and the package keeps its data.
    return edit(page) && copy.PutBack();
}

QString corpus(const QString &relative)
{
    return CorpusPath(relative);
}

} // namespace

// QTest::addColumn and QFETCH carry the function through Qt's meta-type system. The macro
// specialises a Qt template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(WindowChange)

class TestEditCommand : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // All tests of the class share this one folder, and files stay in it from row to row and from
    // test to test. That is why tests which write an output either remove a leftover of the same
    // name or put known content there first.
    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    // Qt Test calls initTestCase before the tests, and a slot ending in _data before the test it
    // is named after, which then runs once for each row.
    void initTestCase();
    void operations_data();
    void operations();
    void failures_data();
    void failures();
    void wrongCalls_data();
    void wrongCalls();
    void savesOverItsInput();
    void romStub();
    void stepsRunInOrder();
    void signsLast();
};

void TestEditCommand::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The names start-up reads from english.txt.
    SetLanguageNames({ { 1, "English" }, { 2, "French" }, { 9, "Finnish" } });
    // The first eight bytes, "notes fo", are 6E 6F 74 65 73 20 66 6F. The failure row that tries
    // to embed this file expects exactly these in the message, so the text cannot change without
    // that row.
    WriteBytes(path("notes.txt"), "notes for the device\n");
    WriteBytes(path("new.rsc"), Noise(300, 7));
    WriteBytes(path("game.n-gage"), "not read: the name refuses it");
    // A package's header that passes its checks, and no package after it.
    QByteArray header(16, '\0');
    // Three UIDs and the checksum computed from them, so the header agrees with itself.
    const quint32 uids[] = { 0x10201A7A, 0, 0xE0001234, UidChecksum(0x10201A7A, 0, 0xE0001234) };
    // The four 32-bit words go to offsets 0, 4, 8 and 12 and fill the 16 bytes. They are written
    // low byte first whatever the host's byte order: 0x10201A7A is stored as 7A 1A 20 10.
    for (int i = 0; i < 4; ++i)
        qToLittleEndian(uids[i], header.data() + 4 * i);
    WriteBytes(path("header.sis"), header);
    // A package made in memory with one executable at !:\sys\bin\old.exe whose data is an image of
    // the older kind. The two failure rows on "*.exe" need it to be a sound package, so that it is
    // the executable which gets refused.
    sisbuild::Controller older;
    sisbuild::File exe;
    exe.target = QStringLiteral("!:\\sys\\bin\\old.exe");
    older.block.files.push_back(exe);
    older.data.push_back({ OlderImage(400, 0x000FF0F1) });
    WriteBytes(path("older-exe.sis"), sisbuild::Package(older));
}

void TestEditCommand::operations_data()
{
    // Each row gives the command line operations, the effect expected in the --pkg text, the files
    // and the signatures, and last the same change made through the window's classes. operations()
    // checks all of them against one output file.
    QTest::addColumn<QString>("package");
    QTest::addColumn<int>("component");
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QStringList>("removed"); // lines of the --pkg text
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("touched"); // files whose data may change ("0|\sys\bin\x.exe")
    QTest::addColumn<bool>("changes"); // whether the window drops signatures
    QTest::addColumn<bool>("unsign");
    QTest::addColumn<WindowChange>("window");

    const auto row
        = [](const char *name, const QString &package, int component, const QStringList &operations,
              const QStringList &removed, const QStringList &added, const QStringList &touched, bool changes,
              const WindowChange &window, bool unsign = false) {
              // The values must follow the order of the addColumn calls, which is not the order of
              // the parameters: unsign goes in before window, though it comes last in the lambda
              // so that it can have a default.
              QTest::newRow(name) << package << component << operations << removed << added << touched
                                  << changes << unsign << window;
          };
    const QString notes = path("notes.txt");

    // identity: the summary's fields and the names, version and vendor dialogs
    row("set-uid", kFacebook, 0, { "--set-uid", "0xE0001111" }, { kFacebookHeader },
        { "#{\"Facebook Qt\"}, (0xE0001111), 1, 95, 0, TYPE=SA" }, {}, true,
        [](TPackageDocument &, TSISController &c) { return SetPackageUid(c.Info, 0xE0001111); });
    // The version parts are passed as text, the way they are typed in the dialog.
    row("set-version", kFacebook, 0, { "--set-version", "2.1.3" }, { kFacebookHeader },
        { "#{\"Facebook Qt\"}, (0xE0324339), 2, 1, 3, TYPE=SA" }, {}, true,
        [](TPackageDocument &, TSISController &c) { return TakeVersion(c.Info.Version, "2", "1", "3"); });
    // The version is the one the package already has, so no line changes and the signatures must
    // survive. The window side returns false for the same reason, and both sides must still write
    // equal files.
    row("set-version it has", kFacebook, 0, { "--set-version", "1.95.0" }, {}, {}, {}, false,
        [](TPackageDocument &, TSISController &) { return false; });
    row("set-name", kFacebook, 0, { "--set-name", "EN=Face" }, { kFacebookHeader },
        { "#{\"Face\"}, (0xE0324339), 1, 95, 0, TYPE=SA" }, {}, true,
        [](TPackageDocument &, TSISController &c) {
            // Row 0 of the names, language 1 (English). The package supports one language, so this
            // is its whole list of names.
            ApplyNameEntry(c, TPropsMode::Names, true, 0, 1, "Face");
            return true;
        });
    row("set-name of all", kFourLanguages, 0, { "--set-name", "all=Hello" },
        { "#{\"HelloWorldBasic\", \"HelloWorldBasic\", \"HelloWorldBasic\", \"HelloWorldBasic\"}, "
          "(0xA000017F), "
          "1, 0, 0, TYPE=SA" },
        { "#{\"Hello\", \"Hello\", \"Hello\", \"Hello\"}, (0xA000017F), 1, 0, 0, TYPE=SA" }, {}, true,
        [](TPackageDocument &, TSISController &c) {
            // The command's "all" stands for one edit per row in the dialog. The language number
            // is read from the component for each row, so each name keeps the language it had.
            for (int row = 0; row < 4; ++row)
                ApplyNameEntry(c, TPropsMode::Names, true, row, c.SupportedLanguages.Languages(row), "Hello");
            return true;
        });
    // This changes the vendor name that has no language, the line starting with a colon. The names
    // per language in the %{...} line stay as they are; the next row changes one of those.
    row("set-vendor", kFacebook, 0, { "--set-vendor", "Someone" }, { ":\"Allstar Software\"" },
        { ":\"Someone\"" }, {}, true,
        [](TPackageDocument &, TSISController &c) { return SetVendorUniqueName(c, "Someone"); });
    row("set-vendor-name", kFourLanguages, 0, { "--set-vendor-name", "FI=Myyjä" },
        { "%{\"Vendor-EN\", \"Vendor-FI\", \"Vendor-ZH\", \"Vendor-JA\"}" },
        { "%{\"Vendor-EN\", \"Myyjä\", \"Vendor-ZH\", \"Vendor-JA\"}" }, {}, true,
        [](TPackageDocument &, TSISController &c) {
            // The languages are EN, FI, ZH, JA, so Finnish is row 1, counted from 0, and its
            // language number is 9.
            ApplyNameEntry(c, TPropsMode::Vendors, true, 1, 9, "Myyjä");
            return true;
        });
    // The window takes the type as a position counted from 0 in the order in which the command
    // lists them (SA, SP, PU, SA,RU, PA, PP): 2 gives PU here and 3 gives SA,RU in the next row.
    row("set-type", kFacebook, 0, { "--set-type", "pu" }, { kFacebookHeader },
        { "#{\"Facebook Qt\"}, (0xE0324339), 1, 95, 0, TYPE=PU" }, {}, true,
        [](TPackageDocument &, TSISController &c) { return SetInstallTypeIndex(c.Info, 2); });
    row("set-type of a ROM upgrade", kFacebook, 0, { "--set-type", "SA,RU" }, { kFacebookHeader },
        { "#{\"Facebook Qt\"}, (0xE0324339), 1, 95, 0, TYPE=SA, RU" }, {}, true,
        [](TPackageDocument &, TSISController &c) { return SetInstallTypeIndex(c.Info, 3); });
    // A package holds one text per language wherever it has names, so a new language lengthens the
    // lists of the header, the devices, the dependencies and the vendor alike. The new entry of
    // each repeats the English text. The lines stand in the order of the --pkg text, which the
    // comparison needs.
    row("add-language", kFacebook, 0, { "--add-language", "FR" },
        { "&EN", kFacebookHeader, "[0x20022E6D], 0, 0, 0, {\"S60ProductID\"}",
            "[0x20032DE7], 0, 0, 0, {\"S60ProductID\"}", "(0x200267C2), 4, 8, 1, {\"QtWebKit\"}",
            "(0x2001E61C), 4, 7, 4, {\"Qt\"}", "(0x2002AC89), 1, 2, 0, {\"QtMobility\"}",
            "(0x200346DE), 1, 0, 0, {\"Qt Quick components for Symbian\"}", "%{\"Allstar Software\"}" },
        { "&EN, FR", "#{\"Facebook Qt\", \"Facebook Qt\"}, (0xE0324339), 1, 95, 0, TYPE=SA",
            "[0x20022E6D], 0, 0, 0, {\"S60ProductID\", \"S60ProductID\"}",
            "[0x20032DE7], 0, 0, 0, {\"S60ProductID\", \"S60ProductID\"}",
            "(0x200267C2), 4, 8, 1, {\"QtWebKit\", \"QtWebKit\"}", "(0x2001E61C), 4, 7, 4, {\"Qt\", \"Qt\"}",
            "(0x2002AC89), 1, 2, 0, {\"QtMobility\", \"QtMobility\"}",
            "(0x200346DE), 1, 0, 0, {\"Qt Quick components for Symbian\", \"Qt Quick components for "
            "Symbian\"}",
            "%{\"Allstar Software\", \"Allstar Software\"}" },
        {}, true, [](TPackageDocument &, TSISController &c) {
            // The names dialog's "Add name" with a language of its own, the name left as it shows.
            ApplyNameEntry(c, TPropsMode::Names, false, 0, 2, c.PackageName());
            return true;
        });
    // The reverse of adding one: the third text goes from each list that has one text per
    // language, also from lists such as the S60ProductID one where the four texts are equal.
    row("remove-language", kFourLanguages, 0, { "--remove-language", "ZH" },
        { "&EN, FI, ZH, JA",
            "#{\"HelloWorldBasic\", \"HelloWorldBasic\", \"HelloWorldBasic\", \"HelloWorldBasic\"}, "
            "(0xA000017F), 1, "
            "0, 0, TYPE=SA",
            "[0x101F7961], 0, 0, 0, {\"S60ProductID\", \"S60ProductID\", \"S60ProductID\", \"S60ProductID\"}",
            "%{\"Vendor-EN\", \"Vendor-FI\", \"Vendor-ZH\", \"Vendor-JA\"}" },
        { "&EN, FI, JA",
            "#{\"HelloWorldBasic\", \"HelloWorldBasic\", \"HelloWorldBasic\"}, (0xA000017F), 1, 0, 0, "
            "TYPE=SA",
            "[0x101F7961], 0, 0, 0, {\"S60ProductID\", \"S60ProductID\", \"S60ProductID\"}",
            "%{\"Vendor-EN\", \"Vendor-FI\", \"Vendor-JA\"}" },
        {}, true, [](TPackageDocument &, TSISController &c) {
            // ZH is row 2 in EN, FI, ZH, JA, counted from 0.
            DeleteLanguageRow(c, 2);
            return true;
        });

    // targets: the devices and dependencies dialogs
    row("add-device", kFacebook, 0, { "--add-device", "0x1028315F" }, {},
        { "[0x1028315F], 0, 0, 0, {\"S60 5th Edition devices\"}" }, {}, true,
        [](TPackageDocument &, TSISController &c) {
            // The device picked in the dialog's box: its name is the table's.
            AddTargetDevice(c, 0x1028315F, DeviceName(0x1028315F));
            return true;
        });
    // A range and a name typed by hand have no counterpart in the window, so the row passes an
    // empty function. operations() then stops after checking the command's own result.
    row("add-device with a range", kFacebook, 0, { "--add-device", "0x10283160:1.0.0~2.0.0:Phone" }, {},
        { "[0x10283160], 1, 0, 0 ~ 2, 0, 0, {\"Phone\"}" }, {}, true, nullptr);
    row("remove-device", kFacebook, 0, { "--remove-device", "0x20032DE7" },
        { "[0x20032DE7], 0, 0, 0, {\"S60ProductID\"}" }, {}, {}, true,
        [](TPackageDocument &, TSISController &c) {
            // Position 1 is 0x20032DE7; 0x20022E6D comes before it at 0.
            DeleteTargetDevice(c, 1);
            return true;
        });
    row("add-dependency", kFacebook, 0, { "--add-dependency", "0xA0001234:1.0.0~2.5.0:Lib" }, {},
        { "(0xA0001234), 1, 0, 0 ~ 2, 5, 0, {\"Lib\"}" }, {}, true,
        [](TPackageDocument &, TSISController &c) {
            // AddDependency returns the position of the new dependency, which is then filled in as
            // the dialog does it: its values are read out, changed and taken back as a whole.
            // IncludeTo has to be set for the upper version 2.5.0 to be part of the range.
            TSISDependency &dependency = c.Prerequisites.Dependencies.Item(AddDependency(c, "Lib"));
            TDependencyValues values = DependencyValues(dependency);
            values.Uid = 0xA0001234;
            values.From = { 1, 0, 0 };
            values.IncludeTo = true;
            values.To = { 2, 5, 0 };
            TakeDependencyValues(dependency, values);
            return true;
        });
    row("remove-dependency", kFacebook, 0, { "--remove-dependency", "0x2001E61C" },
        { "(0x2001E61C), 4, 7, 4, {\"Qt\"}" }, {}, {}, true, [](TPackageDocument &, TSISController &c) {
            // Position 1 is Qt, 0x2001E61C; QtWebKit comes before it at 0.
            DeleteDependency(c, 1);
            return true;
        });

    // files: the file entry dialog, the file list's commands, the embed command
    const auto addFile = [notes](quint32 operation, quint32 options, const QString &target) {
        // The functions run after operations_data has returned, so notes and the parameters are
        // captured by value. A reference to them would dangle by then.
        return [=](TPackageDocument &document, TSISController &c) {
            TSISFileDescription entry;
            // Finds out from the target where the dialog would put the new entry: the block it
            // belongs to and the index in that block. The command has to choose the same place, or
            // the files would not be equal byte for byte.
            const TPositionTree tree(c.InstallBlock, entry, target);
            TFileEntryValues values;
            values.Source = notes;
            values.Operation = operation;
            values.Options = options;
            values.Target = target;
            // Values the dialog would refuse end the change here, before anything is added to the
            // package, and the comparison with the command's output then fails.
            if (TakeFileEntryValues(entry, values, true).Result == TEntryResult::Invalid)
                return false;
            AddEditedEntry(document.Package()->Contents(), c.InstallBlock, entry, notes, &tree.EntryBlock(),
                tree.EntryIndex());
            return true;
        };
    };
    row("add-file", kFacebook, 0, { "--add-file", notes, "!:\\data\\notes.txt" }, {},
        { "\"data/notes.txt\"-\"!:\\data\\notes.txt\"" }, { "0|\\data\\notes.txt" }, true,
        addFile(FileOperation::Install, 0, "!:\\data\\notes.txt"));
    // The row pairs --run RB with the operation Run and the options 0x6; in the --pkg text the
    // entry is then marked FR, RB.
    row("add-file run both", kFacebook, 0, { "--add-file", notes, "!:\\sys\\bin\\helper.exe", "--run", "RB" },
        {}, { "\"sys/bin/helper.exe\"-\"!:\\sys\\bin\\helper.exe\", FR, RB" }, { "0|\\sys\\bin\\helper.exe" },
        true, addFile(FileOperation::Run, 0x6, "!:\\sys\\bin\\helper.exe"));
    // A text file shown during installation has no target, so its key is a bare "0|" and the --pkg
    // text makes up a source name for it.
    row("add-file as text", kFacebook, 0, { "--add-file", notes, "", "--text" }, {},
        { "\"Text(0-4).txt\"-\"\", FT" }, { "0|" }, true, addFile(FileOperation::Text, 0, ""));
    // No line of the --pkg text changes, as the entry keeps its target and options; what differs
    // is the data of this one file. The pattern is in lower case while the target is not, so the
    // row also covers matching without regard to case, and FacebookTouchQt_reg.rsc must not match.
    row("replace-file", kFacebook, 0, { "--replace-file", "*\\facebooktouchqt.rsc", path("new.rsc") }, {}, {},
        { "0|\\resource\\apps\\facebooktouchqt.rsc" }, true,
        [this](TPackageDocument &document, TSISController &c) {
            TSISFileDescription &entry = entryNamed(c, "FacebookTouchQt.rsc");
            TFileEntryValues values = EntryValues(entry);
            values.Source = path("new.rsc");
            // The values are taken before the data is replaced, and the data is replaced just when
            // the new source counts as a change of the entry.
            if (TakeFileEntryValues(entry, values, true).Result != TEntryResult::Changed)
                return false;
            ReplaceEntryContents(document.Package()->Contents(), entry, values.Source);
            return true;
        });
    // The pattern has forward slashes, no drive and capitals, and still has to find
    // !:\resource\apps\FacebookTouchQt.mif.
    row("remove-file", kFacebook, 0, { "--remove-file", "resource/apps/*.MIF" },
        { "\"resource/apps/FacebookTouchQt.mif\"-\"!:\\resource\\apps\\FacebookTouchQt.mif\"" }, {}, {}, true,
        [](TPackageDocument &document, TSISController &c) {
            return document.Package()->Contents().DeleteFileEntry(entryNamed(c, ".mif"));
        });
    // The source names in the --pkg text carry the drive as a prefix, "e_", while drive ! has
    // none, so both halves of each line change. The data of the files must not: the keys leave the
    // drive out, and touched is empty.
    row("set-drive", kFacebook, 0, { "--set-drive", "e" },
        { "\"sys/bin/FacebookTouchQt.exe\"-\"!:\\sys\\bin\\FacebookTouchQt.exe\"",
            "\"resource/apps/FacebookTouchQt.rsc\"-\"!:\\resource\\apps\\FacebookTouchQt.rsc\"",
            "\"resource/apps/FacebookTouchQt.mif\"-\"!:\\resource\\apps\\FacebookTouchQt.mif\"",
            "\"private/10003a3f/import/apps/FacebookTouchQt_reg.rsc\"-\"!:\\private\\10003a3f\\import\\apps\\"
            "FacebookTouchQt_reg.rsc\"" },
        { "\"e_sys/bin/FacebookTouchQt.exe\"-\"e:\\sys\\bin\\FacebookTouchQt.exe\"",
            "\"e_resource/apps/FacebookTouchQt.rsc\"-\"e:\\resource\\apps\\FacebookTouchQt.rsc\"",
            "\"e_resource/apps/FacebookTouchQt.mif\"-\"e:\\resource\\apps\\FacebookTouchQt.mif\"",
            "\"e_private/10003a3f/import/apps/"
            "FacebookTouchQt_reg.rsc\"-\"e:\\private\\10003a3f\\import\\apps\\"
            "FacebookTouchQt_reg.rsc\"" },
        {}, true, [](TPackageDocument &, TSISController &c) {
            // Select all, "Change drive letter to" e:.
            return ChangeDriveLetter(tree::ControllerEntries(c), u'e');
        });
    // With FROM=TO just the files on the drive named first move. The letters are given as c and E,
    // the package has C:, and the targets written have a small e.
    row("set-drive from a drive", kIdeaList, 0, { "--set-drive", "c=E" },
        { "\"C_resource/apps/IdeaList_0xec98eb1f.rsc\"-\"C:\\resource\\apps\\IdeaList_0xec98eb1f.rsc\"",
            "\"C_private/10003a3f/import/apps/"
            "IdeaList_0xec98eb1f_reg.rsc\"-\"C:\\private\\10003a3f\\import\\apps\\"
            "IdeaList_0xec98eb1f_reg.rsc\"",
            "\"C_resource/apps/"
            "IdeaList_0xec98eb1f_loc.r01\"-\"C:\\resource\\apps\\IdeaList_0xec98eb1f_loc.r01\"",
            "\"C_resource/apps/"
            "IdeaList_0xec98eb1f_aif.mif\"-\"C:\\resource\\apps\\IdeaList_0xec98eb1f_aif.mif\"",
            "\"C_private/ec98eb1f/default.py\"-\"C:\\private\\ec98eb1f\\default.py\"",
            "\"C_sys/bin/IdeaList_0xec98eb1f.exe\"-\"C:\\sys\\bin\\IdeaList_0xec98eb1f.exe\"" },
        { "\"e_resource/apps/IdeaList_0xec98eb1f.rsc\"-\"e:\\resource\\apps\\IdeaList_0xec98eb1f.rsc\"",
            "\"e_private/10003a3f/import/apps/"
            "IdeaList_0xec98eb1f_reg.rsc\"-\"e:\\private\\10003a3f\\import\\apps\\"
            "IdeaList_0xec98eb1f_reg.rsc\"",
            "\"e_resource/apps/"
            "IdeaList_0xec98eb1f_loc.r01\"-\"e:\\resource\\apps\\IdeaList_0xec98eb1f_loc.r01\"",
            "\"e_resource/apps/"
            "IdeaList_0xec98eb1f_aif.mif\"-\"e:\\resource\\apps\\IdeaList_0xec98eb1f_aif.mif\"",
            "\"e_private/ec98eb1f/default.py\"-\"e:\\private\\ec98eb1f\\default.py\"",
            "\"e_sys/bin/IdeaList_0xec98eb1f.exe\"-\"e:\\sys\\bin\\IdeaList_0xec98eb1f.exe\"" },
        {}, true, [](TPackageDocument &, TSISController &c) {
            // The selection in the file list that matches the command's FROM: the entries whose
            // target is on C:.
            QList<TSISFileDescription *> onC;
            for (TSISFileDescription *entry : tree::ControllerEntries(c))
                if (entry->Target.Text.startsWith("C:"))
                    onC << entry;
            return ChangeDriveLetter(onC, u'e');
        });
    // The --pkg text is that of component 1, whose source names begin with a folder for the
    // embedded package. Going back to drive ! removes the "c_" prefix. Both components must be
    // unsigned afterwards, since 0 holds 1.
    row("set-drive of an embedded component", kEmbedding, 1, { "--component", "1", "--set-drive", "c=!" },
        { "\"TestStartListEmbedded(2)/c_sys/bin/teststartlistembedded.exe\"-\"c:\\sys\\bin\\"
          "teststartlistembedded.exe\"" },
        { "\"TestStartListEmbedded(2)/sys/bin/teststartlistembedded.exe\"-\"!:\\sys\\bin\\"
          "teststartlistembedded.exe\"" },
        {}, true, [](TPackageDocument &, TSISController &c) {
            return ChangeDriveLetter(tree::ControllerEntries(c), u'!');
        });
    const auto embed = [](bool condition) {
        // The condition is captured by value because the function is called long after embed() has
        // returned. kSdlTest is a constant of the namespace and needs no capture.
        return [condition](TPackageDocument &document, TSISController &c) {
            // The embedded package dialog confirmed as it opens: the package first in the component,
            // the condition box as asked.
            const QString file = CorpusPath(kSdlTest);
            // Points at the component's own block, or at the block of the new IF NOT
            // (PACKAGE(...)) condition when the box is ticked. The package is then embedded at
            // index 0 of whichever it is.
            TSISInstallBlock *block = &c.InstallBlock;
            if (condition)
                block = &AddNotInstalledCondition(*block, 0xE000A7A0);
            EmbedPackageFile(document.Package()->Contents(), *block, 0, file);
            c.InvalidateSignatures(false);
            // The package has one more component now, so the document is told after the embedding
            // and before the caller goes on to save it.
            document.ComponentsChanged();
            return true;
        };
    };
    row("embed", kFacebook, 0, { "--embed", corpus(kSdlTest) }, {}, { "@\"sdltest.sis\", (0xE000A7A0)" }, {},
        true, embed(false));
    row("embed if not installed", kFacebook, 0, { "--embed", corpus(kSdlTest), "--if-not-installed" }, {},
        { "IF NOT (PACKAGE(0xE000A7A0))", "   @\"sdltest.sis\", (0xE000A7A0)", "ENDIF" }, {}, true,
        embed(true));

    // inside files: the E32 page of the file contents window
    row("set-capabilities", kFacebook, 0,
        { "--set-capabilities", "!:\\sys\\bin\\FacebookTouchQt.exe", "NetworkServices,ReadUserData" }, {}, {},
        { "0|\\sys\\bin\\facebooktouchqt.exe" }, true, [](TPackageDocument &document, TSISController &c) {
            // Bits 13 and 15 are NetworkServices and ReadUserData, together 0xA000, the set the
            // command is given by name.
            return onE32Page(document, entryNamed(c, "FacebookTouchQt.exe"),
                [](TE32Contents &page) { return page.SetCapabilities((1u << 13) | (1u << 15)); });
        });
    // A process owns the private folder named after its secure ID, so a new ID moves the target of
    // ball.bmp as well. Its key in fileData changes with the folder; a key the input does not have
    // is passed over in operations(), and the two --pkg lines cover the move.
    row("set-uid3", kSdlTest, 0, { "--set-uid3", "sys/bin/sdltest.exe", "0xE000A7A1" },
        { "\"c_private/E000A7A0/ball.bmp\"-\"c:\\private\\E000A7A0\\ball.bmp\"" },
        { "\"c_private/E000A7A1/ball.bmp\"-\"c:\\private\\E000A7A1\\ball.bmp\"" },
        { "0|\\sys\\bin\\sdltest.exe" }, true, [](TPackageDocument &document, TSISController &c) {
            // "Change" beside UID3, then Yes to setting the SID and Yes to the private folder.
            return onE32Page(document, entryNamed(c, "sdltest.exe"), [](TE32Contents &page) {
                // The UID3 is set first and the secure ID after it, in the order of the window's
                // questions; true is the Yes to renaming the private folder.
                page.SetUID3(0xE000A7A1);
                page.SetSecureID(0xE000A7A1, true);
                return true;
            });
        });

    // signatures: Delete signatures
    row(
        "unsign", kEmbedding, 0, { "--unsign" }, {}, {}, {}, true,
        [](TPackageDocument &document, TSISController &) {
            // The outermost controller with true: the signatures of all packages embedded in it go
            // too. The row sets unsign, so the expected counts are worked out with recurse.
            document.Package()->Contents().Controller().InvalidateSignatures(true);
            return true;
        },
        true);
    row(
        "unsign an embedded component", kEmbedding, 1, { "--component", "1", "--unsign" }, {}, {}, {}, true,
        [](TPackageDocument &, TSISController &c) {
            // This clears the component and what is embedded below it. The signatures of the
            // package that holds it go in changedInWindow, which runs its own invalidation after
            // the change.
            c.InvalidateSignatures(true);
            return true;
        },
        true);
    // The header that changes is the embedded package's, yet the outer package must lose its
    // signature as well, because what it signed is no longer the same.
    row("set-version of an embedded component", kEmbedding, 1,
        { "--component", "1", "--set-version", "2.0.0" },
        { "#{\"TestStartListEmbedded\"}, (0xEC35FEAB), 1, 0, 0, TYPE=SA" },
        { "#{\"TestStartListEmbedded\"}, (0xEC35FEAB), 2, 0, 0, TYPE=SA" }, {}, true,
        [](TPackageDocument &, TSISController &c) { return TakeVersion(c.Info.Version, "2", "0", "0"); });
}

void TestEditCommand::operations()
{
    REQUIRE_CORPUS();
    QFETCH(QString, package);
    QFETCH(int, component);
    QFETCH(QStringList, operations);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, added);
    QFETCH(QStringList, touched);
    QFETCH(bool, changes);
    QFETCH(bool, unsign);
    QFETCH(WindowChange, window);
    const QString input = CorpusPath(package);
    const QByteArray before = readFile(input);
    const QString out = path(QStringLiteral("edited.sis"));
    // The output of the row before has the same name; without removing it, a run that wrote
    // nothing could pass with old data.
    QFile::remove(out);

    const TCapturedRun run = edit(QStringList { input, "-o", out } + operations);
    // The messages are compared before the status so that a failing row shows the reason. This
    // also means that no row here may give a warning.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    // With a separate output the input must stay byte for byte as it was.
    QCOMPARE(readFile(input), before);

    const QString was = pkgText(input, component);
    const QString is = pkgText(out, component);
    // An empty text would mean that the output could not be read back.
    QVERIFY(!is.isEmpty());
    // The texts are compared both ways, once for lines that went and once for lines that came. A
    // changed line counts in both, an untouched one in neither.
    QCOMPARE(linesMissing(was, is), removed);
    QCOMPARE(linesMissing(is, was), added);

    const QMultiMap<QString, QByteArray> filesBefore = fileData(input);
    const QMultiMap<QString, QByteArray> filesAfter = fileData(out);
    // Runs over the files of the output and passes over those the row names as touched and those
    // the input does not have. A file that disappeared is not seen here; its line in the --pkg
    // text shows it.
    for (const QString &key : filesAfter.uniqueKeys())
        if (!touched.contains(key) && filesBefore.contains(key))
            QVERIFY2(filesAfter.values(key) == filesBefore.values(key), qPrintable(key));
    // A touched file has to differ. For an added file the input has no such key, value() gives an
    // empty array, and any SHA-1 differs from that.
    for (const QString &key : touched)
        QVERIFY2(filesAfter.value(key) != filesBefore.value(key), qPrintable(key));

    // Signatures are expected to go just when the row says the package changes; otherwise the
    // counts of the input must come out unchanged.
    QList<int> signatures
        = changes ? signaturesAfterChange(input, component, unsign) : signatureCounts(input);
    // An embedded package comes with its own signatures (the test's has none).
    if (operations.contains("--embed"))
        signatures << 0;
    QCOMPARE(signatureCounts(out), signatures);

    if (!window)
        return; // the window has no control for it
    const QString inWindow = path(QStringLiteral("window.sis"));
    QFile::remove(inWindow);
    // The strictest check: the whole file, so the order of entries, the compression and the
    // lengths have to agree too, not just what the --pkg text shows.
    QVERIFY(changedInWindow(input, component, window, inWindow) == readFile(out));
}

void TestEditCommand::failures_data()
{
    // The message is what follows the program name and the input path. Failures of a step begin
    // with the step as it was typed, its values in single quotes. The text is compared letter for
    // letter.
    QTest::addColumn<QString>("package");
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QString>("message");

    QTest::newRow("no such target") << kFacebook << QStringList { "--remove-file", "!:\\sys\\bin\\x.exe" }
                                    << "--remove-file '!:\\sys\\bin\\x.exe': no such target";
    // The first step succeeds on the package in memory and the second fails. The output must still
    // hold what was there before, so a run is written as a whole or not at all.
    QTest::newRow("the second step fails")
        << kFacebook << QStringList { "--set-version", "2.0.0", "--replace-file", "*.dat", path("new.rsc") }
        << QString("--replace-file '*.dat' '%1': no such target").arg(path("new.rsc"));
    QTest::newRow("a name of a language not supported")
        << kFacebook << QStringList { "--set-name", "FR=Jeu" }
        << "--set-name 'FR=Jeu': the component does not support French (FR) (--add-language adds it)";
    QTest::newRow("the last language") << kFacebook << QStringList { "--remove-language", "EN" }
                                       << "--remove-language 'EN': The package must have at least one name";
    QTest::newRow("a language supported already")
        << kFourLanguages << QStringList { "--add-language", "FI" }
        << "--add-language 'FI': the component supports Finnish (FI) already";
    QTest::newRow("UID 0") << kFacebook << QStringList { "--set-uid", "0" }
                           << "--set-uid '0': UID value is wrong";
    QTest::newRow("a device targeted already")
        << kFacebook << QStringList { "--add-device", "0x20022E6D" }
        << "--add-device '0x20022E6D': the component targets 0x20022E6D already (--remove-device it first to "
           "change it)";
    QTest::newRow("no such device") << kFacebook << QStringList { "--remove-device", "0x101F7961" }
                                    << "--remove-device '0x101F7961': no such target device";
    QTest::newRow("no such dependency") << kFacebook << QStringList { "--remove-dependency", "0x12345678" }
                                        << "--remove-dependency '0x12345678': no such dependency";
    QTest::newRow("a source that is not there")
        << kFacebook << QStringList { "--add-file", path("absent.txt"), "!:\\data\\a.txt" }
        << QString("--add-file '%1' '!:\\data\\a.txt': Sourse file does not exists").arg(path("absent.txt"));
    QTest::newRow("a target without a drive")
        << kFacebook << QStringList { "--add-file", path("notes.txt"), "data\\a.txt" }
        << QString("--add-file '%1' 'data\\a.txt': Drive path of the target is invalid")
               .arg(path("notes.txt"));
    QTest::newRow("an install file without a target")
        << kFacebook << QStringList { "--add-file", path("notes.txt"), "" }
        << QString("--add-file '%1' '': You must specify a target").arg(path("notes.txt"));
    // The step matches files by their target, and what is inside them is looked at afterwards. The
    // message therefore names the matched file as well as the step.
    QTest::newRow("not an executable") << kFacebook << QStringList { "--set-capabilities", "*.rsc", "TCB" }
                                       << "--set-capabilities '*.rsc' 'TCB': "
                                          "!:\\resource\\apps\\FacebookTouchQt.rsc: Invalid E32 Image header";
    // Its header keeps other fields where a Symbian 9 one has the secure ID and capabilities.
    QTest::newRow("capabilities of an executable made before Symbian 9")
        << path("older-exe.sis") << QStringList { "--set-capabilities", "*.exe", "TCB" }
        << "--set-capabilities '*.exe' 'TCB': !:\\sys\\bin\\old.exe is an executable made before Symbian OS "
           "9; "
           "it has no secure ID or capabilities to set";
    QTest::newRow("UID3 of an executable made before Symbian 9")
        << path("older-exe.sis") << QStringList { "--set-uid3", "*.exe", "0xE0000001" }
        << "--set-uid3 '*.exe' '0xE0000001': !:\\sys\\bin\\old.exe is an executable made before Symbian OS "
           "9; it has no secure ID or capabilities to set";
    // The four files are the executable, the two .rsc files and the .mif, the same four that the
    // set-drive row lists.
    QTest::newRow("one UID3 for several files")
        << kFacebook << QStringList { "--set-uid3", "*", "0xE0000001" }
        << "--set-uid3 '*' '0xE0000001': 4 files match; a UID3 belongs to one executable";
    QTest::newRow("a package to embed that is not there")
        << kFacebook << QStringList { "--embed", path("absent.sis") }
        << QString("--embed '%1': Package not found").arg(path("absent.sis"));
    QTest::newRow("a package to embed that is none")
        << kFacebook << QStringList { "--embed", path("notes.txt") }
        << QString("--embed '%1': not a SIS package: the file starts with 6E 6F 74 65 73 20 66 6F (text)")
               .arg(path("notes.txt"));
    QTest::newRow("a package of the older format to embed")
        << kFacebook << QStringList { "--embed", corpus(kOlderFormat), "--if-not-installed" }
        << QString("--embed '%1': The package is of the older SIS format (EPOC to Symbian OS 8.1), which a "
                   "Symbian 9 package cannot embed")
               .arg(corpus(kOlderFormat));
    // The 16 bytes pass as a package header, so the refusal has to come from reading on, with
    // another message than for a file that is no package.
    QTest::newRow("a package header with nothing after it")
        << kFacebook << QStringList { "--embed", path("header.sis") }
        << QString("--embed '%1': SIS package is not supported").arg(path("header.sis"));
    // The UID is set by a step before --stub, so the check must look at the package as changed so
    // far. 0x80000000 is the lowest value it refuses.
    QTest::newRow("a stub of a UID a stub cannot have")
        << kSdlTest << QStringList { "--set-uid", "0x80000000", "--stub" }
        << "--stub: A ROM stub must have a package UID below 0x80000000";
    // Its second package would be lost in writing the first back.
    QTest::newRow("an N-Gage game") << path("game.n-gage") << QStringList { "--unsign" }
                                    << "N-Gage game files can be viewed and extracted, not edited; edit the "
                                       "game package instead";
    // Components are counted from 0, so 2 is the first number outside a package that has two.
    QTest::newRow("a component the package lacks")
        << kEmbedding << QStringList { "--component", "2", "--unsign" } << "the package has 2 components";
}

void TestEditCommand::failures()
{
    REQUIRE_CORPUS();
    QFETCH(QString, package);
    QFETCH(QStringList, operations);
    QFETCH(QString, message);
    // Rows on packages written by initTestCase carry a full path; the others are relative to the
    // corpus.
    const QString input = QDir::isAbsolutePath(package) ? package : CorpusPath(package);
    const QString out = path(QStringLiteral("kept.sis"));
    // The output is given known content beforehand, so the last check proves that a failed run
    // neither replaced the file nor cut it short.
    WriteBytes(out, "what was there");
    const TCapturedRun run = edit(QStringList { input, "-o", out } + operations);
    QCOMPARE(run.status, 1);
    // The whole error text is compared, so a failure gives one line and nothing else. Both texts
    // go into a single arg call, which keeps a percent sign in the path from being taken for a
    // placeholder.
    QCOMPARE(run.err, QString("quillbox: %1: %2\n").arg(input, message));
    QCOMPARE(readFile(out), QByteArray("what was there"));
}

void TestEditCommand::wrongCalls_data()
{
    // These calls must be refused from the arguments alone. The input in.sis is not created by
    // this class, so an attempt to open it first would give another message.
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QString>("message");

    QTest::newRow("no operation") << QStringList {}
                                  << "no operation given (quillbox --edit --help lists them)";
    QTest::newRow("a run kind alone")
        << QStringList { "--run", "RI" } << "--run must follow the --add-file it belongs to";
    // The --run belongs to the --add-file directly before it; one step in between breaks the link.
    QTest::newRow("a run kind after another operation") << QStringList { "--add-file", "a", "!:\\a",
        "--unsign", "--run", "RI" } << "--run must follow the --add-file it belongs to";
    QTest::newRow("shown and run") << QStringList { "--add-file", "a", "!:\\a", "--run", "RI",
        "--text" } << "a file added with --add-file is run (--run) or shown (--text), not both";
    QTest::newRow("a condition twice") << QStringList { "--embed", "a.sis", "--if-not-installed",
        "--if-not-installed" } << "--if-not-installed given twice for one --embed";
    QTest::newRow("an unknown run kind") << QStringList { "--add-file", "a", "!:\\a", "--run", "RW" }
                                         << "--run needs RI (at installation), RR (at removal) or RB (both)";
    QTest::newRow("a version of two numbers")
        << QStringList { "--set-version", "1.2" } << "--set-version needs MAJOR.MINOR.BUILD, three numbers";
    QTest::newRow("an unknown install type") << QStringList { "--set-type",
        "XX" } << "--set-type needs an install type: SA, SP, PU, SA,RU, PA or PP";
    QTest::newRow("an unknown language")
        << QStringList { "--set-name", "XX=Name" }
        << "LANG=TEXT needs a PKG language code (EN, FR, ...), a language number "
           "or all: 'XX=Name'";
    // 0x80000000 is one above the highest UID accepted for a device, 0x7FFFFFFF.
    QTest::newRow("a device UID a platform cannot have") << QStringList {
        "--add-device", "0x80000000"
    } << "--add-device needs UID[:FROM~TO[:NAME]], a UID from 1 to 0x7FFFFFFF and versions MAJOR.MINOR.BUILD";
    QTest::newRow("a dependency without its range")
        << QStringList { "--add-dependency", "0xA0001234" }
        << "--add-dependency needs UID:FROM~TO:NAME, versions MAJOR.MINOR.BUILD (-1 for any number)";
    QTest::newRow("a drive that is none")
        << QStringList { "--set-drive", "1" } << "--set-drive needs LETTER or FROM=TO, drives ! $ or a to z";
    // The list in the message is built from the program's own table of names, so the row holds
    // when the table changes.
    QTest::newRow("an unknown capability")
        << QStringList { "--set-capabilities", "*.exe", "ReadUserData,Telepathy" }
        << "--set-capabilities: 'Telepathy' is no capability (" + CapabilityNames().join(", ") + ", or none)";
    // The order is checked before any step runs, since a change made after signing would drop the
    // new signature without a word.
    QTest::newRow("a step after signing")
        << QStringList { "--sign-with", "Work", "--unsign" }
        << "--sign-with must be the last operation: a later change would drop the "
           "signature";
    QTest::newRow("a file without its target")
        << QStringList { "--add-file", "a.txt" } << "option '--add-file' needs 2 values (SOURCE TARGET)";
}

void TestEditCommand::wrongCalls()
{
    QFETCH(QStringList, operations);
    QFETCH(QString, message);
    const QString out = path(QStringLiteral("never.sis"));
    const TCapturedRun run = edit(QStringList { path("in.sis"), "-o", out } + operations);
    QCOMPARE(run.status, 2);
    // Just the first line is compared; whatever the command prints after it is left open.
    QCOMPARE(run.err.section(u'\n', 0, 0), "quillbox: " + message);
    QVERIFY(!QFile::exists(out));
}

// OUT may be IN: the first save over the opened file keeps it as IN.bak, or IN(0).sis.bak when
// that is taken, as the window does.
void TestEditCommand::savesOverItsInput()
{
    REQUIRE_CORPUS();
    const QString file = path(QStringLiteral("app.sis"));
    // QFile::copy does not overwrite, so a leftover copy has to go first.
    QFile::remove(file);
    QVERIFY(QFile::copy(CorpusPath(kFacebook), file));
    const QByteArray original = readFile(file);
    QCOMPARE(edit({ file, "-o", file, "--set-version", "2.0.0" }).status, 0);
    QCOMPARE(readFile(file + ".bak"), original);
    const QByteArray second = readFile(file);
    // By now app.sis.bak is taken by the original. The second save must leave it alone and keep
    // the 2.0.0 package under the next name, app(0).sis.bak, which the checks below confirm from
    // both sides.
    QCOMPARE(edit({ file, "-o", file, "--set-version", "3.0.0" }).status, 0);
    QCOMPARE(readFile(file + ".bak"), original);
    QCOMPARE(readFile(path(QStringLiteral("app(0).sis.bak"))), second);
    QVERIFY(pkgText(file, 0).contains("(0xE0324339), 3, 0, 0"));
}

// --stub makes the window's ROM stub: no data, every drive z:, no signatures; what it cannot keep
// of embedded packages is said as a warning.
void TestEditCommand::romStub()
{
    REQUIRE_CORPUS();
    const QString out = path(QStringLiteral("stub.sis"));
    const TCapturedRun run = edit({ CorpusPath(kThumbnails), "-o", out, "--stub" });
    // The package holds an embedded one that a stub cannot keep as it is. That is a warning and
    // not a failure, so the status stays 0.
    QCOMPARE(run.status, 0);
    QVERIFY2(
        run.err.contains("warning: --stub: The package contains embedded packages"), qPrintable(run.err));
    QFile file;
    std::unique_ptr<TSISFile> stub = OpenPackageReadOnly(out, file);
    QVERIFY(stub->IsStubPackage());
    // Two components, both without signatures: the stub still lists the embedded package.
    QCOMPARE(signatureCounts(*stub), QList<int>({ 0, 0 }));
    for (TSISFileDescription *entry : tree::ControllerEntries(stub->Contents().Controller())) {
        QVERIFY2(entry->Target.Text.startsWith("z:"), qPrintable(entry->Target.Text));
        QCOMPARE(entry->Length, quint64(0));
    }
    QCOMPARE(readFile(out).left(4), QByteArray::fromHex("0d000000"));
    // Saved as "ROM Stub Package" in the window, its questions answered Yes.
    const QString inWindow = path(QStringLiteral("stub-window.sis"));
    const QByteArray window = changedInWindow(
        CorpusPath(kThumbnails), 0,
        [](TPackageDocument &document, TSISController &) {
            // If the window refused the stub, the package would be saved unconverted and the
            // comparison with the command's stub would fail.
            if (!document.CheckStub().refusal.isEmpty())
                return false;
            document.MakeStub();
            return false; // the window marks nothing modified: the stub is saved at once
        },
        inWindow);
    QVERIFY(window == readFile(out));
}

// The steps run in the order given: a name set and then its language removed is gone, the other
// way round the name cannot be set.
void TestEditCommand::stepsRunInOrder()
{
    REQUIRE_CORPUS();
    const QString out = path(QStringLiteral("ordered.sis"));
    QCOMPARE(
        edit({ CorpusPath(kFourLanguages), "-o", out, "--set-name", "JA=Nihon", "--remove-language", "JA" })
            .status,
        0);
    QVERIFY(!pkgText(out, 0).contains("Nihon"));
    // With the two steps swapped the language is gone before its name is set, and the run fails
    // with status 1. The output of the run before stays in place; the next run overwrites it.
    QCOMPARE(
        edit({ CorpusPath(kFourLanguages), "-o", out, "--remove-language", "JA", "--set-name", "JA=Nihon" })
            .status,
        1);
    QCOMPARE(edit({ CorpusPath(kFacebook), "-o", out, "--add-file", path("notes.txt"), "!:\\data\\a.txt",
                      "--add-file", path("notes.txt"), "!:\\data\\b.txt" })
                 .status,
        0);
    const QString text = pkgText(out, 0);
    // Each file goes first, as the dialog places a new entry: the later one ends up before.
    QVERIFY(text.indexOf("!:\\data\\b.txt") < text.indexOf("!:\\data\\a.txt"));
}

// --sign-with signs last, after the changes dropped the old signatures, as "Add signature" in the
// window signs the changed package: one fresh signature that verifies, the same bytes.
void TestEditCommand::signsLast()
{
    REQUIRE_CORPUS();
    const QString folder = path(QStringLiteral("store"));
    QVERIFY(QDir().mkpath(folder));
    signfiles::KeyPairFiles files;
    // Writes the certificate and key files that the profile below refers to by name. The names
    // work.cer and work.key there have to match the "work" given here.
    QVERIFY(signfiles::makeKeyPair(folder, "work", signfiles::KeyKind::Rsa2048Pkcs8, "a passphrase", files));
    TCertStore profiles;
    TKeyPair &profile = profiles.AddProfile();
    profile.ProfileName = QStringLiteral("Work");
    profile.CertFile = QStringLiteral("work.cer");
    profile.KeyFile = QStringLiteral("work.key");
    // The profile takes the passphrase in its masked form; the plain text is the one the key was
    // made with above.
    profile.Passphrase = MaskPassphrase(QStringLiteral("a passphrase"));
    const QString store = folder + QStringLiteral("/certstore.dat");
    profiles.SaveStore(store);

    const QString input = CorpusPath(kEmbedding);
    const QString out = path(QStringLiteral("signed.sis"));
    QFile::remove(out);
    // Called directly and not through edit(), because this way the path of the certificate store
    // can be given and the test stays off the user's own store. The 0 is the component.
    EditPackageFile(
        input, out, 0, { { "--set-version", { "2.0.0" } }, { "--sign-with", { "Work" } } }, store);
    QFile file;
    std::unique_ptr<TSISFile> package = OpenPackageReadOnly(out, file);
    TSISController &top = package->Contents().Controller();
    // The outer package has exactly one signature, the new one: the old ones went with the version
    // change. The embedded package was not changed and keeps the count it has in the input.
    QCOMPARE(signatureCounts(*package), QList<int>({ 1, signatureCounts(input).at(1) }));
    QCOMPARE(signfiles::verifiedSignatures(top, top), 1);

    const QString inWindow = path(QStringLiteral("signed-window.sis"));
    QFile::remove(inWindow);
    TProjectNotify notify;
    TPackageDocument document(notify);
    document.SetTempFolder(QDir::tempPath() + u'/');
    document.Open(input);
    TSISController &component = *document.SelectedComponent();
    // The order matters: change, drop the old signatures, then sign. Were the signing done first,
    // the invalidation would take the new signature away again.
    QVERIFY(TakeVersion(component.Info.Version, "2", "0", "0"));
    notify.MarkModified();
    component.InvalidateSignatures(false);
    TSignSession session(store);
    session.Load();
    session.Sign(session.FindProfile(QStringLiteral("Work")), component, [] { return false; });
    document.Save(inWindow);
    // Equal bytes need the same content signed with the same key to give the same signature on
    // both sides.
    QVERIFY(readFile(inWindow) == readFile(out));
}

// The class with Q_OBJECT is declared in a source file and not in a header, so the output of moc
// has to be included after it for the program to link.
CORPUS_TEST_GUILESS_MAIN(TestEditCommand)
#include "tst_editcommand.moc"
