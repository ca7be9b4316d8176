// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/exportimagescommand.h"

#include "app/cli/packagefiles.h"
#include "base/error.h"
#include "formats/imageexport.h"

#include <QDir>

QString ExportImagesCommand::description() const
{
    return QStringLiteral("Write every bitmap of an MBM file as a 24-bit BMP (Image01.bmp, ...) and every\n"
                          "      image of a MIF file under its default name (Entry01.svg, ...) into DIR.");
}

int ExportImagesCommand::execute(const QStringList &args, CommandIo &io)
{
    if (args.size() != 2) {
        io.err << "quillbox: --export-images needs a file and a folder\n";
        return ExitUsage;
    }
    try {
        const QStringList written = ExportImages(args.at(0), args.at(1));
        for (const QString &path : written)
            io.out << QDir::toNativeSeparators(path) << '\n';
        return ExitOk;
    } catch (const QuillboxError &error) {
        io.err << FileErrorLine(args.at(0), error);
        return ExitFailed;
    }
}
