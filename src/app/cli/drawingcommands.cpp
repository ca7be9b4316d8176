// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/drawingcommands.h"

#include "app/cli/exportimagescommand.h"
#include "app/cli/thumbnailcommand.h"

#include <QGuiApplication>

// Puts the working drawing verbs into the command list and chooses the application object for a
// call. The replacement has to come before the verb is looked up, or the lookup finds the bare
// declaration.
void UseDrawingCommands()
{
    ReplaceCommand(std::make_unique<ThumbnailCommand>());
    ReplaceCommand(std::make_unique<ExportImagesCommand>());
}

std::unique_ptr<QCoreApplication> MakeDrawingApplication(int &argc, char **argv, const Command *command)
{
    if (command && command->name() == QLatin1String("--thumbnail")) {
        // Qt picks its platform while QGuiApplication is constructed, so this must come first; it
        // overrides a value the user set.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}
