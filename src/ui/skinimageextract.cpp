/*
 * Writes the images of the selected elements to disk, asking for a file name when there is one and
 * for a folder when there are several. A selection that yields no files, or a cancelled dialog,
 * ends it with nothing written.
 */
#include "ui/skinimageextract.h"

#include "app/options.h"
#include "app/skinimageexport.h"
#include "base/error.h"
#include "ui/dialogs.h"

#include <QFileInfo>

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
            QString path = TDialogs::SaveFileName(parent, files.first().name,
                QStringLiteral("Images (*.%1);;All files (*)").arg(extension), &filter);
            if (path.isEmpty())
                return;
            // A name typed without an extension gets that of the proposed name: "icon" becomes
            // "icon.png" when "a.png" was proposed. An extension the user typed is kept.
            if (QFileInfo(path).suffix().isEmpty() && !extension.isEmpty())
                path += u'.' + extension;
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
