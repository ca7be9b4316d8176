// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/main/programicon.h"

QIcon ProgramIcon()
{
    return QIcon(QStringLiteral(":/icons/quillbox.svg"));
}
