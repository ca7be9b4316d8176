// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/exportimagescommand.h"

#include "app/cli/packagefiles.h"
#include "base/error.h"
#include "formats/imageexport.h"

#include <QDir>

ExportImagesCommand::ExportImagesCommand()
    : Command({
        .name = QStringLiteral("--export-images"),
        .summary = QStringLiteral("Write the images of an MBM or MIF file into a folder."),
        .description = QStringLiteral(
            "Write every bitmap of an MBM file as a 24-bit BMP (Image01.bmp, ...) and every image of a MIF "
            "file under its default name (Entry01.svg, ...) into DIR."),
        .arguments = { Positional(QStringLiteral("FILE"), QStringLiteral("An MBM or MIF file."),
                           FilesOf({ QStringLiteral("mbm"), QStringLiteral("mif") })),
            Positional(QStringLiteral("DIR"), QStringLiteral("The folder the images are written into."),
                AnyFolder()) },
        .examples = {},
    })
{
}

int ExportImagesCommand::run(const TCommandCall &call, CommandIo &io)
{
    const QString file = call.Value(QStringLiteral("FILE"));
    try {
        const QStringList written = ExportImages(file, call.Value(QStringLiteral("DIR")));
        for (const QString &path : written)
            io.out << QDir::toNativeSeparators(path) << '\n';
        return ExitOk;
    } catch (const QuillboxError &error) {
        io.err << FileErrorLine(file, error);
        return ExitFailed;
    }
}
