// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/widgets/captionedlabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace {

// Dynamic property that marks a label as a captioned value; the factory below tests only that it
// is set.
const char *const kCaptionProperty = "quillboxCaption";

// The caption as read aloud: without the marks of its mnemonic ("&&" is an ampersand).
QString spoken(const QString &caption)
{
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Skips the mark and keeps the character after it: "A&&B &C:" becomes "A&B C:". An "&" at
        // the very end has nothing to mark and is kept.
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i;
        text += caption.at(i);
    }
    return text.trimmed();
}

// The sibling label whose buddy the value is.
const QLabel *captionOf(const QWidget *value)
{
    if (!value->parentWidget())
        return nullptr;
    // Only siblings are searched, so a caption is found only while it shares its parent with the
    // value.
    for (const QObject *sibling : value->parentWidget()->children())
        if (auto *label = qobject_cast<const QLabel *>(sibling); label && label->buddy() == value)
            return label;
    return nullptr;
}

class TCaptionedValue : public QAccessibleWidget
{
public:
    explicit TCaptionedValue(QLabel *value)
        : QAccessibleWidget(value, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        // An accessible name set explicitly on the label wins over the composed one.
        if (kind != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(kind);
        const QString value = static_cast<QLabel *>(widget())->text();
        const QLabel *caption = captionOf(widget());
        if (!caption || caption->text().isEmpty())
            return value;
        // "Package &UID:" with "0xE2047FAE" is read as "Package UID: 0xE2047FAE". Both texts are
        // fetched on each request, so a changed caption or value needs no update here.
        return value.isEmpty() ? spoken(caption->text()) : spoken(caption->text()) + u' ' + value;
    }
};

QAccessibleInterface *captionedValue(const QString &, QObject *object)
{
    auto *label = qobject_cast<QLabel *>(object);
    // Null tells Qt that this factory does not handle the object, and leaves ordinary labels with
    // their usual interface.
    if (!label || !label->property(kCaptionProperty).isValid())
        return nullptr;
    return new TCaptionedValue(label);
}

} // namespace

void ReadWithCaption(QLabel *caption, QLabel *value)
{
    // The initializer of a static local runs once, so the factory is installed a single time
    // however many pairs are registered.
    static const bool installed = [] {
        QAccessible::installFactory(captionedValue);
        return true;
    }();
    Q_UNUSED(installed);
    caption->setBuddy(value);
    value->setProperty(kCaptionProperty, true);
}
