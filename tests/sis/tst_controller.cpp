// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/error.h"
#include "sis/compressed.h"
#include "sis/condition.h"
#include "sis/contentstree.h"
#include "sis/controller.h"
#include "sis/sisfile.h"
#include "support/corpus.h"
#include "support/testbytes.h"
#include "support/testpaths.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>

namespace {

// The buffer writes straight into bytes, so they are complete once WriteTo returns. Exceptions
// from WriteTo pass through, which the tests for refused writes depend on.
template <class Field> QByteArray Written(Field &field)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    field.WriteTo(buffer);
    return bytes;
}

// Reads a Controller field that starts with its type word.
std::unique_ptr<TSISController> ReadController(const QByteArray &bytes)
{
    // QBuffer needs a QByteArray it may modify, hence the copy of the const argument.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    auto controller = std::make_unique<TSISController>();
    // ReadWord moves past the type word, so ReadFrom is given the position of the length. With
    // another type word the result is a default controller, not null, and the caller's checks have
    // to notice.
    if (ReadWord(buffer) == FieldType::Controller)
        controller->ReadFrom(buffer, buffer.pos());
    return controller;
}

// The values of every name list, language list and property list of a controller and the
// controllers it embeds.
QString ValueArrays(TSISController &top)
{
    // Flattens the lists to one string in a fixed order, so that two calls can be compared to show
    // that writing did not alter the model.
    QStringList parts;
    const auto names = [&](const TSISStringArray &array) { parts << array.ToList().join(u'|'); };
    for (TSISController *c : tree::SubtreeControllers(top)) {
        names(c->Info.Names);
        names(c->Info.VendorNames);
        for (int i = 0; i < c->SupportedOptions.Options.Count(); ++i)
            names(c->SupportedOptions.Options.Item(i).Names);
        for (const TSISCollectionOf<TSISDependency> *list :
            { &c->Prerequisites.TargetDevices, &c->Prerequisites.Dependencies })
            for (int i = 0; i < list->Count(); ++i)
                names(list->Item(i).Names);
        // Language codes and key=value pairs share this list; the equals sign keeps the two apart.
        QStringList codes;
        for (quint32 code : c->SupportedLanguages.Codes())
            codes << QString::number(code);
        const TSISPropertiesArray &properties = c->Properties.Array;
        for (int i = 0; i < properties.Count(); ++i)
            codes << QStringLiteral("%1=%2").arg(properties.Items(i).Key).arg(properties.Items(i).Value);
        parts << codes.join(u',');
    }
    return parts.join(u'\n');
}

// Tests hold several of the returned references while they embed more controllers, so the
// collection must not move its elements when it grows.
TSISController &Embed(TSISInstallBlock &block, const QString &name, quint8 installType, quint32 dataIndex)
{
    TSISController &c = block.Controllers.Add();
    c.Info.Names.Add(name);
    c.Info.InstallType = installType;
    // The index counts from the parent controller, not from the top; AbsoluteDataIndex adds up the
    // levels.
    c.DataIndex = dataIndex;
    return c;
}

// The signature and certificate are filler that would not verify: the certificate's header
// announces 0x0101 = 257 bytes and one follows. The tests only count the chains and compare their
// bytes.
void AddChain(TSISController &controller)
{
    TSISSignatureCertificateChain &chain = controller.Signatures.Append();
    TSISSignature &signature = chain.Signatures.Add();
    signature.Algorithm = kRsaSha1Oid;
    signature.Data = QByteArray(128, '\x5A');
    chain.CertificateChain.SetData(QByteArray::fromHex("30820101ab"));
}

std::unique_ptr<TSISExpression> Expr(quint32 op, qint32 value)
{
    return std::make_unique<TSISExpression>(op, value);
}

// A controller using every part of the model.
std::unique_ptr<TSISController> RichController()
{
    auto c = std::make_unique<TSISController>();
    // InitDefaults creates the entries at index 0. That is why SetStrings(0, ...) below replaces
    // the first name and Add appends the one for the second language.
    c->InitDefaults();
    c->Info.SetUID(0xE1234567);
    c->Info.Names.SetStrings(0, QString::fromUtf8("Sp\xc3\xa4t"));
    c->Info.Names.Add("Late");
    c->Info.VendorNames.SetStrings(0, "Vendor");
    c->Info.VendorNames.Add("Vendeur");
    // The leading 12 is the length of the version field, three words; the version itself is
    // 1.2.300.
    c->Info.Version = { 12, 1, 2, 300 };
    c->Info.InstallFlags = InstallFlag::NonRemovable;
    c->SupportedLanguages.Add(2);
    c->SupportedOptions.Options.Add().Names.Add("Option one");
    TSISDependency &device = c->Prerequisites.TargetDevices.Add();
    device.UID = 0x101F7961;
    // Only From is set, so that the round trip also covers a range without an upper end. The
    // dependency below has both ends.
    device.VersionRange.From = { 12, 0, 0, 0 };
    device.Names.Add("S60");
    TSISDependency &dep = c->Prerequisites.Dependencies.Add();
    dep.UID = 0x2000AAAA;
    dep.VersionRange.From = { 12, 1, 0, 0 };
    dep.VersionRange.To = { 12, 2, 0, 0 };
    c->Properties.AddProperty(5, 6);
    c->Logo = std::make_unique<TSISLogo>(c.get());
    c->Logo->FileDescription().Target.Set("!:\\resource\\logo.mbm");
    c->Logo->FileDescription().MimeType.Set("image/x-mbm");
    c->Logo->FileDescription().Operation = 3;
    TSISFileDescription &exe = c->InstallBlock.Files.Add();
    exe.Target.Set("!:\\sys\\bin\\app.exe");
    exe.Capabilities = 0x30;
    exe.Length = 1000;
    exe.UncompressedLength = 4000;
    exe.FileIndex = 1;
    TSISFileDescription &null = c->InstallBlock.Files.Add();
    // SetOperation is used instead of assigning the field because it also drops the digest, which
    // a Null entry does not have.
    null.SetOperation(FileOperation::Null);
    null.Target.Set("!:\\private\\x\\*");
    Embed(c->InstallBlock, "Inner", InstallType::SP, 1);
    TSISIf &branch = c->InstallBlock.Ifs.Add();
    // The branch reads: if the language is 2, else if c:\x.txt exists, else. Together the three
    // cover a comparison with two operands, a string operand and the plain else.
    branch.Expression.Operator = ExprOperator::Equal;
    branch.Expression.LeftOperand = Expr(ExprOperator::Variable, kLanguageVariable);
    branch.Expression.RightOperand = Expr(ExprOperator::Number, 2);
    branch.InstallBlock.Files.Add().Target.Set("!:\\resource\\app.rsc");
    TSISElseIf &exists = branch.ElseIfs.Add();
    exists.Expression.Operator = ExprOperator::Exists;
    exists.Expression.StringValue.Set("c:\\x.txt");
    branch.ElseIfs.Add().Expression.MakeElse();
    AddChain(*c);
    c->DataIndex = 0;
    return c;
}

// A field with its type word, length and padding.
QByteArray Field(quint32 type, const QByteArray &content)
{
    // The length word counts the content without its padding. Five bytes of content give length 5
    // and three zero bytes after them, and the next field starts on a multiple of 4.
    QByteArray bytes = Words({ type, quint32(content.size()) }) + content;
    bytes.append(QByteArray(PaddedLength(quint64(content.size())) - quint64(content.size()), '\0'));
    return bytes;
}

// An Array field of elements given without their type word.
QByteArray ArrayField(quint32 elementType, const QList<QByteArray> &contents = {})
{
    QByteArray items = Words({ elementType });
    // An array names its element type once, at the front. Field() is called with a placeholder
    // type, and mid(4) cuts that word off so that each element starts with its length.
    for (const QByteArray &content : contents)
        items += Field(0, content).mid(4);
    return Field(FieldType::Array, items);
}

// A controller whose one IF has a condition of depth NOTs around a number, written by hand so
// that it can be deeper than the writer allows.
QByteArray ControllerWithNots(int depth)
{
    TSISController model;
    model.InitDefaults();
    model.Info.SetUID(0xE1234567);
    // Without a fixed time, two calls with the same depth could differ, and the test compares a
    // written controller with a second call.
    model.Info.SetCreationTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC));
    const QByteArray written = Written(model);
    // Adds the 8 bytes of type and length to the sizes of the parts before the install block,
    // which gives the offset where that block begins.
    const qsizetype head = qsizetype(8 + model.Info.TotalSize() + model.SupportedOptions.TotalSize()
        + model.SupportedLanguages.TotalSize() + model.Prerequisites.TotalSize()
        + model.Properties.TotalSize());
    // The condition grows from the inside out: the number comes first, then each pass wraps it in
    // one NOT, which adds 16 bytes for type, length, operator and value.
    QByteArray condition = Field(FieldType::Expression, Words({ ExprOperator::Number, 1 }));
    for (int i = 0; i < depth; ++i)
        condition = Field(FieldType::Expression, Words({ ExprOperator::Not, 0 }) + condition);
    const QByteArray emptyBlock = ArrayField(FieldType::FileDescription) + ArrayField(FieldType::Controller)
        + ArrayField(FieldType::If);
    const QByteArray branch
        = condition + Field(FieldType::InstallBlock, emptyBlock) + ArrayField(FieldType::ElseIf);
    const QByteArray block = ArrayField(FieldType::FileDescription) + ArrayField(FieldType::Controller)
        + ArrayField(FieldType::If, { branch });
    // Everything up to the install block is taken from the written model, and the handmade block
    // replaces the model's own. The closing words are the data index field: type 40, 4 bytes,
    // value 0.
    return Field(FieldType::Controller,
        written.mid(8, head - 8) + Field(FieldType::InstallBlock, block) + Words({ 40, 4, 0 }));
}

// Counts only the leading run of NOTs and not the number they end in, so the result matches the
// depth given to ControllerWithNots.
int NotDepth(const TSISExpression &e)
{
    int depth = 0;
    for (const TSISExpression *p = &e; p && p->Operator == ExprOperator::Not; p = p->LeftOperand.get())
        ++depth;
    return depth;
}

// A small sound controller: vendor, name, a file entry and a conditional file.
QByteArray SmallController()
{
    TSISController c;
    c.InitDefaults();
    c.Info.SetUID(0xE1234567);
    // The damage tests patch fixed offsets in these bytes. The UID and time are fixed as well, so
    // each call returns the same bytes.
    c.Info.VendorUniqueName.Set("V");
    c.Info.Names.SetStrings(0, "App");
    c.Info.SetCreationTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC));
    c.InstallBlock.Files.Add().Target.Set("!:\\a.txt");
    TSISIf &branch = c.InstallBlock.Ifs.Add();
    branch.Expression.Operator = ExprOperator::Option;
    branch.Expression.IntegerValue = 1;
    branch.InstallBlock.Files.Add().Target.Set("!:\\b.txt");
    return Written(c);
}

// Takes the bytes by value, so the caller's array stays as it was. The word must lie wholly inside
// the array; nothing checks the offset.
QByteArray WithWord(QByteArray bytes, qsizetype offset, quint32 word)
{
    qToLittleEndian<quint32>(word, bytes.data() + offset);
    return bytes;
}

// The Info of SmallController with 4 bytes more than its parts take.
QByteArray InfoWithTrailingBytes()
{
    const QByteArray bytes = SmallController();
    // The controller's type and length are at 0 and 4, those of Info at 8 and 12, and the content
    // of Info starts at 16.
    const quint32 infoLength = qFromLittleEndian<quint32>(bytes.constData() + 12);
    QByteArray longer = bytes;
    // The new word goes in at the end of the content, before the padding. Adding exactly 4 bytes
    // leaves the amount of padding unchanged.
    longer.insert(16 + infoLength, Words({ 0xABCD }));
    longer = WithWord(longer, 12, infoLength + 4);
    // The controller encloses Info, so its length has to grow by the same 4 bytes, or the fields
    // after Info would seem to be cut off.
    return WithWord(longer, 4, qFromLittleEndian<quint32>(bytes.constData() + 4) + 4);
}

} // namespace

// Most tests write a controller to bytes, read it back and compare, or read bytes made by hand.
// Reading does not throw on damage: it keeps what it could not understand, and the refusal is
// looked up afterwards. Writing and signing do throw when they would lose something. The last
// tests run the same checks over a corpus of real packages.
class TestController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults()
    {
        TSISController c;
        c.InitDefaults();
        // The UID is drawn at random, so only its range can be checked.
        QVERIFY(c.Info.UID() >= 0xE0000000u && c.Info.UID() <= 0xEFFFFFFEu);
        QCOMPARE(c.Info.VendorUniqueName.Text, QStringLiteral("Unknown"));
        // One empty name and one empty vendor name stand beside the single default language; the
        // lists are not empty.
        QCOMPARE(c.Info.Names.ToList(), QStringList { QString() });
        QCOMPARE(c.Info.VendorNames.ToList(), QStringList { QString() });
        QCOMPARE(c.SupportedLanguages.Codes(), QList<quint32> { 1 });
        // Allows for the clock moving on between InitDefaults and this line.
        QVERIFY(qAbs(c.Info.CreationDateTime().secsTo(QDateTime::currentDateTimeUtc())) < 5);
        QVERIFY(!c.Logo);
        QCOMPARE(c.Signatures.Count(), 0);
        QVERIFY(c.WriteType());
        const QByteArray bytes = Written(c);
        QCOMPARE(quint64(bytes.size()), c.TotalSize());
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 4), quint32(c.ContentLength()));
        // With no signatures the last field is the data index: type 40, 4 bytes, value 0.
        QCOMPARE(bytes.right(12), Words({ 40, 4, 0 }));
    }

    void emptyLanguageListWrittenAsEnglish()
    {
        TSISController c;
        c.InitDefaults();
        c.SupportedLanguages.Clear();
        // Taken before writing, so the length must already count the language entry that only
        // appears in the output.
        const quint64 length = c.ContentLength();
        const QByteArray bytes = Written(c);
        QCOMPARE(quint64(bytes.size()), 8 + length);
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 4), quint32(length));
        // Supported languages (15) with 20 bytes: an Array (2) of 12 bytes with element type 11,
        // one element of 4 bytes, and language 1.
        QVERIFY(bytes.contains(Words({ 15, 20, 2, 12, 11, 4, 1 })));
        QCOMPARE(ReadController(bytes)->SupportedLanguages.Codes(), QList<quint32> { 1 });
    }

    void infoLayout()
    {
        TSISInfo info;
        info.SetUID(0x12345678);
        info.VendorUniqueName.Set("V");
        info.Names.Add("N");
        info.VendorNames.Add("W");
        info.Version = { 12, 1, 2, 3 };
        info.CreationDate = { 2004, 0, 1 };
        info.CreationTime = { 13, 14, 15 };
        info.InstallType = InstallType::PU;
        info.InstallFlags = InstallFlag::RomUpgrade;
        QByteArray bytes = Written(info);
        // The 118 bytes are the UID 12, the unique vendor name 12, the names 20, the vendor names
        // 20, the version 20, the creation time 32, and one byte each for install type and flags.
        // Two zero bytes of padding follow that the length does not count.
        const QByteArray expected = Words({ 14, 118, 9, 4, 0x12345678 })
            + QByteArray::fromHex("01000000 02000000 5600 0000") + Words({ 2, 12, 1, 2 })
            + QByteArray::fromHex("4e00 0000") + Words({ 2, 12, 1, 2 }) + QByteArray::fromHex("5700 0000")
            + Words({ 4, 12, 1, 2, 3, 8, 24, 6, 4 }) + QByteArray::fromHex("d407 00 01") + Words({ 7, 3 })
            + QByteArray::fromHex("0d0e0f00 0204 0000");
        QCOMPARE(bytes.toHex(' '), expected.toHex(' '));
        // The two single bytes at the end make the length uneven in words, so this layout also
        // tests the padding.
        QCOMPARE(info.ContentLength() % 4, quint64(2));
        int notified = 0;
        TSISInfo back;
        back.OnUidChanged = [&](quint32 uid) { notified = int(uid == 0xAB); };
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // The buffer starts with the type word, so the length is at offset 4.
        back.ReadFrom(buffer, 4);
        QCOMPARE(Written(back), bytes);
        QCOMPARE(notified, 0); // reading is not a change
        back.SetUID(0xAB);
        QCOMPARE(notified, 1);
    }

    void richRoundTrip()
    {
        auto c = RichController();
        const QByteArray bytes = Written(*c);
        // TotalSize is computed without writing, and enclosing fields depend on it for their
        // lengths. It must agree with the bytes really produced.
        QCOMPARE(quint64(bytes.size()), c->TotalSize());
        auto back = ReadController(bytes);
        QCOMPARE(Written(*back), bytes);
        QCOMPARE(back->Info.Names.Strings(0), QString::fromUtf8("Sp\xc3\xa4t"));
        QCOMPARE(back->Prerequisites.Dependencies.Item(0).VersionRange.To.Major, 2);
        QVERIFY(!back->Prerequisites.TargetDevices.Item(0).VersionRange.HasTo());
        QVERIFY(back->Logo);
        // Owners are found by walking up through the parents, so this shows that reading linked
        // the logo's entry to the new controller.
        QCOMPARE(OwningController(back->Logo->FileDescription()), back.get());
        QCOMPARE(back->InstallBlock.Files.Item(0).Capabilities, 0x30u);
        QCOMPARE(back->InstallBlock.Files.Item(1).Operation, FileOperation::Null);
        QVERIFY(!back->InstallBlock.Files.Item(1).HasDigest());
        QCOMPARE(back->InstallBlock.Files.Item(0).Digest, TSISFileDescription::EmptyDigest());
        TSISIf &branch = back->InstallBlock.Ifs.If(0);
        QCOMPARE(branch.Expression.LanguageCondition(), 2);
        QCOMPARE(branch.ElseIfs.Item(0).Expression.StringValue.Text, QStringLiteral("c:\\x.txt"));
        QVERIFY(branch.ElseIfs.Item(1).Expression.IsElse());
        QCOMPARE(OwningController(branch.InstallBlock.Files.Item(0)), back.get());
        // A file inside a condition belongs to the block of its branch, and that block has to lead
        // back to the branch.
        QCOMPARE(OwningBlock(branch.InstallBlock.Files.Item(0))->Branch(), &branch);
        TSISController &inner = back->InstallBlock.Controllers.Controller(0);
        // An embedded controller is an array element, so its type word is left out; the array
        // states it once for all of them.
        QVERIFY(!inner.WriteType());
        QCOMPARE(inner.ParentController(), back.get());
        QCOMPARE(back->Signatures.Count(), 1);
        QCOMPARE(back->Signatures.Item(0).Signatures.Item(0).Algorithm, kRsaSha1Oid);
        QCOMPARE(back->Signatures.Item(0).CertificateChain.Data, QByteArray::fromHex("30820101ab"));
    }

    void signedBytes()
    {
        auto c = RichController();
        const QByteArray whole = Written(*c);
        const QByteArray signedPart = c->SignedBytes();
        // Signing covers the content without the 8 bytes of type and length in front and the 12
        // bytes of the data index field at the end.
        QCOMPARE(signedPart, whole.mid(8, whole.size() - 8 - 12));
        TSISController &inner = c->InstallBlock.Controllers.Controller(0);
        const QByteArray innerWhole = Written(inner);
        // The embedded controller has no type word, so only the 4 bytes of its length come before
        // the signed part.
        QCOMPARE(inner.SignedBytes(), innerWhole.mid(4, innerWhole.size() - 4 - 12));
    }

    void fileDescriptionLayout()
    {
        TSISFileDescription entry;
        entry.Target.Set("ab");
        entry.Capabilities = 0x3;
        entry.Operation = FileOperation::Run;
        entry.Options = 2 | 0x10;
        // A length of 2^32 needs the high word: the low word comes first, so it is written as 0,
        // 1.
        entry.Length = 0x100000000ll;
        entry.UncompressedLength = 7;
        entry.FileIndex = 9;
        // Puts the type word 24 in front, which an entry inside an array goes without.
        entry.SetWriteType(true);
        const QByteArray bytes = Written(entry);
        // The 100 bytes are the target 12, the empty MIME type 8, the capabilities 12, the hash 40
        // with its 20-byte digest, and seven closing words: operation, options, two lengths of two
        // words each, and the file index.
        const QByteArray expected = Words({ 24, 100 }) + QByteArray::fromHex("01000000 04000000 61006200")
            + Words({ 1, 0, 41, 4, 3, 25, 32, 1, 37, 20 }) + TSISFileDescription::EmptyDigest()
            + Words({ 2, 0x12, 0, 1, 7, 0, 9 });
        QCOMPARE(bytes.toHex(' '), expected.toHex(' '));
        QCOMPARE(
            entry.ContentLength(), StringFieldSize("ab", true) + StringFieldSize("", true) + 20 + 48 + 12);
    }

    void capabilityBits_data()
    {
        QTest::addColumn<quint32>("word");
        QTest::addColumn<quint32>("kept");
        // Only the low 20 bits are kept. A word with nothing but higher bits becomes 0, and the
        // whole capabilities field then disappears on writing.
        QTest::newRow("low bits") << quint32(0x000FFFFF) << quint32(0x000FFFFF);
        QTest::newRow("all bits") << quint32(0xFFFFFFFF) << quint32(0x000FFFFF);
        QTest::newRow("only high bits") << quint32(0xFFF00000) << quint32(0);
    }
    void capabilityBits()
    {
        QFETCH(quint32, word);
        QFETCH(quint32, kept);
        // The hash field (25) holds an empty blob, 37 with length 0, which must be read as having
        // no digest.
        const QByteArray content = Words({ 1, 0, 1, 0, 41, 4, word, 25, 12, 1, 37, 0, 1, 0, 0, 0, 0, 0, 0 });
        // There is no type word in front, so the bytes begin with the length and reading starts at
        // offset 0.
        QByteArray bytes = Words({ quint32(content.size()) }) + content;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TSISFileDescription entry;
        entry.ReadFrom(buffer, 0);
        QCOMPARE(entry.Capabilities, kept);
        QVERIFY(!entry.HasDigest());
        QCOMPARE(entry.Operation, 1u);
        // A zero word is not written at all.
        QCOMPARE(Written(entry).contains(Words({ 41, 4 })), kept != 0);
    }

    void expressionRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("right");
        // A complete nested expression of 16 bytes: type 29, length 8, operator 16, value 5. Which
        // optional parts follow the first two words is told by their type words and by where the
        // length ends.
        const QByteArray number = Words({ 29, 8, 16, 5 });
        QTest::newRow("operator and value only") << Words({ 16, 3 }) << QString() << false << false;
        QTest::newRow("string value")
            << Words({ 10, 0, 1, 2 }) + QByteArray::fromHex("6100 0000") << "a" << false << false;
        QTest::newRow("left only") << Words({ 9, 0 }) + number << QString() << true << false;
        QTest::newRow("left and right") << Words({ 1, 0 }) + number + number << QString() << true << true;
        // The string is present but empty. The reader still has to step over its 8 bytes to find
        // the left operand.
        QTest::newRow("string and left") << Words({ 11, 0, 1, 0 }) + number << QString() << true << false;
    }
    void expressionRead()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        QFETCH(bool, left);
        QFETCH(bool, right);
        // The next field's type word follows directly and must not be consumed.
        QByteArray bytes = Words({ quint32(content.size()) }) + content + Words({ 28 });
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TSISExpression e;
        e.ReadFrom(buffer, 0);
        QCOMPARE(e.StringValue.Text, text);
        QCOMPARE(bool(e.LeftOperand), left);
        QCOMPARE(bool(e.RightOperand), right);
        // Shows that the reader stopped exactly at the end of its own length, even when an operand
        // is absent.
        QCOMPARE(ReadWord(buffer), 28u);
        if (QTest::currentDataTag() != QByteArray("string and left")) // an empty string is not written
            QCOMPARE(Written(e).mid(4), bytes.left(bytes.size() - 4));
    }

    void absoluteDataIndex()
    {
        TSISController top;
        TSISController &a = Embed(top.InstallBlock, "A", 0, 1);
        TSISController &b = Embed(top.InstallBlock, "B", 0, 2);
        TSISIf &branch = b.InstallBlock.Ifs.Add();
        // The indexes add up along the parents: 0 for the top, 2 for B and 1 for Deep make 3. The
        // If and ElseIf in between add nothing.
        TSISController &deep = Embed(branch.ElseIfs.Add().InstallBlock, "Deep", 0, 1);
        QCOMPARE(top.AbsoluteDataIndex(), 0u);
        QCOMPARE(a.AbsoluteDataIndex(), 1u);
        QCOMPARE(deep.AbsoluteDataIndex(), 3u);
        QCOMPARE(deep.ParentController(), &b);
        // The search uses absolute indexes. Index 1 appears twice as a relative index, but 3
        // belongs to Deep alone.
        QCOMPARE(top.FindByDataIndex(3), &deep);
        QCOMPARE(top.FindByDataIndex(2), &b);
        QCOMPARE(top.FindByDataIndex(0), &top);
        QCOMPARE(top.FindByDataIndex(7), nullptr);
        QVERIFY(top.HasEmbeddedPackages());
        QVERIFY(b.HasEmbeddedPackages()); // inside an ElseIf
        QVERIFY(!deep.HasEmbeddedPackages());
        // Lists only the direct children in file order; Deep belongs to B and is left out.
        QCOMPARE(top.EmbeddedControllers(), (QList<TSISController *> { &a, &b }));
    }

    void combinedCapabilities()
    {
        TSISController top;
        top.InstallBlock.Files.Add().Capabilities = 1;
        TSISIf &branch = top.InstallBlock.Ifs.Add();
        branch.InstallBlock.Files.Add().Capabilities = 4;
        branch.ElseIfs.Add().InstallBlock.Files.Add().Capabilities = 0x100;
        Embed(top.InstallBlock, "E", 0, 1).InstallBlock.Files.Add().Capabilities = 0x80000;
        // Files in the If and ElseIf branches count: 1 | 4 | 0x100 = 0x105. The embedded
        // controller's 0x80000 is not included.
        QCOMPARE(top.CombinedCapabilities(), 0x105u);
    }

    void packageNames()
    {
        TSISController top;
        top.Info.Names.Add("Top");
        TSISController &first = Embed(top.InstallBlock, "Game", InstallType::SA, 1);
        TSISController &second = Embed(top.InstallBlock, "Game", InstallType::SP, 2);
        TSISController &third = Embed(top.InstallBlock, "Game", InstallType::SA, 3);
        TSISController &unnamed = Embed(top.InstallBlock, QString(), InstallType::SA, 4);
        unnamed.Info.Names.Add(QString());
        // PackageName passes the raw name through this hook, which compares it with the other
        // controllers under top and may change it.
        auto hook = [&](quint32 index, QString &name) { MakeNameUnique(top, index, name); };
        for (TSISController *c : { &top, &first, &second, &third, &unnamed })
            c->OnNameChanged = hook;
        // The third is asked before the first, so the number follows from its place among the
        // controllers and not from the order of the calls.
        QCOMPARE(third.PackageName(), QStringLiteral("Game(2)"));
        // A clash with a controller of another install type is settled by the type's label, not by
        // a number.
        QCOMPARE(second.PackageName(), QStringLiteral("Game(SP)"));
        QCOMPARE(first.PackageName(), QStringLiteral("Game"));
        // With every name empty, the name is made from the absolute data index, here 4.
        QCOMPARE(unnamed.PackageName(), QStringLiteral("Package(4)"));
        QCOMPARE(top.PackageName(), QStringLiteral("Top"));
    }

    void uniqueNameGivesUpAt99()
    {
        QList<TControllerName> taken;
        taken << TControllerName { "X", 0 };
        for (int n = 2; n <= 99; ++n)
            taken << TControllerName { QString::asprintf("X(%d)", n), 0 };
        // With X and X(2) to X(99) all taken, the search stops at 99 and returns a name that is
        // already in use, so callers cannot count on the result being unique.
        QCOMPARE(UniqueControllerName("X", 0, taken), QStringLiteral("X(99)"));
        taken.removeLast();
        QCOMPARE(UniqueControllerName("X", 0, taken), QStringLiteral("X(99)"));
        QCOMPARE(UniqueControllerName("Y", 0, taken), QStringLiteral("Y"));
        // Type 7 has no label, so the brackets stay empty.
        QCOMPARE(UniqueControllerName("X", 7, { TControllerName { "X", 0 } }), QStringLiteral("X()"));
    }

    void invalidateSignatures()
    {
        TSISController top;
        TSISController &outer = Embed(top.InstallBlock, "Outer", 0, 1);
        TSISController &sibling = Embed(top.InstallBlock, "Sibling", 0, 3);
        // The chain is Top, Outer, Deep, Below, with Deep inside a condition of Outer. Sibling
        // hangs beside Outer and must not be affected by changes to Deep.
        TSISController &deep = Embed(outer.InstallBlock.Ifs.Add().InstallBlock, "Deep", 0, 1);
        TSISController &below = Embed(deep.InstallBlock, "Below", 0, 1);
        for (TSISController *c : { &top, &outer, &sibling, &deep, &below })
            AddChain(*c);

        deep.IgnoreChanges = true;
        // While IgnoreChanges is set the call does nothing, neither to Deep nor to the controllers
        // around it.
        deep.InvalidateSignatures(false);
        QCOMPARE(top.Signatures.Count() + outer.Signatures.Count() + deep.Signatures.Count(), 3);
        deep.IgnoreChanges = false;

        // A controller's bytes are part of those signed by each controller around it, so the loss
        // goes upwards. With false, embedded controllers keep their signatures, because their own
        // bytes have not changed.
        deep.InvalidateSignatures(false);
        QCOMPARE(deep.Signatures.Count(), 0);
        QCOMPARE(outer.Signatures.Count(), 0);
        QCOMPARE(top.Signatures.Count(), 0);
        QCOMPARE(sibling.Signatures.Count(), 1);
        QCOMPARE(below.Signatures.Count(), 1);

        // With true, the controllers below lose their signatures as well.
        deep.InvalidateSignatures(true);
        QCOMPARE(below.Signatures.Count(), 0);
        QCOMPARE(sibling.Signatures.Count(), 1);
    }

    void deleteSignaturesFrom()
    {
        TSISController top;
        TSISController &inner = Embed(top.InstallBlock, "Inner", 0, 1);
        AddChain(top);
        for (int i = 0; i < 3; ++i)
            AddChain(inner);
        // Marks the first chain, so that the check at the end can tell which of the three was
        // kept.
        inner.Signatures.Item(0).Signatures.Item(0).Algorithm = kDsaSha1Oid;
        inner.DeleteSignaturesFrom(3); // out of range: nothing
        QCOMPARE(inner.Signatures.Count(), 3);
        QCOMPARE(top.Signatures.Count(), 1);
        inner.DeleteSignaturesFrom(1);
        QCOMPARE(inner.Signatures.Count(), 1);
        QCOMPARE(inner.Signatures.Item(0).Signatures.Item(0).Algorithm, kDsaSha1Oid);
        // Removing chains changes the inner controller's bytes, which breaks the signature of the
        // one around it. The out-of-range call above removed nothing and so left the top alone.
        QCOMPARE(top.Signatures.Count(), 0);
    }

    void attachingSetsWriteType()
    {
        TSISController top;
        TSISController &inner = Embed(top.InstallBlock, "Inner", 0, 1);
        QVERIFY(!inner.WriteType());
        // Taking an item out hands over its ownership and makes it stand alone: it writes its type
        // word again, has no parent and counts as index 0, although it was embedded with 1.
        std::unique_ptr<TSISController> taken = top.InstallBlock.Controllers.TakeItem(0);
        QVERIFY(taken->WriteType());
        QCOMPARE(taken->ParentController(), nullptr);
        QCOMPARE(taken->AbsoluteDataIndex(), 0u);
    }

    void operationChangeNotifiesContents()
    {
        // Stands in for the package contents: it records the operation changes and gives each
        // added file the index 7.
        struct Link : TSISContentsLink
        {
            QList<quint32> changes;
            quint32 AddFileData(TSISController &) override { return 7; }
            bool SetFileContentsFromFile(TSISFileDescription &, const QString &) override { return true; }
            void OnOperationChanged(TSISFileDescription &, quint32 op) override { changes << op; }
        } link;
        TSISController top;
        top.SetOwningContents(nullptr, &link);
        // The link is set on the top controller only. The entry belongs to an embedded one, so the
        // notice has to find its way up through the parents.
        TSISFileDescription &entry = Embed(top.InstallBlock, "E", 0, 1).InstallBlock.Files.Add();
        entry.FileIndex = 4;
        entry.SetOperation(FileOperation::Null);
        QCOMPARE(link.changes, QList<quint32> { FileOperation::Null });
        // A Null entry has no file data, so its index and digest are cleared. Going back to
        // Install brings back the digest of empty data.
        QCOMPARE(entry.FileIndex, 0u);
        QVERIFY(!entry.HasDigest());
        entry.SetOperation(FileOperation::Install);
        QCOMPARE(entry.Digest, TSISFileDescription::EmptyDigest());
        QCOMPARE(link.changes.size(), 2);

        AddChain(top);
        QVERIFY(top.SetLogo("logo.mbm", QString(), "image/x-mbm"));
        QCOMPARE(top.Logo->FileDescription().Operation, 2u);
        // The index is the one AddFileData of the link returned, so the logo's bytes were stored
        // through the contents.
        QCOMPARE(top.Logo->FileDescription().FileIndex, 7u);
        QCOMPARE(top.Signatures.Count(), 0);
        QVERIFY(!top.SetLogo("other.mbm", "!:\\x.mbm", "image/x-mbm"));
    }

    void hostileInput_data()
    {
        // A length word with its top bit set is followed by a second word holding the bits from 31
        // upwards. So 0x80000000, 0x200 means 0x200 * 2^31 = 2^40.
        QTest::addColumn<QByteArray>("bytes");
        // Info with a vendor name of 2^40 characters' bytes and a handful left.
        QTest::newRow("string length 2^40") << Words({ 13, 36, 14, 28, 9, 4, 1, 1, 0x80000000, 0x200, 0x41 });
        QTest::newRow("controller length beyond stream") << Words({ 13, 0x7FFFFFF0, 14, 4 });
        // The pairs with length 0 are the empty parts that come before the install block (28). Its
        // file array claims 0x7FFFFFF0 bytes, but only one element with length 0 can be there.
        QTest::newRow("file count larger than stream")
            << Words({ 13, 68, 14, 0, 16, 0, 15, 0, 17, 0, 19, 0, 28, 12, 2, 0x7FFFFFF0, 24, 0, 0 });
        QTest::newRow("array length 2^40") << Words(
            { 13, 76, 14, 0, 16, 0, 15, 0, 17, 0, 19, 0, 28, 24, 2, 0x80000000, 0x200, 24, 4, 0, 0 });
        // The stream ends right after the length of Info, so not one of the promised bytes exists.
        QTest::newRow("truncated everywhere") << Words({ 13, 8, 14, 2 });
    }
    void hostileInput()
    {
        QFETCH(QByteArray, bytes);
        QTest::failOnWarning(QRegularExpression(".*")); // no seeks past the end either
        auto c = ReadController(bytes);
        QCOMPARE(c->Info.VendorUniqueName.Text, QString());
        // The number of entries must follow from the bytes that exist and not from the length the
        // array claims.
        QVERIFY(c->InstallBlock.Files.Count() <= 1);
        const QByteArray out = Written(*c);
        // Even after such input the sizes must be computed from the model, or the lengths written
        // would not match the content.
        QCOMPARE(quint64(out.size()), c->TotalSize());
    }

    void deepNestingIsBounded()
    {
        // 200,000 nested left operands: the reader stops at its depth limit instead of
        // exhausting the stack.
        const int depth = 200000;
        QByteArray bytes;
        // Each level holds its operator and value, 8 bytes, and the i levels below it at 16 bytes
        // each: 24 for the innermost NOT and 3,200,008 for the outermost. All lengths are true, so
        // only the depth can stop the reader.
        for (int i = depth; i > 0; --i)
            bytes += Words({ 29, quint32(8 + 16 * i), 9, 0 });
        bytes += Words({ 29, 8, 16, 1 });
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        ReadWord(buffer);
        TSISExpression e;
        e.ReadFrom(buffer, 4);
        int levels = 0;
        // Walks the chain in a loop, as recursion would use the stack this test is about.
        for (const TSISExpression *p = &e; p; p = p->LeftOperand.get())
            ++levels;
        // The lower bound guards against a limit so strict that it would cut off ordinary
        // conditions.
        QVERIFY(levels > 100 && levels <= kMaxFieldDepth + 1);
        // The reader does not throw at the limit. It stops and leaves the reason here, so whoever
        // opens a package has to ask for it.
        QCOMPARE(FieldReadRefusal(), FieldNestingMessage(true));
    }

    // The reader and the writer count levels alike: the deepest condition one accepts the other
    // keeps whole, and one level more is refused by both with a message.
    void nestingLimitIsSharedByReadingAndWriting()
    {
        // The controller, block, array and branch around the condition use up some levels, so the
        // search goes down from the limit to the first depth that is read without refusal.
        int depth = kMaxFieldDepth;
        std::unique_ptr<TSISController> c;
        for (; depth > 0; --depth) {
            c = ReadController(ControllerWithNots(depth));
            // This depends on each read starting with an empty refusal; otherwise the message from
            // the deeper attempt would still be here.
            if (FieldReadRefusal().isEmpty())
                break;
            QCOMPARE(FieldReadRefusal(), FieldNestingMessage(true));
        }
        QVERIFY(depth > kMaxFieldDepth - 10);
        QCOMPARE(NotDepth(c->InstallBlock.Ifs.If(0).Expression), depth);
        // Equal bytes show that the writer accepts the same depth and that the reader dropped
        // nothing silently.
        QCOMPARE(Written(*c), ControllerWithNots(depth));

        QByteArray deeper = ControllerWithNots(depth + 1);
        QBuffer stub(&deeper);
        stub.open(QIODevice::ReadOnly);
        TSISFile package;
        try {
            package.LoadFromStream(stub, 0);
            // Reached only if no exception came, so a package that opens with part of its
            // condition missing fails the test.
            QFAIL("a package nested too deeply was opened");
        } catch (const QuillboxError &error) {
            QCOMPARE(error.message(), FieldNestingMessage(true));
        }

        TSISExpression &root = c->InstallBlock.Ifs.If(0).Expression;
        // Adds one NOT to the model in memory: the new node takes over the root's operand and then
        // becomes that operand. The operand must be moved out first, or assigning the new node
        // would destroy the old chain.
        auto inner = std::make_unique<TSISExpression>(root.Operator, root.IntegerValue);
        inner->LeftOperand = std::move(root.LeftOperand);
        root.LeftOperand = std::move(inner);
        try {
            Written(*c);
            QFAIL("a package nested too deeply was written");
        } catch (const QuillboxError &error) {
            QCOMPARE(error.message(), FieldNestingMessage(false));
        }
    }

    void emptyElementsAreBudgeted()
    {
        // Four bytes of input per controller would otherwise make a whole controller each.
        const quint32 count = 1024 * 1024;
        // An install block with an empty file array, then a controller array (element type 13) of
        // count elements. The second word is a placeholder for the block's length, filled in below
        // once the size is known.
        QByteArray bytes = Words({ 28, 0, 2, 4, 24, 2, 4 + 4 * count, 13 });
        // Each element is just a zero length word, so 4 MiB of input asks for 1,048,576
        // controllers.
        bytes += QByteArray(qsizetype(4) * count, '\0');
        qToLittleEndian<quint32>(quint32(bytes.size() - 8), bytes.data() + 4);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TSISInstallBlock block(nullptr);
        ReadWord(buffer);
        block.ReadFrom(buffer, 4);
        QVERIFY(block.Controllers.Count() > 0);
        // Memory may grow only in proportion to the input plus a fixed allowance. The sizeof
        // leaves out what each controller allocates besides, so this is a lower estimate of the
        // memory used.
        QVERIFY(quint64(block.Controllers.Count()) * sizeof(TSISController)
            <= quint64(bytes.size()) * kReadBudgetPerInputByte + kReadBudgetAllowance);
        // Opening refuses such a package instead of showing part of it.
        QVERIFY(!FieldReadRefusal().isEmpty());
    }

    // A part that could not be read as the format says is written back as it was read, and
    // signing covers those bytes.
    void damagedPartsKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<quint32>("part");
        const QByteArray sound = SmallController();
        // Info at 8: type, length, the Uid field (12 bytes), then the vendor name's type and length.
        QTest::newRow("vendor name longer than its Info")
            << WithWord(sound, 32, 0x40000000) << quint32(FieldType::Info);
        // Here each part can be read, but 4 bytes are left over. They have no place in the model,
        // so Info counts as damaged too.
        QTest::newRow("Info longer than its parts") << InfoWithTrailingBytes() << quint32(FieldType::Info);
        // Finds the hash of the first file entry, a.txt. Writing 99 over its type word makes the
        // hash unrecognisable while all lengths stay right, so only that entry is affected.
        const qsizetype hash = sound.indexOf(Words({ FieldType::Hash, 32, kHashSha1, FieldType::Blob }));
        QTest::newRow("file entry without its hash")
            << WithWord(sound, hash, 99) << quint32(FieldType::FileDescription);
        // The data index field is the last 12 bytes, so this offset is its type word.
        QTest::newRow("controller without its data index")
            << WithWord(sound, sound.size() - 12, 99) << quint32(FieldType::Controller);
    }
    void damagedPartsKeepTheirBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(quint32, part);
        auto c = ReadController(bytes);
        QCOMPARE(Written(*c).toHex(' '), bytes.toHex(' '));
        QCOMPARE(c->TotalSize(), quint64(bytes.size()));
        const QList<TUnreadPart> parts = UnreadParts(*c);
        // Only the innermost damaged part is reported, not the controller or the arrays around it.
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts.at(0).Type, part);
        QVERIFY(!parts.at(0).Changed);
        QVERIFY(PartsLostOnSave(*c).isEmpty());
        // Taking off 8 bytes in front and 12 at the end gives size - 20. The damaged bytes inside
        // are signed as they were read.
        QCOMPARE(c->SignedBytes(), bytes.mid(8, bytes.size() - 20));
    }

    void changingDamagedPartIsRefused()
    {
        const QByteArray bytes = WithWord(SmallController(), 32, 0x40000000);
        // The whole Info field as it was read: 8 bytes of type and length, then the content whose
        // length is at offset 12.
        const QByteArray info = bytes.mid(8, 8 + qFromLittleEndian<quint32>(bytes.constData() + 12));
        auto c = ReadController(bytes);
        // The UID stands before the damaged vendor name and was still read. The names come after
        // it and are lost to the model, which is why writing Info from the model would drop them.
        QCOMPARE(c->Info.UID(), 0xE1234567u);
        QCOMPARE(c->Info.Names.Count(), 0);

        // Changes elsewhere keep the damaged part as it was read.
        c->SupportedLanguages.Add(2);
        c->InstallBlock.Files.Delete(0);
        QVERIFY(PartsLostOnSave(*c).isEmpty());
        QVERIFY(Written(*c).contains(info));

        // A plain assignment with no setter involved must still be noticed, since it would mean
        // writing Info from the incomplete model.
        c->Info.Version.Major = 2;
        const QList<TUnreadPart> lost = PartsLostOnSave(*c);
        QCOMPARE(lost.size(), 1);
        // The name could not be read, so the component is called by its absolute data index.
        QCOMPARE(lost.at(0).Component, QStringLiteral("Package(0)"));
        const QString message
            = QStringLiteral("Parts of the package could not be read and would be lost: the "
                             "package information (UID, vendor, names, version, creation "
                             "time) of \"Package(0)\"");
        QCOMPARE(UnreadLossMessage(lost), message);
        try {
            Written(*c);
            QFAIL("the damaged Info was replaced");
        } catch (const QuillboxError &error) {
            QCOMPARE(error.message(), message);
        }
        // Signing goes through the same check, so no signature is made over bytes that could not
        // be saved.
        QVERIFY_THROWS_EXCEPTION(QuillboxError, c->SignedBytes());

        // Once the loss is accepted, the model is written.
        c->DiscardUnreadable = true;
        QVERIFY(PartsLostOnSave(*c).isEmpty());
        auto back = ReadController(Written(*c));
        QCOMPARE(back->Info.Version.Major, 2);
        // The default language 1 and the 2 added above; the earlier change was kept through the
        // refused write.
        QCOMPARE(back->SupportedLanguages.Count(), 2);
        QVERIFY(UnreadParts(*back).isEmpty());
    }

    void damagedEmbeddedPartNamesItsComponent()
    {
        TSISController top;
        top.InitDefaults();
        top.Info.Names.SetStrings(0, "Top");
        auto inner = ReadController(WithWord(SmallController(), 32, 0x40000000));
        // The index gives the damaged controller a name of its own in the message: Package(1),
        // where the top would be Package(0).
        inner->DataIndex = 1;
        top.InstallBlock.Controllers.Insert(0, std::move(inner));
        // Writes and reads once more, so the damaged bytes must also survive inside an embedded
        // controller, which is stored without its type word.
        auto c = ReadController(Written(top));
        QVERIFY(PartsLostOnSave(*c).isEmpty());
        c->InstallBlock.Controllers.Controller(0).Info.SetUID(5);
        const QList<TUnreadPart> lost = PartsLostOnSave(*c);
        QCOMPARE(lost.size(), 1);
        QCOMPARE(lost.at(0).Component, QStringLiteral("Package(1)"));
    }

    void corpusRoundTrip()
    {
        REQUIRE_CORPUS();
        // Files whose bytes change on writing, and why.
        const QMap<QString, QString> expectedChanges = {
            { "installationservices__swi__test__tsishelper__data__test1.sis",
                "its Info lengths are declared one byte short; they are recomputed" },
            { "secureswitools__swisistools__test__tdumpsis__package__test22.sis",
                "the controller claims more bytes than the file holds" },
        };
        int identical = 0, changed = 0, controllers = 0;
        QDirIterator it(CorpusPath("sis"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QByteArray bytes;
            // Files that are refused before their controller have nothing to compare and are not
            // counted.
            if (!ControllerBytes(file, bytes))
                continue;
            ++controllers;
            auto c = ReadController(bytes);
            const QString values = ValueArrays(*c);
            const QByteArray out = Written(*c);
            QCOMPARE(quint64(out.size()), c->TotalSize());
            // Writing leaves the model as it was read.
            QCOMPARE(ValueArrays(*c), values);
            const QString name = QFileInfo(path).fileName();
            QBuffer declared(&bytes);
            declared.open(QIODevice::ReadOnly);
            // The output may be shorter than the input, as bytes can follow the controller. Equal
            // leading bytes alone would accept a cut-off result, so the size must also match the
            // length declared in the file.
            if (out == bytes.left(out.size())
                && quint64(out.size()) == TotalSize(ReadFieldLength(declared, 4), true)) {
                ++identical;
                continue;
            }
            ++changed;
            // Damaged test files of the installer's own suite: strings longer than the file.
            const bool damagedSuiteFile = name.contains("tsisfile__data__files__TS_00001__");
            if (!expectedChanges.contains(name) && !damagedSuiteFile)
                QFAIL(qPrintable("writing changed " + path));
            // What was written reads back to the same bytes.
            QCOMPARE(Written(*ReadController(out)), out);
        }
        qInfo("%d controllers: %d written back identically, %d changed as expected", controllers, identical,
            changed);
        // Guards against passing on a nearly empty corpus, where the loop would have checked
        // almost nothing.
        QVERIFY(controllers > 1000);
        QVERIFY(changed < 20);
    }

    void corpusDamagedFilesDoNotCrash_data()
    {
        REQUIRE_CORPUS();
        QTest::addColumn<QString>("path");
        const char *files[] = {
            "installationservices__swi__test__tsisfile__data__files__corruptedlengthfield.sis",
            "installationservices__swi__test__tuiscriptadaptors__scripts__testmalformed_stub.sis",
            "secureswitools__swianalysistoolkit__test__tchainvalidity__data__corrupted.sis",
            "secureswitools__swisistools__test__tdumpsis__package__test22.sis",
            "installationservices__swi__test__tsisfile__data__files__panic47.sis",
        };
        for (const char *f : files)
            QTest::newRow(f) << CorpusPath(
                QStringLiteral("sis/SymbianSource__oss.FCL.sf.mw.appinstall/") + f);
    }
    void corpusDamagedFilesDoNotCrash()
    {
        REQUIRE_CORPUS();
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes;
        // A refusal with a message is a good result here; only files whose controller can be
        // reached go on to be read and written.
        if (!ControllerBytes(file, bytes))
            return; // refused before the controller: no damage to read
        auto c = ReadController(bytes);
        QCOMPARE(quint64(Written(*c).size()), c->TotalSize());
    }

private:
    // The Controller field of a stub, or of a full package (header, Contents, optional checksum
    // fields, Compressed). False when the package is refused before its controller.
    static bool ControllerBytes(QIODevice &file, QByteArray &controller)
    {
        // The first word tells the two kinds of file apart: a stub starts with the Controller
        // type, a full package with its 16-byte header.
        const quint32 first = ReadWord(file);
        if (first == FieldType::Controller) {
            file.seek(0);
            controller = file.readAll();
            return true;
        }
        if (first != 0x10201A7A || !file.seek(16) || ReadWord(file) != FieldType::Contents)
            return false;
        // The value is not needed; the call moves the file past the length, which may take one
        // word or two.
        ReadFieldLength(file, file.pos());
        quint32 word = ReadWord(file);
        // The checksum fields are optional and may come in either order, so each one found is
        // skipped by its padded length until another type word appears.
        while (word == FieldType::ControllerChecksum || word == FieldType::DataChecksum) {
            const quint64 length = ReadFieldLength(file, file.pos());
            SeekClamped(file, file.pos() + qint64(PaddedLength(length)));
            word = ReadWord(file);
        }
        if (word != FieldType::Compressed)
            return false;
        // The unpacked field is written straight into controller, type word included, which is
        // where ReadController begins.
        QBuffer target(&controller);
        target.open(QIODevice::ReadWrite);
        TSISCompressedHeader header;
        try {
            ReadCompressedField(file, header, &target);
        } catch (const QuillboxError &) {
            // controller may already hold part of the data at this point, so callers use it only
            // when the result is true.
            return false;
        }
        return true;
    }
};

CORPUS_TEST_GUILESS_MAIN(TestController)
#include "tst_controller.moc"
