// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/commands.h"

#include "app/cli/batchrun.h"
#include "app/cli/buildcommand.h"
#include "app/cli/drawingverbs.h"
#include "app/cli/editcommand.h"
#include "app/cli/fromfoldercommand.h"
#include "app/cli/packagecommands.h"
#include "app/cli/profilecommands.h"
#include "app/cli/signcommand.h"
#include "app/cli/themecommand.h"
#include "app/cli/verifycommand.h"

// Builds the list of console verbs, one new object for each entry, and passes their ownership to
// the caller with the list. The two verbs that draw go in as TDrawingVerb objects made from a
// declaration alone, so this code needs none of their drawing work; a program that has that work
// swaps its own commands in afterwards with ReplaceCommand().
CommandList MakeCommands()
{
    CommandList list;
    list.push_back(std::make_unique<BatchCommand>());
    list.push_back(std::make_unique<InfoCommand>());
    list.push_back(std::make_unique<PkgCommand>());
    list.push_back(std::make_unique<StructureCommand>());
    list.push_back(std::make_unique<VerifyCommand>());
    // HandledBy() of this object names another program, so ConsoleMain() hands the call over
    // before run() is reached.
    list.push_back(std::make_unique<TDrawingVerb>(ExportImagesDecl()));
    list.push_back(std::make_unique<BuildCommand>());
    list.push_back(std::make_unique<FromFolderCommand>());
    list.push_back(std::make_unique<EditCommand>());
    list.push_back(std::make_unique<SignCommand>());
    list.push_back(std::make_unique<ProfilesCommand>());
    list.push_back(std::make_unique<AddProfileCommand>());
    list.push_back(std::make_unique<RemoveProfileCommand>());
    list.push_back(std::make_unique<ThemeCommand>());
    list.push_back(std::make_unique<TDrawingVerb>(ThumbnailDecl()));
    return list;
}
