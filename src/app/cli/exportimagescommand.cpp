// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/exportimagescommand.h"

#include "app/cli/drawingverbs.h"
#include "app/cli/packagefiles.h"
#include "base/error.h"
#include "formats/imageexport.h"

#include <QDir>

ExportImagesCommand::ExportImagesCommand()
    : Command(ExportImagesDecl())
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
