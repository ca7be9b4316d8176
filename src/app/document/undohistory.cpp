// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/document/undohistory.h"

#include <set>

// Keeps the states in a row with a label beside each, and two indexes into it: the current state
// and the saved one, -1 standing for none. Each edit of the row must change both vectors alike and
// shift or drop the indexes with it.
void TUndoHistory::Clear()
{
    m_states.clear();
    m_labels.clear();
    m_current = -1;
    m_saved = -1;
}

void TUndoHistory::Reset(TPackageSnapshot start, bool saved)
{
    Clear();
    m_states.push_back(std::move(start));
    m_labels.emplace_back();
    m_current = 0;
    m_saved = saved ? 0 : -1;
}

void TUndoHistory::Push(const QString &label, TPackageSnapshot state)
{
    if (m_states.empty()) {
        Reset(std::move(state), false);
        return;
    }
    // With 5 states, current 2 and saved 4, keep is 3: states 3 and 4 go, the saved mark is lost
    // with them, and the new state gets index 3.
    const size_t keep = size_t(m_current) + 1;
    m_states.resize(keep);
    m_labels.resize(keep);
    if (m_saved >= int(keep))
        m_saved = -1;
    m_states.push_back(std::move(state));
    m_labels.push_back(label);
    m_current = int(keep);
    trim();
}

QString TUndoHistory::UndoLabel() const
{
    return CanUndo() ? m_labels.at(size_t(m_current)) : QString();
}

QString TUndoHistory::RedoLabel() const
{
    // A label belongs to the state its change led to, so redo names the next state's label and
    // undo the current one's.
    return CanRedo() ? m_labels.at(size_t(m_current) + 1) : QString();
}

void TUndoHistory::MoveTo(int index)
{
    if (index >= 0 && index < int(m_states.size()))
        m_current = index;
}

void TUndoHistory::ReplaceData(
    const std::shared_ptr<const TDataPlaces> &old, const std::shared_ptr<const TDataPlaces> &now)
{
    for (TPackageSnapshot &state : m_states)
        if (state.Data == old)
            state.Data = now;
}

quint64 TUndoHistory::MemoryBytes() const
{
    // States may share their places, so each set is counted once.
    std::set<const TDataPlaces *> counted;
    quint64 bytes = 0;
    for (const TPackageSnapshot &state : m_states) {
        bytes += state.MemoryBytes();
        if (state.Data && counted.insert(state.Data.get()).second)
            bytes += state.Data->MemoryBytes();
    }
    return bytes;
}

quint64 TUndoHistory::KeptBytes() const
{
    std::set<const TDataGeneration *> counted;
    quint64 bytes = 0;
    for (const TPackageSnapshot &state : m_states)
        if (state.Data && counted.insert(state.Data->Generation.get()).second)
            bytes += quint64(state.Data->Generation->KeptBytes());
    return bytes;
}

// The first state goes while a bound is passed, as long as the state the package is in and the
// one before it stay.
void TUndoHistory::trim()
{
    while (m_current > 1
        && (StepCount() > m_bounds.MaxSteps || MemoryBytes() > m_bounds.MemoryBytes
            || KeptBytes() > m_bounds.KeptBytes)) {
        m_states.erase(m_states.begin());
        m_labels.erase(m_labels.begin());
        // The new first state has no step before it, so its label goes.
        m_labels.front().clear();
        --m_current;
        // Indexes shift down by one: saved 5 becomes 4, while saved 0 was the erased state and
        // becomes -1.
        m_saved = m_saved > 0 ? m_saved - 1 : -1;
    }
}
