// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The manual page and the shell completions, written from the declarations of the window's call
// and of every verb (app/cli/commanddecl.h).

#include <QString>

QString ManualPage();
QString BashCompletion();
QString ZshCompletion();
QString FishCompletion();
