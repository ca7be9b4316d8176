// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The PKG script of a component of an older-format package, in the syntax of its own makesis:
// languages, header, requisites, capabilities and the package lines in PKG order, with every file
// named as extraction writes it (the plan), so that the extracted folder and the script go back
// into makesis together. Non-ASCII text is written as <n> escapes, so the script is plain ASCII.

#include <QString>
#include <QStringList>

struct TLegacyPackage;
struct TLegacyPlan;

// The lines of the script of the plan's component (an index in plan.components).
QStringList LegacyPkgLines(const TLegacyPlan &plan, int component);
// The lines joined with CR LF, ending with one.
QString LegacyPkgText(const TLegacyPlan &plan, int component);
// The script of one component of a package as the window shows it (files named as a plain
// extraction with scripts names them).
QString LegacyPkgText(const TLegacyPackage &top, int component = 0);
