// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// What a run killed half-way leaves behind, and its removal by a later run: the working folder
// of each process (named by its mark, below the program's cache folder) and the hidden files
// extraction writes before they get their names (".quillbox-<mark>-<n>.part"). Only what a
// process that is sure to be gone made is removed (IsStaleMark), and removal never follows a
// symbolic link: a link is removed itself, never what it points to.

#include <QByteArray>
#include <QString>

// A fresh hidden name for a file being written, carrying this process's mark.
QByteArray MarkedTemporaryName();

// Removes the entries of the folder named by marks of processes that are gone, with everything
// below them. Returns how many were removed.
int RemoveStaleProcessFolders(const QString &root);

// Removes the hidden files of processes that are gone from the open folder (its descriptor
// stays open). Returns how many were removed.
int RemoveStaleTemporaries(int folder);

// Removes the entry of the open folder (a folder with everything below it); links are removed,
// not followed. False when something could not be removed.
bool RemoveTreeAt(int folder, const QByteArray &name);
