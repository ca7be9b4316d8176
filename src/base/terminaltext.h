// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Texts from files (names, targets, certificate subjects, messages quoting them) as they are
// printed on a terminal. A package is a stranger's: a name holding ESC, BEL, CR or a line break
// must not move the cursor, change the title, hide text or pass for a line of its own.

#include <QString>

// Every control character (C0, DEL and C1, which terminals take as escape sequences) written as
// "\x" and two upper-case hexadecimal digits ("\x1B"); everything else as it is.
QString TerminalText(const QString &text);

// A message for standard error: its lines (after LF or CR LF, as the program's own messages break
// them) each as TerminalText, the lines after the first indented by two blanks, so that no part
// of a message can pass for a message of its own.
QString TerminalMessage(const QString &message);
