// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/packagecommands.h"

#include "app/cli/infojson.h"
#include "app/cli/packagefiles.h"
#include "app/cli/packageinput.h"
#include "app/inspect/structure.h"
#include "app/inspect/summary.h"
#include "app/legacy/legacyverbs.h"
#include "app/settings/options.h"
#include "app/sign/signsession.h"
#include "base/error.h"
#include "base/tables.h"
#include "base/terminaltext.h"
#include "legacy/legacypackage.h"
#include "legacy/legacypkg.h"
#include "legacy/legacystructure.h"
#include "legacy/legacysummary.h"
#include "pkg/generator.h"
#include "sign/signatureverify.h"
#include "sis/condition.h"
#include "sis/sisfile.h"
#include "x509/certfacts.h"

namespace {

// Opens the one package a verb works on ("-": standard input), of either format, reporting
// failures; neither is set when it could not be opened.
TAnyPackage openArgument(const QString &path, TPackageArgument &argument, CommandIo &io)
{
    try {
        return argument.Open(path);
    } catch (const QuillboxError &error) {
        io.err << FileErrorLine(ShownArgument(path), error.message());
        return {};
    }
}

bool opened(const TAnyPackage &package)
{
    return package.sis || package.legacy;
}

// Whether --component names one of the count components, saying so when it does not.
bool componentExists(int component, qsizetype count, const QString &path, CommandIo &io)
{
    if (component < count)
        return true;
    io.err << FileErrorLine(ShownArgument(path), QStringLiteral("the package has %1 components").arg(count));
    return false;
}

void collectComponents(TSISInstallBlock &block, QList<TSISController *> &list);

void collectFrom(TSISController &controller, QList<TSISController *> &list)
{
    list.append(&controller);
    collectComponents(controller.InstallBlock, list);
}

void collectComponents(TSISInstallBlock &block, QList<TSISController *> &list)
{
    for (int i = 0; i < block.Controllers.Count(); ++i)
        collectFrom(block.Controllers.Controller(i), list);
    for (int i = 0; i < block.Ifs.Count(); ++i) {
        TSISIf &branch = block.Ifs.If(i);
        collectComponents(branch.InstallBlock, list);
        for (int j = 0; j < branch.ElseIfs.Count(); ++j)
            collectComponents(branch.ElseIfs.Item(j).InstallBlock, list);
    }
}

void fileLines(TSISController &c, QString &text)
{
    auto line = [&text](TSISFileDescription &entry, bool logo) {
        // One line per entry, its parts separated by tabs so that scripts can cut them apart.
        text += QStringLiteral("  %1\tOperation: %2\tSize: %3/%4")
                    .arg(TerminalText(FileRowTitle(entry, logo)), OperationText(entry))
                    .arg(entry.Length)
                    .arg(entry.UncompressedLength);
        if (entry.Capabilities)
            text += QStringLiteral("\tCapabilities: ") + CapabilitiesText(entry.Capabilities);
        text += QLatin1Char('\n');
    };
    if (c.Logo)
        line(c.Logo->FileDescription(), true);
    c.InstallBlock.ForEachBlock([&line](TSISInstallBlock &block) {
        for (int i = 0; i < block.Files.Count(); ++i)
            line(block.Files.Item(i), false);
    });
}

void certificateLines(const QByteArray &chain, QString &text)
{
    const QList<TCertificateFacts> certificates = CertificateChainFacts(chain);
    if (certificates.isEmpty())
        text += QStringLiteral("  Certificate: unreadable\n");
    for (qsizetype i = 0; i < certificates.size(); ++i) {
        const TCertificateFacts &c = certificates.at(i);
        text += QStringLiteral("  Certificate %1: %2\n").arg(i + 1).arg(TerminalText(c.subject));
        text += QStringLiteral("    Issuer: %1%2\n")
                    .arg(TerminalText(c.issuer), c.selfSigned ? QStringLiteral(" (self-signed)") : QString());
        text += QStringLiteral("    Serial: %1\n").arg(TerminalText(c.serial));
        text
            += QStringLiteral("    Valid: %1 - %2\n").arg(TerminalText(c.validFrom), TerminalText(c.validTo));
        text += QStringLiteral("    Key: %1 %2 bits\n").arg(TerminalText(c.keyAlgorithm)).arg(c.keyBits);
    }
}

void componentText(TSISController &c, int n, QString &text)
{
    // Every text of the package is a stranger's: shown, never obeyed by the terminal.
    text += QStringLiteral("Component %1: %2\n").arg(n).arg(TerminalText(c.PackageName()));
    const TControllerSummary summary = SummarizeController(c);
    for (const TSummaryField &field : summary.left + summary.right)
        text += field.label + QLatin1Char(' ') + TerminalText(field.text) + QLatin1Char('\n');
    if (!summary.devicesText.isEmpty())
        text += QStringLiteral("Devices: ") + TerminalText(summary.devicesText) + QLatin1Char('\n');
    if (!summary.languagesText.isEmpty())
        text += QStringLiteral("All languages: ") + TerminalText(summary.languagesText) + QLatin1Char('\n');
    for (int i = 0; i < c.Prerequisites.Dependencies.Count(); ++i) {
        const TSISDependency &d = c.Prerequisites.Dependencies.Item(i);
        text += QString::asprintf("Dependency: 0x%.8X ", d.UID)
            + TerminalText(d.Names.Count() ? d.Names.Strings(0) : QString()) + QLatin1Char('\n');
    }
    for (int i = 0; i < c.SupportedOptions.Options.Count(); ++i) {
        const TSISStringArray &names = c.SupportedOptions.Options.Item(i).Names;
        text += QStringLiteral("Option %1: %2\n")
                    .arg(i + 1)
                    .arg(TerminalText(names.Count() ? names.Strings(0) : QString()));
    }
    text += QStringLiteral("Signatures: %1\n").arg(c.Signatures.Count());
    for (int i = 0; i < c.Signatures.Count(); ++i) {
        const TSISSignatureCertificateChain &chain = c.Signatures.Item(i);
        text += QStringLiteral("Signature %1: %2\n")
                    .arg(i + 1)
                    .arg(chain.Signatures.Count() ? SignatureAlgorithmName(chain.Signatures.Item(0).Algorithm)
                                                  : QString());
        certificateLines(chain.CertificateChain.Data, text);
    }
    text += QStringLiteral("Files:\n");
    fileLines(c, text);
}

TArgumentDecl componentOption()
{
    TArgumentDecl option = Valued({ QStringLiteral("--component") }, QStringLiteral("N"),
        QStringLiteral("The component whose script is printed (default: 0, the top level)."));
    option.check = [](const QString &value) {
        bool ok = false;
        return value.toInt(&ok) >= 0 && ok ? QString() : QStringLiteral("--component needs a number");
    };
    return option;
}

} // namespace

QList<TSISController *> PackageComponents(TSISFile &package)
{
    QList<TSISController *> list;
    collectFrom(package.Contents().Controller(), list);
    return list;
}

QList<TSISController *> FileComponents(TSISFile &file)
{
    QList<TSISController *> list;
    for (TSISFile *package : FilePackages(file))
        list += PackageComponents(*package);
    return list;
}

QString PackageInfoText(TSISFile &file)
{
    QString text;
    const QList<TSISFile *> packages = FilePackages(file);
    int n = 0;
    for (qsizetype p = 0; p < packages.size(); ++p) {
        if (packages.size() > 1)
            text += QStringLiteral("%1Package %2: %3\n")
                        .arg(p > 0 ? QStringLiteral("\n") : QString())
                        .arg(p + 1)
                        .arg(NGagePackageRole(int(p)));
        for (TSISController *component : PackageComponents(*packages[p])) {
            if (n > 0 && !(packages.size() > 1 && component == &packages[p]->Contents().Controller()))
                text += QLatin1Char('\n');
            componentText(*component, n++, text);
        }
    }
    return text;
}

InfoCommand::InfoCommand()
    : Command({
        .name = QStringLiteral("--info"),
        .summary = QStringLiteral("Print the summary of every component of the packages."),
        .description = QStringLiteral(
            "Print the summary of every component: UID, vendor, names, version, creation date and time, "
            "install type, devices, dependencies, options, languages, signing status, each signature's "
            "certificates (subject, issuer, serial, validity, key) and one line per file entry."),
        .arguments = FileListArguments(QStringLiteral(
            "Print one JSON object per file (an array of them, one per line, for several files).")),
        .examples = { { QStringLiteral("quillbox --info --json app.sis | jq -r '.components[].uid'"),
            QStringLiteral("The UID of every component.") } },
    })
{
}

int InfoCommand::run(const TCommandCall &call, CommandIo &io)
{
    return RunFileListVerb(
        call, io,
        [](TSISFile &package, const QString &path, bool json) {
            return FormReport(
                json, [&] { return PackageInfoJson(package, path); },
                [&] { return PackageInfoText(package); });
        },
        {},
        [](const TLegacyPackage &package, const QString &path, bool json) {
            return FormReport(
                json, [&] { return LegacyInfoJson(package, path); }, [&] { return LegacyInfoText(package); });
        });
}

PkgCommand::PkgCommand()
    : Command({
        .name = QStringLiteral("--pkg"),
        .summary = QStringLiteral("Print the PKG script of a component."),
        .description = QStringLiteral(
            "Print the PKG script of the top-level component, or of component N: 0 is the top level, then "
            "the embedded packages depth-first; in an N-Gage file the game package's components follow "
            "the meta-data package's."),
        .arguments = { PackageFileArgument(), componentOption() },
        .examples = { { QStringLiteral("quillbox --pkg app.sis > app.pkg"),
            QStringLiteral("The script that rebuilds the package's top level with quillbox --build.") } },
    })
{
}

int PkgCommand::run(const TCommandCall &call, CommandIo &io)
{
    const QString path = call.Value(QStringLiteral("FILE"));
    const int component
        = call.Has(QStringLiteral("--component")) ? call.Value(QStringLiteral("--component")).toInt() : 0;
    TPackageArgument argument;
    const TAnyPackage package = openArgument(path, argument, io);
    if (!opened(package))
        return ExitFailed;
    if (package.legacy) {
        if (!componentExists(component, LegacyComponents(*package.legacy).size(), path, io))
            return ExitFailed;
        io.out << LegacyPkgText(*package.legacy, component);
        return ExitOk;
    }
    const QList<TSISController *> components = FileComponents(*package.sis);
    if (!componentExists(component, components.size(), path, io))
        return ExitFailed;
    TPkgGeneratorSettings settings;
    TSISController *chosen = components[component];
    for (TSISFile *inner : FilePackages(*package.sis))
        if (chosen->OwningContents() == &inner->Contents())
            settings.StubPackage = HasNoFileData(*inner);
    settings.ExtractToSubfolders = Options().ExtractComponentsToSubdirs;
    io.out << GeneratePkgText(*chosen, settings);
    return ExitOk;
}

StructureCommand::StructureCommand()
    : Command({
        .name = QStringLiteral("--structure"),
        .summary = QStringLiteral("Print the field tree of a package."),
        .description
        = QStringLiteral("Print the field tree of the package: header, contents, controller, data "
                         "units (both packages of an N-Gage file)."),
        .arguments = { PackageFileArgument() },
        .examples = {},
    })
{
}

int StructureCommand::run(const TCommandCall &call, CommandIo &io)
{
    TPackageArgument argument;
    const TAnyPackage package = openArgument(call.Value(QStringLiteral("FILE")), argument, io);
    if (!opened(package))
        return ExitFailed;
    io.out << (package.legacy ? LegacyStructureText(LegacyStructure(*package.legacy))
                              : StructureText(PackageStructure(*package.sis)));
    return ExitOk;
}
