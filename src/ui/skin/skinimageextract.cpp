// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/skin/skinimageextract.h"

#include "app/settings/options.h"
#include "app/skin/skinimageexport.h"
#include "base/error.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/filefilters.h"

#include <QFileInfo>

// Asks the session which files the selection gives, lets the user choose one path or a folder
// depending on their number, and writes them. A cancelled dialog, like an empty result, ends it
// with nothing written, and a QuillboxError from any of these steps ends in the message box at the
// bottom.
void ExtractSkinImages(QWidget *parent, TSkinSession &session, const QList<TSkinElement *> &selection)
{
    try {
        const QList<TSkinExportFile> files
            = SkinExportFiles(session, selection, Options().ImageFileNameAsSkinItemName);
        if (files.isEmpty())
            return;
        if (files.size() == 1) {
            const QString extension = QFileInfo(files.first().name).suffix();
            int filter = 0;
            // The two entries match the two filters in order, and both hold the file's own
            // extension: for a.svg each is svg.
            const TDialogs::TSaveSuffix suffix { {}, extension };
            const QString path = TDialogs::SaveFileName(parent, files.first().name,
                ImageFileFilter(QStringLiteral("*.") + extension) + QStringLiteral(";;") + AllFilesFilter(),
                &filter, { suffix, suffix });
            if (path.isEmpty())
                return;
            WriteSkinExportFile(session, files.first(), path);
            return;
        }
        const QString folder = TDialogs::FolderName(parent, QString());
        if (folder.isEmpty())
            return;
        WriteSkinExportFiles(session, files, folder);
        TDialogs::OpenWithDesktop(folder);
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(parent, error.message());
    }
}
