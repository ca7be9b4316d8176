// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/fromfoldercommand.h"

#include "app/cli/batchargs.h"
#include "app/cli/buildcommand.h"
#include "app/cli/editvalues.h"
#include "app/cli/packagefiles.h"
#include "app/document/packagedocument.h"
#include "app/package/identityedit.h"
#include "app/package/newfromfolder.h"
#include "base/error.h"
#include "base/filenames.h"
#include "base/texts.h"
#include "base/workers.h"
#include "sis/controller.h"
#include "sis/sisfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

// What the working files may still take; -1 when unknown (then nothing is tested).
qint64 workFreeSpace()
{
    const QStorageInfo storage(ConsoleWorkFolder());
    return storage.isValid() && storage.isReady() ? storage.bytesAvailable() : -1;
}

TArgumentDecl checked(TArgumentDecl argument, const TValueCheck &check)
{
    argument.check = check;
    return argument;
}

} // namespace

void BuildFromFolder(const TFolderPackage &package, const QString &output)
{
    const QFileInfo folder(package.folder);
    if (!folder.isDir())
        throwError(QStringLiteral("%1: no such folder").arg(package.folder));
    // The dialog's list, every file checked.
    TFileListStruct list;
    list.SourceFolder = WithTrailingSlash(folder.absoluteFilePath());
    list.PackageName = package.name;
    list.UID = package.uid;
    list.InstallTypeIndex = quint8(package.installTypeIndex);
    list.Files = ScanSourceFolder(list.SourceFolder);

    TProjectNotify notify;
    TPackageDocument document(notify);
    document.SetTempFolder(ConsoleWorkFolder());
    const TAddFilesResult result = document.NewFromFolder(list, workFreeSpace());
    // The window shows what was left out and keeps the rest; a script would not see it, so the
    // package is not written without every file.
    if (!result.unreadable.isEmpty())
        throwError(result.Report());
    if (result.outOfSpace)
        throwError(MessageText(80, QStringLiteral("Free space available on the drive is too low")));
    TSISController &controller = document.Package()->Contents().Controller();
    // What the window's user does next: the vendor names dialog ("Set for local. names") and the
    // version dialog.
    if (!package.vendor.isEmpty()) {
        SetVendorUniqueName(controller, package.vendor);
        SetLocalVendorNames(controller);
    }
    if (!package.version.isEmpty()) {
        const QStringList numbers = package.version.split(u'.');
        TakeVersion(controller.Info.Version, numbers.value(0), numbers.value(1), numbers.value(2));
    }
    document.Save(output);
}

FromFolderCommand::FromFolderCommand()
    : Command({
        .name = QStringLiteral("--from-folder"),
        .summary
        = QStringLiteral("Build a package from a folder of extracted files, as Create from Folder does."),
        .description = QStringLiteral(
            "Build a package of every file below DIR (a folder extraction wrote), as the window's Create "
            "from Folder does: a file's target comes back from its path (c_/sys/bin/a.exe is "
            "c:\\sys\\bin\\a.exe, sys/bin/b.exe is !:\\sys\\bin\\b.exe; the folders before the first of "
            "private, resource, sys, system and data are dropped), a .txt file at the root of its drive is "
            "shown as text, and .pkg files are left out. The package targets S60 3rd Edition. OUT is "
            "written only when every file was read."),
        .arguments = { Positional(QStringLiteral("DIR"), QStringLiteral("The folder of files."), AnyFolder()),
            OutputOption(QStringLiteral("The package written.")),
            checked(
                Valued({ QStringLiteral("--uid") }, QStringLiteral("UID"),
                    QStringLiteral("The package UID (0 becomes 1, as in the window)."), {}, TCount::Required),
                [](const QString &value) {
                    quint32 uid = 0;
                    return value.isNull() || ReadUid(value, &uid) ? QString() : "--uid needs " + UidWords();
                }),
            Valued({ QStringLiteral("--name") }, QStringLiteral("TEXT"), QStringLiteral("The package name."),
                {}, TCount::Required),
            Valued({ QStringLiteral("--vendor") }, QStringLiteral("TEXT"),
                QStringLiteral("The vendor name, unique and localised.")),
            checked(
                Valued({ QStringLiteral("--package-version") }, QStringLiteral("X.Y.Z"),
                    QStringLiteral("The package version (default 0.0.0); --version shows the program's.")),
                [](const QString &value) {
                    std::array<qint32, 3> version {};
                    return value.isNull() || ReadVersion(value, &version)
                        ? QString()
                        : QStringLiteral("--package-version needs MAJOR.MINOR.BUILD, three numbers");
                }),
            checked(Valued({ QStringLiteral("--type") }, QStringLiteral("TYPE"),
                        QStringLiteral("The install type: SA (the default), SP, PU, SA,RU, PA or PP.")),
                [](const QString &value) {
                    return value.isNull() || ReadInstallType(value) >= 0
                        ? QString()
                        : QStringLiteral("--type needs an install type: ") + InstallTypeListWords();
                }),
            ThreadOption(QStringLiteral("Compress on N threads (0: one per core); the package is the same "
                                        "for any N.")) },
        .examples
        = { { QStringLiteral("quillbox --from-folder unpacked/app -o app.sis --uid 0xE1234567 --name App"),
            QStringLiteral("Rebuild a package from what quillbox -x unpacked.") } },
    })
{
}

int FromFolderCommand::run(const TCommandCall &call, CommandIo &io)
{
    if (call.Has(QStringLiteral("-j")))
        SetWorkerThreads(ParseThreadCount(call.Value(QStringLiteral("-j"))));
    TFolderPackage package;
    package.folder = call.Value(QStringLiteral("DIR"));
    ReadUid(call.Value(QStringLiteral("--uid")), &package.uid);
    package.name = call.Value(QStringLiteral("--name"));
    package.vendor = call.Value(QStringLiteral("--vendor"));
    package.version = call.Value(QStringLiteral("--package-version"));
    if (call.Has(QStringLiteral("--type")))
        package.installTypeIndex = ReadInstallType(call.Value(QStringLiteral("--type")));
    try {
        BuildFromFolder(package, call.Value(QStringLiteral("-o")));
    } catch (const QuillboxError &error) {
        io.err << FileErrorLine(package.folder, error);
        return ExitFailed;
    }
    return ExitOk;
}
