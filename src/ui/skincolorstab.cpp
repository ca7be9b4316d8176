/*
 * Sets up a named, empty tab that keeps a reference to the caller's session.
 */
#include "ui/skincolorstab.h"

TSkinColorsTab::TSkinColorsTab(TSkinSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("SkinColorsTab"));
}
