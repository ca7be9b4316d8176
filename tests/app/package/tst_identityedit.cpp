// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/package/identityedit.h"
#include "base/error.h"
#include "componentfixture.h"
#include "sis/controller.h"

#include <QtTest>

// Checks the editing of a package's names, languages and version on a ComponentFixture controller
// with two languages. The language codes and the name lists of package, vendors, devices,
// dependencies and options run in parallel: position i in one belongs to language i.
// ApplyNameEntry and DeleteLanguageRow therefore have to change them together, and they refuse by
// throwing QuillboxError. LanguageFromChoiceText turns a text into a language number of the kind
// ApplyNameEntry takes, while SetLocalVendorNames, SetModeName and TakeVersion report whether they
// changed a value.
class TestIdentityEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addLanguageFillsEveryList_data();
    void addLanguageFillsEveryList();
    void addSupportedLanguageOverwritesCurrentRow();
    void refusals_data();
    void refusals();
    void deleteRemovesEntryEverywhere();
    void localVendorNames();
    void languageChoices();
    void version_data();
    void version();
};

void TestIdentityEdit::addLanguageFillsEveryList_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("vendors");
    // The list being edited gets the new text and the other is filled without asking: the vendors
    // with Vendor, the package names with a repeat of the first, Demo.
    QTest::newRow("names") << int(TPropsMode::Names) << QStringList { "Demo", "Demo FR", "Demo GE" }
                           << QStringList { "Vendor EN", "Vendor FR", "Vendor" };
    QTest::newRow("vendors") << int(TPropsMode::Vendors) << QStringList { "Demo", "Demo FR", "Demo" }
                             << QStringList { "Vendor EN", "Vendor FR", "Demo GE" };
}

void TestIdentityEdit::addLanguageFillsEveryList()
{
    QFETCH(int, mode);
    QFETCH(QStringList, names);
    QFETCH(QStringList, vendors);
    ComponentFixture fixture;
    TSISController &c = fixture.top();
    // Language 3 is not supported yet, so a third row is appended and its index, 2, returned; the
    // current row 0 is left alone.
    QCOMPARE(ApplyNameEntry(c, TPropsMode(mode), false, 0, 3, QStringLiteral("Demo GE")), 2);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(c.SupportedLanguages.Codes(), (QList<quint32> { 1, 2, 3 }));
    QCOMPARE(c.Info.Names.ToList(), names);
    QCOMPARE(c.Info.VendorNames.ToList(), vendors);
    // Lists for which no text was given repeat their first name, so their length still matches the
    // languages.
    QCOMPARE(c.Prerequisites.TargetDevices.Item(0).Names.ToList(),
        (QStringList { "S60 3rd", "S60 3e", "S60 3rd" }));
    QCOMPARE(
        c.Prerequisites.Dependencies.Item(0).Names.ToList(), (QStringList { "Lib EN", "Lib FR", "Lib EN" }));
    for (int i = 0; i < c.SupportedOptions.Options.Count(); ++i)
        QCOMPARE(c.SupportedOptions.Options.Item(i).Names.Count(), 3);
    QCOMPARE(c.SupportedOptions.Options.Item(1).Names.Strings(2), QStringLiteral("Two"));
}

void TestIdentityEdit::addSupportedLanguageOverwritesCurrentRow()
{
    ComponentFixture fixture;
    TSISController &c = fixture.top();
    // French is supported already: the current row (English) is overwritten, not the French one.
    QCOMPARE(ApplyNameEntry(c, TPropsMode::Names, false, 0, 2, QStringLiteral("Autre")), 0);
    // No row is added, so the list holds French twice and the returned row stays 0.
    QCOMPARE(c.SupportedLanguages.Codes(), (QList<quint32> { 2, 2 }));
    QCOMPARE(c.Info.Names.ToList(), (QStringList { "Autre", "Demo FR" }));
    QCOMPARE(c.Info.VendorNames.Count(), 2);
}

void TestIdentityEdit::refusals_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<quint32>("language");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("message");
    // LanguageFromChoiceText returns 0 for an unknown text, so an unrecognised language is refused
    // with this message.
    QTest::newRow("no language") << int(TPropsMode::Names) << 0u << "x" << 0 << "Select language from list";
    QTest::newRow("empty package name")
        << int(TPropsMode::Names) << 3u << "" << 0 << "Enter the name of package";
    // The fixture has two languages, rows 0 and 1, so 5 is out of range.
    QTest::newRow("row outside languages")
        << int(TPropsMode::Vendors) << 1u << "x" << 5 << "Wrong language number";
}

void TestIdentityEdit::refusals()
{
    QFETCH(int, mode);
    QFETCH(quint32, language);
    QFETCH(QString, name);
    QFETCH(int, row);
    QFETCH(QString, message);
    ComponentFixture fixture;
    TSISController &c = fixture.top();
    // QFAIL leaves the test if the call returns normally; an exception of another type is not
    // caught here.
    try {
        ApplyNameEntry(c, TPropsMode(mode), true, row, language, name);
        QFAIL("accepted");
    } catch (const QuillboxError &error) {
        QCOMPARE(error.message(), message);
    }
    // A refusal must leave no half-made change, so both lists are compared after the exception.
    QCOMPARE(c.Info.Names.ToList(), (QStringList { "Demo", "Demo FR" }));
    QCOMPARE(c.Info.VendorNames.ToList(), (QStringList { "Vendor EN", "Vendor FR" }));
}

void TestIdentityEdit::deleteRemovesEntryEverywhere()
{
    ComponentFixture fixture;
    TSISController &c = fixture.top();
    DeleteLanguageRow(c, 0);
    QCOMPARE(c.SupportedLanguages.Codes(), (QList<quint32> { 2 }));
    QCOMPARE(c.Info.Names.ToList(), (QStringList { "Demo FR" }));
    QCOMPARE(c.Info.VendorNames.ToList(), (QStringList { "Vendor FR" }));
    QCOMPARE(c.Prerequisites.TargetDevices.Item(0).Names.ToList(), (QStringList { "S60 3e" }));
    QCOMPARE(c.Prerequisites.Dependencies.Item(0).Names.ToList(), (QStringList { "Lib FR" }));
    QCOMPARE(c.SupportedOptions.Options.Item(2).Names.ToList(), (QStringList { "Trois" }));

    // The last name stays.
    QVERIFY_THROWS_EXCEPTION(QuillboxError, DeleteLanguageRow(c, 0));
    QCOMPARE(c.Info.Names.ToList(), (QStringList { "Demo FR" }));
    QCOMPARE(c.SupportedLanguages.Count(), 1);
}

void TestIdentityEdit::localVendorNames()
{
    ComponentFixture fixture;
    TSISController &c = fixture.top();
    // The result tells whether something changed: the first call writes Vendor into both rows, the
    // second finds it there already.
    QVERIFY(SetLocalVendorNames(c));
    QCOMPARE(c.Info.VendorNames.ToList(), (QStringList { "Vendor", "Vendor" }));
    QVERIFY(!SetLocalVendorNames(c));
    QVERIFY(SetModeName(c, TPropsMode::Vendors, 1, QStringLiteral("V2")));
    QVERIFY(!SetModeName(c, TPropsMode::Vendors, 1, QStringLiteral("V2")));
    QCOMPARE(c.Info.VendorNames.Strings(1), QStringLiteral("V2"));
}

void TestIdentityEdit::languageChoices()
{
    const QList<TLanguageChoice> choices = LanguageChoices();
    QVERIFY(choices.size() > 100);
    for (int i = 1; i < choices.size(); ++i)
        QVERIFY2(choices[i - 1].Text <= choices[i].Text, qPrintable(choices[i].Text));
    // The table's comment line ";0=Test" is no language.
    for (const TLanguageChoice &choice : choices)
        QVERIFY(choice.Number != 0);
    const auto french = std::find_if(
        choices.begin(), choices.end(), [](const TLanguageChoice &c) { return c.Number == 2; });
    // Has to stand before the iterator is used, since end() may not be dereferenced.
    QVERIFY(french != choices.end());
    QVERIFY(french->Text.endsWith(QStringLiteral(" (FR)")));
    QCOMPARE(LanguageFromChoiceText(french->Text), 2u);
    // The two-letter code alone is enough, and it may be in lower case.
    QCOMPARE(LanguageFromChoiceText(QStringLiteral("ge")), 3u);
    QCOMPARE(LanguageFromChoiceText(QStringLiteral("Klingon")), 0u);
}

void TestIdentityEdit::version_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QList<int>>("result");
    QTest::newRow("same") << QStringList { "1", "2", "3" } << false << QList<int> { 1, 2, 3 };
    // Neither 1.2 nor the empty text is an integer, so 1 and 3 stay, and just the 2 is replaced by
    // 5.
    QTest::newRow("not an integer keeps the number")
        << QStringList { "1.2", "5", "" } << true << QList<int> { 1, 5, 3 };
    QTest::newRow("no range check") << QStringList { "300", "0", "-4" } << true << QList<int> { 300, 0, -4 };
}

void TestIdentityEdit::version()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, changed);
    QFETCH(QList<int>, result);
    TSISVersion v;
    v.Major = 1;
    v.Minor = 2;
    v.Build = 3;
    // v is changed in place; the result is true as soon as one of the three numbers differs from
    // before.
    QCOMPARE(TakeVersion(v, texts[0], texts[1], texts[2]), changed);
    QCOMPARE((QList<int> { v.Major, v.Minor, v.Build }), result);
}

QTEST_GUILESS_MAIN(TestIdentityEdit)
#include "tst_identityedit.moc"
