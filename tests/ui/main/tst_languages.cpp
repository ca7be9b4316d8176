// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Every shipped UI language in the real main window and its dialogs, switched live from the
// Language menu as a person does: the texts change, no text is cut, and no two controls of one
// menu or dialog share a mnemonic. Saves language-<code>.png of each state it checks.

#include "../skin/skinpagefixture.h"
#include "app/settings/localization.h"
#include "mainwindowfixture.h"
#include "support/corpus.h"
#include "support/modal.h"
#include "support/screenshot.h"
#include "ui/main/aboutdialog.h"
#include "ui/main/filelistbox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using namespace uitest;

namespace {

const QString kManyParts = QStringLiteral("sis/SymbianSource__oss.FCL.sf.mw.appinstall/"
                                          "installationservices__swi__test__tsishelper__data__test1.sis");
// A theme whose skin opens on the skin pages.
const QString kTheme = QStringLiteral("sis/SymbianSource__oss.FCL.sf.mw.uiresources/"
                                      "skins__Symbian__srcdata__themepackage.sis");

QString shippedLanguages()
{
    return qEnvironmentVariable("QUILLBOX_PROGRAM_DIR") + QStringLiteral("/Depot/Languages/");
}

// The letter a "&" marks, lower-cased; none for texts without one ("&&" is an ampersand).
QChar mnemonicOf(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) != u'&')
            return text.at(i + 1).toLower();
        ++i;
    }
    return {};
}

QString mnemonicText(const QObject *object)
{
    if (auto *action = qobject_cast<const QAction *>(object))
        return action->text();
    if (auto *group = qobject_cast<const QGroupBox *>(object))
        return group->title();
    return object->property("text").toString();
}

QString describe(const QObject *object, const QString &text)
{
    return QStringLiteral("%1 \"%2\"").arg(object->objectName(), text);
}

// Mnemonics used twice among texts that are reachable at one time. A control shown twice under
// one name (the From and To rows of a version range) has one caption in every language, so its
// copies are not counted against each other.
QStringList clashes(const QList<QPair<const QObject *, QString>> &texts)
{
    QHash<QChar, const QObject *> seen;
    QStringList found;
    for (const auto &[object, text] : texts) {
        const QChar mark = mnemonicOf(text);
        if (mark.isNull())
            continue;
        const QObject *first = seen.value(mark);
        if (!first)
            seen.insert(mark, object);
        else if (first->objectName().isEmpty() || first->objectName() != object->objectName())
            found << QStringLiteral("'%1' in %2 and %3")
                         .arg(mark, describe(first, mnemonicText(first)), describe(object, text));
    }
    return found;
}

QStringList menuClashes(const QMenu *menu)
{
    QList<QPair<const QObject *, QString>> texts;
    QStringList found;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        texts.append({ action, action->text() });
        if (action->menu())
            found << menuClashes(action->menu());
    }
    for (const QString &clash : clashes(texts))
        found << menu->objectName() + QStringLiteral(": ") + clash;
    return found;
}

// The visible controls of a window whose mnemonics work at the same time: those of other tab
// pages and of hidden panels do not.
QStringList windowClashes(QWidget *window)
{
    QList<QPair<const QObject *, QString>> texts;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible() || !widget->isEnabled())
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            texts.append({ button, button->text() });
        else if (auto *label = qobject_cast<QLabel *>(widget); label && label->buddy())
            texts.append({ label, label->text() });
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            texts.append({ group, group->title() });
    }
    QStringList found;
    for (const QString &clash : clashes(texts))
        found << window->objectName() + QStringLiteral(": ") + clash;
    return found;
}

struct TCutText
{
    QString control; // window and control name
    QString problem;
    int needed;
};

// Column titles narrower than their text: the last one may run out of the view.
QList<TCutText> cutSections(QWidget *window, const QHeaderView *header)
{
    QList<TCutText> found;
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QString list = header->parentWidget() ? header->parentWidget()->objectName() : QString();
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        const QString text = header->model()->headerData(i, Qt::Horizontal).toString();
        const int needed = header->fontMetrics().horizontalAdvance(text) + margin;
        if (i + 1 < header->count() && needed > header->sectionSize(i))
            found.append({ QStringLiteral("%1/%2/%3").arg(window->objectName(), list).arg(i),
                QStringLiteral("%1: column \"%2\" of %3 is %4 px wide, its title needs %5")
                    .arg(window->objectName(), text, list)
                    .arg(header->sectionSize(i))
                    .arg(needed),
                needed });
    }
    return found;
}

// Visible captions narrower than their text needs: a label that does not wrap, a button, a check
// box or the title of a group box. Texts elided on purpose (paths) are not captions.
QList<TCutText> cutTexts(QWidget *window)
{
    QList<TCutText> found;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->objectName() == QLatin1String("TitleText")
            || widget->objectName() == QLatin1String("StatusReportText"))
            continue;
        QString text;
        int needed = 0;
        if (auto *label = qobject_cast<QLabel *>(widget);
            label && !label->wordWrap() && !label->text().isEmpty()) {
            text = label->text();
            needed = label->sizeHint().width();
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget);
                   button && !button->text().isEmpty() && !qobject_cast<QTabBar *>(widget->parentWidget())) {
            text = button->text();
            needed = button->sizeHint().width();
        } else if (auto *group = qobject_cast<QGroupBox *>(widget); group && !group->title().isEmpty()) {
            text = group->title();
            needed = group->fontMetrics().horizontalAdvance(QString(text).remove(u'&')) + 16;
        }
        if (auto *header = qobject_cast<QHeaderView *>(widget);
            header && header->orientation() == Qt::Horizontal)
            found << cutSections(window, header);
        if (needed > widget->width())
            found.append({ window->objectName() + u'/' + widget->objectName(),
                QStringLiteral("%1: %2 is %3 px wide, its text needs %4")
                    .arg(window->objectName(), describe(widget, text))
                    .arg(widget->width())
                    .arg(needed),
                needed });
    }
    return found;
}

} // namespace

class TestLanguages : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_work;

    // Controls too narrow for their English text, with the width that text needs. Their fixed
    // sizes are the windows' own fault; a translation there may only be as long as the English.
    static inline QHash<QString, int> s_englishCuts;

    // Checks the window as it is shown and saves its picture.
    static void checkWindow(QWidget *window, const QString &shot)
    {
        QTest::qWait(50);
        SaveScreenshot(window, shot);
        const bool english = CurrentLanguageId() == kFallbackLanguageId;
        QStringList problems = windowClashes(window);
        for (const TCutText &cut : cutTexts(window)) {
            if (english) {
                s_englishCuts.insert(cut.control, cut.needed);
                qWarning("cut in English: %s", qPrintable(cut.problem));
            } else if (!s_englishCuts.contains(cut.control)
                || cut.needed > s_englishCuts.value(cut.control)) {
                problems << cut.problem;
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // Runs the command, checks the dialog it opens and closes it.
    static void checkDialog(const QString &name, const QString &shot, const std::function<void()> &command,
        bool pickFirstRow = false)
    {
        bool shown = false;
        WhenModal(name, [&](QWidget *dialog) {
            shown = true;
            // The first row of its list picked, so that the panes for a row show.
            if (pickFirstRow)
                for (QAbstractItemView *view : dialog->findChildren<QAbstractItemView *>())
                    if (view->isVisible() && view->model() && view->model()->rowCount() > 0)
                        view->setCurrentIndex(view->model()->index(0, 0));
            checkWindow(dialog, shot);
            // The other pages of its tabs, each as a person turns to it.
            for (QTabWidget *tabs : dialog->findChildren<QTabWidget *>())
                for (int page = 1; page < tabs->count() && !QTest::currentTestFailed(); ++page) {
                    tabs->setCurrentIndex(page);
                    checkWindow(dialog, QStringLiteral("%1-page%2").arg(shot).arg(page + 1));
                }
            if (auto *modal = qobject_cast<QDialog *>(dialog))
                modal->reject();
        });
        command();
        QVERIFY2(shown, qPrintable(name + QStringLiteral(" did not open")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = SetUpProgramAndWork(m_dir.path(), m_work);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The shipped languages in place of the fixture's.
        const QString folder = AppFolders().LanguagesFolder;
        for (const QString &name :
            QDir(shippedLanguages()).entryList({ QStringLiteral("*.scul") }, QDir::Files)) {
            QFile::remove(folder + name);
            QVERIFY(QFile::copy(shippedLanguages() + name, folder + name));
        }
        LoadUILanguages();
        QCOMPARE(LanguageCollection().Items().size(), size_t(7));
    }

    void eachLanguage_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("en") << 2057; // first: what English does not fit is the windows' fault
        QTest::newRow("de") << 1031;
        QTest::newRow("ru") << 1049;
        QTest::newRow("es") << 3082;
        QTest::newRow("pt-BR") << 1046;
        QTest::newRow("fi") << 1035;
        QTest::newRow("it") << 1040;
    }

    void eachLanguage()
    {
        REQUIRE_CORPUS();
        QFETCH(int, id);
        const QString code = QString::fromLatin1(QTest::currentDataTag());
        const TUILanguage *language = LanguageCollection().FindLanguage(quint16(id));
        QVERIFY(language);
        TMainF window;
        TMainF::ApplyLanguage(kFallbackLanguageId);
        window.FillLanguageMenu();
        QVERIFY(ShowPackageFiles(window, CorpusPath(kHelloSis)));

        // Switched live, from the menu.
        QAction *item = nullptr;
        for (QAction *action : window.findChild<QMenu *>("LanguageMenu")->actions())
            if (action->data().toInt() == id)
                item = action;
        QVERIFY(item);
        QCOMPARE(item->text(), language->MenuCaption());
        item->trigger();
        QCOMPARE(int(CurrentLanguageId()), id);
        QVERIFY(item->isChecked());
        QCOMPARE(window.findChild<QMenu *>("FileMenu")->title(),
            language->Localization.NamedCaption(QStringLiteral("FileMenu")));
        QCOMPARE(window.findChild<QAction *>("ContentsViewBtn")->text(),
            language->Localization.NamedCaption(QStringLiteral("ContentsViewBtn")));
        // Screen readers hear the names of the controls without captions in the language too.
        QCOMPARE(window.findChild<QWidget *>("FileList")->accessibleName(),
            language->Localization.NamedCaption(QStringLiteral("FileList")));

        window.ShowView(TMainF::InfoView);
        checkWindow(&window, QStringLiteral("language-") + code);
        QCOMPARE(window.findChild<QLabel *>("SigningStatusLabel")->text(),
            language->Localization.NamedCaption(QStringLiteral("SigningStatusLabel")));
        // Values the model names, in the language: a plain installation, validly signed.
        bool known = false;
        QCOMPARE(window.findChild<QLabel *>("InstallTypeValue")->text(),
            language->Localization.CaptionText(320, &known));
        QCOMPARE(window.findChild<QLabel *>("SigningStatusValue")->text(),
            QStringLiteral("%1 (%2)").arg(language->Localization.CaptionText(1, &known),
                language->Localization.CaptionText(330, &known)));
        window.ShowView(TMainF::ContentsView);
        checkWindow(&window, QStringLiteral("language-%1-contents").arg(code));

        QStringList menus = menuClashes(window.findChild<QMenu *>("FileMenu"));
        QList<QPair<const QObject *, QString>> bar;
        for (QAction *action : window.menuBar()->actions()) {
            bar.append({ action, action->text() });
            if (action->menu())
                menus << menuClashes(action->menu());
        }
        menus << clashes(bar);
        QVERIFY2(menus.isEmpty(), qPrintable(menus.join(QLatin1Char('\n'))));

        // The about box, as the window shows it, names the licence in the language.
        TAboutF about(&window);
        ApplyToControls(&about);
        about.show();
        checkWindow(&about, QStringLiteral("language-%1-about").arg(code));
        QCOMPARE(about.findChild<QLabel *>("AppLicenceText")->text(),
            language->Localization.NamedCaption(QStringLiteral("AppLicenceText")));
        about.close();

        window.EditPackage();
        TDialogs::TakeMessages();
        checkDialog(QStringLiteral("PkgVerF"), QStringLiteral("language-%1-version").arg(code),
            [&] { window.EditField(QStringLiteral("VersionValue")); });
        checkDialog(QStringLiteral("SignPkgF"), QStringLiteral("language-%1-signing").arg(code),
            [&] { window.SignPackage(); });
        // What the signing dialog composes: its tabs, and its help naming its buttons.
        QStringList signing;
        WhenModal(QStringLiteral("SignPkgF"), [&](QWidget *dialog) {
            auto *tabs = dialog->findChild<QTabWidget *>(QStringLiteral("SignPkgPages"));
            signing << tabs->tabText(0) << tabs->tabText(1)
                    << dialog->findChild<QLabel *>(QStringLiteral("SignHelpL"))->text();
            qobject_cast<QDialog *>(dialog)->reject();
        });
        window.SignPackage();
        QCOMPARE(signing.size(), 3);
        bool found = false;
        QCOMPARE(signing.at(0), language->Localization.CaptionText(240, &found));
        QCOMPARE(signing.at(1), language->Localization.CaptionText(241, &found));
        QVERIFY(signing.at(2).contains(
            QString(language->Localization.NamedCaption(QStringLiteral("DeleteSignatureBtn"))).remove(u'&')));
        checkDialog(
            QStringLiteral("PropsF"), QStringLiteral("language-%1-devices").arg(code),
            [&] { window.EditField(QStringLiteral("TargetDevicesValue")); }, true);
        window.ShowView(TMainF::ContentsView);
        window.FileList()->setCurrentIndex(window.FileModel()->index(0));
        checkDialog(QStringLiteral("FPEditF"), QStringLiteral("language-%1-file-entry").arg(code),
            [&] { window.EditFileEntryCommand(); });
        checkDialog(QStringLiteral("NewFromFolderF"), QStringLiteral("language-%1-new-from-folder").arg(code),
            [&] { window.NewFromFolder(); });
        checkDialog(QStringLiteral("S60ThemeF"), QStringLiteral("language-%1-theme").arg(code),
            [&] { window.NewThemePackage(); });

        // A package with names in several languages, dependencies and options.
        QVERIFY(window.OpenPackage(CorpusPath(kManyParts)));
        window.EditPackage();
        TDialogs::TakeMessages();
        checkDialog(QStringLiteral("PropsF"), QStringLiteral("language-%1-names").arg(code),
            [&] { window.EditField(QStringLiteral("PkgNameValue")); });
        checkDialog(
            QStringLiteral("SoftDepF"), QStringLiteral("language-%1-dependencies").arg(code),
            [&] { window.EditField(QStringLiteral("DependenciesValue")); }, true);
        checkDialog(
            QStringLiteral("PkgOptsF"), QStringLiteral("language-%1-options").arg(code),
            [&] { window.EditField(QStringLiteral("OptionsValue")); }, true);

        // The skin pages of a theme: their tabs, and the help naming the menu command to edit with.
        QVERIFY(window.OpenPackage(CorpusPath(kTheme)));
        window.ShowView(TMainF::ContentsView);
        QVERIFY(viewSkin(window, [&](TFileContF &contents, TSkinPage &page) {
            bool found = false;
            for (int i = 0; i < 4; ++i)
                QCOMPARE(page.Tabs()->tabText(i), language->Localization.CaptionText(250 + i, &found));
            const QString tools
                = QString(language->Localization.NamedCaption(QStringLiteral("ToolsMenu"))).remove(u'&');
            QVERIFY2(page.NamesTab()->HelpLabel()->text().contains(tools + QStringLiteral("->")),
                qPrintable(page.NamesTab()->HelpLabel()->text()));
            checkWindow(&contents, QStringLiteral("language-%1-skin").arg(code));
        }));

        // The theme's multi-image file: the hint before a pick, the details of one image after.
        const QStringList titles = FileTitles(window);
        for (int row = 0; row < titles.size(); ++row)
            if (titles.at(row).endsWith(QStringLiteral(".mif"), Qt::CaseInsensitive))
                window.FileList()->setCurrentIndex(window.FileModel()->index(row));
        bool imagesShown = false;
        WhenModal(QStringLiteral("FileContF"), [&](QWidget *contents) {
            imagesShown = true;
            bool found = false;
            QCOMPARE(contents->findChild<QLabel *>(QStringLiteral("SelectImageL"))->text(),
                language->Localization.CaptionText(275, &found));
            auto *images = contents->findChild<QAbstractItemView *>(QStringLiteral("ImageList"));
            images->setCurrentIndex(images->model()->index(0, 0));
            QCOMPARE(contents->findChild<QLabel *>(QStringLiteral("ImgEntryInfo0"))->text(),
                language->Localization.CaptionText(292, &found));
            checkWindow(contents, QStringLiteral("language-%1-images").arg(code));
            qobject_cast<QDialog *>(contents)->reject();
        });
        window.findChild<QPushButton *>("ViewDetailsBtn")->click();
        QVERIFY(imagesShown);
        TMainF::ApplyLanguage(kFallbackLanguageId);
    }
};

CORPUS_TEST_MAIN(TestLanguages)
#include "tst_languages.moc"
