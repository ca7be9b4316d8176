#include "ui/skinappiconstab.h"

TSkinAppIconsTab::TSkinAppIconsTab(TSkinSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("SkinAppIconsTab"));
}
