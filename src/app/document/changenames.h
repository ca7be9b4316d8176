// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The names undo and redo give the changes made to a package ("Undo Add language"). Each is the
// caption of its key in the UI language, or the English text when the language has none.

#include <QString>

QString ChangeName(const char *key, const char *english);
// The caption as shown: "&&" becomes "&", a single "&" (the mnemonic's mark) goes.
QString WithoutMnemonics(const QString &caption);
// A caption made a change's name: without "&" mnemonics, a closing "..." or ":".
QString ChangeNameOfCaption(const QString &caption);
