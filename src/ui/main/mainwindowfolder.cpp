// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The main window's command that rebuilds a package from a folder extraction wrote: the dialog
// collects the files, the package document builds the package from them.

#include "app/document/packagedocument.h"
#include "app/package/newfromfolder.h"
#include "app/settings/folders.h"
#include "base/texts.h"
#include "ui/main/mainwindow.h"
#include "ui/main/progress.h"
#include "ui/main/statusreport.h"
#include "ui/package/newfromfolderdialog.h"
#include "ui/widgets/dialogs.h"

#include <QDir>
#include <QStorageInfo>

namespace {

// What the user may still write on the drive of the temporary folder; -1 when unknown.
qint64 TempFreeSpace()
{
    const QStorageInfo storage(AppFolders().TempFolder);
    return storage.isValid() && storage.isReady() ? storage.bytesAvailable() : -1;
}

} // namespace

void TMainF::NewFromFolder()
{
    if (!ClosePackage())
        return;
    TFileListStruct list;
    list.UID = ProposedFolderUid();
    TNewFromFolderF dialog(this);
    if (dialog.Execute(list))
        NewFromFolderWith(list);
}

bool TMainF::NewFromFolderWith(const TFileListStruct &list)
{
    if (!ClosePackage())
        return false;
    bool built = false;
    runGuarded([&] {
        const QString shown = QDir::toNativeSeparators(list.SourceFolder);
        TAddFilesResult result;
        {
            TLongWork work(this, m_document.Progress,
                MessageText(225, QStringLiteral("Building a package from %1")).arg(shown), true);
            try {
                result = m_document.NewFromFolder(list, TempFreeSpace());
            } catch (const TWorkCancelled &) {
                m_report->Report(
                    MessageText(226, QStringLiteral("Building from %1 cancelled; nothing was kept"))
                        .arg(shown));
                return;
            }
        }
        showPackage();
        built = true;
        if (result.outOfSpace)
            TDialogs::ShowError(
                this, MessageText(80, QStringLiteral("Free space available on the drive is too low")));
        if (!result.unreadable.isEmpty())
            TDialogs::ShowError(this, result.Report());
        m_report->Report(MessageText(227, QStringLiteral("Built %1 from %2 (%3); save it to keep it"))
                             .arg(QFileInfo(DisplayPath()).fileName(), shown, FileCountText(result.added)),
            list.SourceFolder);
    });
    return built;
}
