// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// TUndoHistory: the states an open package went through, each reached by a named change, and the
// one it is in now. Undo and redo move between them; a new change drops the states that were
// undone. The history is bounded: at most MaxSteps changes, MemoryBytes of kept controllers and
// data places, and KeptBytes of file bytes kept aside on disk; the oldest changes go first, but
// the latest one always stays. The history only keeps states; TPackageDocument puts them back.

#include "app/document/packagesnapshot.h"

#include <QString>
#include <vector>

struct TUndoBounds
{
    int MaxSteps = 100;
    quint64 MemoryBytes = quint64(64) << 20;
    quint64 KeptBytes = quint64(2) << 30;
};

class TUndoHistory
{
public:
    void SetBounds(const TUndoBounds &bounds) { m_bounds = bounds; }
    const TUndoBounds &Bounds() const { return m_bounds; }

    bool IsEmpty() const { return m_states.empty(); }
    void Clear();
    // The state the package starts from; saved when it is what the package's file holds.
    void Reset(TPackageSnapshot start, bool saved);
    // A change led to the state; the states that were undone go.
    void Push(const QString &label, TPackageSnapshot state);

    bool CanUndo() const { return m_current > 0; }
    bool CanRedo() const { return m_current >= 0 && m_current + 1 < int(m_states.size()); }
    // The names of the change undo and redo would take back or make again; empty when none.
    QString UndoLabel() const;
    QString RedoLabel() const;

    int CurrentIndex() const { return m_current; }
    const TPackageSnapshot &State(int index) const { return m_states.at(size_t(index)); }
    const TPackageSnapshot &Current() const { return State(m_current); }
    // The package is now in the state of the index (the document put it back).
    void MoveTo(int index);
    void MarkSaved() { m_saved = m_current; }
    // The package is in the state its file holds.
    bool AtSaved() const { return m_saved >= 0 && m_saved == m_current; }
    // The data places of every state that has old point to now instead: the same bytes somewhere
    // else, so that what old kept may go.
    void ReplaceData(
        const std::shared_ptr<const TDataPlaces> &old, const std::shared_ptr<const TDataPlaces> &now);

    int StepCount() const { return m_states.empty() ? 0 : int(m_states.size()) - 1; }
    quint64 MemoryBytes() const;
    quint64 KeptBytes() const;

private:
    void trim();

    TUndoBounds m_bounds;
    std::vector<TPackageSnapshot> m_states;
    std::vector<QString> m_labels; // m_labels[i]: the change that led to state i
    int m_current = -1;
    int m_saved = -1;
};
