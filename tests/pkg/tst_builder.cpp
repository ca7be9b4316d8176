// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Building packages from PKG scripts: header, names, languages, dependencies, options, logo,
// files, language-dependent files, embedded packages and conditions, the KeepDuplicates rule,
// and files that go missing after parsing. Built packages are saved and read back.

#include "base/workers.h"
#include "pkg/builder.h"
#include "pkg/generator.h"
#include "pkg/parser.h"
#include "sis/condition.h"
#include "sis/contentstree.h"
#include "sis/field.h"
#include "support/packagedescription.h"
#include "support/pkgbuild.h"
#include "support/sispackagebuilder.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Turns script texts into packages inside a temporary folder and checks the resulting object tree,
// the file contents and the saved bytes. A typical test makes its own ScriptFolder, calls build()
// and compares the returned message with an empty string, then looks at the package through top(),
// entries() and bytes(), and ends with verifyRoundTrip(). Those accessors work on the package of
// the latest build, so build() has to come first. The header text here declares a single language,
// so the bodies appended to it give one text in each name list.
const char *const kHeader = "&EN\n#{\"Built\"},(0xE1234567),1,2,3\n%{\"Vendor\"}\n:\"Unique\"\n";

// Owns the source files and the latest built package. References obtained through package(), top()
// or entries() end with the next build(), which replaces the package; copy out what has to outlive
// it.
class ScriptFolder
{
public:
    ScriptFolder()
    {
        write("a.txt", "alpha");
        write("b.txt", "bravo");
        // Same bytes as a.txt under another name, for the tests of shared file data.
        write("copy-of-a.txt", "alpha");
        // The scripts write this as sub\logo.png, so finding it needs both the separator and the
        // letter case to be resolved.
        write("Sub/Logo.PNG", "logo bytes");
        write("en.txt", "english");
        write("fr.txt", "french");
        write("de.txt", "german");
        write("big.bin", QByteArray(100000, 'z'));
    }

    // Returns nothing because QVERIFY leaves the function with a bare return. On failure it marks
    // the test as failed and ends this helper; the caller goes on.
    void write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        // Creates the parent folders first, which names such as Sub/Logo.PNG and data/a.txt need,
        // as QFile does not create them.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void remove(const QString &name) { QFile::remove(m_dir.filePath(name)); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // An embedded package: one file, the given UID.
    void writePackage(const QString &name, quint32 uid, const QByteArray &bytes)
    {
        sisbuild::Controller c;
        c.uid = uid;
        c.names = { name };
        c.block.files.push_back({ QStringLiteral("!:\\data\\") + name, {}, 1, 0, 0 });
        c.data.push_back({ bytes, true });
        write(name, sisbuild::Package(c));
    }

    // Empty on success, else the message.
    QString build(const QString &script, bool allowDuplicates = true)
    {
        // The script lies beside the source files, so the relative names in it resolve to this
        // folder. Each call overwrites the previous script.
        write("script.pkg", script.toUtf8());
        // A new object for each attempt keeps anything from an earlier or failed build out of the
        // next one. After a failure the previous package is gone too.
        built = std::make_unique<BuiltPackage>();
        return built->build(m_dir.filePath("script.pkg"), allowDuplicates);
    }

    TSISFile &package() { return *built->package; }
    // The controller of the outer package; those of embedded packages hang below its InstallBlock.
    TSISController &top() { return package().Contents().Controller(); }
    QByteArray bytes(TSISFileDescription &entry) { return EntryBytes(package().Contents(), entry); }
    // Files inside IF branches are included: nestingAgreesWithTheReader() finds its one deeply
    // nested file this way.
    QList<TSISFileDescription *> entries() { return tree::BlockEntries(top().InstallBlock); }

    // Saved and read back, the package is the one built.
    void verifyRoundTrip()
    {
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        package().SaveToStream(out);
        // Loading takes two streams: a holds the saved bytes, b starts empty. Both are declared
        // before the reopened package, so they are destroyed after it and stay valid for its whole
        // life.
        QBuffer a, b;
        a.setData(out.data());
        a.open(QIODevice::ReadWrite);
        b.open(QIODevice::ReadWrite);
        TSISFile reopened;
        reopened.LoadWorkingCopy(&a, &b);
        QCOMPARE(
            DescribePackage(reopened, PackageDetail::Full), DescribePackage(package(), PackageDetail::Full));
        // Compares the UID in the reopened file with the one in the controller that was built, two
        // separate places that have to agree.
        QCOMPARE(reopened.UID3(), top().Info.UID());
    }

    // The saved package, its creation time (the one thing two builds differ in) fixed.
    QByteArray saved()
    {
        package().Contents().Controller().Info.SetCreationTime(
            QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC));
        // The fixed time was set on the open package itself, not on a copy, so the package keeps
        // it after this call.
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        package().SaveToStream(out);
        return out.data();
    }

    // Null until the first build(); package() and all that goes through it dereference it
    // unchecked.
    std::unique_ptr<BuiltPackage> built;

private:
    QTemporaryDir m_dir;
};

QString withHeader(const char *body)
{
    return QString::fromLatin1(kHeader) + QString::fromUtf8(body);
}

// A file below count nested IF blocks, or below one IF of count AND terms.
QString nestedScript(bool nestedBlocks, int count)
{
    // A count of 3 gives three IF lines, the file and three ENDIF lines, or one line "IF option1
    // AND option1 AND option1". The AND form needs a count of at least 1, since the first term is
    // written separately.
    const QString file = QStringLiteral("\"a.txt\"-\"!:\\data\\a.txt\"\n");
    // Declares one option, the one that option1 in the conditions refers to.
    QString body = QStringLiteral("!({\"Extra\"})\n");
    if (nestedBlocks)
        body += QStringLiteral("IF option1\n").repeated(count) + file
            + QStringLiteral("ENDIF\n").repeated(count);
    else
        body += QStringLiteral("IF option1") + QStringLiteral(" AND option1").repeated(count - 1)
            + QStringLiteral("\n") + file + QStringLiteral("ENDIF\n");
    return QString::fromLatin1(kHeader) + body;
}

} // namespace

// The slots share no members, so they can run alone or in any order. The worker thread count,
// which is global, is set back to 0 by the test that changes it.
class TestBuilder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void header();
    void twoLanguagesReplaceTheDefaults();
    void dependencies();
    void propertiesAndOptions();
    void files();
    void languageDependentFiles();
    void languageBlocksOfPackagesAndOptions();
    void logo_data();
    void logo();
    void embeddedPackagesKeepScriptOrder();
    void conditionsCopied();
    void duplicates_data();
    void duplicates();
    void keepDuplicatesRule_data();
    void keepDuplicatesRule();
    void missingAfterParsing_data();
    void missingAfterParsing();
    void nestingAgreesWithTheReader_data();
    void nestingAgreesWithTheReader();
    void sameBytesForAnyThreadCount_data();
    void sameBytesForAnyThreadCount();
};

void TestBuilder::header()
{
    ScriptFolder folder;
    // Comparing the message with an empty string makes a failed build print its reason.
    QCOMPARE(folder.build(
                 QStringLiteral("&EN\n#{\"Patch\"},(0xE1234567),4,5,6,TYPE=SP,NR,SH\n%{\"V\"}\n:\"U\"\n")),
        QString());
    const TSISInfo &info = folder.top().Info;
    QCOMPARE(info.UID(), 0xE1234567u);
    // The UID is held twice, in the controller's info and in the file header, and the script's
    // value has to reach both.
    QCOMPARE(folder.package().UID3(), 0xE1234567u);
    QCOMPARE(info.InstallType, InstallType::SP);
    QCOMPARE(info.InstallFlags, quint8(3)); // the whole byte: NR 2, SH 1
    QCOMPARE(info.Version.Major, 4);
    QCOMPARE(info.Version.Minor, 5);
    QCOMPARE(info.Version.Build, 6);
    QCOMPARE(info.VendorUniqueName.Text, QStringLiteral("U"));
    QCOMPARE(folder.top().Signatures.Count(), 0);
    folder.verifyRoundTrip();
}

void TestBuilder::twoLanguagesReplaceTheDefaults()
{
    ScriptFolder folder;
    QCOMPARE(folder.build(QStringLiteral(
                 "&EN,FR\n#{\"Name\",\"Nom\"},(0xE1234567),1,0,0\n%{\"Vendor\",\"Vendeur\"}\n:\"U\"\n")),
        QString());
    // The complete lists are compared, so an entry left over from a default would show as an extra
    // element.
    QCOMPARE(folder.top().SupportedLanguages.Codes(), QList<quint32>({ 1, 2 }));
    QCOMPARE(folder.top().Info.Names.ToList(), QStringList({ "Name", "Nom" }));
    QCOMPARE(folder.top().Info.VendorNames.ToList(), QStringList({ "Vendor", "Vendeur" }));
    folder.verifyRoundTrip();
}

void TestBuilder::dependencies()
{
    ScriptFolder folder;
    QCOMPARE(
        folder.build(withHeader("[0x101F7961],0,0,0 ~ 3,*,*,{\"S60 3rd\"}\n(0x10001234),2,3,4,{\"Library\"}\n"
                                "(0x10001235),4,23,357 ~ -1,34,654,{\"Open\"}\n")),
        QString());
    TSISPrerequisites &prerequisites = folder.top().Prerequisites;
    // Square brackets in the script lead to the target devices, round ones to the dependencies,
    // each list keeping script order.
    QCOMPARE(prerequisites.TargetDevices.Count(), 1);
    QCOMPARE(prerequisites.Dependencies.Count(), 2);
    // "*" is stored as -1; an upper bound whose major is -1 is not stored at all.
    QVERIFY(prerequisites.TargetDevices.Item(0).VersionRange.HasTo());
    QCOMPARE(prerequisites.TargetDevices.Item(0).VersionRange.To.Major, 3);
    QCOMPARE(prerequisites.TargetDevices.Item(0).VersionRange.To.Minor, -1);
    // This is the line with "~ -1,34,654": the minor and build numbers are dropped along with the
    // major.
    QVERIFY(!prerequisites.Dependencies.Item(1).VersionRange.HasTo());
    const TSISDependency &device = prerequisites.TargetDevices.Item(0);
    QCOMPARE(device.UID, 0x101F7961u);
    QCOMPARE(device.Names.ToList(), QStringList({ "S60 3rd" }));
    const TSISDependency &library = prerequisites.Dependencies.Item(0);
    QCOMPARE(library.UID, 0x10001234u);
    QCOMPARE(library.VersionRange.From.Major, 2);
    QCOMPARE(library.VersionRange.From.Build, 4);
    // Three numbers of four bytes each.
    QCOMPARE(library.VersionRange.From.Length, 12u);
    QVERIFY(!library.VersionRange.HasTo());
    folder.verifyRoundTrip();
}

void TestBuilder::propertiesAndOptions()
{
    ScriptFolder folder;
    QCOMPARE(folder.build(withHeader("+(1=2,3=4)\n!({\"First\"},{\"Second\"})\n")), QString());
    QCOMPARE(folder.top().Properties.Array.Count(), 2);
    QCOMPARE(folder.top().Properties.Array.Items(1).Key, 3);
    QCOMPARE(folder.top().Properties.Array.Items(1).Value, 4);
    // Each pair of braces is one option with a name per language, so two pairs under a single
    // language make two options, not one with two names.
    QCOMPARE(folder.top().SupportedOptions.Options.Count(), 2);
    QCOMPARE(folder.top().SupportedOptions.Options.Item(1).Names.ToList(), QStringList({ "Second" }));
    folder.verifyRoundTrip();
}

void TestBuilder::files()
{
    ScriptFolder folder;
    QCOMPARE(folder.build(withHeader("\"a.txt\"-\"!:\\data\\a.txt\"\n"
                                     "\"B.TXT\"-\"!:\\data\\b.txt\",FR,RI\n"
                                     "\"\"-\"c:\\data\\gone.txt\",FN\n"
                                     "\"big.bin\"-\"!:\\data\\big.bin\"\n")),
        QString());
    const QList<TSISFileDescription *> entries = folder.entries();
    QCOMPARE(entries.size(), 4);
    QCOMPARE(folder.bytes(*entries.at(0)), QByteArray("alpha"));
    // The script says B.TXT while the folder holds b.txt, so the name is matched without regard to
    // case.
    QCOMPARE(folder.bytes(*entries.at(1)), QByteArray("bravo"));
    QCOMPARE(entries.at(1)->Operation, FileOperation::Run);
    QCOMPARE(entries.at(2)->Operation, FileOperation::Null);
    QCOMPARE(entries.at(2)->Target.Text, QStringLiteral("c:\\data\\gone.txt"));
    // A removal entry has no data to hash: SHA-1 with an empty digest, as the SDK's signer expects.
    QCOMPARE(entries.at(2)->HashAlgorithm, kHashSha1);
    QVERIFY(entries.at(2)->Digest.isEmpty());
    QVERIFY(!entries.at(0)->Digest.isEmpty());
    // The removal entry before this one has no data, so from here on the position of an entry and
    // that of its data differ; the bytes must still be the right ones.
    QCOMPARE(folder.bytes(*entries.at(3)), QByteArray(100000, 'z'));
    QCOMPARE(folder.package().Contents().Data().Unit(0).Count(), 3); // none for the removal entry
    folder.verifyRoundTrip();
}

void TestBuilder::languageDependentFiles()
{
    ScriptFolder folder;
    QCOMPARE(folder.build(QStringLiteral("&EN,FR,GE\n#{\"N\",\"N\",\"N\"},(0xE1234567),1,0,0\n"
                                         "%{\"V\",\"V\",\"V\"}\n:\"U\"\n"
                                         "{\"en.txt\" \"fr.txt\" \"de.txt\"}-\"!:\\data\\text.txt\"\n"
                                         "\"a.txt\"-\"!:\\data\\a.txt\"\n")),
        QString());
    TSISInstallBlock &block = folder.top().InstallBlock;
    QCOMPARE(block.Files.Count(), 1); // plain files first
    QCOMPARE(block.Ifs.Count(), 1);
    // The statement becomes one IF chain: the first language is the condition of the IF itself,
    // each further one an ELSEIF.
    TSISIf &branch = block.Ifs.If(0);
    QCOMPARE(branch.Expression.LanguageCondition(), 1);
    QCOMPARE(branch.InstallBlock.Files.Count(), 1);
    QCOMPARE(folder.bytes(branch.InstallBlock.Files.Item(0)), QByteArray("english"));
    // Three languages less the one in the IF; no closing ELSE is added, so the last item is German
    // (3).
    QCOMPARE(branch.ElseIfs.Count(), 2);
    QCOMPARE(branch.ElseIfs.Item(0).Expression.LanguageCondition(), 2);
    QCOMPARE(branch.ElseIfs.Item(1).Expression.LanguageCondition(), 3);
    QCOMPARE(folder.bytes(branch.ElseIfs.Item(1).InstallBlock.Files.Item(0)), QByteArray("german"));
    folder.verifyRoundTrip();
}

// One embedded package per language, chosen like language-dependent files; options and properties
// written inside a branch belong to the whole package.
void TestBuilder::languageBlocksOfPackagesAndOptions()
{
    ScriptFolder folder;
    folder.writePackage("en.sis", 0xE0000011, "english package");
    folder.writePackage("fr.sis", 0xE0000012, "french package");
    QCOMPARE(folder.build(QStringLiteral("&EN,FR\n#{\"N\",\"N\"},(0xE1234567),1,0,0\n%{\"V\",\"V\"}\n:\"U\"\n"
                                         "{ @\"en.sis\" @\"fr.sis\" }, (0x12345678)\n"
                                         "IF option1\n!({\"A\",\"A\"})\n+(5=6)\nENDIF\n")),
        QString());
    TSISInstallBlock &block = folder.top().InstallBlock;
    // The first comes from the language block, the second from IF option1, which is kept although
    // its branch ends up without files.
    QCOMPARE(block.Ifs.Count(), 2);
    TSISIf &branch = block.Ifs.If(0);
    QCOMPARE(branch.Expression.LanguageCondition(), 1);
    QCOMPARE(branch.InstallBlock.Controllers.Count(), 1);
    // The embedded package keeps the UID from its own file; 0x12345678 in the script does not
    // replace it.
    QCOMPARE(branch.InstallBlock.Controllers.Controller(0).Info.UID(), 0xE0000011u);
    QCOMPARE(branch.ElseIfs.Count(), 1);
    QCOMPARE(branch.ElseIfs.Item(0).Expression.LanguageCondition(), 2);
    QCOMPARE(branch.ElseIfs.Item(0).InstallBlock.Controllers.Controller(0).Info.UID(), 0xE0000012u);
    QCOMPARE(folder.top().SupportedOptions.Options.Count(), 1);
    QCOMPARE(folder.top().Properties.Array.Count(), 1);
    QCOMPARE(folder.top().Properties.Array.Items(0).Key, 5);
    QCOMPARE(block.Ifs.If(1).InstallBlock.Files.Count(), 0);
    folder.verifyRoundTrip();
}

// The presence of a target decides the operation stored for the logo: 3 with one, 2 without.
void TestBuilder::logo_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<quint32>("operation");
    QTest::newRow("with a target") << "=\"sub\\logo.png\",\"image/png\",\"!:\\data\\logo.png\"\n" << 3u;
    QTest::newRow("without a target") << "=\"sub\\logo.png\",\"image/png\"\n" << 2u;
}

void TestBuilder::logo()
{
    QFETCH(QString, statement);
    QFETCH(quint32, operation);
    ScriptFolder folder;
    QCOMPARE(folder.build(QString::fromLatin1(kHeader) + statement), QString());
    // Ends the test here if there is no logo, before the next line dereferences it.
    QVERIFY(folder.top().Logo);
    TSISFileDescription &entry = folder.top().Logo->FileDescription();
    QCOMPARE(entry.Operation, operation);
    QCOMPARE(entry.MimeType.Text, QStringLiteral("image/png"));
    QCOMPARE(folder.bytes(entry), QByteArray("logo bytes"));
    folder.verifyRoundTrip();
}

void TestBuilder::embeddedPackagesKeepScriptOrder()
{
    ScriptFolder folder;
    folder.writePackage("first.sis", 0xE0000011, "first bytes");
    folder.writePackage("second.sis", 0xE0000012, "second bytes");
    QCOMPARE(folder.build(withHeader("\"a.txt\"-\"!:\\data\\a.txt\"\n"
                                     "@\"first.sis\",(0xE0000011)\n@\"second.sis\",(0xE0000012)\n"
                                     "\"b.txt\"-\"!:\\data\\b.txt\"\n")),
        QString());
    TSISInstallBlock &block = folder.top().InstallBlock;
    QCOMPARE(block.Controllers.Count(), 2);
    QCOMPARE(block.Controllers.Controller(0).Info.UID(), 0xE0000011u);
    // Data unit 0 belongs to the outer package, so the embedded ones take 1 and 2, in script
    // order, which makes three units in all.
    QCOMPARE(block.Controllers.Controller(0).AbsoluteDataIndex(), 1u);
    QCOMPARE(block.Controllers.Controller(1).AbsoluteDataIndex(), 2u);
    QCOMPARE(folder.package().Contents().Data().UnitCount(), 3);
    QCOMPARE(
        folder.bytes(block.Controllers.Controller(1).InstallBlock.Files.Item(0)), QByteArray("second bytes"));
    // Files and embedded packages are kept in separate lists, so b.txt is the second file although
    // two packages stand before it in the script. Its data must still be found after they were
    // added.
    QCOMPARE(folder.bytes(block.Files.Item(1)), QByteArray("bravo"));
    folder.verifyRoundTrip();
}

void TestBuilder::conditionsCopied()
{
    ScriptFolder folder;
    QCOMPARE(folder.build(withHeader("!({\"Extra\"})\n"
                                     "IF (MachineUID = 0x12345678) AND EXISTS(\"c:\\x.txt\")\n"
                                     "\"a.txt\"-\"!:\\data\\a.txt\"\n"
                                     "ELSEIF option1\n\"b.txt\"-\"!:\\data\\b.txt\"\n"
                                     "ELSE\n\"\"-\"c:\\data\\gone\",FN\nENDIF\n")),
        QString());
    TSISIf &branch = folder.top().InstallBlock.Ifs.If(0);
    // The expected tree is And(Equal(Variable, 0x12345678), Exists("c:\x.txt")); the brackets in
    // the script leave no node of their own.
    const TSISExpression &e = branch.Expression;
    QCOMPARE(e.Operator, ExprOperator::And);
    QCOMPARE(e.LeftOperand->Operator, ExprOperator::Equal);
    QCOMPARE(e.LeftOperand->LeftOperand->Operator, ExprOperator::Variable);
    QCOMPARE(e.LeftOperand->RightOperand->IntegerValue, 0x12345678);
    QCOMPARE(e.RightOperand->Operator, ExprOperator::Exists);
    QCOMPARE(e.RightOperand->StringValue.Text, QStringLiteral("c:\\x.txt"));
    // ELSEIF and ELSE go into the same list. The ELSE is its last item, told apart only by its
    // expression.
    QCOMPARE(branch.ElseIfs.Count(), 2);
    QCOMPARE(branch.ElseIfs.Item(0).Expression.Operator, ExprOperator::Option);
    QVERIFY(branch.ElseIfs.Item(1).Expression.IsElse());
    QCOMPARE(folder.bytes(branch.ElseIfs.Item(0).InstallBlock.Files.Item(0)), QByteArray("bravo"));
    folder.verifyRoundTrip();
}

void TestBuilder::duplicates_data()
{
    QTest::addColumn<bool>("allowDuplicates");
    QTest::addColumn<int>("fileData");
    // Both files hold "alpha": two data entries when duplicates are allowed, one shared entry when
    // they are not.
    QTest::newRow("kept apart") << true << 2;
    QTest::newRow("shared") << false << 1;
}

void TestBuilder::duplicates()
{
    QFETCH(bool, allowDuplicates);
    QFETCH(int, fileData);
    ScriptFolder folder;
    QCOMPARE(
        folder.build(withHeader("\"a.txt\"-\"!:\\data\\a.txt\"\n\"copy-of-a.txt\"-\"!:\\data\\b.txt\"\n"),
            allowDuplicates),
        QString());
    QCOMPARE(folder.package().Contents().Data().Unit(0).Count(), fileData);
    // The second entry must read back the same whether it has its own data or shares that of the
    // first.
    QCOMPARE(folder.bytes(*folder.entries().at(1)), QByteArray("alpha"));
    folder.verifyRoundTrip();
}

void TestBuilder::keepDuplicatesRule_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<bool>("setting");
    QTest::addColumn<bool>("keep");
    // With the setting on, the first three rows vary UID and type: only this UID together with
    // TYPE=SP turns keeping off; either one alone does not. The last row shows that a setting of
    // false stays false.
    QTest::newRow("platform patch shares") << "(0xA00000EB),1,0,0,TYPE=SP" << true << false;
    QTest::newRow("platform UID as application") << "(0xA00000EB),1,0,0,TYPE=SA" << true << true;
    QTest::newRow("other patch") << "(0xE00000EB),1,0,0,TYPE=SP" << true << true;
    QTest::newRow("setting off") << "(0xE00000EB),1,0,0" << false << false;
}

void TestBuilder::keepDuplicatesRule()
{
    QFETCH(QString, header);
    QFETCH(bool, setting);
    QFETCH(bool, keep);
    QBuffer script;
    script.setData(("&EN\n#{\"N\"}," + header + "\n%{\"V\"}\n:\"U\"\n").toUtf8());
    script.open(QIODevice::ReadOnly);
    // Nothing is built here; the rule needs just the parsed header. The folder argument is a base
    // for file names, of which this script has none.
    const TPkgScript parser = TPkgParser().ParseStream(script, QDir::tempPath() + u'/');
    QCOMPARE(KeepDuplicatesFor(parser, setting), keep);
}

void TestBuilder::missingAfterParsing_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("missing");
    // The name the message must show, which differs from the one used to delete the file: for the
    // logo it has backslashes but the letter case of the disk, not that of the script.
    QTest::addColumn<QString>("named");
    QTest::newRow("file") << "\"a.txt\"-\"!:\\data\\a.txt\"\n"
                          << "a.txt"
                          << "a.txt";
    QTest::newRow("logo") << "=\"sub\\logo.png\",\"image/png\"\n"
                          << "Sub/Logo.PNG"
                          << "Sub\\Logo.PNG";
    QTest::newRow("embedded package") << "@\"first.sis\",(0xE0000011)\n"
                                      << "first.sis"
                                      << "first.sis";
}

// A file that goes between parsing and building is named as the script's folder holds it.
void TestBuilder::missingAfterParsing()
{
    QFETCH(QString, body);
    QFETCH(QString, missing);
    QFETCH(QString, named);
    ScriptFolder folder;
    folder.writePackage("first.sis", 0xE0000011, "first bytes");
    folder.write("script.pkg", (QString::fromLatin1(kHeader) + body).toUtf8());
    // Parsing and building are called separately, unlike in ScriptFolder::build(), so that the
    // file can be removed between the two.
    const TPkgScript parser = TPkgParser().ParseFile(folder.path("script.pkg"));
    folder.remove(missing);
    BuiltPackage built;
    QVERIFY(built.workA.open() && built.workB.open());
    // The package works on these two streams, so they are opened and attached before building
    // starts.
    built.package->AttachStreams(&built.workA, &built.workB);
    try {
        BuildPackage(parser, *built.package);
        QFAIL("no error");
    } catch (const QuillboxError &error) {
        // Only the start is compared; the text after the file name is left open.
        QVERIFY2(error.message().startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(named)),
            qPrintable(error.message()));
    }
}

// The builder refuses what the reader could not take back whole; the deepest package it builds
// reads back with everything, and the script written for it builds the same package again.
void TestBuilder::nestingAgreesWithTheReader_data()
{
    QTest::addColumn<bool>("nestedBlocks");
    QTest::addColumn<int>("from");
    // The starting depths lie below the limits, which saves building every smaller package on the
    // way up.
    QTest::newRow("nested IF blocks") << true << 150;
    QTest::newRow("AND terms of one condition") << false << 490;
}

void TestBuilder::nestingAgreesWithTheReader()
{
    QFETCH(bool, nestedBlocks);
    QFETCH(int, from);
    ScriptFolder folder;
    int count = from;
    QString message;
    // Tries one level more until the build is refused. If 160 were the first refused depth, the
    // loop would end with count at 159, the deepest that builds.
    while ((message = folder.build(nestedScript(nestedBlocks, count + 1))).isEmpty())
        ++count;
    // Any failure ends the loop, so this makes sure it was the nesting limit.
    QCOMPARE(message, FieldNestingMessage(false));
    // Proves that at least one build succeeded; otherwise count would be just the untested
    // starting value.
    QVERIFY(count > from);

    // The refused attempt replaced the package, so the deepest good one is built again.
    QCOMPARE(folder.build(nestedScript(nestedBlocks, count)), QString());
    QCOMPARE(folder.entries().size(), 1);
    folder.verifyRoundTrip();
    QStringList lines;
    TPkgGenerator().GeneratePkg(folder.top(), lines);
    // Taken as text now, because the build from the generated script replaces this package.
    const QString described = DescribePackage(folder.package(), PackageDetail::Full);
    folder.write("data/a.txt", "alpha"); // where extraction puts the file the script names
    QCOMPARE(folder.build(JoinPkgLines(lines)), QString());
    QCOMPARE(DescribePackage(folder.package(), PackageDetail::Full), described);
}

// The test functions defined below still run: Qt Test finds them through the slots declared in the
// class, not by the place of their definitions.
QTEST_GUILESS_MAIN(TestBuilder)
#include "tst_builder.moc"

void TestBuilder::sameBytesForAnyThreadCount_data()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("2") << 2;
    QTest::newRow("7") << 7;
}

// Files before and after an embedded package (which rebuilds the data in between), a long file
// deflated in chunks, a shared copy and files in branches: the package does not depend on the
// number of threads that compressed it.
void TestBuilder::sameBytesForAnyThreadCount()
{
    QFETCH(int, threads);
    ScriptFolder folder;
    folder.writePackage("first.sis", 0xE0000011, "first bytes");
    QByteArray longText;
    // The text is the same on every run yet varied: the numbers go 0, 7919, 5831 and so on. At
    // about ten bytes a line the loop ends near i = 130000, where i * 7919 is about 1.03 billion
    // and still fits an int.
    for (int i = 0; longText.size() < 1300000; ++i)
        longText += "line " + QByteArray::number(i * 7919 % 10007) + "\n";
    folder.write("long.txt", longText);
    const QString script = withHeader("\"a.txt\"-\"!:\\data\\a.txt\"\n"
                                      "\"long.txt\"-\"!:\\data\\long.txt\"\n"
                                      "@\"first.sis\",(0xE0000011)\n"
                                      "\"copy-of-a.txt\"-\"!:\\data\\copy.txt\"\n"
                                      "\"big.bin\"-\"!:\\data\\big.bin\"\n"
                                      "IF exists(\"c:\\data\\x\")\n\"b.txt\"-\"!:\\data\\b.txt\"\nENDIF\n");
    const auto build = [&](int count) {
        SetWorkerThreads(count);
        // Duplicates are not allowed here, so copy-of-a.txt shares the data of a.txt across the
        // embedded package between them.
        const QString failure = folder.build(script, false);
        // Reset before either return, so a failed build does not leave its thread count behind.
        // Saving happens after this; only the build runs with the count under test.
        SetWorkerThreads(0);
        return failure.isEmpty() ? folder.saved() : failure.toUtf8();
    };
    const QByteArray one = build(1);
    // Checks the content against its source, since two builds that were wrong in the same way
    // would still compare equal.
    QCOMPARE(folder.bytes(*folder.entries().at(1)), longText);
    QCOMPARE(folder.entries().at(2)->FileIndex, folder.entries().at(0)->FileIndex);
    // Comes last because it replaces the one-thread package examined above; the bytes in one are a
    // separate copy.
    QCOMPARE(build(threads), one);
}
