// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// What the skin page tests share: opening a package's SKN in the file contents window from the
// main window's file list.

#include "../main/mainwindowfixture.h"
#include "skindialogfixture.h"
#include "support/modal.h"
#include "ui/contents/filecontentswindow.h"
#include "ui/main/filelistbox.h"
#include "ui/skin/skinnamestab.h"
#include "ui/skin/skinpage.h"

#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace uitest {

// Opens the SKN of the package in the contents window from the file list ("View details"), runs
// check while it is shown and closes it with Close (unless check closed it).
inline bool viewSkin(TMainF &window, const std::function<void(TFileContF &, TSkinPage &)> &check)
{
    const QStringList titles = FileTitles(window);
    int row = -1;
    for (int i = 0; i < titles.size(); ++i)
        if (titles.at(i).endsWith(QStringLiteral(".skn"), Qt::CaseInsensitive))
            row = i;
    if (row < 0)
        return false;
    window.FileList()->clearSelection();
    window.FileList()->setCurrentIndex(window.FileModel()->index(row));
    bool shown = false;
    WhenModal(QStringLiteral("FileContF"), [&](QWidget *modal) {
        auto *contents = qobject_cast<TFileContF *>(modal);
        auto *page = contents ? qobject_cast<TSkinPage *>(contents->Page()) : nullptr;
        if (!page)
            return;
        shown = true;
        check(*contents, *page);
        if (contents->isVisible())
            click(contents, "CloseBtn");
        if (contents->isVisible()) {
            // A failed check may have left a path the close step refuses.
            page->NamesTab()->PathEdit()->setText(page->Session().Skin().InstallFolder());
            contents->reject();
        }
    });
    window.findChild<QPushButton *>("ViewDetailsBtn")->click();
    return shown;
}

} // namespace uitest
