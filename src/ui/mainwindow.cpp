#include "ui/mainwindow.h"

#include "app/localization.h"
#include "app/options.h"
#include "base/error.h"
#include "base/texts.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QStackedWidget>

namespace {

// Hidden windows are in this list too, so SelectUILanguage is also given dialogs that exist but
// are not on screen.
QList<QObject *> topLevelWindows()
{
    QList<QObject *> roots;
    for (QWidget *widget : QApplication::topLevelWidgets())
        roots.append(widget);
    return roots;
}

} // namespace

void ShowError(QWidget *parent, const QString &message)
{
    QMessageBox::critical(parent, QStringLiteral("Quillbox"), message);
}

TMainF::TMainF(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainF"));
    setWindowTitle(QStringLiteral("Quillbox"));
    createMenus();
    m_views = new QStackedWidget(this);
    m_views->setObjectName(QStringLiteral("ViewPages"));
    setCentralWidget(m_views);
    resize(820, 600);
}

void TMainF::createMenus()
{
    m_fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    m_fileMenu->setObjectName(QStringLiteral("FileMenu"));
    QAction *exit = m_fileMenu->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    exit->setObjectName(QStringLiteral("ExitMenuItem"));
    exit->setShortcut(QKeySequence::Quit);

    QMenu *options = menuBar()->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("OptionsMenu"));
    m_languageMenu = options->addMenu(QStringLiteral("&Language"));
    m_languageMenu->setObjectName(QStringLiteral("LanguageMenu"));
    m_languageGroup = new QActionGroup(this);
    m_languageGroup->setExclusive(true);
    FillLanguageMenu();
}

void TMainF::FillLanguageMenu()
{
    // Clearing deletes the actions that the menu owns, and a deleted action leaves its group by
    // itself; the loop takes out any still left. Since the deletion is immediate, this must not be
    // called from the signal of one of these items.
    m_languageMenu->clear();
    for (QAction *action : m_languageGroup->actions())
        m_languageGroup->removeAction(action);
    for (const auto &language : LanguageCollection().Items()) {
        QAction *action = m_languageMenu->addAction(language->MenuCaption());
        action->setCheckable(true);
        action->setData(language->Id);
        m_languageGroup->addAction(action);
        // The number is copied into the handler instead of the language pointer, so the item does
        // not depend on how long that object lives; chooseLanguage looks it up again.
        const quint16 id = language->Id;
        connect(action, &QAction::triggered, this, [this, id] { chooseLanguage(id); });
    }
    m_languageMenu->setEnabled(!m_languageMenu->isEmpty());
    checkCurrentLanguage();
}

void TMainF::checkCurrentLanguage()
{
    // setChecked does not send triggered, so marking an item here does not choose a language
    // again.
    for (QAction *action : m_languageGroup->actions())
        action->setChecked(action->data().toUInt() == CurrentLanguageId());
}

void TMainF::chooseLanguage(quint16 id)
{
    const TUILanguage *language = LanguageCollection().FindLanguage(id);
    if (!language || !QFileInfo::exists(language->Path))
        ShowError(this, MessageText(110, QStringLiteral("Language file was not found")));
    else
        ApplyLanguage(id);
    // The menu is not rebuilt here: the chosen item is still delivering its signal.
    checkCurrentLanguage();
}

void TMainF::ApplyLanguage(quint16 id)
{
    TUILanguage *language = LanguageOrFallback(id);
    if (!language)
        return;
    try {
        SelectUILanguage(*language, topLevelWindows());
        Options().UILanguageID = language->Id;
    } catch (const QuillboxError &error) {
        ShowError(QApplication::activeWindow(), error.message());
    }
}
