// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The console's command line: parsing a line into a command and its parameters, and the "hash"
// command over the file entry selected in the main window. Command names and the word "selected"
// are matched without regard to case; a path keeps the case it was typed in, since on this file
// system another case names another file.

#include <QString>
#include <QStringList>

class TSISFileDescription;

struct TConsoleCommand
{
    QString name; // lower case
    QStringList params; // trimmed, empty pieces dropped, case kept
};

TConsoleCommand ParseCommand(const QString &line);

struct TConsoleOutput
{
    QStringList lines;
    bool handled = false; // the command name is cleared: no empty line follows
};

// hash, hash(selected), hash(selected, path). packageOpen tells whether a package is open;
// selected is the entry selected in the file list, if any. The file's data is read through the
// checks of extraction, and "The data of <target> is damaged" follows when it does not match the
// digest. Raises QuillboxError when the digest file cannot be written.
TConsoleOutput HashCommand(
    const TConsoleCommand &command, bool packageOpen, const TSISFileDescription *selected);
