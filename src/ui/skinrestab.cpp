/*
 * Sets up a named, empty tab that keeps a reference to the caller's session.
 */
#include "ui/skinrestab.h"

TSkinResTab::TSkinResTab(TSkinSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("SkinResTab"));
}
