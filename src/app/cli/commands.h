// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Construction of the console verbs; each verb lives in a file of its own.

#include "app/cli/command.h"

CommandList MakeCommands();
