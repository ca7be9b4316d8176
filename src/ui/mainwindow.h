#pragma once

// TMainF, the program's main window. For now it holds the menus that work without an open
// package (File > Exit, the UI language submenu) and the central area that the package views
// fill in. Failures of its commands are shown in a message box titled "Quillbox".

#include <QMainWindow>

class QActionGroup;
class QMenu;
class QStackedWidget;

class TMainF : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMainF(QWidget *parent = nullptr);

    // Makes the UI language of the identifier (or the fallback) current and applies it to every
    // window; a damaged language file is reported and the texts in effect stay.
    static void ApplyLanguage(quint16 id);

    // Fills the language submenu from the language collection, the current one checked.
    void FillLanguageMenu();

private:
    void createMenus();
    void chooseLanguage(quint16 id);
    void checkCurrentLanguage();

    QMenu *m_fileMenu = nullptr;
    QMenu *m_languageMenu = nullptr;
    QActionGroup *m_languageGroup = nullptr;
    QStackedWidget *m_views = nullptr;
};

// Shows an error in the program's message box.
void ShowError(QWidget *parent, const QString &message);
