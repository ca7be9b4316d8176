// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The undo history of the open package: every change the notifier reports becomes a step (or one
// step for a group), and undo and redo put the states back. The file bytes of a state stay where
// the working streams held them; a rebuild that would empty a stream a kept state points into
// moves its file aside first (TDataGeneration).

#include "app/document/packagedocument.h"
#include "base/error.h"
#include "sis/sisfile.h"

#include <QFile>

namespace {

// A change that did not say what it was.
const QString kUnnamedChange = QStringLiteral("Edit");

} // namespace

TPackageDocument::TChangeGroup::TChangeGroup(TPackageDocument &document, const QString &label)
    : m_document(document)
{
    if (m_document.m_groupDepth++ == 0) {
        m_document.m_groupLabel = label;
        m_document.m_groupLabels.clear();
    }
}

TPackageDocument::TChangeGroup::~TChangeGroup()
{
    if (--m_document.m_groupDepth == 0)
        m_document.endGroup();
}

void TPackageDocument::endGroup()
{
    if (m_groupLabels.isEmpty())
        return;
    const QString first = m_groupLabels.first();
    const bool one = !first.isEmpty() && m_groupLabels.count(first) == m_groupLabels.size();
    m_groupLabels.clear();
    record(one ? first : m_groupLabel);
}

std::optional<TPackageSnapshot> TPackageDocument::capture(const TPackageSnapshot *previous) const
{
    try {
        return CaptureSnapshot(*m_package, m_live, previous);
    } catch (const QuillboxError &) {
        return std::nullopt;
    }
}

void TPackageDocument::changeMade(const QString &label)
{
    if (!m_historyOn || !m_package || IsReadOnly())
        return;
    if (m_groupDepth > 0) {
        m_groupLabels.append(label);
        return;
    }
    record(label);
}

// A state that cannot be kept as it is (parts read damaged and changed since, or a controller too
// deep to write) ends the history: no step before it could be redone to it. It costs the history,
// never the change itself.
void TPackageDocument::record(const QString &label)
{
    std::optional<TPackageSnapshot> state = capture(m_history.IsEmpty() ? nullptr : &m_history.Current());
    if (!state)
        m_history.Clear();
    else if (m_history.IsEmpty())
        m_history.Reset(std::move(*state), false);
    else if (!SameState(*state, m_history.Current()))
        m_history.Push(label.isEmpty() ? kUnnamedChange : label, std::move(*state));
    Q_EMIT HistoryChanged();
}

void TPackageDocument::startHistory()
{
    m_history.Clear();
    m_historyOn = m_package && !IsReadOnly();
    if (m_historyOn) {
        if (std::optional<TPackageSnapshot> state = capture())
            m_history.Reset(std::move(*state), !m_notify.Modified());
    }
    Q_EMIT HistoryChanged();
}

void TPackageDocument::stopHistory()
{
    m_historyOn = false;
    m_history.Clear();
    if (m_package)
        m_package->Contents().OnSourceRetired = nullptr;
    m_live.reset();
    m_groupLabels.clear();
}

// A change nobody reported is made a step of its own, so that undo never loses it.
void TPackageDocument::syncHistory()
{
    if (m_historyOn && m_package && !IsReadOnly() && m_groupDepth == 0)
        record(kUnnamedChange);
}

void TPackageDocument::Undo()
{
    syncHistory();
    if (m_history.CanUndo())
        restore(m_history.CurrentIndex() - 1);
}

void TPackageDocument::Redo()
{
    syncHistory();
    if (m_history.CanRedo())
        restore(m_history.CurrentIndex() + 1);
}

void TPackageDocument::restore(int index)
{
    // What the package holds now, all of it in the live stream: the way back when the restore fails.
    const std::optional<TPackageSnapshot> now = capture();
    const int selected = m_selected;
    Q_EMIT AboutToRelease();
    const auto shown = [&] {
        refreshComponents();
        m_selected
            = selected >= 0 && selected < m_components.size() ? selected : (m_components.isEmpty() ? -1 : 0);
        m_notify.RestoreModified(!m_history.AtSaved());
        Q_EMIT Restored();
        Q_EMIT HistoryChanged();
    };
    const std::shared_ptr<const TDataPlaces> places = m_history.State(index).Data;
    try {
        if (RestoreSnapshot(*m_package, m_history.State(index), m_live.get())) {
            // The bytes are in the new source stream now: every state that had them points there.
            if (std::optional<TPackageSnapshot> rebuilt = capture())
                m_history.ReplaceData(places, rebuilt->Data);
        }
    } catch (...) {
        if (now)
            RestoreSnapshot(*m_package, *now, m_live.get());
        shown();
        throw;
    }
    m_history.MoveTo(index);
    shown();
}

// Called by a rebuild with the stream it wrote the data out of. States that still point into it
// keep its bytes in a file of their own; without such a state it is simply emptied.
void TPackageDocument::retireSource(QIODevice &former)
{
    auto *file = qobject_cast<QFile *>(&former);
    const bool needed = m_live && m_live.use_count() > 1;
    bool kept = false;
    if (needed) {
        kept = file && m_live->Keep(*file);
        if (!kept)
            m_history.Clear();
    }
    if (!kept) {
        if (file)
            file->resize(0);
        former.seek(0);
    }
    m_live = std::make_shared<TDataGeneration>(m_package->Contents().SourceStream());
}
