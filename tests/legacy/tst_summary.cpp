// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// What the window and the command line show of a package of the older format: the summary
// fields, the file rows with their conditions, the JSON object, the field tree, and the refusal
// of files that are neither format.
#include "legacy/legacypackage.h"
#include "legacy/legacystructure.h"
#include "legacy/legacysummary.h"
#include "legacy/packageformat.h"
#include "support/legacybuilder.h"

#include <QJsonArray>
#include <QtTest>

namespace {

// Builds one small package in memory and checks four views of it: summary fields, file rows, JSON
// and structure text. Two table-driven tests then cover format detection and the refusal message.
// The view tests each read the same bytes afresh, so no state passes between them. The languages
// are stored as 2, 1 and the lines back to front, so the expected values tell the views that
// reorder from those that keep the stored order. What is not set here, such as UID, version and
// type, comes from the builder's defaults, which the summary test relies on.
QByteArray conditionalPackage()
{
    TLegacyBuilder b;
    // The names and the contents of x.rsc below follow this order, French (2) before English (1),
    // so the three lists have to change together.
    b.languages = { 2, 1 };
    b.names = { QStringLiteral("Nom"), QStringLiteral("Name") };
    b.requisites = { { 0x101F7960, 0, 0, 0, { "S60", "S60" } } };
    TFixtureRecord language = TFixtureRecord::File(QStringLiteral("!:\\x\\x.rsc"), {});
    language.kind = 1;
    language.contents = { "fr", "en" };
    // Stored in reverse: IF option1 / IF Language=2 / x.rsc / ENDIF / ELSE / x.app / ENDIF.
    b.records
        = { TFixtureRecord::Kind(6), TFixtureRecord::File(QStringLiteral("!:\\x\\x.app"), "app", 3, 0x100),
              TFixtureRecord::Kind(5), TFixtureRecord::Kind(6), language,
              TFixtureRecord::If(TFixtureNode::Op(0, { TFixtureNode::Var(0x1000), TFixtureNode::Num(2) })),
              TFixtureRecord::If(TFixtureNode::Var(0x2001)) };
    return b.Build();
}

// An absent label gives a visible placeholder, so a failed comparison tells a lost field from one
// whose text is empty.
QString field(const QList<TLegacySummaryField> &fields, const QString &label)
{
    for (const TLegacySummaryField &f : fields)
        if (f.label == label)
            return f.text;
    return QStringLiteral("(missing)");
}

} // namespace

class TestLegacySummary : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void summary()
    {
        const auto p = TLegacyPackage::ReadBytes(conditionalPackage());
        const QList<TLegacySummaryField> fields = LegacySummary(*p);
        QCOMPARE(field(fields, "Format"),
            QStringLiteral("Older SIS format, release 6 layout (installer version 200)"));
        QCOMPARE(field(fields, "UID"), QStringLiteral("0x10008565"));
        QCOMPARE(field(fields, "Name"), QStringLiteral("EN: Name; FR: Nom"));
        QCOMPARE(field(fields, "Version"), QStringLiteral("1.02 (variant 3)"));
        QCOMPARE(field(fields, "Type"), QStringLiteral("Application (SA)"));
        QCOMPARE(field(fields, "Languages"), QStringLiteral("UK English (EN), French (FR)"));
        QCOMPARE(field(fields, "Requisites"), QStringLiteral("0x101F7960 S60 0.00 (variant 0)"));
        // All seven records count as lines, conditions included; x.rsc is one file here although
        // it carries two contents.
        QCOMPARE(field(fields, "Package lines"), QStringLiteral("7 (2 files)"));
        QCOMPARE(field(fields, "Installation drive"), QStringLiteral("! (chosen by the user)"));
        QCOMPARE(field(fields, "Stub"), QStringLiteral("no"));
        QVERIFY(field(fields, "Checksums").endsWith(QStringLiteral("valid, UID valid")));
        QCOMPARE(field(fields, "Signed"), QStringLiteral("no"));
    }

    // Rows in PKG order, one per language slot, each with the branch it stands in.
    void fileRows()
    {
        const auto p = TLegacyPackage::ReadBytes(conditionalPackage());
        const QList<TLegacyFileRow> rows = LegacyFileRows(*p);
        QCOMPARE(rows.size(), 3);
        // The last two characters of the extension give way to the language code in two digits:
        // .rsc becomes .r01 for code 1 and .r02 for code 2.
        QCOMPARE(rows[0].target, QStringLiteral("!:\\x\\x.r01"));
        QCOMPARE(rows[0].language, QStringLiteral("UK English"));
        // Nested conditions are joined from the outside in. Variable 0x2001 prints as option1 and
        // 0x1000 as Language.
        QCOMPARE(rows[0].condition, QStringLiteral("IF option1 / IF Language=2"));
        QCOMPARE(rows[1].target, QStringLiteral("!:\\x\\x.r02"));
        QCOMPARE(rows[2].target, QStringLiteral("!:\\x\\x.app"));
        QCOMPARE(rows[2].type, QStringLiteral("Run"));
        QCOMPARE(rows[2].options, QStringLiteral("RI, RS"));
        // The inner IF is closed before the ELSE and leaves no trace here; the row shows ELSE
        // alone, without the condition of its IF.
        QCOMPARE(rows[2].condition, QStringLiteral("ELSE"));
        // Three bytes is the length of the content "app" itself, although the row is marked as
        // compressed.
        QCOMPARE(rows[2].size, qint64(3));
        QVERIFY(rows[2].compressed);
    }

    void json()
    {
        const auto p = TLegacyPackage::ReadBytes(conditionalPackage());
        const QJsonObject json = LegacyInfoJson(*p, QStringLiteral("a.sis"));
        QCOMPARE(json.value("file").toString(), QStringLiteral("a.sis"));
        QCOMPARE(json.value("format").toString(), QStringLiteral("legacy-sis"));
        QCOMPARE(json.value("layout").toString(), QStringLiteral("R6"));
        QCOMPARE(json.value("names").toObject().value("FR").toString(), QStringLiteral("Nom"));
        // The outer parentheses keep the comma between the two elements from splitting the macro's
        // arguments.
        QCOMPARE(json.value("languages").toArray(), (QJsonArray { "EN", "FR" }));
        QCOMPARE(json.value("options").toArray(), QJsonArray { "IU" });
        QVERIFY(json.value("crcOk").toBool());
        const QJsonArray lines = json.value("lines").toArray();
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[0].toObject().value("kind").toString(), QStringLiteral("if"));
        QCOMPARE(lines[0].toObject().value("storedIndex").toInt(), 6);
        const QJsonObject file = lines[2].toObject();
        QCOMPARE(file.value("kind").toString(), QStringLiteral("file"));
        QCOMPARE(file.value("data").toArray().size(), 2);
        QCOMPARE(
            file.value("data").toArray()[0].toObject().value("language").toString(), QStringLiteral("EN"));
    }

    void structure()
    {
        const auto p = TLegacyPackage::ReadBytes(conditionalPackage());
        const QString text = LegacyStructureText(LegacyStructure(*p));
        // The title takes the first stored name, here the French one, unlike the summary, which
        // puts English first.
        QVERIFY(text.startsWith(QStringLiteral("Nom (0x10008565), ")));
        QVERIFY(text.contains(QStringLiteral("\n  Header [offset 0x0, 100 bytes]\n")));
        // The 100-byte header ends at 0x64, where the languages start; two codes of two bytes each
        // make the 4 bytes.
        QVERIFY(text.contains(QStringLiteral("\n  Languages [offset 0x64, 4 bytes]\n")));
        QVERIFY(text.contains(QStringLiteral("Condition: Language=2")));
        QVERIFY(text.contains(QStringLiteral("Data, language 1: ")));
    }

    // Qt Test pairs this table with refusal() by the _data suffix and runs it once per row. The
    // messages quote at most the first eight bytes, then the kind in brackets if one is
    // recognised.
    void refusal_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QByteArray() << "not a SIS package: the file is empty";
        // The explicit length is needed because the bytes contain zeros, at which a plain C string
        // would end.
        QTest::newRow("zip") << QByteArray("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10)
                             << "not a SIS package: the file starts with 50 4B 03 04 14 00 00 00 (a ZIP "
                                "archive (or a Java archive))";
        QTest::newRow("text") << QByteArray("&EN\r\n#{\"x\"}")
                              << "not a SIS package: the file starts with 26 45 4E 0D 0A 23 7B 22 (text)";
        QTest::newRow("executable")
            << QByteArray::fromHex("7a000010ce39001000000000")
            << "not a SIS package: the file starts with 7A 00 00 10 CE 39 00 10 (a Symbian executable)";
        QTest::newRow("short, unknown")
            << QByteArray::fromHex("0001") << "not a SIS package: the file starts with 00 01";
    }
    void refusal()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QCOMPARE(NotSisPackageMessage(bytes), message);
        QCOMPARE(DetectPackageFormat(bytes), TPackageFormat::Neither);
    }

    void formats_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("format");
        QTest::newRow("Symbian 9") << QByteArray::fromHex("7a1a201000000000")
                                   << int(TPackageFormat::Symbian9);
        QTest::newRow("stub") << QByteArray::fromHex("0d000000") << int(TPackageFormat::Symbian9);
        // The first sixteen bytes are enough to recognise the older format.
        QTest::newRow("older") << conditionalPackage().left(16) << int(TPackageFormat::Legacy);
        QTest::newRow("other") << QByteArray::fromHex("00000000") << int(TPackageFormat::Neither);
    }
    void formats()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        QCOMPARE(int(DetectPackageFormat(bytes)), format);
    }
};

// The moc output has to be included below because the Q_OBJECT class is defined in this source
// file, not in a header.
QTEST_GUILESS_MAIN(TestLegacySummary)
#include "tst_summary.moc"
