// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Editing operations on packages made in memory: adding and deleting file entries (shared data,
// renumbering, emptied branches), operation changes, embedding and removing packages with nested
// data units. Every edit is saved and read back.

#include "base/error.h"
#include "sis/condition.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "sis/editing.h"
#include "sis/sisfile.h"
#include "support/packagedescription.h"
#include "support/sispackagebuilder.h"
#include "support/testbytes.h"
#include "support/workingcopy.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtTest>

using namespace sisbuild;

namespace {

// The index is the position of the file's bytes in its controller's data list. Nothing is checked
// here, so a test that adds an entry by hand must push the matching bytes itself. Two entries with
// the same index share one piece of data.
File file(const QString &target, quint32 index, quint32 operation = 1)
{
    File f;
    f.target = target;
    f.fileIndex = index;
    f.operation = operation;
    return f;
}

// A controller with one file per text, each with data of its own.
Controller withFiles(const QStringList &texts, quint32 uid = 0xE0000001)
{
    Controller c;
    c.uid = uid;
    for (const QString &text : texts) {
        // The index is read before the push below, while the list still ends just ahead of this
        // file's data: "a" gets 0, then "b" gets 1. With the two lines swapped each index would be
        // one too high.
        c.block.files.push_back(file(QStringLiteral("!:\\data\\") + text, quint32(c.data.size())));
        c.data.push_back({ text.toUtf8(), true });
    }
    return c;
}

// Adds lookups by absolute data index, the number a controller has when the whole tree is counted.
// The DataIndex kept in a controller counts from its parent instead.
struct WorkingCopy : TestWorkingCopy
{
    using TestWorkingCopy::TestWorkingCopy;
    // The result is dereferenced unchecked, so the index must belong to a controller that exists
    // at that moment. Embedding and removing renumber later controllers, so look one up again
    // after either.
    TSISController &component(quint32 index) { return *top().FindByDataIndex(index); }
    int units() { return contents().Data().UnitCount(); }
    // Counts pieces of file data in one unit, not entries: entries that share data count once and
    // entries without data not at all.
    int filesOf(quint32 index) { return contents().Data().Unit(int(index)).Count(); }
    QByteArray bytes(TSISFileDescription &e) { return EntryBytes(contents(), e); }
    // Saved and read back, the package must be the same as the model in memory.
    void verifyRoundTrip()
    {
        const QString before = DescribePackage(package, PackageDetail::Full);
        WorkingCopy reopened(saved());
        QCOMPARE(DescribePackage(reopened.package, PackageDetail::Full), before);
    }
};

// The buffer belongs to the parent. The tests pass themselves, so it outlives the edit and the
// checks that follow.
QBuffer *bufferOf(const QByteArray &bytes, QObject *parent)
{
    auto *buffer = new QBuffer(parent);
    // Must come before open(), as QBuffer ignores setData() while it is open.
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

QStringList dataIndexes(TSISController &top)
{
    QStringList list;
    for (TSISController *c : tree::SubtreeControllers(top))
        list << QStringLiteral("%1:%2").arg(c->Info.Names.Strings(0)).arg(c->AbsoluteDataIndex());
    return list;
}

// Controllers made here share the default uid, so the name is what tells them apart in
// dataIndexes().
Controller named(const QString &name, const QStringList &texts)
{
    Controller c = withFiles(texts);
    c.names = { name };
    return c;
}

} // namespace

// Each test builds its own package in memory, so none depends on what another left behind.
class TestEditing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addFileEntry_data();
    void addFileEntry();
    void addFileEntryDropsSignatures();
    void addFromMissingFileLeavesNothing();
    void deleteSharedDataKeepsIt();
    void deleteRenumbersLaterEntries();
    void deleteEmptiesBranches_data();
    void deleteEmptiesBranches();
    void operationChanges();
    void storeWithoutRebuild_data();
    void storeWithoutRebuild();
    void embedBeforeSibling();
    void embedIntoEmbedded();
    void embedStub();
    void removeEmbedded();
    void removeEmbeddedWithItsIf();
    void failures_data();
    void failures();
    void embedNeedsWorkStreams();
};

void TestEditing::addFileEntry_data()
{
    QTest::addColumn<quint32>("operation");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("newFileData");
    QTest::newRow("install with bytes") << 1u << QByteArray("new file bytes") << 1;
    QTest::newRow("install without a stream") << 1u << QByteArray() << 1;
    QTest::newRow("remove on uninstall carries no data") << 8u << QByteArray() << 0;
    QTest::newRow("incompressible bytes") << 1u << Noise(5000, 11) << 1;
}

void TestEditing::addFileEntry()
{
    QFETCH(quint32, operation);
    QFETCH(QByteArray, bytes);
    QFETCH(int, newFileData);
    WorkingCopy copy(Package(withFiles({ "a", "b" })));
    // Empty bytes are passed as a null stream, which for an installing entry still makes a piece
    // of data, just an empty one.
    QBuffer *stream = bytes.isEmpty() ? nullptr : bufferOf(bytes, this);
    TSISFileDescription &entry
        = AddFileEntry(copy.contents(), copy.top().InstallBlock, "!:\\data\\new", stream, operation);
    // "a" and "b" hold two pieces already, so an install gives 2 + 1 = 3 and operation 8 stays at
    // 2.
    QCOMPARE(copy.filesOf(0), 2 + newFileData);
    QCOMPARE(entry.Operation, operation);
    // New data goes to the end of the unit, after 0 and 1. An entry without data has no index
    // worth checking.
    if (newFileData)
        QCOMPARE(entry.FileIndex, 2u);
    QCOMPARE(copy.bytes(entry), bytes);
    QCOMPARE(copy.bytes(copy.entry(1)), QByteArray("b"));
    copy.verifyRoundTrip();
}

void TestEditing::addFileEntryDropsSignatures()
{
    Controller top = withFiles({ "a" });
    top.signedChain = true;
    Controller inner = withFiles({ "i" }, 0xE0000002);
    inner.signedChain = true;
    top.block.embedded.push_back(inner);
    WorkingCopy copy(Package(top));
    QCOMPARE(copy.top().Signatures.Count(), 1);
    TSISController &embedded = copy.component(1);
    AddFileEntry(copy.contents(), embedded.InstallBlock, "!:\\x", bufferOf("x", this), 1);
    // The edit is made in the inner package, yet both chains must go, because the outer controller
    // contains the changed one.
    QCOMPARE(embedded.Signatures.Count(), 0);
    QCOMPARE(copy.top().Signatures.Count(), 0);
    QCOMPARE(copy.bytes(embedded.InstallBlock.Files.Item(1)), QByteArray("x"));
    copy.verifyRoundTrip();
}

void TestEditing::addFromMissingFileLeavesNothing()
{
    WorkingCopy copy(Package(withFiles({ "a" })));
    try {
        AddFileEntryFromDisk(copy.contents(), copy.top().InstallBlock, "!:\\x", "/no/such/file", 1);
        QFAIL("no error");
    } catch (const QuillboxError &error) {
        QVERIFY(error.message().startsWith("Cannot open file \"/no/such/file\"."));
    }
    // The entry and its data are counted separately, as either could be left behind if the edit
    // began before the file was opened.
    QCOMPARE(copy.top().InstallBlock.Files.Count(), 1);
    QCOMPARE(copy.filesOf(0), 1);
}

void TestEditing::deleteSharedDataKeepsIt()
{
    Controller c = withFiles({ "a", "b" });
    c.block.files.push_back(file("!:\\data\\copy-of-a", 0));
    WorkingCopy copy(Package(c));
    // The deleted entry's data is still used by the copy, so neither piece may go and no index may
    // change. The list of entries does move up: entry(0) is now "b" with index 1 and entry(1) the
    // copy with 0.
    QVERIFY(copy.contents().DeleteFileEntry(copy.entry(0)));
    QCOMPARE(copy.filesOf(0), 2);
    QCOMPARE(copy.entry(0).FileIndex, 1u);
    QCOMPARE(copy.entry(1).FileIndex, 0u);
    QCOMPARE(copy.bytes(copy.entry(1)), QByteArray("a"));
    copy.verifyRoundTrip();
}

void TestEditing::deleteRenumbersLaterEntries()
{
    WorkingCopy copy(Package(withFiles({ "a", "b", "c" })));
    // Here the data goes with the entry. The unit shrinks from three pieces to two, so "c" must
    // change from index 2 to 1; left at 2 it would point past the end.
    QVERIFY(copy.contents().DeleteFileEntry(copy.entry(1)));
    QCOMPARE(copy.filesOf(0), 2);
    QCOMPARE(copy.entry(1).FileIndex, 1u);
    QCOMPARE(copy.bytes(copy.entry(1)), QByteArray("c"));
    copy.verifyRoundTrip();
}

void TestEditing::deleteEmptiesBranches_data()
{
    QTest::addColumn<int>("branch"); // 0: the If's file, 1: the ElseIf's file
    QTest::addColumn<bool>("withElseIf");
    QTest::addColumn<bool>("optionTest");
    QTest::addColumn<int>("ifsLeft");
    QTest::addColumn<int>("elseIfsLeft");
    QTest::newRow("only file of an ElseIf") << 1 << true << false << 1 << 0;
    QTest::newRow("only file of an If without ElseIf") << 0 << false << false << 0 << 0;
    // The emptied If stays, because the ElseIf hangs on it.
    QTest::newRow("only file of an If with ElseIf") << 0 << true << false << 1 << 1;
    // An option test is kept even when empty, unlike the language test two rows above.
    QTest::newRow("only file of an option test") << 0 << false << true << 1 << 0;
}

void TestEditing::deleteEmptiesBranches()
{
    QFETCH(int, branch);
    QFETCH(bool, withElseIf);
    QFETCH(bool, optionTest);
    QFETCH(int, ifsLeft);
    QFETCH(int, elseIfsLeft);
    Controller c = withFiles({ "plain" });
    If condition;
    condition.expression = optionTest ? OptionSelected(1) : LanguageIs(1);
    // The indexes are fixed numbers and rely on the order of the pushes: "plain" is 0, "if" 1 and
    // "elseif" 2.
    condition.block.files.push_back(file("!:\\data\\if", 1));
    c.data.push_back({ "if", true });
    if (withElseIf) {
        ElseIf other;
        other.expression = LanguageIs(2);
        other.block.files.push_back(file("!:\\data\\elseif", 2));
        c.data.push_back({ "elseif", true });
        condition.elseIfs.push_back(other);
    }
    c.block.ifs.push_back(condition);
    WorkingCopy copy(Package(c));
    QVERIFY(copy.contents().DeleteFileEntry(copy.entry(1 + branch)));
    TSISInstallBlock &block = copy.top().InstallBlock;
    QCOMPARE(block.Ifs.Count(), ifsLeft);
    if (ifsLeft)
        QCOMPARE(block.Ifs.If(0).ElseIfs.Count(), elseIfsLeft);
    // One piece goes with the deleted entry: three become two with an ElseIf, two become one
    // without.
    QCOMPARE(copy.filesOf(0), withElseIf ? 2 : 1);
    // Each remaining target ends in its own data, such as !:\data\elseif with "elseif", so an
    // index that was not lowered after the deletion shows up as wrong bytes.
    for (TSISFileDescription *left : tree::BlockEntries(block))
        QCOMPARE(copy.bytes(*left), left->Target.Text.section('\\', -1).toUtf8());
    copy.verifyRoundTrip();
}

void TestEditing::operationChanges()
{
    WorkingCopy copy(Package(withFiles({ "a", "b", "c" })));
    TSISFileDescription &first = copy.entry(0);
    // Null takes the entry's data away but keeps the entry. The data of "b" and "c" moves from 1
    // and 2 to 0 and 1, as if "a" had been deleted.
    first.SetOperation(FileOperation::Null);
    QCOMPARE(copy.filesOf(0), 2);
    // This 0 names nothing, although entry(1) now has index 0 as well: a null entry does not share
    // that data.
    QCOMPARE(first.FileIndex, 0u);
    QVERIFY(!first.HasDigest());
    QCOMPARE(copy.entry(1).FileIndex, 0u);
    QCOMPARE(copy.bytes(copy.entry(2)), QByteArray("c"));
    copy.verifyRoundTrip();

    // Going back to Install does not bring back the old bytes or the old place. The entry gets a
    // new, empty piece at the end, index 2, with the digest of empty data.
    first.SetOperation(FileOperation::Install);
    QCOMPARE(copy.filesOf(0), 3);
    QCOMPARE(first.FileIndex, 2u);
    QCOMPARE(first.Digest, TSISFileDescription::EmptyDigest());
    QCOMPARE(copy.bytes(first), QByteArray());
    first.SetOperation(FileOperation::Run); // both with data: nothing moves
    QCOMPARE(copy.filesOf(0), 3);
    copy.verifyRoundTrip();
}

void TestEditing::storeWithoutRebuild_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("keepDuplicates");
    // 1 stands for deflated and 0 for stored, as the first two rows show.
    QTest::addColumn<quint32>("algorithm");
    QTest::addColumn<int>("fileData");
    QTest::newRow("text deflates") << QByteArray(4000, 'x') << false << 1u << 3;
    QTest::newRow("noise stays stored") << Noise(3000, 11) << false << 0u << 3;
    // No third piece is made: the entry uses a's data, and with it the compression that this data
    // already has.
    QTest::newRow("copy of a is shared") << QByteArray("a") << false << 1u << 2; // a's own data
    // A single byte grows when deflated, so the separate copy is stored as it is, while a's own
    // data is compressed.
    QTest::newRow("copy of a kept apart") << QByteArray("a") << true << 0u << 3;
}

// The build path appends bytes without rebuilding; the stream may go at once, and the data
// holds after one rebuild and a save.
void TestEditing::storeWithoutRebuild()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, keepDuplicates);
    QFETCH(quint32, algorithm);
    QFETCH(int, fileData);
    WorkingCopy copy(Package(withFiles({ "a", "b" })));
    copy.contents().KeepDuplicates = keepDuplicates;
    {
        QBuffer stream;
        stream.setData(bytes);
        stream.open(QIODevice::ReadOnly);
        // The stream dies at the end of this block, before the first check reads the bytes, so the
        // package must have its own copy by then.
        AddFileEntry(copy.contents(), copy.top().InstallBlock, "!:\\n", &stream, 1, TDataRebuild::Deferred);
    }
    TSISFileDescription &added = copy.entry(2);
    QCOMPARE(copy.filesOf(0), fileData);
    QCOMPARE(copy.contents().Data().Unit(0).FileData(int(added.FileIndex)).Algorithm(), algorithm);
    QCOMPARE(added.Digest, QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
    QCOMPARE(copy.bytes(added), bytes);
    copy.contents().RebuildData();
    QCOMPARE(copy.bytes(added), bytes);
    QCOMPARE(copy.bytes(copy.entry(0)), QByteArray("a"));
    copy.verifyRoundTrip();
}

void TestEditing::embedBeforeSibling()
{
    Controller top = named("top", { "t" });
    top.signedChain = true;
    top.block.embedded.push_back(named("sibling", { "s1", "s2" }));
    WorkingCopy copy(Package(top));

    Controller loaded = named("new", { "n" });
    Controller nested = named("nested", { "m" });
    nested.block.embedded.push_back(named("deepest", { "d" }));
    loaded.block.embedded.push_back(nested);
    // Position 0 puts the package before the sibling. It brings three units with it, so the
    // sibling moves from 1 to 4 and its data must move along: 2 + 3 units make 5.
    TSISController &embedded
        = EmbedPackage(copy.contents(), copy.top().InstallBlock, 0, *bufferOf(Package(loaded), this));

    QCOMPARE(embedded.DataIndex, 1u);
    QCOMPARE(
        dataIndexes(copy.top()), QStringList({ "top:0", "new:1", "nested:2", "deepest:3", "sibling:4" }));
    QCOMPARE(copy.units(), 5);
    QCOMPARE(copy.bytes(copy.component(3).InstallBlock.Files.Item(0)), QByteArray("d"));
    QCOMPARE(copy.bytes(copy.component(4).InstallBlock.Files.Item(1)), QByteArray("s2"));
    // Unlike AddFileEntry, embedding leaves the signatures in place.
    QCOMPARE(copy.top().Signatures.Count(), 1); // the caller drops them
    copy.verifyRoundTrip();
}

void TestEditing::embedIntoEmbedded()
{
    Controller top = named("top", { "t" });
    top.block.embedded.push_back(named("first", { "f" }));
    top.block.embedded.push_back(named("second", { "s" }));
    WorkingCopy copy(Package(top));
    // Position 5 is past the end of an empty list and is taken as the end. The new unit goes right
    // after that of "first", so "second" moves from 2 to 3.
    EmbedPackage(copy.contents(), copy.component(1).InstallBlock, 5,
        *bufferOf(Package(named("inner", { "i" })), this));
    QCOMPARE(dataIndexes(copy.top()), QStringList({ "top:0", "first:1", "inner:2", "second:3" }));
    QCOMPARE(copy.component(2).DataIndex, 1u); // counted from its own parent
    QCOMPARE(copy.bytes(copy.component(2).InstallBlock.Files.Item(0)), QByteArray("i"));
    QCOMPARE(copy.bytes(copy.component(3).InstallBlock.Files.Item(0)), QByteArray("s"));
    copy.verifyRoundTrip();
}

// A stub brings no data unit; it gets an empty one, so that the sibling after it keeps a data
// unit of its own and no two controllers share an index.
void TestEditing::embedStub()
{
    Controller top = named("top", { "t" });
    top.block.embedded.push_back(named("sibling", { "s" }));
    WorkingCopy copy(Package(top));
    Controller stub = named("stub", {});
    stub.block.files.push_back(file("z:\\sys\\bin\\rom.exe", 0));
    EmbedPackage(copy.contents(), copy.top().InstallBlock, 0, *bufferOf(Stub(stub), this));
    QCOMPARE(dataIndexes(copy.top()), QStringList({ "top:0", "stub:1", "sibling:2" }));
    QCOMPARE(copy.units(), 3);
    QCOMPARE(copy.filesOf(1), 0);
    QCOMPARE(copy.bytes(copy.component(2).InstallBlock.Files.Item(0)), QByteArray("s"));
    copy.verifyRoundTrip();
}

void TestEditing::removeEmbedded()
{
    Controller top = named("top", { "t" });
    top.signedChain = true;
    Controller outer = named("outer", { "o" });
    outer.signedChain = true;
    Controller removed = named("removed", { "r" });
    removed.block.embedded.push_back(named("nested", { "n" }));
    outer.block.embedded.push_back(removed);
    outer.block.embedded.push_back(named("later", { "l" }));
    top.block.embedded.push_back(outer);
    top.block.embedded.push_back(named("last", { "x" }));
    WorkingCopy copy(Package(top));
    QCOMPARE(dataIndexes(copy.top()),
        QStringList({ "top:0", "outer:1", "removed:2", "nested:3", "later:4", "last:5" }));

    // The index is absolute. "removed" takes "nested" with it, so units 2 and 3 go, six become
    // four, "later" drops from 4 to 2 and "last" from 5 to 3.
    RemoveEmbeddedPackage(copy.contents(), 2);
    QCOMPARE(dataIndexes(copy.top()), QStringList({ "top:0", "outer:1", "later:2", "last:3" }));
    QCOMPARE(copy.units(), 4);
    // Both packages around the removed one lose their signatures, not just the direct parent.
    QCOMPARE(copy.component(1).Signatures.Count(), 0);
    QCOMPARE(copy.top().Signatures.Count(), 0);
    QCOMPARE(copy.bytes(copy.component(2).InstallBlock.Files.Item(0)), QByteArray("l"));
    QCOMPARE(copy.bytes(copy.component(3).InstallBlock.Files.Item(0)), QByteArray("x"));
    copy.verifyRoundTrip();
}

void TestEditing::removeEmbeddedWithItsIf()
{
    Controller top = named("top", { "t" });
    // Two blocks, each with one package: the one under the language test is component 1, the one
    // under the option test component 2.
    for (const Expression &expression : { LanguageIs(1), OptionSelected(1) }) {
        If condition;
        condition.expression = expression;
        condition.block.embedded.push_back(named("inside", { "i" }));
        top.block.ifs.push_back(condition);
    }
    WorkingCopy copy(Package(top));
    RemoveEmbeddedPackage(copy.contents(), 1);
    // The language If went with its package; the option test stays, empty.
    QCOMPARE(copy.top().InstallBlock.Ifs.Count(), 1);
    QCOMPARE(copy.top().InstallBlock.Ifs.If(0).Expression.Operator, 14u);
    // The second package has moved up from 2 to 1, so the next call removes it with the same
    // number. Its If is kept, though now empty.
    QCOMPARE(copy.component(1).DataIndex, 1u);
    RemoveEmbeddedPackage(copy.contents(), 1);
    QCOMPARE(copy.top().InstallBlock.Ifs.Count(), 1);
    QCOMPARE(copy.units(), 1);
    copy.verifyRoundTrip();
}

void TestEditing::failures_data()
{
    QTest::addColumn<int>("action"); // 0: remove index, 1: embed bytes
    QTest::addColumn<quint32>("index");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("remove the top-level package") << 0 << 0u << QByteArray() << "Invalid component";
    QTest::newRow("remove an unknown index") << 0 << 7u << QByteArray() << "Invalid component";
    QTest::newRow("embed what is no package")
        << 1 << 0u << QByteArray(64, 'x') << "SIS package is not supported";
    // The first 60 bytes are enough to be taken for a package, so the error comes later, from the
    // reading, and not from the check that the row above meets.
    QTest::newRow("embed a package cut short")
        << 1 << 0u << Package(named("cut", { "c" })).left(60) << "An error occured while reading data";
}

void TestEditing::failures()
{
    QFETCH(int, action);
    QFETCH(quint32, index);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    Controller top = named("top", { "t" });
    top.block.embedded.push_back(named("inner", { "i" }));
    WorkingCopy copy(Package(top));
    // Taken before the attempt, because a failed edit must leave the whole model as it was.
    const QString before = DescribePackage(copy.package, PackageDetail::Full);
    try {
        if (action == 0)
            RemoveEmbeddedPackage(copy.contents(), index);
        else
            EmbedPackage(copy.contents(), copy.top().InstallBlock, 0, *bufferOf(bytes, this));
        QFAIL("no error");
    } catch (const QuillboxError &error) {
        QCOMPARE(error.message(), message);
    }
    QCOMPARE(DescribePackage(copy.package, PackageDetail::Full), before);
    QCOMPARE(copy.units(), 2);
}

// Without work streams the moved data would keep referring to the caller's stream after it is
// closed, so nothing is embedded.
void TestEditing::embedNeedsWorkStreams()
{
    // A plain TSISFile, not a WorkingCopy, so it has no work streams.
    TSISFile package;
    try {
        EmbedPackage(package.Contents(), package.Contents().Controller().InstallBlock, 0,
            *bufferOf(Package(named("inner", { "i" })), this));
        QFAIL("no error");
    } catch (const QuillboxError &error) {
        QCOMPARE(error.message(), QStringLiteral("The package has no working files for its data"));
    }
    QCOMPARE(package.Contents().Controller().InstallBlock.Controllers.Count(), 0);
    // A new package has one unit, that of its own controller; the failed call may not have added a
    // second.
    QCOMPARE(package.Contents().Data().UnitCount(), 1);
}

// Runs the tests without a window system. The .moc file is included after the class because
// Q_OBJECT is used in a source file.
QTEST_GUILESS_MAIN(TestEditing)
#include "tst_editing.moc"
