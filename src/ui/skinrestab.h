#pragma once

// The "Resources" tab of the skin page.

#include <QWidget>

class TSkinSession;

class TSkinResTab : public QWidget
{
    Q_OBJECT
public:
    TSkinResTab(TSkinSession &session, QWidget *parent);

private:
    TSkinSession &m_session;
};
