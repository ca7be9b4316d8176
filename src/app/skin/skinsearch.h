// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The search filter of the application and skin item lists: the typed text, lower-cased, matches an
// item when it is found at character 1, 2 or 3 of the item's lower-case "0x" hexadecimal ID, or
// when it begins the item's lower-cased name or one of its blank-separated words (after the
// first "(" and the first ")" are removed). Empty text matches everything.

#include <QString>

bool MatchesSkinSearch(const QString &text, const QString &idText, const QString &name);
// The name test alone (the colour filter).
bool MatchesSkinName(const QString &text, const QString &name);
