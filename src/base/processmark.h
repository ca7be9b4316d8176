// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Marks that name what one run of the program leaves in a folder (its working folder, the hidden
// files it writes before they get their names), so that a later run can tell whether their
// maker still runs. A mark is "<host>-<pid>-<start>": eight hexadecimal digits of a hash of the
// host name (a home folder shared between machines holds marks of processes this one cannot
// see), the process id, and the process's start time in clock ticks since boot (a reused pid is
// another process). Where the system has no /proc the start time is 0 and only the pid counts.

#include <QString>

// The mark of this process, the same for the whole run.
QString ProcessMark();

// The mark of another process of this host; empty when it does not run.
QString ProcessMarkOf(qint64 pid);

// Whether the text is a mark at all.
bool IsProcessMark(const QString &text);

// True only when the process that made the mark is sure to be gone: a mark of this host whose
// pid runs no more, is a zombie, or belongs to another process (another start time or another
// user). Marks of other hosts and texts that are no marks are never stale.
bool IsStaleMark(const QString &mark);
