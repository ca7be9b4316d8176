// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Read-only console verbs over package files: the summary (--info, of one or more files, as text
// or JSON), the PKG script (--pkg) and the field tree (--structure). They open the files
// read-only and change nothing. An N-Gage file holds two packages; both are shown, and their
// components are counted on from the first package into the second.

#include "app/cli/command.h"

class InfoCommand : public Command
{
public:
    InfoCommand();

protected:
    int run(const TCommandCall &call, CommandIo &io) override;
};

class PkgCommand : public Command
{
public:
    PkgCommand();

protected:
    int run(const TCommandCall &call, CommandIo &io) override;
};

class StructureCommand : public Command
{
public:
    StructureCommand();

protected:
    int run(const TCommandCall &call, CommandIo &io) override;
};

class TSISController;
class TSISFile;

// The --info text of a file (both packages of an N-Gage file).
QString PackageInfoText(TSISFile &file);
// The components of one package: the top-level controller, then every embedded one depth-first.
QList<TSISController *> PackageComponents(TSISFile &package);
// The components of every package of a file, as --pkg --component counts them.
QList<TSISController *> FileComponents(TSISFile &file);
