// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/package/extractoptions.h"
#include "sis/contents.h"
#include "sis/controller.h"
#include "sis/installblock.h"

#include <QtTest>

// Checks the rules that turn the choice of how to extract a package into settings.
// PrepareExtractOptions sets the flags in a TSISDataExtractStruct and returns a plan with a mode
// and whether to ask; ApplyExtractChoice then writes the answer, and ExtractChoiceButton reads the
// flags back as a button number. DriveFromChoice turns a picked drive into a prefix. The _data
// slots supply rows that QFETCH reads by column name and type, so both sides have to change
// together.
class TestExtractOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plans_data();
    void plans();
    void choices();
    void drives_data();
    void drives();
};

void TestExtractOptions::plans_data()
{
    QTest::addColumn<bool>("embedded"); // the component is embedded in another
    QTest::addColumn<bool>("holdsEmbedded");
    QTest::addColumn<bool>("ngage");
    QTest::addColumn<bool>("second");
    // In these rows an odd mode goes with asPackage and mode 0 with no question: the plain package
    // has 0, an embedded one that holds others has 3.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("ask");
    QTest::addColumn<bool>("asPackage");
    QTest::newRow("plain top, nothing embedded: extracted at once")
        << false << false << false << false << 0 << false << false;
    QTest::newRow("plain top with embedded packages")
        << false << true << false << false << 2 << true << false;
    QTest::newRow("embedded component") << true << false << false << false << 1 << true << true;
    QTest::newRow("embedded holding embedded") << true << true << false << false << 3 << true << true;
    QTest::newRow("N-Gage first package") << false << false << true << false << 3 << true << true;
    QTest::newRow("N-Gage game package") << false << false << true << true << 1 << true << true;
}

void TestExtractOptions::plans()
{
    QFETCH(bool, embedded);
    QFETCH(bool, holdsEmbedded);
    QFETCH(bool, ngage);
    QFETCH(bool, second);
    QFETCH(int, mode);
    QFETCH(bool, ask);
    QFETCH(bool, asPackage);
    TSISController top;
    top.InitDefaults();
    TSISController *component = &top;
    if (embedded) {
        component = &top.InstallBlock.Controllers.Add();
        component->DataIndex = 1;
    }
    // Added to the controller chosen above, so with both flags set the nesting is two deep: top,
    // component, inner.
    if (holdsEmbedded)
        component->InstallBlock.Controllers.Add().DataIndex = 1;
    TSISDataExtractStruct settings;
    // Set beforehand so that the check below proves PrepareExtractOptions clears it.
    settings.EmbeddedAsPackages = true;
    const TExtractOptionsPlan plan = PrepareExtractOptions(settings, *component, ngage, second);
    QCOMPARE(plan.Mode, mode);
    QCOMPARE(plan.Ask, ask);
    QCOMPARE(settings.AsPackage, asPackage);
    QVERIFY(!settings.EmbeddedAsPackages);
    QCOMPARE(ExtractChoiceButton(settings), asPackage ? 0 : 1);
}

void TestExtractOptions::choices()
{
    TSISDataExtractStruct settings;
    for (int button = 0; button < 3; ++button) {
        // The same settings serve all three rounds, so a button must also clear what the one
        // before set: button 1 has to undo the AsPackage left by button 0.
        ApplyExtractChoice(settings, button);
        QCOMPARE(settings.AsPackage, button == 0);
        QCOMPARE(settings.EmbeddedAsPackages, button == 2);
        QCOMPARE(ExtractChoiceButton(settings), button);
    }
}

void TestExtractOptions::drives_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("drive");
    QTest::newRow("letter") << "Q"
                            << "q:";
    QTest::newRow("system drive") << "$"
                                  << "$:";
    QTest::newRow("user's choice") << "!"
                                   << "!:";
}

void TestExtractOptions::drives()
{
    QFETCH(QString, item);
    QFETCH(QString, drive);
    QCOMPARE(DriveFromChoice(item), drive);
}

QTEST_GUILESS_MAIN(TestExtractOptions)
#include "tst_extractoptions.moc"
