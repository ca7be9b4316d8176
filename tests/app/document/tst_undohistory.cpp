// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Undo and redo of the open package without the window: every kind of change (identity, files
// added, replaced and deleted, components removed and embedded, signatures) walked back to the
// saved bytes and forward again; groups, changes nobody reported, the bounds of the history, the
// files it keeps aside, and an undo that fails on a full disk.

#include "app/document/packagedocument.h"
#include "app/settings/options.h"
#include "sis/controller.h"
#include "sis/editing.h"
#include "sis/sisfile.h"
#include "support/filesizelimit.h"
#include "support/sispackagebuilder.h"
#include "support/testbytes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {

using sisbuild::Controller;

// The files get sizes of 2000, 2300, 2600 and so on, and each has its own second argument to
// Noise, uid + i. The UIDs used here lie at least 0x100 apart, so the arguments of two components
// do not overlap.
Controller component(const QString &name, quint32 uid, int files)
{
    Controller c;
    c.uid = uid;
    c.names = { name };
    for (int i = 0; i < files; ++i) {
        sisbuild::File file;
        // The name fills the first place and the number the second, giving !:\data\Outer\file0.dat
        // for the first file of Outer.
        file.target = QStringLiteral("!:\\data\\%1\\file%2.dat").arg(name).arg(i);
        // The index ties the record to the data entry added in the same turn of the loop, so
        // records and data have to be added in step.
        file.fileIndex = quint32(i);
        c.block.files.push_back(file);
        c.data.push_back({ Noise(2000 + 300 * i, uid + quint32(i)), i % 2 == 0 });
    }
    return c;
}

// What saving the package would write now, without saving it.
QByteArray packageBytes(TPackageDocument &doc)
{
    // The tests use these bytes as the fingerprint of a state: two states are equal when a save
    // would write the same file. The working files and the history are left out of it.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    doc.Package()->SaveToStream(buffer);
    return buffer.data();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TSISController &top(TPackageDocument &doc)
{
    // The reference points into the package that is open now. The tests call this again for each
    // access and do not hold a reference across an undo or redo.
    return doc.Package()->Contents().Controller();
}

} // namespace

// Most tests follow one pattern: edit the package directly, report the change through the
// notifier, then compare packageBytes() before and after walking the history.
class TestUndoHistory : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_temp;
    // MarkModified() with a label is how a direct edit reaches the document's history, and the
    // label is what UndoLabel() shows later.
    TProjectNotify m_notify;

    QString file(const QString &name) const { return m_dir.filePath(name); }
    QStringList tempFiles() const { return QDir(m_temp).entryList(QDir::Files); }
    // The files the history sets aside are in the same folder as the working files and are told
    // apart by the start of their name.
    QStringList keptFiles() const { return QDir(m_temp).entryList({ QStringLiteral("undo*") }, QDir::Files); }

    // Outer (signed, three files) holding Inner (two files), opened from a file of its own.
    std::unique_ptr<TPackageDocument> openOuter(const QString &name = QStringLiteral("outer.sis"))
    {
        // The result is null when the file cannot be written, so the tests check it before use.
        // QVERIFY cannot do that here, as it returns without a value.
        Controller outer = component(QStringLiteral("Outer"), 0xE0003000, 3);
        // The signature gives the first change of the long walk, deleting the signatures,
        // something to delete.
        outer.signedChain = true;
        outer.block.embedded.push_back(component(QStringLiteral("Inner"), 0xE0003100, 2));
        if (!writeFile(file(name), sisbuild::Package(outer)))
            return nullptr;
        auto doc = std::make_unique<TPackageDocument>(m_notify);
        doc->SetTempFolder(m_temp);
        doc->Open(file(name));
        return doc;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_temp = m_dir.filePath(QStringLiteral("temp")) + u'/';
        Options().EditModeByDefault = false;
        Options().AllowDuplicateFiles = true;
        QVERIFY(writeFile(file(QStringLiteral("added.bin")), Noise(5000, 7)));
        QVERIFY(writeFile(file(QStringLiteral("replacement.bin")), Noise(4000, 8)));
        QVERIFY(writeFile(file(QStringLiteral("embedded.sis")),
            sisbuild::Package(component(QStringLiteral("Extra"), 0xE0003200, 2))));
    }

    // A document left modified by one test would otherwise make the next one begin with the mark
    // set.
    void init() { m_notify.SetModified(false); }

    // Each change, then every undo back to the saved file's bytes and every redo forward again,
    // comparing what a save would write at each state.
    void undoAndRedoWalkEveryChangeBackAndForth()
    {
        std::unique_ptr<TPackageDocument> doc = openOuter();
        QVERIFY(doc);
        const QString saved = file(QStringLiteral("saved.sis"));
        // The save makes the first state equal to a file on disk, so the last undo can be checked
        // against real file bytes. The save is not a step itself.
        doc->Save(saved);
        QVERIFY(!doc->CanUndo());
        // The order of the table matters, as each change works on what the ones before it left.
        // Component 1 is Inner when it is removed, and Extra is embedded only after that. The
        // label is both the one reported and the one expected from UndoLabel(). Removing a
        // component and making a stub report themselves, so their entries do not call
        // MarkModified().
        const struct
        {
            const char *label;
            std::function<void(TPackageDocument &)> change;
        } changes[] = {
            { "Delete signatures",
                [this](TPackageDocument &d) {
                    top(d).InvalidateSignatures(true);
                    m_notify.MarkModified(QStringLiteral("Delete signatures"));
                } },
            { "Version",
                [this](TPackageDocument &d) {
                    top(d).Info.Version.Major = 7;
                    m_notify.MarkModified(QStringLiteral("Version"));
                } },
            { "Add file entry",
                [this](TPackageDocument &d) {
                    AddFileEntryFromDisk(d.Package()->Contents(), top(d).InstallBlock,
                        QStringLiteral("!:\\data\\added.bin"), file(QStringLiteral("added.bin")), 1);
                    m_notify.MarkModified(QStringLiteral("Add file entry"));
                } },
            { "Replace contents",
                [this](TPackageDocument &d) {
                    d.Package()->Contents().SetFileContentsFromFile(
                        top(d).InstallBlock.Files.Item(0), file(QStringLiteral("replacement.bin")));
                    m_notify.MarkModified(QStringLiteral("Replace contents"));
                } },
            { "Delete files",
                [this](TPackageDocument &d) {
                    d.Package()->Contents().DeleteFileEntry(top(d).InstallBlock.Files.Item(1));
                    m_notify.MarkModified(QStringLiteral("Delete files"));
                } },
            { "Delete component", [](TPackageDocument &d) { d.RemoveComponent(1); } },
            { "Embed package",
                [this](TPackageDocument &d) {
                    QFile embedded(file(QStringLiteral("embedded.sis")));
                    // A failure here returns from the lambda only, not from the test, and nothing
                    // is embedded or reported then.
                    QVERIFY(embedded.open(QIODevice::ReadOnly));
                    EmbedPackage(d.Package()->Contents(), top(d).InstallBlock, 0, embedded);
                    m_notify.MarkModified(QStringLiteral("Embed package"));
                } },
            { "Make ROM stub", [](TPackageDocument &d) { d.MakeStub(); } },
        };
        // The list holds one state more than there are changes: states[0] is the saved file and
        // states[i + 1] is what changes[i] produced. With eight changes that makes nine states.
        QList<QByteArray> states { contentsOf(saved) };
        QCOMPARE(packageBytes(*doc), states.first());
        for (const auto &change : changes) {
            change.change(*doc);
            QCOMPARE(doc->UndoLabel(), QString::fromLatin1(change.label));
            states << packageBytes(*doc);
            // Each change must alter the bytes. If two neighbouring states were equal, an undo
            // that did nothing would pass unseen.
            QVERIFY2(states.last() != states.at(states.size() - 2), change.label);
        }
        QVERIFY(m_notify.Modified());
        QVERIFY(!keptFiles().isEmpty()); // the data before the rebuilds

        // Undoing changes[i] leads back to states[i], so the walk begins with i = 7 and states[7].
        // The modified mark may clear only at i = 0, where the saved state is reached.
        for (int i = int(std::size(changes)) - 1; i >= 0; --i) {
            QCOMPARE(doc->UndoLabel(), QString::fromLatin1(changes[i].label));
            doc->Undo();
            QVERIFY2(packageBytes(*doc) == states.at(i), changes[i].label);
            QCOMPARE(doc->RedoLabel(), QString::fromLatin1(changes[i].label));
            QCOMPARE(m_notify.Modified(), i != 0);
        }
        QVERIFY(!doc->CanUndo());
        // Outer and Inner again, with Extra gone.
        QCOMPARE(doc->Components().size(), 2);
        // Going forward, redoing changes[i] leads to states[i + 1], one further than the undo of
        // the same change.
        for (int i = 0; i < int(std::size(changes)); ++i) {
            doc->Redo();
            QVERIFY2(packageBytes(*doc) == states.at(i + 1), changes[i].label);
        }
        QVERIFY(!doc->CanRedo());
        QVERIFY(m_notify.Modified());
        QVERIFY(doc->IsStub());
        QCOMPARE(doc->Components().size(), 2); // Outer and Extra

        const QString again = file(QStringLiteral("again.sis"));
        doc->Save(again);
        // A real save after the whole walk must write the bytes recorded before the first undo,
        // which also covers the path through the working files.
        QCOMPARE(contentsOf(again), states.last());
        doc->Close();
        // Closing has to remove the working files and the files kept for the history. The message
        // names whatever is left.
        QVERIFY2(tempFiles().isEmpty(), qPrintable(tempFiles().join(u' ')));
    }

    // A change the history did not hear of is not lost: the first undo takes it back alone.
    void unreportedChangeBecomesAStepOfItsOwn()
    {
        std::unique_ptr<TPackageDocument> doc = openOuter();
        QVERIFY(doc);
        const QByteArray opened = packageBytes(*doc);
        top(*doc).Info.Version.Minor = 3;
        m_notify.MarkModified(QStringLiteral("Version"));
        const QByteArray reported = packageBytes(*doc);
        // Only Build changes without a report, so there are now three states: opened, Minor 3, and
        // Minor 3 with Build 9.
        top(*doc).Info.Version.Build = 9;
        const QByteArray unreported = packageBytes(*doc);
        // The undo has to notice that the package differs from the last recorded state and record
        // it first. Otherwise it would go straight to the opened state and take both changes back
        // at once.
        doc->Undo();
        QCOMPARE(packageBytes(*doc), reported);
        doc->Undo();
        QCOMPARE(packageBytes(*doc), opened);
        doc->Redo();
        doc->Redo();
        // Two redos bring back the Build change as well, so it was kept as a full step.
        QCOMPARE(packageBytes(*doc), unreported);
    }

    // The step takes the label of its changes when they all agree on one, and the group's own
    // label when they differ or when one of them has none.
    void groupsMakeOneStep_data()
    {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QString>("label");
        QTest::newRow("one named change") << QStringList { "Add language" } << "Add language";
        QTest::newRow("the same name twice")
            << QStringList { "Add language", "Add language" } << "Add language";
        QTest::newRow("different names: the group's")
            << QStringList { "Add language", "Edit name" } << "Names";
        QTest::newRow("an unnamed change among them") << QStringList { "Add language", "" } << "Names";
    }

    void groupsMakeOneStep()
    {
        QFETCH(QStringList, changes);
        QFETCH(QString, label);
        std::unique_ptr<TPackageDocument> doc = openOuter();
        QVERIFY(doc);
        const QByteArray before = packageBytes(*doc);
        {
            // The group ends with this block, and the step is made then. Until that point
            // CanUndo() stays false, although each change has been reported.
            TPackageDocument::TChangeGroup group(*doc, QStringLiteral("Names"));
            for (const QString &change : changes) {
                // The change's label is also used as the text of the added name. An empty text
                // still adds an entry to the list.
                top(*doc).Info.Names.Add(change);
                m_notify.MarkModified(change);
            }
            QVERIFY(!doc->CanUndo());
        }
        QCOMPARE(doc->UndoLabel(), label);
        doc->Undo();
        // A single undo takes back all names the group added, and nothing is left to undo after
        // it.
        QCOMPARE(packageBytes(*doc), before);
        QVERIFY(!doc->CanUndo());
        QVERIFY(!m_notify.Modified());
    }

    // A group in which nothing changed, and a change that changed nothing, make no step.
    void nothingChangedMakesNoStep()
    {
        std::unique_ptr<TPackageDocument> doc = openOuter();
        QVERIFY(doc);
        {
            TPackageDocument::TChangeGroup group(*doc, QStringLiteral("Names"));
        }
        // The report alone is not enough for a step, because nothing in the package differs from
        // the last state.
        m_notify.MarkModified(QStringLiteral("Version"));
        QVERIFY(!doc->CanUndo());
    }

    void newChangeDropsWhatWasUndone()
    {
        std::unique_ptr<TPackageDocument> doc = openOuter();
        QVERIFY(doc);
        for (int major : { 2, 3 }) {
            top(*doc).Info.Version.Major = quint16(major);
            m_notify.MarkModified(QStringLiteral("Version %1").arg(major));
        }
        // This goes back from version 3 to version 2, so the step to 3 waits for a redo. The new
        // change then takes its place: the history reads Version 2, Minor, and version 3 can no
        // longer be reached.
        doc->Undo();
        QVERIFY(doc->CanRedo());
        top(*doc).Info.Version.Minor = 5;
        m_notify.MarkModified(QStringLiteral("Minor"));
        QVERIFY(!doc->CanRedo());
        QCOMPARE(doc->UndoLabel(), QStringLiteral("Minor"));
        doc->Undo();
        QCOMPARE(doc->UndoLabel(), QStringLiteral("Version 2"));
    }

    // Undoing to the state last saved, and only that one, clears the modified mark; a save in the
    // middle of the history moves the mark there.
    void savedStateFollowsTheLastSave()
    {
        std::unique_ptr<TPackageDocument> doc = openOuter();
        QVERIFY(doc);
        top(*doc).Info.Version.Major = 4;
        m_notify.MarkModified(QStringLiteral("Version"));
        // The history has three states here: opened, version 4 and, after the next change, version
        // 5. The save ties the clean state to version 4.
        doc->Save(file(QStringLiteral("middle.sis")));
        top(*doc).Info.Version.Major = 5;
        m_notify.MarkModified(QStringLiteral("Version"));
        doc->Undo();
        QVERIFY(!m_notify.Modified());
        doc->Undo();
        // The opened state counts as modified now, although it matches the file that was opened,
        // because the last save wrote version 4.
        QVERIFY(m_notify.Modified());
        doc->Redo();
        QVERIFY(!m_notify.Modified());
    }

    void boundsDropTheOldestChanges_data()
    {
        QTest::addColumn<int>("maxSteps");
        QTest::addColumn<quint64>("memory");
        QTest::addColumn<quint64>("kept");
        QTest::addColumn<int>("undoable");
        // 2 to the power of 40 is far above what six small changes can use, so a row tests only
        // the bound it sets lower.
        const quint64 lots = quint64(1) << 40;
        QTest::newRow("step count") << 3 << lots << lots << 3;
        // One byte is less than a single step needs. The newest step is kept all the same, so the
        // latest change can still be undone.
        QTest::newRow("memory: the latest change stays") << 100 << quint64(1) << lots << 1;
        QTest::newRow("kept file bytes: the latest change stays") << 100 << lots << quint64(1) << 1;
        QTest::newRow("within every bound") << 100 << lots << lots << 6;
    }

    // Six changes that each replace a file's bytes (so that every step keeps a file aside).
    void boundsDropTheOldestChanges()
    {
        QFETCH(int, maxSteps);
        QFETCH(quint64, memory);
        QFETCH(quint64, kept);
        QFETCH(int, undoable);
        std::unique_ptr<TPackageDocument> doc = openOuter();
        QVERIFY(doc);
        // The order is step count, memory, bytes of kept files. The bounds are set before the
        // first change so that they apply from the start.
        doc->SetUndoBounds({ maxSteps, memory, kept });
        for (int i = 0; i < 6; ++i) {
            const QString source = file(QStringLiteral("source%1.bin").arg(i));
            // Each source gets its own second argument to Noise, 100 to 105, so that replacing the
            // contents changes the package each time.
            QVERIFY(writeFile(source, Noise(3000, quint32(100 + i))));
            doc->Package()->Contents().SetFileContentsFromFile(top(*doc).InstallBlock.Files.Item(0), source);
            m_notify.MarkModified(QStringLiteral("Replace contents"));
        }
        QCOMPARE(doc->History().StepCount(), undoable);
        // Each kept file belongs to a state still in the history.
        QCOMPARE(keptFiles().size(), undoable);
        // A single step may exceed the bound on kept bytes, which is the case in the row that
        // allows one byte.
        QVERIFY(doc->History().KeptBytes() <= kept || undoable == 1);
        const QByteArray last = packageBytes(*doc);
        // Exactly as many undos as steps were kept, after which nothing may be left. The same
        // number of redos must lead back to the final bytes, so dropping old steps did not harm
        // the newer ones.
        for (int i = 0; i < undoable; ++i)
            doc->Undo();
        QVERIFY(!doc->CanUndo());
        for (int i = 0; i < undoable; ++i)
            doc->Redo();
        QCOMPARE(packageBytes(*doc), last);
    }

    // A full disk while a redo rebuilds the data out of a kept file: the error comes out and the
    // package stays as it was, its files sound; the redo works once there is room.
    void failedRedoKeepsTheState()
    {
        std::unique_ptr<TPackageDocument> doc = openOuter();
        QVERIFY(doc);
        const QString large = file(QStringLiteral("large.bin"));
        // The file is three times the size of the limit set below, so writing its data again
        // cannot succeed while the limit holds.
        QVERIFY(writeFile(large, Noise(300000, 9)));
        const QByteArray opened = packageBytes(*doc);
        AddFileEntryFromDisk(doc->Package()->Contents(), top(*doc).InstallBlock,
            QStringLiteral("!:\\data\\large.bin"), large, 1);
        m_notify.MarkModified(QStringLiteral("Add file entry"));
        const QByteArray changed = packageBytes(*doc);
        doc->Undo();
        QString message;
        {
            // The limit covers the redo alone and is lifted with the end of the block, before the
            // package is saved to memory and checked.
            FileSizeLimit limit(100000);
            message = MessageOf([&] { doc->Redo(); });
        }
        QVERIFY(!message.isEmpty());
        QCOMPARE(packageBytes(*doc), opened);
        // The step stays on the redo side after the failure. Had it been moved or dropped, the
        // second attempt would have nothing to work with.
        QCOMPARE(doc->RedoLabel(), QStringLiteral("Add file entry"));
        QVERIFY(doc->Package()->Contents().CheckAllData().isEmpty());
        // The package is still in the opened state, so the failed attempt must not set the
        // modified mark.
        QVERIFY(!m_notify.Modified());
        doc->Redo();
        QCOMPARE(packageBytes(*doc), changed);
        QVERIFY(doc->Package()->Contents().CheckAllData().isEmpty());
    }

    void readOnlyAndClosedPackagesHaveNoHistory()
    {
        std::unique_ptr<TPackageDocument> doc = openOuter();
        QVERIFY(doc);
        top(*doc).Info.Version.Major = 9;
        m_notify.MarkModified(QStringLiteral("Version"));
        QVERIFY(doc->CanUndo());
        // The spy is attached after the change was reported, so the count covers only what Close()
        // sends.
        QSignalSpy history(doc.get(), &TPackageDocument::HistoryChanged);
        doc->Close();
        QVERIFY(!doc->CanUndo());
        QVERIFY(history.count() > 0);
        // The notifier can be told of a change with no package open. The history must not record a
        // step from it.
        m_notify.MarkModified(QStringLiteral("Version"));
        doc->Undo(); // nothing open: nothing happens
        QVERIFY(!doc->CanUndo());

        const QByteArray meta = sisbuild::Package(component(QStringLiteral("Game"), 0xE0004000, 1));
        QVERIFY(writeFile(
            file(QStringLiteral("game.n-gage")), QByteArray(20, 'n') + meta + QByteArray(5, 'n') + meta));
        // A file of this kind is opened read-only, so a reported change makes no step, unlike the
        // same report on a package opened for editing.
        doc->Open(file(QStringLiteral("game.n-gage")));
        m_notify.MarkModified(QStringLiteral("Version"));
        QVERIFY(!doc->CanUndo());
    }
};

// No GUI is needed, as the history is reached through the document and the notifier alone.
QTEST_GUILESS_MAIN(TestUndoHistory)
#include "tst_undohistory.moc"
