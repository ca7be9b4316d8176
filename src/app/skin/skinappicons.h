// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The application icons of a skin as the icon tab lists them, and what adding, replacing and
// deleting icons does to the skin and its images. Image failures raise message 24; the other
// failures raise the skin and image format messages.

#include "formats/skinelement.h"

#include <QByteArray>
#include <QList>
#include <QString>

class TSkinItemsDatabase;
class TSkinSession;

struct TAppIconRow
{
    TAppIcon *icon = nullptr;
    QString uidText; // "UID: 0x%.8X"
    QString imageName; // the default name of the icon's MIF entry, "" without one
    QString appName; // from the database's application group, "" when unknown
    int mifIndex = -1;
};

// The MIF entry an icon shows, through its bitmap item; -1 when it shows none.
int AppIconMifIndex(TSkinSession &session, const TAppIcon &icon);
// The application's name in the database, "" without a database or entry.
QString ApplicationName(const TSkinItemsDatabase *database, quint32 uid);
// Every icon of the skin, in skin order.
QList<TAppIconRow> AppIconRows(TSkinSession &session);
// The search filter on one row: the UID text or the application name.
bool AppIconRowMatches(const TAppIconRow &row, const QString &filter);

// The picture of a MIF entry: its data, or for a link the MBM bitmap as a BMP; kind receives the
// MIF data kind to draw it by. Empty when the entry or its bitmap is missing.
QByteArray SkinImageBytes(TSkinSession &session, int mifIndex, quint8 &kind);

// What the application icon dialog chose.
struct TAppIconChoice
{
    quint32 uid = 0;
    bool fromFile = true;
    QString file; // from a file; empty keeps the icon's image (replace only)
    TAppIcon *existing = nullptr; // else the icon whose image is taken
};

// Adds an icon (icon null) or changes one after the dialog's OK, then saves the skin. Adding a UID
// that has an icon already changes that icon instead. Returns the icon that was added or changed.
TAppIcon *ApplyAppIconChoice(TSkinSession &session, TAppIcon *icon, const TAppIconChoice &choice);

// Deletes the icons with their images that nothing else shows, then saves the skin.
void DeleteAppIcons(TSkinSession &session, const QList<TAppIcon *> &icons);
