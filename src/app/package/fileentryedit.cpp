// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/package/fileentryedit.h"

#include "app/package/fileentryposition.h"
#include "base/regularfile.h"
#include "base/texts.h"
#include "e32/e32image.h"
#include "sis/contents.h"
#include "sis/controller.h"
#include "sis/editing.h"
#include "sis/extractnames.h"
#include "sis/filedescription.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool IsExecutable(const QString &path)
{
    QFile file;
    return OpenRegularFile(file, path).isEmpty() && IsE32Image(file);
}

QString FolderFor(const QString &source)
{
    if (IsExecutable(source))
        return QStringLiteral("!:\\sys\\bin\\");
    // The folder path as written, with backslashes, from the first "private" on.
    QString folder = QFileInfo(source).path();
    folder.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const int privateAt = folder.indexOf(QLatin1String("private"));
    if (privateAt >= 0)
        return QStringLiteral("!:\\") + folder.mid(privateAt) + QLatin1Char('\\');
    const QString extension = QFileInfo(source).suffix().toLower();
    static const QRegularExpression resourceVariant(QStringLiteral("^[rh][0-9]+$"));
    if (extension == QLatin1String("rsc") || extension == QLatin1String("hlp")
        || extension == QLatin1String("mbm") || extension == QLatin1String("mif")
        || resourceVariant.match(extension).hasMatch())
        return QStringLiteral("!:\\resource\\apps\\");
    if (extension == QLatin1String("sis") || extension == QLatin1String("sisx")
        || extension == QLatin1String("n-gage"))
        return QStringLiteral("c:\\system\\install\\");
    return QStringLiteral("!:\\system\\");
}

TEntryTake Invalid(int number, const char *text)
{
    return { TEntryResult::Invalid, MessageText(number, QString::fromLatin1(text)) };
}

bool ValidDrive(const QString &target)
{
    if (target.size() <= 3)
        return false;
    const QChar first = target.at(0);
    return (first.isLetter() || first == QLatin1Char('!') || first == QLatin1Char('$'))
        && target.at(1) == QLatin1Char(':') && target.at(2) == QLatin1Char('\\');
}

QString CleanTarget(QString target, quint32 operation)
{
    for (int at = FirstInvalidChar(target, operation); at > 0; at = FirstInvalidChar(target, operation))
        target.remove(at - 1, 1);
    while (target.contains(QLatin1String("\\\\")))
        target.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    return target;
}

QByteArray FileSha1(const QString &path)
{
    QFile file;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!OpenRegularFile(file, path).isEmpty() || !hash.addData(&file))
        return {};
    return hash.result();
}

} // namespace

QString SuggestTarget(const QString &source)
{
    if (source.isEmpty())
        return {};
    return FolderFor(source) + QFileInfo(source).fileName();
}

TEntryTake TakeFileEntryValues(TSISFileDescription &entry, const TFileEntryValues &values, bool write)
{
    if (!values.Source.isEmpty() && !QFileInfo(values.Source).isFile())
        return Invalid(60, "Sourse file does not exists");
    const quint32 operation = values.Operation;
    const quint32 oldOperation = entry.Operation == 0 ? FileOperation::Install : entry.Operation;
    bool changed = false;
    if (!write) {
        // The close box only asks whether anything would change.
        changed = operation != oldOperation || values.Options != entry.Options
            || ((values.Options & FileOption::RunByMime) && operation == FileOperation::Run
                && values.MimeType != entry.MimeType.Text)
            || values.Target.compare(entry.Target.Text, Qt::CaseInsensitive) != 0
            || (!values.Source.isEmpty() && FileSha1(values.Source) != entry.Digest);
        return { changed ? TEntryResult::Changed : TEntryResult::Unchanged, {} };
    }
    const bool byMime = operation == FileOperation::Run && (values.Options & FileOption::RunByMime);
    if (byMime && values.MimeType.isEmpty())
        return Invalid(61, "Run by MIME type option is choosen but MIME type is not specified");
    QString target = values.Target;
    if (target.isEmpty()
        && (operation == FileOperation::Install || operation == FileOperation::Null
            || (operation == FileOperation::Run && (values.Options & FileOption::RunRemove))))
        return Invalid(62, "You must specify a target");
    if (!target.isEmpty()) {
        if (!ValidDrive(target))
            return Invalid(63, "Drive path of the target is invalid");
        target = CleanTarget(target, operation);
    }
    if (oldOperation == FileOperation::Null
        && (operation == FileOperation::Run || operation == FileOperation::Text) && values.Source.isEmpty())
        return Invalid(64, "You must specify the source file. Click Update button to choose it");
    if (operation != oldOperation) {
        entry.SetOperation(operation);
        entry.Options = 0;
        changed = true;
    }
    if (entry.Options != values.Options) {
        entry.Options = values.Options;
        changed = true;
    }
    if (byMime && values.MimeType != entry.MimeType.Text) {
        entry.MimeType.Set(values.MimeType);
        changed = true;
    }
    if (target.compare(entry.Target.Text, Qt::CaseInsensitive) != 0) {
        entry.Target.Set(target);
        changed = true;
    }
    if (!values.Source.isEmpty() && FileSha1(values.Source) != entry.Digest)
        changed = true;
    return { changed ? TEntryResult::Changed : TEntryResult::Unchanged, {} };
}

TFileEntryValues EntryValues(const TSISFileDescription &entry)
{
    constexpr quint32 kRunBoxes = FileOption::RunInstall | FileOption::RunRemove | FileOption::RunWaitEnd
        | FileOption::RunSendEnd | FileOption::RunByMime;
    TFileEntryValues values;
    values.Operation = entry.Operation == 0 ? FileOperation::Install : entry.Operation;
    values.Options = entry.Options;
    if (values.Operation == FileOperation::Run) {
        values.Options = entry.Options & kRunBoxes;
        values.MimeType = entry.MimeType.Text;
    }
    values.Target = entry.Target.Text;
    return values;
}

TSISFileDescription &AddEditedEntry(TSISPackageContents &contents, TSISInstallBlock &block,
    const TSISFileDescription &edited, const QString &source, TSISInstallBlock *positionBlock,
    int positionIndex)
{
    TSISFileDescription &added = source.isEmpty() || edited.Operation == FileOperation::Null
        ? AddFileEntry(contents, block, edited.Target.Text, nullptr, edited.Operation)
        : AddFileEntryFromDisk(contents, block, edited.Target.Text, source, edited.Operation);
    added.Options = edited.Options;
    added.MimeType = edited.MimeType;
    if (positionBlock)
        MoveFileEntry(added, *positionBlock, positionIndex);
    return added;
}

void ReplaceEntryContents(TSISPackageContents &contents, TSISFileDescription &entry, const QString &source)
{
    contents.SetFileContentsFromFile(entry, source);
    if (TSISController *controller = OwningController(entry))
        controller->InvalidateSignatures(false);
}
