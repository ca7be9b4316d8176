#pragma once

// The "Application icons" tab of the skin page.

#include <QWidget>

class TSkinSession;

class TSkinAppIconsTab : public QWidget
{
    Q_OBJECT
public:
    TSkinAppIconsTab(TSkinSession &session, QWidget *parent);

private:
    TSkinSession &m_session;
};
