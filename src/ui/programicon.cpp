/*
 * Builds the icon from a Qt resource path on each call.
 */
#include "ui/programicon.h"

QIcon ProgramIcon()
{
    return QIcon(QStringLiteral(":/icons/quillbox.svg"));
}
