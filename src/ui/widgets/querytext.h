// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// A one-line text query: a prompt, an edit, "OK" (only while the edit is not empty) and "Cancel".

#include <QString>

class QWidget;

// True with the edited text when OK was chosen.
bool QueryText(const QString &caption, const QString &prompt, QString &text, QWidget *parent = nullptr);
