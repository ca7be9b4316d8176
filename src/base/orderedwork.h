// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Parallel work whose results reach one consumer in a fixed order: items are produced on worker
// threads and consumed on the calling thread in index order, so what the consumer writes never
// depends on the thread count.

#include "base/workers.h"

#include <QtGlobal>
#include <functional>

struct TOrderedWork
{
    int count = 0;
    // Bytes an item holds from its start until it is consumed; items start only while those of the
    // items started and not yet consumed stay within budget (one item may always start).
    std::function<qint64(int)> weight;
    qint64 budget = 0;
    // Runs on a worker thread, items starting in index order; without a waiting hook the calling
    // thread makes items too while it waits, so that no more threads work than asked for.
    std::function<void(int)> produce;
    // Runs on the calling thread, in index order, once the item is produced.
    std::function<void(int)> consume;
    // When given, runs on the calling thread every few milliseconds while it waits for item i
    // (a window stays painted); it may raise as consume may.
    std::function<void(int i)> waiting;
};

// Runs the work on up to `threads` producing threads and returns when every item is consumed.
// An exception from produce(i) is raised here when item i's turn to be consumed comes, after
// every item before it was consumed; one from consume is raised at once. Either way no further
// item starts and the running ones end first. With one thread, or one item, each item is produced
// and consumed in turn on the calling thread.
void RunOrdered(const TOrderedWork &work, int threads = WorkerThreads());
