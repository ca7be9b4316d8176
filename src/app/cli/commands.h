// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Construction of the console verbs; each verb lives in a file of its own. The verbs that draw are
// made as declarations only (drawingverbs.h), which the programs linking Qt Gui replace.

#include "app/cli/command.h"

CommandList MakeCommands();
