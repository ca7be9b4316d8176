// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/main/filefilter.h"

#include "base/texts.h"
#include "ui/main/progress.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

// Chooses and orders the rows of a file list, and provides the bar where the user sets the filter
// and the order. ShownRows() works on the keys alone and returns indexes, so the rows themselves
// are never moved. The bar emits Changed() when the text or the order changes; the receiver reads
// Filter() and Order() and hands the resulting numbers back through ShowCount(). The index in the
// order box is the TFileOrder value itself, so the items must stay in the order of the enum.
QList<int> ShownRows(const QList<TFileRowKey> &keys, const QString &filter, TFileOrder order)
{
    // The targets "c:\b", "c:\A" and "e:\x" with the filter "C:" give rows 0, 1; sorted by target
    // they become 1, 0.
    QList<int> rows;
    rows.reserve(keys.size());
    for (int i = 0; i < keys.size(); ++i)
        if (filter.isEmpty() || keys.at(i).target.contains(filter, Qt::CaseInsensitive))
            rows.append(i);
    const auto byTarget
        = [&](int a, int b) { return keys.at(a).target.compare(keys.at(b).target, Qt::CaseInsensitive) < 0; };
    switch (order) {
    case TFileOrder::Package:
        break;
    case TFileOrder::Target:
        std::stable_sort(rows.begin(), rows.end(), byTarget);
        break;
    case TFileOrder::TargetDescending:
        // Swaps the arguments instead of reversing an ascending result, which would also reverse
        // rows with equal targets.
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return byTarget(b, a); });
        break;
    case TFileOrder::Size:
        std::stable_sort(
            rows.begin(), rows.end(), [&](int a, int b) { return keys.at(a).size < keys.at(b).size; });
        break;
    case TFileOrder::SizeDescending:
        std::stable_sort(
            rows.begin(), rows.end(), [&](int a, int b) { return keys.at(a).size > keys.at(b).size; });
        break;
    case TFileOrder::Operation:
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            return keys.at(a).operation.compare(keys.at(b).operation, Qt::CaseInsensitive) < 0;
        });
        break;
    }
    return rows;
}

TFileFilterBar::TFileFilterBar(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_order(new QComboBox(this))
    , m_count(new QLabel(this))
{
    setObjectName(QStringLiteral("FileFilterBar"));
    m_edit->setObjectName(QStringLiteral("FileFilterEdit"));
    m_edit->setAccessibleName(QStringLiteral("Filter by target"));
    m_edit->setToolTip(QStringLiteral("Shows only the files whose target contains the text"));
    m_edit->setClearButtonEnabled(true);
    // Qt's clear button, named for screen readers and the language files.
    if (auto *clear = m_edit->findChild<QToolButton *>()) {
        clear->setObjectName(QStringLiteral("FileFilterClearBtn"));
        clear->setText(QStringLiteral("Clear filter"));
        clear->setToolTip(QStringLiteral("Clear filter"));
    }
    // Named for the list of keyboard shortcuts.
    auto *find = new QAction(QStringLiteral("Filter the files by target"), this);
    find->setShortcut(QKeySequence::Find);
    // The shortcut works wherever the focus is in the window, but only because addAction() below
    // attaches the action to the bar.
    find->setShortcutContext(Qt::WindowShortcut);
    connect(find, &QAction::triggered, m_edit, [this] {
        m_edit->setFocus(Qt::ShortcutFocusReason);
        m_edit->selectAll();
    });
    addAction(find);

    auto *orderLabel = new QLabel(QStringLiteral("Sort by:"), this);
    orderLabel->setObjectName(QStringLiteral("FileOrderLabel"));
    orderLabel->setBuddy(m_order);
    m_order->setObjectName(QStringLiteral("FileOrderBox"));
    m_order->setAccessibleName(QStringLiteral("Sort by"));
    // The items start empty and applyLanguage() names them. The bound is the last enumerator: an
    // order added after Operation needs a new bound here and a new text there.
    for (int i = 0; i <= int(TFileOrder::Operation); ++i)
        m_order->addItem(QString());
    applyLanguage();
    m_count->setObjectName(QStringLiteral("FileCountText"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_count);
    layout->addSpacing(8);
    layout->addWidget(orderLabel);
    layout->addWidget(m_order);
    // Connected last, because adding the first item already moves the box from index -1 to 0 and
    // would emit Changed() during construction.
    connect(m_edit, &QLineEdit::textChanged, this, &TFileFilterBar::Changed);
    connect(m_order, &QComboBox::currentIndexChanged, this, &TFileFilterBar::Changed);
}

QString TFileFilterBar::Filter() const
{
    return m_edit->text();
}

TFileOrder TFileFilterBar::Order() const
{
    // The box reports -1 when nothing is chosen; that counts as package order.
    return TFileOrder(std::max(0, m_order->currentIndex()));
}

void TFileFilterBar::SetOrder(TFileOrder order)
{
    // Emits Changed() through the box, but only when the order differs from the current one.
    m_order->setCurrentIndex(int(order));
}

void TFileFilterBar::ShowCount(int shown, int total)
{
    // Kept so that applyLanguage() can write the count again in another language.
    m_shown = shown;
    m_total = total;
    m_count->setText(shown == total
            ? QString()
            : CaptionText(211, QStringLiteral("%1 of %2 files")).arg(NumberText(shown), NumberText(total)));
}

void TFileFilterBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        applyLanguage();
}

void TFileFilterBar::applyLanguage()
{
    // The shortcut as the desktop names it in its language ("Strg+F" in German).
    m_edit->setPlaceholderText(CaptionText(204, QStringLiteral("Filter by target (%1)"))
                                   .arg(QKeySequence(QKeySequence::Find).toString(QKeySequence::NativeText)));
    // In the order of TFileOrder, one text for each item of the box, since the loop below uses the
    // item's index for both.
    const QString texts[] = { CaptionText(205, QStringLiteral("Package order")),
        CaptionText(206, QStringLiteral("Target A-Z")), CaptionText(207, QStringLiteral("Target Z-A")),
        CaptionText(208, QStringLiteral("Size, smallest first")),
        CaptionText(209, QStringLiteral("Size, largest first")),
        CaptionText(210, QStringLiteral("Operation")) };
    for (int i = 0; i < m_order->count(); ++i)
        m_order->setItemText(i, texts[i]);
    ShowCount(m_shown, m_total);
}
