// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The drop-down lists of existing images in the skin dialogs: each image under its name with its
// picture, made when the row is first drawn, so that a theme of hundreds of images opens its
// dialogs at once.

#include <QIcon>
#include <QString>
#include <functional>

class QComboBox;
class TSkinSession;

// Sets the picture size and a width that measures no pictures.
void PrepareImageChoices(QComboBox &combo);
// icon: null for none.
void AddImageChoice(QComboBox &combo, const QString &name, const std::function<QIcon()> &icon);
// Every MIF entry of the skin under its default name, with its picture; the list is emptied first.
void FillSkinImageChoices(QComboBox &combo, TSkinSession &session);
