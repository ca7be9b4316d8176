// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The rules of the skin resource dialog without its widgets: the major ID field, the database items
// it lists and the checks of its OK button.

#include <QList>
#include <QString>
#include <optional>

class TSkinCategoryTree;
class TSkinItem;
class TSkinItemsDatabase;

// The major field keeps a leading "0x" that cannot be deleted, takes only hexadecimal digits (at
// most eight, shown upper case), and digits typed over the whole selected field follow a new "0x".
// Given the text after an edit and whether the whole text was selected before it, returns the text
// the field shows, or nothing when the edit is refused.
std::optional<QString> MajorFieldText(const QString &edited, bool wholeWasSelected);
// The value of the field's text, nothing when it holds no number.
std::optional<quint32> MajorFieldValue(const QString &text);

// The database items of the dialog's list: every item outside the application group that lies in
// the category (category < 0: everywhere) and passes the search filter, in database order.
QList<const TSkinItem *> SkinResDialogItems(
    const TSkinItemsDatabase &database, const TSkinCategoryTree &tree, int category, const QString &filter);

// The OK checks in order; "" when the choice passes, else the message to show.
QString CheckSkinResChoice(bool fromList, int mifIndex, const QString &file, const QString &majorText);
