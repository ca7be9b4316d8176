// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/skin/imagechoices.h"

#include "app/skin/skinsession.h"
#include "ui/contents/imagethumbnail.h"
#include "ui/contents/lazypicture.h"

#include <QComboBox>
#include <QListView>
#include <QStandardItemModel>

namespace {

// Combo boxes are prepared and filled here so that a row's picture is produced only when its
// decoration is requested. PrepareImageChoices() keeps the combo from measuring rows, and the two
// fill functions append rows that carry a callback instead of an icon.
constexpr int kChoicePicture = 24;
constexpr int kChoiceCharacters = 16;

} // namespace

void PrepareImageChoices(QComboBox &combo)
{
    combo.setIconSize(QSize(kChoicePicture, kChoicePicture));
    // Sizing to the contents would ask every row for its picture.
    combo.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo.setMinimumContentsLength(kChoiceCharacters);
    // With uniform sizes the view measures one row and reuses the result, so opening the list does
    // not request every picture.
    if (auto *view = qobject_cast<QListView *>(combo.view()))
        view->setUniformItemSizes(true);
}

void AddImageChoice(QComboBox &combo, const QString &name, const std::function<QIcon()> &icon)
{
    auto *model = qobject_cast<QStandardItemModel *>(combo.model());
    if (!model || !icon) {
        combo.addItem(name);
        return;
    }
    model->appendRow(new TLazyPicture<QStandardItem>(
        Qt::DecorationRole, [icon] { return QVariant(icon()); }, name));
}

void FillSkinImageChoices(QComboBox &combo, TSkinSession &session)
{
    combo.clear();
    // Each row keeps a pointer to the session, which must therefore outlive the rows.
    for (int i = 0; i < session.Mif().Count(); ++i)
        AddImageChoice(combo, session.MifEntryName(i),
            [session = &session, i] { return PictureIcon(session->MifPicture(i)); });
}
