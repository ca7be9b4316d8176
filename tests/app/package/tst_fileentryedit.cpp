// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/package/fileentryedit.h"
#include "sis/filedescription.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

// Checks how a file entry of a package is edited: which target a picked file is offered, and when
// edited values are refused, stored or found equal. SuggestTarget looks at the file's bytes and
// path, so writeFile puts real files into the temporary folder that the tests share. take()
// prepares an entry with an old operation and target, then passes the new values to
// TakeFileEntryValues, whose result is Invalid, Changed or Unchanged. refusals() and applied() go
// through it, while changes() calls TakeFileEntryValues directly to compare runs with and without
// storing.
class TestFileEntryEdit : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    // Parent folders are made first because QFile does not create them. A failure ends the
    // program, as the tests would otherwise judge a missing or cut file. The QFile closes when it
    // goes out of scope, so the bytes are written out before the caller uses the path.
    QString writeFile(const QString &relative, const QByteArray &bytes)
    {
        const QString path = m_folder.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // A zero-filled block of 400 bytes with two marks: a little-endian number at offset 0, stored
    // as 7A 00 00 10, and the text EPOC at offset 16, which replaces four bytes so that the length
    // stays 400.
    static QByteArray executableBytes()
    {
        QByteArray bytes(400, '\0');
        qToLittleEndian<quint32>(0x1000007A, bytes.data());
        bytes.replace(16, 4, "EPOC");
        return bytes;
    }

    // Writes the values into an entry of the old operation whose target is "!:\\old.txt".
    static TEntryTake take(TSISFileDescription &entry, quint32 oldOperation, quint32 operation,
        quint32 options, const QString &target, const QString &source)
    {
        entry.SetOperation(oldOperation);
        entry.Target.Set(QStringLiteral("!:\\old.txt"));
        TFileEntryValues values;
        values.Operation = operation;
        values.Options = options;
        values.Target = target;
        values.Source = source;
        // With true, valid values are stored in the entry; with false the call just reports
        // whether they differ.
        return TakeFileEntryValues(entry, values, true);
    }

private Q_SLOTS:
    void suggestTarget_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        // The bytes decide, not the extension: a .dat file still goes to the folder for
        // executables.
        QTest::newRow("executable") << "bin/tool.dat" << executableBytes() << "!:\\sys\\bin\\tool.dat";
        // The first 100 bytes still hold both marks, so it is the length that fails, and the .exe
        // extension does not help.
        QTest::newRow("too short for an executable")
            << "bin/tiny.exe" << executableBytes().left(100) << "!:\\system\\tiny.exe";
        // The path is kept from the private folder on, so the x in front of it is dropped.
        QTest::newRow("private folder")
            << "x/private/e1234567/data/a.ini" << QByteArray("a") << "!:\\private\\e1234567\\data\\a.ini";
        QTest::newRow("Private is not private") << "Private/b.ini" << QByteArray("b") << "!:\\system\\b.ini";
        QTest::newRow("resource") << "app.RSC" << QByteArray("r") << "!:\\resource\\apps\\app.RSC";
        // An r or h counts as a resource extension when digits alone follow it: r01 and h123 pass,
        // while r and r0a below fall back to the system folder.
        QTest::newRow("language variant") << "app.r01" << QByteArray("r") << "!:\\resource\\apps\\app.r01";
        QTest::newRow("help variant") << "app.h123" << QByteArray("h") << "!:\\resource\\apps\\app.h123";
        QTest::newRow("r without digits") << "app.r" << QByteArray("r") << "!:\\system\\app.r";
        QTest::newRow("r with a letter") << "app.r0a" << QByteArray("r") << "!:\\system\\app.r0a";
        QTest::newRow("icons") << "icons.mif" << QByteArray("m") << "!:\\resource\\apps\\icons.mif";
        // A package gets the fixed drive c: instead of the !: of the other rows.
        QTest::newRow("package") << "inner.sisx" << QByteArray("s") << "c:\\system\\install\\inner.sisx";
        QTest::newRow("text") << "readme.txt" << QByteArray("t") << "!:\\system\\readme.txt";
    }
    void suggestTarget()
    {
        QFETCH(QString, relative);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        const QString path = writeFile(relative, bytes);
        QCOMPARE(SuggestTarget(path), expected);
        QCOMPARE(SuggestTarget(QString()), QString());
    }

    // The checks in the order they are made, each refusing with its own message and leaving the
    // entry as it was.
    void refusals_data()
    {
        QTest::addColumn<quint32>("oldOperation");
        QTest::addColumn<quint32>("operation");
        QTest::addColumn<quint32>("options");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("message");
        const QString target = QStringLiteral("!:\\data\\a.txt");
        // The target is valid here, so the source is the sole reason to refuse; no test writes a
        // missing.bin.
        QTest::newRow("missing source") << 1u << 1u << 0u << target << "missing.bin"
                                        << "Sourse file does not exists";
        // take() leaves MimeType unset, which is what makes RunByMime fail.
        QTest::newRow("MIME type without text")
            << 2u << 2u << (FileOption::RunInstall | FileOption::RunByMime) << target << ""
            << "Run by MIME type option is choosen but MIME type is not specified";
        // A target is required for install (1), remove (8) and a run with RunRemove; applied_data
        // shows that text (4) and a run with RunInstall may do without.
        QTest::newRow("install without target") << 1u << 1u << 0u << ""
                                                << ""
                                                << "You must specify a target";
        QTest::newRow("remove without target") << 8u << 8u << 0u << ""
                                               << ""
                                               << "You must specify a target";
        QTest::newRow("run at uninstall without target") << 2u << 2u << FileOption::RunRemove << ""
                                                         << ""
                                                         << "You must specify a target";
        // This row and the next two break one part of the form each: no backslash in third place,
        // nothing after it, a digit for the drive.
        QTest::newRow("no backslash after colon") << 1u << 1u << 0u << "c:data.txt"
                                                  << ""
                                                  << "Drive path of the target is invalid";
        QTest::newRow("too short") << 1u << 1u << 0u << "c:\\"
                                   << ""
                                   << "Drive path of the target is invalid";
        QTest::newRow("digit drive") << 1u << 1u << 0u << "1:\\a"
                                     << ""
                                     << "Drive path of the target is invalid";
        // A removal brings no file of its own, so turning it into a run or a text needs a source.
        // An install turned into a run, as in applied_data, needs none.
        QTest::newRow("removal into run without source")
            << 8u << 2u << FileOption::RunInstall << target << ""
            << "You must specify the source file. Click Update button to choose it";
        QTest::newRow("removal into text without source")
            << 8u << 4u << 0u << target << ""
            << "You must specify the source file. Click Update button to choose it";
    }
    void refusals()
    {
        QFETCH(quint32, oldOperation);
        QFETCH(quint32, operation);
        QFETCH(quint32, options);
        QFETCH(QString, target);
        QFETCH(QString, source);
        QFETCH(QString, message);
        TSISFileDescription entry;
        // An empty source means none was chosen and has to stay empty, since filePath of an empty
        // name would give the folder itself.
        const TEntryTake result = take(entry, oldOperation, operation, options, target,
            source.isEmpty() ? QString() : m_folder.filePath(source));
        QCOMPARE(result.Result, TEntryResult::Invalid);
        QCOMPARE(result.Message, message);
        QCOMPARE(entry.Operation, oldOperation);
        QCOMPARE(entry.Target.Text, QStringLiteral("!:\\old.txt"));
    }

    void applied_data()
    {
        QTest::addColumn<quint32>("oldOperation");
        QTest::addColumn<quint32>("operation");
        QTest::addColumn<quint32>("options");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("storedTarget");
        QTest::addColumn<quint32>("storedOptions");
        // In plain characters the input has two backslashes after the colon and three after data;
        // each run shrinks to one.
        QTest::newRow("doubled backslashes") << 1u << 1u << 0u << "!:\\\\data\\\\\\a.txt"
                                             << "!:\\data\\a.txt" << 0u;
        // The asterisk is dropped from an install, which leaves .txt as the name; the removal in
        // the next row keeps it.
        QTest::newRow("install loses wildcard") << 1u << 1u << 0u << "!:\\data\\*.txt"
                                                << "!:\\data\\.txt" << 0u;
        QTest::newRow("removal keeps wildcard") << 8u << 8u << 0u << "!:\\data\\*.txt"
                                                << "!:\\data\\*.txt" << 0u;
        QTest::newRow("invalid characters go") << 1u << 1u << 0u << "c:\\a?b<c>.txt"
                                               << "c:\\abc.txt" << 0u;
        QTest::newRow("run at uninstall only") << 1u << 2u << FileOption::RunRemove << "!:\\sys\\bin\\a.exe"
                                               << "!:\\sys\\bin\\a.exe" << 0x0004u;
        QTest::newRow("text without target") << 4u << 4u << 0x0400u << ""
                                             << "" << 0x0400u;
        QTest::newRow("run without target") << 2u << 2u << FileOption::RunInstall << ""
                                            << "" << 0x0002u;
    }
    void applied()
    {
        QFETCH(quint32, oldOperation);
        QFETCH(quint32, operation);
        QFETCH(quint32, options);
        QFETCH(QString, target);
        QFETCH(QString, storedTarget);
        QFETCH(quint32, storedOptions);
        TSISFileDescription entry;
        QCOMPARE(
            take(entry, oldOperation, operation, options, target, QString()).Result, TEntryResult::Changed);
        QCOMPARE(entry.Operation, operation);
        QCOMPARE(entry.Target.Text, storedTarget);
        QCOMPARE(entry.Options, storedOptions);
    }

    // A change of case alone is no change; the MIME type is taken only with its box; a source with
    // other bytes than the entry's counts as a change without touching the entry.
    void changes()
    {
        TSISFileDescription entry;
        entry.Target.Set(QStringLiteral("!:\\Data\\a.txt"));
        // A source is compared with the entry by this SHA-1, so same.bin below counts as equal
        // wherever it lies.
        entry.Digest = QCryptographicHash::hash("same", QCryptographicHash::Sha1);
        TFileEntryValues values;
        values.Target = QStringLiteral("!:\\data\\A.TXT");
        // This also needs the defaults of TFileEntryValues to match those of a new entry, as a
        // different operation or option would count as a change.
        QCOMPARE(TakeFileEntryValues(entry, values, false).Result, TEntryResult::Unchanged);
        QCOMPARE(TakeFileEntryValues(entry, values, true).Result, TEntryResult::Unchanged);
        QCOMPARE(entry.Target.Text, QStringLiteral("!:\\Data\\a.txt"));

        values.Source = writeFile(QStringLiteral("same.bin"), "same");
        QCOMPARE(TakeFileEntryValues(entry, values, true).Result, TEntryResult::Unchanged);
        values.Source = writeFile(QStringLiteral("other.bin"), "other");
        QCOMPARE(TakeFileEntryValues(entry, values, false).Result, TEntryResult::Changed);
        QCOMPARE(TakeFileEntryValues(entry, values, true).Result, TEntryResult::Changed);
        QCOMPARE(entry.Target.Text, QStringLiteral("!:\\Data\\a.txt"));

        TSISFileDescription run;
        run.SetOperation(FileOperation::Run);
        run.Target.Set(QStringLiteral("!:\\sys\\bin\\a.exe"));
        TFileEntryValues runValues;
        runValues.Operation = FileOperation::Run;
        runValues.Target = run.Target.Text;
        runValues.MimeType = QStringLiteral("text/plain");
        runValues.Options = FileOption::RunInstall;
        // Target and operation are equal and the MIME text is ignored without RunByMime, so the
        // change found here is RunInstall.
        QCOMPARE(TakeFileEntryValues(run, runValues, true).Result, TEntryResult::Changed);
        QCOMPARE(run.MimeType.Text, QString());
        runValues.Options |= FileOption::RunByMime;
        QCOMPARE(TakeFileEntryValues(run, runValues, true).Result, TEntryResult::Changed);
        QCOMPARE(run.MimeType.Text, QStringLiteral("text/plain"));
        QCOMPARE(run.Options, FileOption::RunInstall | FileOption::RunByMime);

        // Without write only the target change is seen, nothing stored.
        values.Source.clear();
        // The source is cleared first because other.bin alone would already give Changed.
        values.Target = QStringLiteral("!:\\data\\b.txt");
        QCOMPARE(TakeFileEntryValues(entry, values, false).Result, TEntryResult::Changed);
        QCOMPARE(entry.Target.Text, QStringLiteral("!:\\Data\\a.txt"));
    }
};

QTEST_GUILESS_MAIN(TestFileEntryEdit)
#include "tst_fileentryedit.moc"
