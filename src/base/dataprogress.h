// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Progress of the long data operations (extraction, saving, rebuilding, building), reported to
// whoever attached a listener (the window shows a progress dialog); the model never asks
// questions. Every call comes from the thread that started the work, in the order a run on one
// thread makes them, however many threads do the work. A receiver may stop the work by throwing
// TWorkCancelled from Progressed or FileAdded: those are called only between two files, so every file written
// or added so far is complete, and the exception passes on to whoever started the work.

#include <QString>
#include <exception>

class TDataProgress
{
public:
    virtual ~TDataProgress() = default;
    // A new step over totalBytes file bytes begins (an extraction, a save).
    virtual void Started(const QString &task, qint64 totalBytes) = 0;
    // doneBytes of the current step are done; called after every file.
    virtual void Progressed(qint64 doneBytes) = 0;
    virtual void Finished() = 0;
    // The bytes of one more file were taken into the package (building it, adding files).
    virtual void FileAdded(qint64 bytes) { (void)bytes; }
    // The work waits for its worker threads (a large file is being written); called every few
    // milliseconds meanwhile, so a window stays painted. May raise TWorkCancelled as above.
    virtual void Waiting() { }
};

class TWorkCancelled : public std::exception
{
public:
    const char *what() const noexcept override { return "cancelled"; }
};
