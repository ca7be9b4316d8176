#pragma once

// Read-only console verbs over one package: its summary (--info), its PKG script (--pkg) and its
// field tree (--structure). They open the package read-only and change nothing.

#include "app/command.h"

class InfoCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("--info"); }
    QString arguments() const override { return QStringLiteral("FILE"); }
    QString description() const override;
    int execute(const QStringList &args, CommandIo &io) override;
};

class PkgCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("--pkg"); }
    QString arguments() const override { return QStringLiteral("FILE [--component N]"); }
    QString description() const override;
    int execute(const QStringList &args, CommandIo &io) override;
};

class StructureCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("--structure"); }
    QString arguments() const override { return QStringLiteral("FILE"); }
    QString description() const override;
    int execute(const QStringList &args, CommandIo &io) override;
};

class TSISController;
class TSISFile;

// The --info text of a package.
QString PackageInfoText(TSISFile &package);
// The components of a package: the top-level controller, then every embedded one depth-first.
QList<TSISController *> PackageComponents(TSISFile &package);
