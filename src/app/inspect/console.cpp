// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/inspect/console.h"

#include "base/error.h"
#include "base/safefolder.h"
#include "base/savefile.h"
#include "base/texts.h"
#include "sis/contents.h"
#include "sis/filedescription.h"
#include "x509/x509.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

TConsoleCommand ParseCommand(const QString &line)
{
    TConsoleCommand command;
    const QString text = line.trimmed();
    const qsizetype open = text.indexOf(QLatin1Char('('));
    if (open < 0) {
        command.name = text.toLower();
        return command;
    }
    command.name = text.left(open).trimmed().toLower();
    const qsizetype close = text.indexOf(QLatin1Char(')'), open + 1);
    if (close < 0)
        return command;
    for (const QString &piece : text.mid(open + 1, close - open - 1).split(QLatin1Char(','))) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            command.params << trimmed;
    }
    return command;
}

namespace {

void writeDigest(const QString &typedPath, const TSISFileDescription &entry)
{
    QString path = typedPath;
    if (path.endsWith(QLatin1Char('/')) || QFileInfo(path).isDir()) {
        QString target = entry.Target.Text;
        target.replace(QLatin1Char('\\'), QLatin1Char('/'));
        path = QDir(path).filePath(QFileInfo(target).fileName());
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throwError(FolderCreationMessage(folder));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(entry.Digest) != entry.Digest.size()
        || !CommitSaveFile(file))
        throwError(CannotCreateFileMessage(path, file.errorString()));
}

} // namespace

TConsoleOutput HashCommand(
    const TConsoleCommand &command, bool packageOpen, const TSISFileDescription *selected)
{
    TConsoleOutput output;
    if (!packageOpen) {
        output.lines << QStringLiteral("No packages open");
        return output;
    }
    if (command.params.isEmpty()) {
        output.lines << QStringLiteral("Type hash(file_param) to see the hash of that file");
        return output;
    }
    if (command.params.first().compare(QLatin1String("selected"), Qt::CaseInsensitive) != 0) {
        output.lines << QStringLiteral("Parameter %1 is wrong for hash function").arg(command.params.first());
        return output;
    }
    output.handled = true;
    if (!selected) {
        output.lines << QStringLiteral("Select the file first");
        return output;
    }
    if (command.params.size() > 1)
        writeDigest(command.params.at(1), *selected);
    else
        output.lines << HexBytes(selected->Digest);
    // The digest is only worth showing together with whether the file's data still has it.
    TSISController *controller = OwningController(*selected);
    if (TSISPackageContents *contents = controller ? controller->OwningContents() : nullptr) {
        try {
            contents->CheckEntryData(*selected);
        } catch (const QuillboxError &error) {
            output.lines << error.message();
        }
    }
    return output;
}
