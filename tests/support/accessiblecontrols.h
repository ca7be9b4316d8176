// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// What a screen reader finds in a window, through Qt's accessibility interface: the controls a
// person can operate that have no name to be announced by. Header-only: the support library does
// not link the widgets.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QStringList>
#include <QWidget>

namespace uitest {

// Controls a person operates; each needs a name of its own.
inline bool IsInteractive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::Link:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::MenuItem:
        return true;
    default:
        return false;
    }
}

inline QString DescribeAccessible(QAccessibleInterface *iface)
{
    QObject *object = iface->object();
    QString name = object ? object->objectName() : QString();
    if (name.isEmpty() && object)
        name = QString::fromLatin1(object->metaObject()->className());
    QString path = name;
    for (QObject *up = object ? object->parent() : nullptr; up; up = up->parent())
        if (!up->objectName().isEmpty()) {
            path = up->objectName() + u'/' + path;
            if (up->isWidgetType() && static_cast<QWidget *>(up)->isWindow())
                break;
        }
    return QStringLiteral("%1 (role 0x%2)").arg(path).arg(int(iface->role()), 0, 16);
}

// The text of a label that labels the control (a caption whose buddy it is).
inline QString LabelOf(QAccessibleInterface *iface)
{
    for (const auto &[label, relation] : iface->relations(QAccessible::Label))
        if (label && !label->text(QAccessible::Name).trimmed().isEmpty())
            return label->text(QAccessible::Name).trimmed();
    return {};
}

// A name that says what the control is: not empty, and for fields and drop-down lists not just
// the value they hold. On Linux Qt names a drop-down list by its value and leaves its caption to
// the label relation, which screen readers announce with it.
inline bool HasOwnName(QAccessibleInterface *iface)
{
    const QString name = iface->text(QAccessible::Name).trimmed();
    const QAccessible::Role role = iface->role();
    if (role == QAccessible::ComboBox || role == QAccessible::EditableText || role == QAccessible::SpinBox)
        return (!name.isEmpty() && name != iface->text(QAccessible::Value).trimmed())
            || !LabelOf(iface).isEmpty();
    return !name.isEmpty();
}

inline void CollectUnnamed(QAccessibleInterface *iface, QStringList &found, int depth = 0)
{
    if (!iface || !iface->isValid() || depth > 64)
        return;
    const QAccessible::State state = iface->state();
    if (state.invisible || state.offscreen)
        return;
    const QAccessible::Role role = iface->role();
    if (IsInteractive(role) && !HasOwnName(iface))
        found << DescribeAccessible(iface);
    // The rows of a list are its data, named by what they hold.
    if (role == QAccessible::List || role == QAccessible::Tree || role == QAccessible::Table)
        return;
    for (int i = 0; i < iface->childCount(); ++i)
        CollectUnnamed(iface->child(i), found, depth + 1);
}

// The visible controls of the window that a screen reader could not name: those of the
// accessibility tree, and the visible widgets that tree leaves out (the clear button of a field).
inline QStringList UnnamedControls(QWidget *window)
{
    QStringList found;
    CollectUnnamed(QAccessible::queryAccessibleInterface(window), found);
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->window() != window)
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        // What Tab reaches is a control too, whatever its role (the hex view); not the frames
        // that pass the focus on (tab pages, scrolled panes) nor the edit inside a spin box.
        const bool container = widget->inherits("QTabWidget") || widget->inherits("QScrollArea")
            || widget->objectName() == QLatin1String("qt_spinbox_lineedit");
        const bool reached = (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && !container;
        if (iface && (IsInteractive(iface->role()) || reached) && !HasOwnName(iface))
            found << DescribeAccessible(iface);
    }
    found.removeDuplicates();
    return found;
}

} // namespace uitest
