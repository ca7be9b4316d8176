#pragma once

// The about box: the program name and its version. Closes with Esc, OK or when it loses focus.

#include <QDialog>

class TAboutF : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutF(QWidget *parent = nullptr);
    // "Version: 1.2.3 build 4", the caption from the UI language.
    QString VersionLine() const;

protected:
    void changeEvent(QEvent *event) override;
};
