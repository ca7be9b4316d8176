// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// How many threads parallel work (compressing, inflating, extracting several packages) may use,
// and one way to run a batch of independent tasks on them. The count comes from the setting or
// the -j option; 0 means one thread per core.

#include <exception>
#include <functional>

// The thread count in use: the chosen one, else the number of cores (at least 1).
int WorkerThreads();
// 0 goes back to one thread per core; negative counts count as 0.
void SetWorkerThreads(int count);

// Runs task(i) for every i in [0, count) on up to `threads` threads, the calling thread among
// them, and returns when all have ended. Tasks start in index order. When a task raises, no
// further task starts and the first exception (in index order of the tasks that raised) is
// raised again here once the running ones have ended. threads <= 1 runs everything in order on
// the calling thread.
void RunParallel(int count, const std::function<void(int)> &task, int threads = WorkerThreads());

// Runs task(i) for every i in [0, count) on `threads` threads while the calling thread takes the
// results in index order (without a waiting hook the calling thread is one of them, running tasks
// while it waits; with one, `threads` helpers run them and it stays free): finished(i, error) is
// called there once task i has ended (error: what it raised, else null), so whatever finished
// reports comes out in the order of a run on one thread. While the next task in order is still
// running, waiting(i) is called on the calling thread every few milliseconds (a window stays
// painted). When finished or waiting raises, no further task starts, the running ones end, and
// the exception is raised again here; with a waiting hook at most four tasks a thread have run
// ahead of the one that raised. threads <= 1 runs task(i) and finished(i, ...) in turn on the
// calling thread.
void RunInOrder(int count, const std::function<void(int)> &task,
    const std::function<void(int, std::exception_ptr)> &finished,
    const std::function<void(int)> &waiting = {}, int threads = WorkerThreads());
