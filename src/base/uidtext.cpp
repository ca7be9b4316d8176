// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/uidtext.h"

QString UidText(quint32 uid)
{
    return QString::asprintf("0x%.8X", uid);
}
