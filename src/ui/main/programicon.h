// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The program's icon, drawn as a scalable picture and built into the program.

#include <QIcon>

QIcon ProgramIcon();
