// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/main/filefilter.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <algorithm>

QList<int> ShownRows(const QList<TFileRowKey> &keys, const QString &filter, TFileOrder order)
{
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
    m_edit->setPlaceholderText(QStringLiteral("Filter by target (Ctrl+F)"));
    m_edit->setClearButtonEnabled(true);
    auto *find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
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
    const QString texts[] = { QStringLiteral("Package order"), QStringLiteral("Target A-Z"),
        QStringLiteral("Target Z-A"), QStringLiteral("Size, smallest first"),
        QStringLiteral("Size, largest first"), QStringLiteral("Operation") };
    for (const QString &text : texts)
        m_order->addItem(text);
    m_count->setObjectName(QStringLiteral("FileCountText"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_count);
    layout->addSpacing(8);
    layout->addWidget(orderLabel);
    layout->addWidget(m_order);
    connect(m_edit, &QLineEdit::textChanged, this, &TFileFilterBar::Changed);
    connect(m_order, &QComboBox::currentIndexChanged, this, &TFileFilterBar::Changed);
}

QString TFileFilterBar::Filter() const
{
    return m_edit->text();
}

TFileOrder TFileFilterBar::Order() const
{
    return TFileOrder(std::max(0, m_order->currentIndex()));
}

void TFileFilterBar::SetOrder(TFileOrder order)
{
    m_order->setCurrentIndex(int(order));
}

void TFileFilterBar::ShowCount(int shown, int total)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    m_count->setText(shown == total
            ? QString()
            : QStringLiteral("%1 of %2 files").arg(english.toString(shown), english.toString(total)));
}
