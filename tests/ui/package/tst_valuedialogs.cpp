// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The dialogs that edit stored numbers and languages: opening and closing them changes nothing
// that was not edited, whatever width the stored number has, and what is typed is what is stored.

#include "../main/mainwindowfixture.h"
#include "app/document/projectnotify.h"
#include "app/package/componentfixture.h"
#include "app/package/identityedit.h"
#include "base/tables.h"
#include "pkg/generator.h"
#include "sis/controller.h"
#include "sis/version.h"
#include "support/modal.h"
#include "support/screenshot.h"
#include "ui/main/summarypanel.h"
#include "ui/package/dependenciesdialog.h"
#include "ui/package/optionsdialog.h"
#include "ui/package/propsdialog.h"
#include "ui/package/versiondialog.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/namesgrid.h"
#include "ui/widgets/uidedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Keys go where a keyboard sends them while the box has the focus: to an open popup (the list of
// candidates), else to the box, whichever window is active on a busy machine.
QWidget *keyTarget(QWidget *box)
{
    return QApplication::activePopupWidget() ? QApplication::activePopupWidget() : box;
}

void typeText(QWidget *box, const QString &text)
{
    for (const QChar c : text) {
        QTest::keyClicks(keyTarget(box), QString(c));
        QCoreApplication::processEvents();
    }
}

void pressKey(QWidget *box, Qt::Key key)
{
    QTest::keyClick(keyTarget(box), key);
    QCoreApplication::processEvents();
}

// A dialog that an action left open is closed, so that the test fails instead of waiting.
void closeLeftOpen(QWidget *dialog)
{
    if (!dialog->isVisible())
        return;
    static_cast<QDialog *>(dialog)->reject();
    QFAIL(qPrintable(dialog->objectName() + QStringLiteral(" stayed open")));
}

using TVersionNumbers = std::array<qint32, 3>;

TSISVersion versionOf(const TVersionNumbers &numbers)
{
    TSISVersion version;
    version.Major = numbers[0];
    version.Minor = numbers[1];
    version.Build = numbers[2];
    return version;
}

TVersionNumbers numbersOf(const TSISVersion &version)
{
    return { version.Major, version.Minor, version.Build };
}

// Stored numbers at and beyond what 16-bit spins held, -1 for "any", and the ends of 32 bits.
void addVersionWidths()
{
    QTest::addColumn<TVersionNumbers>("from");
    QTest::addColumn<TVersionNumbers>("to");
    QTest::newRow("small") << TVersionNumbers { 1, 0, 0 } << TVersionNumbers { 2, 5, 9 };
    QTest::newRow("at the 16-bit signed limit")
        << TVersionNumbers { 32767, 32767, 32767 } << TVersionNumbers { 32767, 0, 32767 };
    QTest::newRow("build beyond 16 bits signed")
        << TVersionNumbers { 1, 0, 40000 } << TVersionNumbers { 2, 0, 99999 };
    QTest::newRow("16-bit unsigned limits")
        << TVersionNumbers { 65535, 65536, 0 } << TVersionNumbers { 0, 0, 65535 };
    QTest::newRow("32-bit limits") << TVersionNumbers { INT_MAX, INT_MAX, INT_MAX }
                                   << TVersionNumbers { INT_MAX, 0, 0 };
    QTest::newRow("any") << TVersionNumbers { -1, -1, -1 } << TVersionNumbers { -1, -1, -1 };
    QTest::newRow("any build") << TVersionNumbers { 1, 2, -1 } << TVersionNumbers { 1, 9, -1 };
    QTest::newRow("below -1, no to") << TVersionNumbers { -2, 0, -40000 } << TVersionNumbers { -5, 0, 0 };
    QTest::newRow("32-bit minimum") << TVersionNumbers { INT_MIN, 0, 1 } << TVersionNumbers { INT_MIN, 7, 0 };
}

} // namespace

Q_DECLARE_METATYPE(TVersionNumbers)

class TestValueDialogs : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_work;

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = uitest::SetUpProgramAndWork(m_dir.path(), m_work);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Every code of the PKG language table typed into the language box of the name dialog, or
    // into the grid's box and then confirmed with Edit name, gives its own language (a code that
    // two languages share names the first, as in scripts).
    void typedLanguageCodeSelectsItsLanguage_data()
    {
        QTest::addColumn<bool>("inGrid");
        QTest::addColumn<QString>("code");
        QTest::addColumn<quint32>("language");
        QSet<QString> codes;
        for (const TableEntry &entry : PkgLanguageTable()) {
            if (entry.comment || codes.contains(entry.value))
                continue;
            codes.insert(entry.value);
            for (const bool inGrid : { false, true })
                QTest::addRow("%s %s", inGrid ? "grid" : "entry", qPrintable(entry.value))
                    << inGrid << entry.value << entry.key.toUInt();
        }
        QCOMPARE(codes.size(), 106); // 107 languages, EL twice
    }

    void typedLanguageCodeSelectsItsLanguage()
    {
        QFETCH(bool, inGrid);
        QFETCH(QString, code);
        QFETCH(quint32, language);
        const bool shown = QStringList { "EN", "GE", "PO" }.contains(code);
        ComponentFixture fixture;
        TPropsF dialog;
        dialog.Prepare(TPropsMode::Names, fixture.top());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        const auto typeInto = [&](QComboBox *box, const QString &shot) {
            box->setFocus();
            box->lineEdit()->selectAll();
            typeText(box, code);
            if (shown) {
                SaveScreenshot(box->window(), shot + code);
                if (QWidget *candidates = QApplication::activePopupWidget())
                    SaveScreenshot(candidates, shot + code + QStringLiteral("-candidates"));
            }
            pressKey(box, Qt::Key_Return);
        };
        if (inGrid) {
            auto *grid = child<TNamesGrid>(&dialog, "NamesGrid");
            grid->setCurrentCell(0, grid->LanguageColumn());
            auto *box = child<QComboBox>(&dialog, "GridLanguageBox");
            QVERIFY(box);
            typeInto(box, QStringLiteral("valuedialogs-grid-language-"));
            // The first Return closes the list of candidates, the second ends the edit (and the
            // grid goes on to the next row).
            const QPointer<QComboBox> editor = box;
            pressKey(box, Qt::Key_Return);
            QTRY_VERIFY(!editor);
        }
        WhenModal(QStringLiteral("NameEntryF"), [&](QWidget *entry) {
            if (!inGrid)
                typeInto(child<QComboBox>(entry, "NameEntryLanguageBox"),
                    QStringLiteral("valuedialogs-language-"));
            if (entry->isVisible())
                click(entry, "NameEntryConfirmBtn");
            closeLeftOpen(entry);
        });
        dialog.EditName();
        QCOMPARE(TDialogs::TakeMessages(), QStringList());
        QCOMPARE(fixture.top().SupportedLanguages.Languages(0), language);
        QCOMPARE(fixture.top().Info.Names.Strings(0), QStringLiteral("Demo"));
    }

    // Besides codes the box takes a language's name or an entry's text in any case, and refuses
    // what names no language exactly, keeping the dialog open.
    void typedLanguageName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<quint32>("language");
        QTest::newRow("name") << "German" << 3u;
        QTest::newRow("name in lower case") << "german" << 3u;
        QTest::newRow("entry text in upper case") << "FRENCH (FR)" << 2u;
        QTest::newRow("code in lower case") << "po" << 13u;
        QTest::newRow("number") << "27" << 27u;
        QTest::newRow("start of a name") << "Germ" << 0u;
        QTest::newRow("nothing") << "" << 0u;
    }

    void typedLanguageName()
    {
        QFETCH(QString, typed);
        QFETCH(quint32, language);
        ComponentFixture fixture;
        TPropsF dialog;
        dialog.Prepare(TPropsMode::Names, fixture.top());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        bool stayed = false;
        WhenModal(QStringLiteral("NameEntryF"), [&](QWidget *entry) {
            auto *box = child<QComboBox>(entry, "NameEntryLanguageBox");
            box->setFocus();
            box->lineEdit()->selectAll();
            pressKey(box, Qt::Key_Delete);
            typeText(box, typed);
            if (QApplication::activePopupWidget())
                pressKey(box, Qt::Key_Escape);
            click(entry, "NameEntryConfirmBtn");
            stayed = entry->isVisible();
            if (stayed)
                click(entry, "CancelBtn");
            closeLeftOpen(entry);
        });
        dialog.EditName();
        QCOMPARE(stayed, language == 0);
        QCOMPARE(TDialogs::TakeMessages(),
            language == 0 ? QStringList { "Select language from list" } : QStringList());
        QCOMPARE(fixture.top().SupportedLanguages.Languages(0), language == 0 ? 1u : language);
    }

    // A dependency with these numbers beside the fixture's (1.0.0): clicking its row, the other
    // row and its row again, then closing with Esc, and once more with OK, changes nothing and
    // marks nothing modified.
    void dependenciesKeepUneditedNumbers_data() { addVersionWidths(); }

    void dependenciesKeepUneditedNumbers()
    {
        QFETCH(TVersionNumbers, from);
        QFETCH(TVersionNumbers, to);
        ComponentFixture fixture;
        TSISController &c = fixture.top();
        TSISDependency &dependency = c.Prerequisites.Dependencies.Add();
        dependency.UID = 0x2001CC11;
        dependency.VersionRange.From = versionOf(from);
        dependency.VersionRange.To = versionOf(to);
        dependency.Names.Add(QStringLiteral("Case"));
        dependency.Names.Add(QStringLiteral("Cas"));
        ProjectNotify().SetModified(false);
        TSoftDepF dialog;
        for (const bool ok : { false, true }) {
            dialog.Prepare(c);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            for (const int row : { 1, 0, 1 })
                QTest::mouseClick(dialog.List()->viewport(), Qt::LeftButton, {},
                    dialog.List()->visualItemRect(dialog.List()->topLevelItem(row)).center());
            if (!ok)
                SaveRowScreenshot(&dialog, QStringLiteral("valuedialogs-dependency-"));
            if (ok)
                click(&dialog, "OkBtn");
            else
                QTest::keyClick(dialog.List(), Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
            QVERIFY(!dialog.Changed());
            QVERIFY(!ProjectNotify().Modified());
            const TSISDependency &kept = c.Prerequisites.Dependencies.Item(1);
            QCOMPARE(kept.UID, 0x2001CC11u);
            QCOMPARE(numbersOf(kept.VersionRange.From), from);
            QCOMPARE(numbersOf(kept.VersionRange.To), to);
            QCOMPARE(kept.Names.ToList(), (QStringList { "Case", "Cas" }));
            QCOMPARE(numbersOf(c.Prerequisites.Dependencies.Item(0).VersionRange.From),
                (TVersionNumbers { 1, 0, 0 }));
        }
    }

    // What is typed into a version edit of the dependency is stored as typed, over the whole
    // 32-bit range and -1; what is no 32-bit integer keeps the number.
    void dependencyTakesTypedNumbers_data()
    {
        QTest::addColumn<int>("spin");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<TVersionNumbers>("from");
        QTest::addColumn<TVersionNumbers>("to");
        QTest::addColumn<QString>("shown");
        QTest::newRow("build beyond 16 bits")
            << 2 << "40000" << TVersionNumbers { 1, 0, 40000 } << TVersionNumbers { 0, 0, 0 } << "1.0.40000";
        QTest::newRow("32-bit maximum") << 0 << "2147483647" << TVersionNumbers { INT_MAX, 0, 0 }
                                        << TVersionNumbers { 0, 0, 0 } << "2147483647.0.0";
        QTest::newRow("any major") << 0 << "-1" << TVersionNumbers { -1, 0, 0 } << TVersionNumbers { 0, 0, 0 }
                                   << "-";
        QTest::newRow("to build") << 5 << "99999" << TVersionNumbers { 1, 0, 0 }
                                  << TVersionNumbers { 0, 0, 99999 } << "1.0.0";
        QTest::newRow("beyond 32 bits")
            << 2 << "2147483648" << TVersionNumbers { 1, 0, 0 } << TVersionNumbers { 0, 0, 0 } << "1.0.0";
    }

    void dependencyTakesTypedNumbers()
    {
        QFETCH(int, spin);
        QFETCH(QString, typed);
        QFETCH(TVersionNumbers, from);
        QFETCH(TVersionNumbers, to);
        QFETCH(QString, shown);
        ComponentFixture fixture;
        TSISController &c = fixture.top();
        TSoftDepF dialog;
        dialog.Prepare(c);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.List()->viewport(), Qt::LeftButton, {},
            dialog.List()->visualItemRect(dialog.List()->topLevelItem(0)).center());
        if (spin >= 3)
            dialog.IncludeTo()->setChecked(true);
        QLineEdit *edit = dialog.Spin(spin)->findChild<QLineEdit *>();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        SaveRowScreenshot(&dialog, QStringLiteral("valuedialogs-dependency-typed-"));
        click(&dialog, "OkBtn");
        const TSISDependency &edited = c.Prerequisites.Dependencies.Item(0);
        QCOMPARE(numbersOf(edited.VersionRange.From), from);
        QCOMPARE(numbersOf(edited.VersionRange.To), to);
        QCOMPARE(dialog.List()->topLevelItem(0)->text(1), shown);
    }

    // The version dialog keeps every stored width when it is closed with Esc or OK unedited.
    void versionKeepsUneditedNumbers_data() { addVersionWidths(); }

    void versionKeepsUneditedNumbers()
    {
        QFETCH(TVersionNumbers, from);
        TSISVersion version = versionOf(from);
        TPkgVerF dialog;
        for (const bool ok : { false, true }) {
            dialog.Prepare(version);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            if (!ok)
                SaveRowScreenshot(&dialog, QStringLiteral("valuedialogs-version-"));
            if (ok)
                click(&dialog, "OkBtn");
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
            QVERIFY(!dialog.Take());
            QCOMPARE(numbersOf(version), from);
        }
    }

    // Edit and OK on a target device without changing anything keeps its version and its names;
    // a new UID takes the device's name for every language and starts its version anew.
    void deviceEditKeepsWhatWasNotEdited_data() { addVersionWidths(); }

    void deviceEditKeepsWhatWasNotEdited()
    {
        QFETCH(TVersionNumbers, from);
        QFETCH(TVersionNumbers, to);
        ComponentFixture fixture;
        TSISController &c = fixture.top();
        TSISDependency &device = c.Prerequisites.TargetDevices.Item(0);
        device.VersionRange.From = versionOf(from);
        device.VersionRange.To = versionOf(to);
        ProjectNotify().SetModified(false);
        TPropsF dialog;
        dialog.Prepare(TPropsMode::Devices, c);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *list = child<QTreeWidget>(&dialog, "DevicesList");
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        QVERIFY(list->topLevelItem(0)->isSelected());
        WhenModal(QStringLiteral("DeviceEntryF"), [](QWidget *entry) {
            SaveRowScreenshot(entry, QStringLiteral("valuedialogs-device-"));
            click(entry, "OkBtn");
            closeLeftOpen(entry);
        });
        dialog.EditDevice();
        QVERIFY(!dialog.Changed());
        QVERIFY(!ProjectNotify().Modified());
        QCOMPARE(device.UID, 0x101F7961u);
        QCOMPARE(numbersOf(device.VersionRange.From), from);
        QCOMPARE(numbersOf(device.VersionRange.To), to);
        QCOMPARE(device.Names.ToList(), (QStringList { "S60 3rd", "S60 3e" }));

        WhenModal(QStringLiteral("DeviceEntryF"), [](QWidget *entry) {
            auto *uid = child<TUIDEdit>(entry, "DeviceUidEdit");
            uid->setFocus();
            uid->selectAll();
            QTest::keyClicks(uid, QStringLiteral("0x1028315F"));
            click(entry, "OkBtn");
            closeLeftOpen(entry);
        });
        dialog.EditDevice();
        QVERIFY(dialog.Changed());
        QCOMPARE(device.UID, 0x1028315Fu);
        QCOMPARE(numbersOf(device.VersionRange.From), (TVersionNumbers { 0, 0, 0 }));
        QCOMPARE(numbersOf(device.VersionRange.To), to);
        QCOMPARE(device.Names.ToList(), QStringList(2, DeviceName(0x1028315F)));
    }

    // The summary's fields in edit mode: clicking one and leaving it (Enter, or a click on another
    // field) stores nothing and complains about nothing, even where the stored value is one the
    // field would refuse if it were typed.
    void summaryFieldsKeepUneditedValues_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("byClick");
        for (const char *field :
            { "PkgUIDValue", "CreationDateValue", "CreationTimeValue", "InstallTypeValue" })
            for (const bool byClick : { false, true })
                QTest::addRow("%s, %s", field, byClick ? "another field clicked" : "Enter")
                    << QString::fromLatin1(field) << byClick;
    }

    void summaryFieldsKeepUneditedValues()
    {
        QFETCH(QString, field);
        QFETCH(bool, byClick);
        ComponentFixture fixture;
        TSISInfo &info = fixture.top().Info;
        info.SetUID(0);
        info.CreationDate = TSISDate { 2009, 12, 31 }; // month 13
        info.CreationTime = TSISTime { 25, 61, 0 };
        info.InstallType = 9;
        info.InstallFlags = 0x40;
        TSummaryPanel panel;
        panel.resize(700, 400);
        panel.ShowController(&fixture.top());
        panel.SetEditMode(true);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QSignalSpy changed(&panel, &TSummaryPanel::Changed);
        QTest::mouseClick(panel.Field(field), Qt::LeftButton);
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && editor != &panel);
        SaveRowScreenshot(&panel, QStringLiteral("valuedialogs-summary-"));
        if (byClick)
            QTest::mouseClick(panel.Field(QStringLiteral("VendorNameValue")), Qt::LeftButton);
        else
            QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(panel.CommitEdit());
        QCOMPARE(TDialogs::TakeMessages(), QStringList());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(info.UID(), 0u);
        QCOMPARE(info.CreationDate.Month, quint8(12));
        QCOMPARE(info.CreationTime.Hours, quint8(25));
        QCOMPARE(info.InstallType, quint8(9));
        QCOMPARE(info.InstallFlags, quint8(0x40));
    }

    // The options dialog opened, every option and its tree and names looked at, and closed with
    // OK changes nothing.
    void optionsKeepUneditedCaptions()
    {
        ComponentFixture fixture;
        TSISController &c = fixture.top();
        const QString before = GeneratePkgText(c);
        ProjectNotify().SetModified(false);
        TPkgOptsF dialog;
        dialog.Prepare(c);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (int option = 0; option < dialog.List()->count(); ++option) {
            QTest::mouseClick(dialog.List()->viewport(), Qt::LeftButton, {},
                dialog.List()->visualItemRect(dialog.List()->item(option)).center());
            QTreeWidget *tree = dialog.Tree();
            if (tree->topLevelItemCount() > 0)
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                    tree->visualItemRect(tree->topLevelItem(0)).center());
            TNamesGrid *names = dialog.Names();
            names->setCurrentCell(0, names->NameColumn());
            names->editItem(names->item(0, names->NameColumn()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        SaveScreenshot(&dialog, QStringLiteral("valuedialogs-options"));
        click(&dialog, "OkBtn");
        QVERIFY(!dialog.Changed());
        QVERIFY(!ProjectNotify().Modified());
        QCOMPARE(GeneratePkgText(c), before);
    }
};

QTEST_MAIN(TestValueDialogs)
#include "tst_valuedialogs.moc"
