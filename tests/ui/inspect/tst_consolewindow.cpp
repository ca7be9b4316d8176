// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/document/packageopen.h"
#include "app/inspect/structure.h"
#include "sis/sisfile.h"
#include "support/corpus.h"
#include "support/testpaths.h"
#include "ui/inspect/console.h"
#include "ui/sign/certdialog.h"
#include "x509/x509.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QtTest>

namespace {

const QString kTest1 = QStringLiteral("sis/SymbianSource__oss.FCL.sf.mw.appinstall/"
                                      "installationservices__swi__test__tsishelper__data__test1.sis");

// Returns the item and everything below it as text, depth first, one newline-ended line per item,
// indented two spaces per level: a root A with a child B gives "A\n  B\n". The result is compared
// whole with StructureText, so indentation and line ends must match that layout exactly.
QString treeText(QTreeWidgetItem *item, int depth)
{
    QString text = QString(depth * 2, ' ') + item->text(0) + '\n';
    for (int i = 0; i < item->childCount(); ++i)
        text += treeText(item->child(i), depth + 1);
    return text;
}

} // namespace

class TestConsoleWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The steps build on each other: a transcript comparison covers everything since the last cls
    // or clear, and open and selected start null and are set midway.
    void commandsAndTranscript()
    {
        REQUIRE_CORPUS();
        QFile file;
        // The file is declared before the package, so it is destroyed after the package that was
        // opened on it.
        std::unique_ptr<TSISFile> package = OpenPackageReadOnly(CorpusPath(kTest1), file);
        TSISFileDescription &entry = package->Contents().Controller().InstallBlock.Files.Item(0);
        const TSISFileDescription *selected = nullptr;
        TSISFile *open = nullptr;

        TConsole console;
        // Captured by reference, so assigning open or selected later changes what the next command
        // sees without setting the handler again.
        console.OnCommand = [&](QString &name, const QStringList &params) {
            HandleConsoleCommand(console, name, params, open, selected);
        };
        auto *edit = console.findChild<QLineEdit *>("ConsoleEdit");
        QVERIFY(edit);

        console.ExecuteLine("package_struct");
        QCOMPARE(console.Transcript(), QStringLiteral(">package_struct\nNo packages open\n"));

        open = package.get();
        // The transcript ends up empty, so not even the echo of cls itself remains.
        console.ExecuteLine("cls");
        QCOMPARE(console.Transcript(), QString());

        // Typed into the edit rather than passed to ExecuteLine, which also covers the Return key
        // and the emptying of the edit afterwards.
        QTest::keyClicks(edit, "hash(foo)");
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(
            console.Transcript(), QStringLiteral(">hash(foo)\nParameter foo is wrong for hash function\n"));
        QVERIFY(edit->text().isEmpty());

        console.ExecuteLine("clear");
        // Capitals and spaces do not stop the command from being recognised, while the echo keeps
        // the line as typed. Nothing is selected yet, hence the message.
        console.ExecuteLine("HASH ( Selected )");
        QCOMPARE(console.Transcript(), QStringLiteral(">HASH ( Selected )\nSelect the file first"));

        selected = &entry;
        console.ExecuteLine("clear");
        console.ExecuteLine("hash(selected)");
        QVERIFY(console.Transcript().startsWith(">hash(selected)\n"));
        // Part 0 of the split is the echoed line, part 1 the digest in hex.
        QCOMPARE(console.Transcript().split('\n').at(1), HexBytes(entry.Digest));

        console.ExecuteLine("clear");
        console.ExecuteLine("unknown");
        QCOMPARE(console.Transcript(), QStringLiteral(">unknown\n"));

        // The tree page shows the same tree as --structure.
        console.ExecuteLine("package_struct");
        QString shown;
        for (int i = 0; i < console.StructureTree()->topLevelItemCount(); ++i)
            shown += treeText(console.StructureTree()->topLevelItem(i), 0);
        QCOMPARE(shown, StructureText(PackageStructure(*package)));
        // Two empty texts would also compare equal; this demands at least one line ending in " -
        // Correct".
        QVERIFY(shown.contains(" - Correct\n"));
    }

    void certificateDialogRows()
    {
        REQUIRE_CORPUS();
        QFile signedFile;
        std::unique_ptr<TSISFile> signedPackage = OpenPackageReadOnly(
            CorpusPath("sis/DrJukka__Symbian_Codes/YBrowser__BT_Sender__install__BT_Sender_3rdEd_signed.SIS"),
            signedFile);
        TSISController &controller = signedPackage->Contents().Controller();
        // Checked first because Item(0) below needs a signature to exist.
        QVERIFY(controller.Signatures.Count() > 0);
        auto certificate = controller.Signatures.Item(0).CertificateChain.Certificate;
        QVERIFY(certificate);

        TCertF dialog;
        dialog.Fill(certificate);
        QCOMPARE(dialog.FieldList()->topLevelItemCount(), 8);
        QCOMPARE(dialog.FieldList()->topLevelItem(0)->text(0), QStringLiteral("Version"));
        // The detail text follows the current row: the seventh of the eight rows fills it, and
        // having no current row empties it again.
        dialog.FieldList()->setCurrentItem(dialog.FieldList()->topLevelItem(6));
        QVERIFY(!dialog.DetailText()->toPlainText().isEmpty());
        dialog.FieldList()->setCurrentItem(nullptr);
        QVERIFY(dialog.DetailText()->toPlainText().isEmpty());
    }
};

CORPUS_TEST_MAIN(TestConsoleWindow)
#include "tst_consolewindow.moc"
