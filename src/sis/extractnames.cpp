// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/extractnames.h"

#include "sis/filedescription.h"

int FirstInvalidChar(const QString &target, quint32 operation)
{
    return FirstInvalidTargetChar(target, operation == FileOperation::Null);
}
