// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The texts made from the verbs' declarations: synopses, `quillbox VERB --help`, the main --help
// and the lines of a wrong call. The manual page and the shell completions read the same
// declarations (tools/clidocs).

#include "app/cli/commanddecl.h"

#include <QString>

class Command;

// Widest line of the help texts.
constexpr int kHelpWidth = 79;

// "[--json] FILE...": the options and arguments in their declared order, required ones bare,
// optional ones in brackets, repeated ones followed by "...".
QString SynopsisArguments(const TCommandDecl &decl);
// "quillbox --info [--json] FILE..."
QString SynopsisLine(const TCommandDecl &decl);
// What a term of the help's option lists reads: "-k, --keep-existing", "-j N", "FILE".
QString ArgumentTerm(const TArgumentDecl &argument);

// The text wrapped into lines of at most width characters (words longer than that stand alone),
// every line after the first indented by indent blanks; paragraphs (separated by an empty line)
// stay apart. No final line end.
QString WrapText(const QString &text, int width, int indent = 0);

// The heading of a group's options in the help: "OPERATION" gives "Operations".
QString GroupTitle(const QString &group);

// "  TERM   help", the help wrapped in its column below the term's (or below a long term).
QString HelpListEntry(const QString &term, const QString &help);

// `quillbox VERB --help`.
QString CommandHelpText(const TCommandDecl &decl);
// The lines a wrong call prints on standard error: "quillbox: ERROR", the usage line and where
// to read more.
QString WrongCallText(const TCommandDecl &decl, const QString &error);
