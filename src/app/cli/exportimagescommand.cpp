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
            "file under its default name (Entry01.svgb, ...) into DIR, and a MIF's links as the bitmap and "
            "mask of the MBM file of its name beside it (Image01.bmp, Image01_mask.bmp). An image that "
            "cannot be written is named and the others are written, with exit status 1."),
        .arguments = { Positional(QStringLiteral("FILE"), QStringLiteral("An MBM or MIF file."),
                           FilesOf({ QStringLiteral("mbm"), QStringLiteral("mif") })),
            Positional(QStringLiteral("DIR"), QStringLiteral("The folder the images are written into."),
                AnyFolder()),
            Flag({ QStringLiteral("--svg") },
                QStringLiteral(
                    "Also write the SVG text of each binary SVG and NVG image beside it, under its "
                    "name with .svg (Entry01.svg beside Entry01.svgb).")) },
        .examples = { { QStringLiteral("quillbox --export-images --svg theme.mif icons"),
            QStringLiteral(
                "Every image of theme.mif into the folder icons, the vector ones also as SVG text.") } },
    })
{
}

int ExportImagesCommand::run(const TCommandCall &call, CommandIo &io)
{
    const QString file = call.Value(QStringLiteral("FILE"));
    try {
        QStringList failures;
        const QStringList written = ExportImages(
            file, call.Value(QStringLiteral("DIR")), call.Has(QStringLiteral("--svg")), &failures);
        for (const QString &path : written)
            io.out << QDir::toNativeSeparators(path) << '\n';
        for (const QString &failure : std::as_const(failures))
            io.err << FileErrorLine(file, failure);
        return failures.isEmpty() ? ExitOk : ExitFailed;
    } catch (const QuillboxError &error) {
        io.err << FileErrorLine(file, error);
        return ExitFailed;
    }
}
