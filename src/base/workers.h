#pragma once

// How many threads parallel work (compressing, inflating, extracting several packages) may use,
// and one way to run a batch of independent tasks on them. The count comes from the setting or
// the -j option; 0 means one thread per core.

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
