// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "pkg/builder.h"

#include "base/error.h"
#include "base/regularfile.h"
#include "pkg/pkgtree.h"
#include "sis/condition.h"
#include "sis/duplicatefiles.h"
#include "sis/editing.h"
#include "sis/filestore.h"
#include "sis/sisfile.h"

#include <QFile>

namespace {

// Names a source much as the script wrote it: relative to the script's folder, with "\". The
// parse result keeps only the host path, so the case is the one found on disk.
QString shownName(const QString &hostPath, const QString &baseFolder)
{
    // The prefix test is case-sensitive and purely textual. With the base "/w/app/", the path
    // "/w/app/data/a.txt" becomes "data\a.txt"; a base without its final slash would leave a
    // leading "\". A source outside the base keeps its full host path, slashes included.
    if (!baseFolder.isEmpty() && hostPath.startsWith(baseFolder))
        return QString(hostPath.mid(baseFolder.size())).replace(u'/', u'\\');
    return hostPath;
}

void openForReading(QFile &file, const QString &baseFolder)
{
    OpenForReading(file, file.fileName(), shownName(file.fileName(), baseFolder));
}

// The default entry of a new package goes once the script gives its own list.
void replaceStrings(TSISStringArray &array, const QStringList &texts)
{
    // With no texts the array keeps its default entry, so this test has to come before the
    // deletion.
    if (texts.isEmpty())
        return;
    // Just entry 0 is removed, so the array may hold one default entry at most when this runs; a
    // second call would drop the first text of the earlier one.
    if (array.Count() > 0)
        array.Delete(0);
    for (const QString &text : texts)
        array.Add(text);
}

void copyDependencies(const TPkgScript &script, TSISPrerequisites &prerequisites)
{
    for (const TDependency &dependency : script.Dependencies) {
        // The kind picks the list and nothing else: both lists take the same item type, so the
        // fields below are filled alike. The new item is changed in place through the reference.
        TSISDependency &item = dependency.Kind == TDependency::TargetDevice
            ? prerequisites.TargetDevices.Add()
            : prerequisites.Dependencies.Add();
        item.UID = dependency.Uid;
        item.VersionRange.From
            = { 12, dependency.Version.Major, dependency.Version.Minor, dependency.Version.Build };
        // An upper bound of "*" is no bound: the SDK compiler stores none.
        if (dependency.HasTo && dependency.To.Major != -1)
            item.VersionRange.To = { 12, dependency.To.Major, dependency.To.Minor, dependency.To.Build };
        for (const QString &name : dependency.Names)
            item.Names.Add(name);
    }
}

void copyHeader(const TPkgScript &script, TSISController &controller)
{
    TSISInfo &info = controller.Info;
    info.SetUID(script.PackageUid);
    info.InstallType = script.InstallType;
    info.InstallFlags = script.InstallFlags;
    info.Version.Major = script.Version.Major;
    info.Version.Minor = script.Version.Minor;
    info.Version.Build = script.Version.Build;
}

void copyLanguages(const TPkgScript &script, TSISController &controller)
{
    // A script without a language list leaves the languages the package already has.
    if (script.Languages.isEmpty())
        return;
    if (controller.SupportedLanguages.Count() > 0)
        controller.SupportedLanguages.Delete(0);
    for (quint32 language : script.Languages)
        controller.SupportedLanguages.Add(language);
}

// The bytes are read, hashed and compressed when the batch stores, in parallel with the others.
void addFile(
    const TPkgInstFile &file, TSISInstallBlock &target, TFileStoreBatch &batch, const QString &baseFolder)
{
    // The host path is what gets read; the shortened name goes along for messages. The entry
    // exists in the target as soon as Add returns, so its options and MIME type can be set before
    // any byte is read.
    TSISFileDescription &entry = batch.Add(
        target, file.TargetName, file.Operation, file.SourceName, shownName(file.SourceName, baseFolder));
    entry.Options = file.InstallOptions;
    entry.MimeType.Set(file.MimeType);
}

void embedPackage(const TEmbeddedPkg &package, TSISInstallBlock &target, TFileStoreBatch &batch,
    TSISPackageContents &contents, const QString &baseFolder)
{
    QFile source(package.FileName);
    // Opening comes before the flush, so an unreadable package raises its error before the waiting
    // files are read and compressed.
    openForReading(source, baseFolder);
    // Embedding rebuilds the data: the files before the package go in first.
    batch.Store();
    // After the packages embedded before it in the same block.
    EmbedPackage(contents, target, target.Controllers.Count(), source);
    // The owner's content has changed by now, so this has to follow the embedding. A block without
    // an owning controller has nothing to invalidate.
    if (TSISController *owner = target.OwningController())
        owner->InvalidateSignatures(false);
}

void buildBlock(const TPkgInstBlock &block, TSISInstallBlock &target, TFileStoreBatch &batch,
    TSISPackageContents &contents, const QString &baseFolder)
{
    // Files are queued before the packages of the same block, so the flush in embedPackage covers
    // them; branches come last and go through the same order one level down.
    for (const TPkgInstFile &file : block.Files)
        addFile(file, target, batch, baseFolder);
    for (const TEmbeddedPkg &package : block.EmbeddedPackages)
        embedPackage(package, target, batch, contents, baseFolder);
    for (const std::unique_ptr<TPkgIfBlock> &ifBlock : block.IfBlocks) {
        // The reference stays in use across the recursion. That works because the nested calls add
        // to arrays below this branch and not to target.Ifs itself.
        TSISIf &branch = target.Ifs.Add();
        // Without a parsed condition the expression stays as Add created it; the branch and its
        // block are still built.
        if (ifBlock->Condition)
            CopyCondition(*ifBlock->Condition, branch.Expression);
        buildBlock(ifBlock->Block, branch.InstallBlock, batch, contents, baseFolder);
        for (const std::unique_ptr<TPkgElseIf> &elseIf : ifBlock->ElseIfs) {
            TSISElseIf &other = branch.ElseIfs.Add();
            if (elseIf->Condition)
                CopyCondition(*elseIf->Condition, other.Expression);
            buildBlock(elseIf->Block, other.InstallBlock, batch, contents, baseFolder);
        }
    }
}

} // namespace

// Overwrites the target node completely: old operands are reset first, so a node used before keeps
// no stale subtree when the source has fewer operands. The recursion goes as deep as the condition
// is nested.
void CopyCondition(const TCondExpression &node, TSISExpression &expression)
{
    expression.Operator = node.EOperator;
    expression.IntegerValue = node.IntegerValue;
    expression.StringValue.Set(node.StringValue);
    expression.LeftOperand.reset();
    expression.RightOperand.reset();
    if (node.LeftExpression) {
        expression.LeftOperand = std::make_unique<TSISExpression>();
        CopyCondition(*node.LeftExpression, *expression.LeftOperand);
    }
    if (node.RightExpression) {
        expression.RightOperand = std::make_unique<TSISExpression>();
        CopyCondition(*node.RightExpression, *expression.RightOperand);
    }
}

void BuildBlock(const TPkgInstBlock &block, TSISInstallBlock &target, TSISPackageContents &contents,
    const QString &baseFolder)
{
    TFileStoreBatch batch(contents);
    buildBlock(block, target, batch, contents, baseFolder);
    // Stores the files queued since the last embedded package, or all of them when the block tree
    // embeds none.
    batch.Store();
}

void BuildPackage(const TPkgScript &script, TSISFile &file)
{
    TSISPackageContents &contents = file.Contents();
    // Without them every file would silently stay empty.
    RequireWorkStreams(contents);
    TSISController &controller = contents.Controller();
    copyHeader(script, controller);
    if (script.Logo) {
        const TPkgInstFile &logo = *script.Logo;
        QFile check(logo.SourceName);
        openForReading(check, script.BaseFolder);
        controller.SetLogo(logo.SourceName, logo.TargetName, logo.MimeType);
    }
    copyLanguages(script, controller);
    replaceStrings(controller.Info.Names, script.PackageNames);
    controller.Info.VendorUniqueName.Set(script.UniqueVendor);
    replaceStrings(controller.Info.VendorNames, script.VendorNames);
    copyDependencies(script, controller.Prerequisites);
    for (const TPkgProperty &property : script.Properties)
        controller.Properties.AddProperty(property.Key, property.Value);
    for (const TPkgOption &option : script.Options) {
        TSISSupportedOption &item = controller.SupportedOptions.Options.Add();
        for (const QString &name : option.Names)
            item.Names.Add(name);
    }
    TFileStoreBatch batch(contents);
    buildBlock(script.MainBlock, controller.InstallBlock, batch, contents, script.BaseFolder);
    // Before the files are read: a tree the reader could not take back costs no compression.
    CheckFieldNesting(controller);
    batch.Store();
    // The files' bytes lie in order in the working stream already; copying them would only
    // write them once more.
    if (contents.DataNeedsRebuild())
        contents.RebuildData();
}

bool KeepDuplicatesFor(const TPkgScript &script, bool allowDuplicateFiles)
{
    // Decides from the script's UID and install type alone, so the answer can be had before a
    // package is built.
    return KeepDuplicatesOnBuild(script.PackageUid, script.InstallType, allowDuplicateFiles);
}
