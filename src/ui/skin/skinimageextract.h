// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// "Extract image..." of the skin lists (application icons and resources): one file goes where a
// save dialog says, several into a chosen folder, which is then opened in the desktop's file
// browser. Errors are shown to the user.

#include <QList>

class QWidget;
class TSkinElement;
class TSkinSession;

void ExtractSkinImages(QWidget *parent, TSkinSession &session, const QList<TSkinElement *> &selection);
