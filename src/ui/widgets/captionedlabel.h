// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Values shown in a label beside their caption ("Package UID:" and "0xE2047FAE") are read by a
// screen reader as one: the caption is the value's buddy, and the value's accessible name is the
// caption followed by the value, in the caption's current language.

class QLabel;

void ReadWithCaption(QLabel *caption, QLabel *value);
