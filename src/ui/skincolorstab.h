#pragma once

// The "Colours" tab of the skin page.

#include <QWidget>

class TSkinSession;

class TSkinColorsTab : public QWidget
{
    Q_OBJECT
public:
    TSkinColorsTab(TSkinSession &session, QWidget *parent);

private:
    TSkinSession &m_session;
};
