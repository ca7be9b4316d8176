// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Details of the package dialogs: the version, drive letter and platforms dialogs open centred
// on the window the first time; the file entry dialog's target and the new package's name are
// wide enough for long texts; a file that is no package is refused for embedding with the
// reason.

#include "../main/mainwindowfixture.h"
#include "base/checksum.h"
#include "sis/filedescription.h"
#include "sis/sisfile.h"
#include "support/corpus.h"
#include "support/modal.h"
#include "support/screenshot.h"
#include "ui/main/filelistbox.h"
#include "ui/package/extractoptionsdialog.h"
#include "ui/package/fileentrydialog.h"
#include "ui/package/newfromfolderdialog.h"
#include "ui/package/platformsdialog.h"

#include <QBuffer>
#include <QLineEdit>
#include <QtEndian>
#include <QtTest>

using namespace uitest;

namespace {

// Builds an 80-byte file start: four little-endian 32-bit words (three UIDs at offsets 0, 4 and 8,
// their checksum at 12), then 64 filler bytes. With rightSum false the stored sum is one too high,
// so it can never match.
QByteArray header(quint32 uid1, quint32 uid2, quint32 uid3, bool rightSum)
{
    QByteArray bytes(16, '\0');
    qToLittleEndian<quint32>(uid1, bytes.data());
    qToLittleEndian<quint32>(uid2, bytes.data() + 4);
    qToLittleEndian<quint32>(uid3, bytes.data() + 8);
    qToLittleEndian<quint32>(UidChecksum(uid1, uid2, uid3) + (rightSum ? 0 : 1), bytes.data() + 12);
    return bytes + QByteArray(64, 'x');
}

} // namespace

// The tests share the work folder and the message list of TDialogs. Each test makes its own main
// window and opens a fresh corpus copy, so edits in one don't reach the next.
class TestDialogDetails : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Filled by SetUpProgramAndWork. It takes the corpus copies and the bad file written below.
    QString m_work;

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_CORPUS();
        QVERIFY(m_dir.isValid());
        const QString failure = SetUpProgramAndWork(m_dir.path(), m_work);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Runs before each test and each data row, so messages left by an earlier one can't be counted
    // in the next.
    void init() { TDialogs::TakeMessages(); }

    void dialogsOpenCentredTheFirstTime_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("version") << "PkgVerF";
        QTest::newRow("drive letter") << "DriveLetterF";
        QTest::newRow("supported platforms") << "SuppPlatF";
    }

    void dialogsOpenCentredTheFirstTime()
    {
        QFETCH(QString, dialog);
        TMainF window;
        // A fixed geometry gives a known centre: 1000 by 700 at (100, 80) has it at (599, 429).
        window.setGeometry(100, 80, 1000, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.OpenPackage(CopyCorpus(kAlarmEditor, m_work)));
        window.EditPackage();
        // A start value far outside the limit: if the handler below never runs, the distance stays
        // 19998 and the test fails.
        QPoint offset(9999, 9999);
        // The handler is set up before the dialog is opened, and measures while the dialog is
        // still showing. Escape then closes it so that the opening call can return.
        WhenModal(dialog, [&](QWidget *modal) {
            offset = modal->geometry().center() - window.geometry().center();
            SaveRowScreenshot(modal, QStringLiteral("centred-"));
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        // Any name not matched here opens the platforms dialog, so a new data row needs its own
        // branch.
        if (dialog == QLatin1String("PkgVerF"))
            window.EditField(QStringLiteral("VersionValue"));
        else if (dialog == QLatin1String("DriveLetterF"))
            window.ChangeDriveLetterOther();
        else
            ChoosePlatforms(&window);
        // The distance adds the horizontal and vertical offsets: 2 and 2 pass, 3 and 2 fail.
        QVERIFY2(offset.manhattanLength() <= 4,
            qPrintable(QStringLiteral("%1 px off the centre").arg(offset.manhattanLength())));
    }

    // The whole of a long target, and of a long package name, can be read in its field.
    void longTextsFitTheirFields()
    {
        TMainF window;
        QVERIFY(window.OpenPackage(CopyCorpus(kAlarmEditor, m_work)));
        const QString target = QStringLiteral("!:\\private\\20001234\\data\\backgrounds\\night_sky.png");
        // Zero counts as failure, so the test can't pass without the handler having run.
        int targetRoom = 0;
        WhenModal(QStringLiteral("FPEditF"), [&](QWidget *dialog) {
            auto *edit = child<QLineEdit>(dialog, "TargetFileEdit");
            edit->setText(target);
            // The room left beside the text: a field 300 wide with a text of 320 gives -20,
            // reported as "20 px short".
            targetRoom = edit->width() - edit->fontMetrics().horizontalAdvance(target);
            SaveScreenshot(dialog, "details-file-entry-target");
            click(dialog, "CancelBtn");
        });
        TFPEditF entries(&window);
        TSISFileDescription entry;
        QString source;
        entries.EditFileEntry(entry, false, source, &window.SelectedController()->InstallBlock);
        QVERIFY2(targetRoom > 0, qPrintable(QStringLiteral("%1 px short").arg(-targetRoom)));

        const QString name = QStringLiteral("Alarm Editor Application 2");
        int nameRoom = 0;
        WhenModal(QStringLiteral("NewFromFolderF"), [&](QWidget *dialog) {
            auto *edit = child<QLineEdit>(dialog, "NewPkgNameEdit");
            edit->setText(name);
            nameRoom = edit->width() - edit->fontMetrics().horizontalAdvance(name);
            SaveScreenshot(dialog, "details-new-package-name");
            click(dialog, "CancelBtn");
        });
        TNewFromFolderF folder(&window);
        TFileListStruct list;
        folder.Execute(list);
        QVERIFY2(nameRoom > 0, qPrintable(QStringLiteral("%1 px short").arg(-nameRoom)));
    }

    void embeddingWhatIsNoPackageSaysWhy_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a package")
            << QByteArray("PK\3\4 a zip archive, not a package at all") << "a ZIP archive";
        QTest::newRow("damaged header") << header(0x10201A7A, 0, 0xE0001234, false) << "UID checksum";
        // The sum is right here, so the refusal has to come from the second UID.
        QTest::newRow("another UID2")
            << header(0x10201A7A, 0x10000419, 0xE0001234, true) << "UID2 0x10000419";
        // The sum is wrong as well, yet the stub must be the reason given, so it has to be
        // recognised before the checksum is judged.
        QTest::newRow("ROM stub") << header(13, 0, 0, false) << "ROM stub";
        // These four bytes are 0x10201A7A in little-endian order, the first UID of the rows above,
        // with nothing after it.
        QTest::newRow("too short") << QByteArray("\x7A\x1A\x20\x10", 4) << "too short";
    }

    void embeddingWhatIsNoPackageSaysWhy()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString path = m_work + QStringLiteral("/not-a-package.sis");
        QFile file(path);
        // All rows write the same path. Truncating keeps the 4-byte row from ending in bytes of a
        // longer one.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        TMainF window;
        QVERIFY(window.OpenPackage(CopyCorpus(kAlarmEditor, m_work)));
        window.EditPackage();
        const QByteArray before = contentsOf(window);
        // Drops whatever opening and editing reported, so the single message expected below comes
        // from the embedding.
        TDialogs::TakeMessages();
        window.EmbedPackageEntryCommand(path);
        const QStringList messages = TDialogs::TakeMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(reason), qPrintable(messages.first()));
        QVERIFY2(
            messages.first().contains(QStringLiteral("not-a-package.sis")), qPrintable(messages.first()));
        // A refusal must leave no trace: the package serialises to the same bytes, and there is no
        // undo step either.
        QCOMPARE(contentsOf(window), before);
        QVERIFY(!window.Document().CanUndo());
    }

private:
    // Serialises the open package into memory, so two states can be compared byte for byte without
    // touching the disk.
    static QByteArray contentsOf(TMainF &window)
    {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        window.Package()->SaveToStream(buffer);
        return buffer.data();
    }
};

CORPUS_TEST_MAIN(TestDialogDetails)
#include "tst_dialogdetails.moc"
