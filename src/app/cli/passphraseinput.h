// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Reading a passphrase for the console verbs: from the terminal with echo off, or one line of
// standard input when asked to. Never from the arguments, so that it shows in no process list
// and no shell history.

#include <QString>

enum class TPassphraseSource { Terminal, StandardInput };

// Raises QuillboxError when there is no terminal to ask and standard input was not chosen, and
// for a line longer than any passphrase the store keeps (which is not read to its end). The
// prompt goes to the error stream; the end of input gives an empty passphrase.
QString ReadPassphrase(TPassphraseSource source, const QString &prompt);
