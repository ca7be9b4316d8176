// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/package/dependencyedit.h"
#include "base/error.h"
#include "base/tables.h"
#include "componentfixture.h"
#include "sis/controller.h"

#include <QtTest>

// Checks the edits of a controller's target devices and dependencies, from reading a UID and
// showing a version to adding, changing and deleting entries. A slot with a _data partner runs
// once for each row that partner lays down. Tests that change the fixture's entries build a new
// ComponentFixture each time, so nothing carries over between them, while the platform test starts
// from a default controller. The edit calls answer whether anything changed, and the tests compare
// that answer as well as the stored values.
class TestDependencyEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void uids_data();
    void uids();
    void versionTexts_data();
    void versionTexts();
    void targetDevices();
    void platforms_data();
    void platforms();
    void dependencies();
    void takeValues_data();
    void takeValues();
};

// The rows mark out the accepted range, 1 to 0x7FFFFFFF: 0x80000000 is the first number above it,
// and 0 and -5 lie below.
void TestDependencyEdit::uids_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("hex") << "0x101F7961" << true;
    QTest::newRow("decimal") << "12" << true;
    QTest::newRow("largest") << "0x7FFFFFFF" << true;
    QTest::newRow("top bit") << "0x80000000" << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("negative") << "-5" << false;
    QTest::newRow("text") << "abc" << false;
}

void TestDependencyEdit::uids()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    quint32 uid = 0;
    QCOMPARE(ParseDependencyUid(text, &uid), valid);
}

// A part of -1 prints as x beside a set major number, so 2, -1, -1 reads 2.x.x. With no part above
// 0 the whole version counts as absent and prints as a dash.
void TestDependencyEdit::versionTexts_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QString>("text");
    QTest::newRow("set") << QList<int> { 1, 0, 0 } << "1.0.0";
    QTest::newRow("absent") << QList<int> { 0, 0, 0 } << "-";
    QTest::newRow("any") << QList<int> { 2, -1, -1 } << "2.x.x";
    QTest::newRow("all below 0") << QList<int> { -1, -1, -1 } << "-";
}

void TestDependencyEdit::versionTexts()
{
    QFETCH(QList<int>, numbers);
    QFETCH(QString, text);
    TSISVersion v;
    v.Major = numbers[0];
    v.Minor = numbers[1];
    v.Build = numbers[2];
    QCOMPARE(DependencyVersionText(v), text);
}

// The steps build on each other: device 0 comes from the script and carries its changes from one
// edit to the next, so their order matters.
void TestDependencyEdit::targetDevices()
{
    ComponentFixture fixture;
    TSISController &c = fixture.top();
    auto &devices = c.Prerequisites.TargetDevices;
    // The script already declares a device with this UID. The second one is still added, after it,
    // at index 1.
    const int added = AddTargetDevice(c, 0x101F7961, QStringLiteral("Phone"));
    QCOMPARE(added, 1);
    QCOMPARE(devices.Item(1).UID, 0x101F7961u);
    QCOMPARE(devices.Item(1).VersionRange.From, TSISVersion());
    // One name is given and stored once for each language of the controller, here EN and FR.
    QCOMPARE(devices.Item(1).Names.ToList(), (QStringList { "Phone", "Phone" }));
    // Reports a problem by throwing, so returning at all is the pass.
    CheckDependencyNames(c, devices.Item(1));

    // Edit writes only what was edited: nothing, the names, or the UID (which starts the version
    // anew).
    devices.Item(0).VersionRange.From.Major = 5;
    devices.Item(0).VersionRange.From.Build = 40000;
    // A null name pointer means the names are left alone; with the UID also the same there is
    // nothing to write, and the answer is false.
    QVERIFY(!EditTargetDevice(c, 0, 0x101F7961, nullptr));
    QCOMPARE(devices.Item(0).VersionRange.From.Build, 40000);
    QCOMPARE(devices.Item(0).Names.ToList(), (QStringList { "S60 3rd", "S60 3e" }));
    const QString same = QStringLiteral("S60 3rd");
    // The name goes to every language, so it counts as a change as long as the second one still
    // reads "S60 3e". The same call made again finds both equal and answers false.
    QVERIFY(EditTargetDevice(c, 0, 0x101F7961, &same));
    QCOMPARE(devices.Item(0).Names.ToList(), (QStringList { "S60 3rd", "S60 3rd" }));
    QVERIFY(!EditTargetDevice(c, 0, 0x101F7961, &same));
    QCOMPARE(devices.Item(0).VersionRange.From.Major, 5);
    // The version set above, 5.0.40000, belongs to the old UID and must fall back to the default.
    // No name is passed, yet the entry must then show the table's name for the new UID.
    QVERIFY(EditTargetDevice(c, 0, 0x20022E6D, nullptr));
    QCOMPARE(devices.Item(0).UID, 0x20022E6Du);
    QCOMPARE(devices.Item(0).VersionRange.From, TSISVersion());
    QCOMPARE(DependencyDisplayName(devices.Item(0)), DeviceName(0x20022E6D));
    QVERIFY_THROWS_EXCEPTION(QuillboxError, EditTargetDevice(c, 5, 0x20022E6D, nullptr));

    // Leaves one name for two languages, the mismatch CheckDependencyNames throws on.
    devices.Item(0).Names.Delete(1);
    QVERIFY_THROWS_EXCEPTION(QuillboxError, CheckDependencyNames(c, devices.Item(0)));
    DeleteTargetDevice(c, 0);
    QCOMPARE(devices.Count(), 1);
    QVERIFY_THROWS_EXCEPTION(QuillboxError, DeleteTargetDevice(c, 3));
}

// The four ticks map to bits 1 to 4: the first three together give 2 + 4 + 8 = 14 and the fourth
// gives 16. With no tick the set is 1, bit 0 alone, which adds no device.
void TestDependencyEdit::platforms_data()
{
    QTest::addColumn<QList<bool>>("checked");
    QTest::addColumn<quint32>("set");
    QTest::addColumn<QList<quint32>>("devices");
    QTest::newRow("default three") << QList<bool> { true, true, true, false } << 14u
                                   << QList<quint32> { 0x101F7961, 0x1028315F, 0x20022E6D };
    QTest::newRow("UIQ") << QList<bool> { false, false, false, true } << 16u << QList<quint32> { 0x101F6300 };
    QTest::newRow("none") << QList<bool> { false, false, false, false } << 1u << QList<quint32> {};
}

void TestDependencyEdit::platforms()
{
    QFETCH(QList<bool>, checked);
    QFETCH(quint32, set);
    QFETCH(QList<quint32>, devices);
    QCOMPARE(PlatformSet(checked), set);
    TSISController c;
    // The device list is compared whole below, so the defaults must not bring in devices of their
    // own.
    c.InitDefaults();
    AddPlatformDevices(c, set);
    QList<quint32> uids;
    for (int i = 0; i < c.Prerequisites.TargetDevices.Count(); ++i) {
        uids.append(c.Prerequisites.TargetDevices.Item(i).UID);
        QCOMPARE(
            c.Prerequisites.TargetDevices.Item(i).Names.ToList(), QStringList { DeviceName(uids.last()) });
    }
    // Compares the order too: devices are added in the order of the ticks.
    QCOMPARE(uids, devices);
}

void TestDependencyEdit::dependencies()
{
    ComponentFixture fixture;
    TSISController &c = fixture.top();
    // Must come before the dependency is added: the third language is what makes "Lib" appear
    // three times below.
    c.SupportedLanguages.Add(3);
    const int index = AddDependency(c, QStringLiteral("Lib"));
    const TSISDependency &added = c.Prerequisites.Dependencies.Item(index);
    // A new dependency starts with UID 0, which ParseDependencyUid refuses as input.
    QCOMPARE(added.UID, 0u);
    QCOMPARE(added.Names.ToList(), (QStringList { "Lib", "Lib", "Lib" }));
    QCOMPARE(DependencyVersionText(added.VersionRange.From), QStringLiteral("-"));
    // Removes the script's own dependency, so the added one moves from index 1 to 0.
    DeleteDependency(c, 0);
    QCOMPARE(c.Prerequisites.Dependencies.Count(), 1);
    QCOMPARE(c.Prerequisites.Dependencies.Item(0).Names.Strings(0), QStringLiteral("Lib"));
}

void TestDependencyEdit::takeValues_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<bool>("includeTo");
    QTest::addColumn<QList<int>>("to");
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<bool>("changed");
    // The -1 that stays is the one in the new values, not in the stored 3.0.0: 2, -1, 5 becomes 0,
    // -1, 0.
    QTest::newRow("unchecked clears to, -1 stays")
        << QList<int> { 3, 0, 0 } << false << QList<int> { 2, -1, 5 } << QList<int> { 0, -1, 0 } << true;
    QTest::newRow("checked keeps to")
        << QList<int> { 3, 0, 0 } << true << QList<int> { 2, -1, 5 } << QList<int> { 2, -1, 5 } << true;
    QTest::newRow("nothing differs") << QList<int> { 3, 0, 0 } << true << QList<int> { 3, 0, 0 }
                                     << QList<int> { 3, 0, 0 } << false;
    QTest::newRow("32-bit numbers") << QList<int> { 3, 0, 0 } << true << QList<int> { 2, 99999, INT_MAX }
                                    << QList<int> { 2, 99999, INT_MAX } << true;
    // A "to" version that never counted stays as stored, whatever its numbers.
    QTest::newRow("unchecked and absent before")
        << QList<int> { -5, 0, INT_MIN } << false << QList<int> { -5, 0, INT_MIN }
        << QList<int> { -5, 0, INT_MIN } << false;
}

void TestDependencyEdit::takeValues()
{
    QFETCH(QList<int>, before);
    QFETCH(bool, includeTo);
    QFETCH(QList<int>, to);
    QFETCH(QList<int>, stored);
    QFETCH(bool, changed);
    ComponentFixture fixture;
    TSISDependency &dependency = fixture.top().Prerequisites.Dependencies.Item(0);
    dependency.VersionRange.To.Major = before[0];
    dependency.VersionRange.To.Minor = before[1];
    dependency.VersionRange.To.Build = before[2];
    // Starts from what is stored and overrides only the "to" part, so the "from" version must come
    // through unchanged.
    TDependencyValues values = DependencyValues(dependency);
    QCOMPARE(values.From, (std::array<qint32, 3> { 1, 0, 0 }));
    QCOMPARE(values.IncludeTo, dependency.VersionRange.HasTo());
    values.IncludeTo = includeTo;
    values.To = { to[0], to[1], to[2] };
    QCOMPARE(TakeDependencyValues(dependency, values), changed);
    const TSISVersion &t = dependency.VersionRange.To;
    QCOMPARE((QList<int> { t.Major, t.Minor, t.Build }), stored);
    QCOMPARE(dependency.VersionRange.From.Major, 1);

    // Numbers beyond 16 bits are kept as long as nothing is edited.
    dependency.VersionRange.From.Build = 100000;
    // Cut to 16 bits, 100000 would come back as 34464 and, read as signed, 40000 as -25536, so a
    // narrowing copy would show up here as a change.
    dependency.VersionRange.From.Minor = 40000;
    QVERIFY(!TakeDependencyValues(dependency, DependencyValues(dependency)));
    QCOMPARE(dependency.VersionRange.From.Build, 100000);
    QCOMPARE(dependency.VersionRange.From.Minor, 40000);
}

// Runs without a display. The .moc include follows because the Q_OBJECT class is defined in this
// source file.
QTEST_GUILESS_MAIN(TestDependencyEdit)
#include "tst_dependencyedit.moc"
