// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The main window's package dialogs: names, vendor names, version, target devices, dependencies
// and options of the selected component, opened from the summary's fields in edit mode.

#include "app/document/changenames.h"
#include "app/document/projectnotify.h"
#include "base/error.h"
#include "sis/contents.h"
#include "sis/controller.h"
#include "sis/filedescription.h"
#include "sis/sisfile.h"
#include "ui/main/mainwindow.h"
#include "ui/main/progress.h"
#include "ui/main/summarypanel.h"
#include "ui/package/dependenciesdialog.h"
#include "ui/package/embeddialog.h"
#include "ui/package/fileentrydialog.h"
#include "ui/package/optionsdialog.h"
#include "ui/package/propsdialog.h"
#include "ui/package/versiondialog.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/filefilters.h"

void TMainF::EditField(const QString &field)
{
    TSISController *controller = SelectedController();
    if (!controller || !ProjectNotify().EditMode())
        return;
    m_summary->CommitEdit();
    bool changed = false;
    bool componentsChanged = false;
    // A dialog that applies every change at once is one step to undo.
    const TPackageDocument::TChangeGroup group(m_document, fieldChangeName(field));
    try {
        if (field == QLatin1String("PkgNameValue") || field == QLatin1String("VendorNameValue")
            || field == QLatin1String("TargetDevicesValue")) {
            if (!m_propsDialog)
                m_propsDialog = new TPropsF(this);
            const TPropsMode mode = field == QLatin1String("PkgNameValue") ? TPropsMode::Names
                : field == QLatin1String("VendorNameValue")                ? TPropsMode::Vendors
                                                                           : TPropsMode::Devices;
            changed = m_propsDialog->Execute(mode, *controller);
        } else if (field == QLatin1String("VersionValue")) {
            if (!m_versionDialog)
                m_versionDialog = new TPkgVerF(this);
            changed = m_versionDialog->Execute(controller->Info.Version);
            if (changed)
                ProjectNotify().MarkModified();
        } else if (field == QLatin1String("DependenciesValue")) {
            if (!m_dependenciesDialog)
                m_dependenciesDialog = new TSoftDepF(this);
            changed = m_dependenciesDialog->EditDependencies(*controller);
        } else if (field == QLatin1String("OptionsValue")) {
            if (!m_optionsDialog) {
                m_optionsDialog = new TPkgOptsF(this);
                m_optionsDialog->AddFileTask
                    = [this](TSISInstallBlock &block) { return addFileEntry(block); };
                m_optionsDialog->EmbedPackageTask
                    = [this](TSISInstallBlock &block) { return embedPackage(block, false); };
                m_optionsDialog->EditFileTask
                    = [this](TSISFileDescription &entry) { return editFileEntry(entry); };
            }
            changed = m_optionsDialog->EditOptions(*controller);
            componentsChanged = true;
        }
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(this, error.message());
    }
    if (componentsChanged) {
        m_document.ComponentsChanged();
        fillComponents();
    }
    if (changed || componentsChanged) {
        ShowController(SelectedController());
        refreshFileList();
        pkgTextChanged();
        updateCommands();
    }
}

TFPEditF &TMainF::fileEntryDialog()
{
    if (!m_fileEntryDialog)
        m_fileEntryDialog = new TFPEditF(this);
    return *m_fileEntryDialog;
}

bool TMainF::editFileEntry(TSISFileDescription &entry)
{
    QString source;
    // A logo's entry belongs to no file list and has no place in the tree.
    TSISController *owner = OwningBlock(entry) ? OwningController(entry) : nullptr;
    if (!fileEntryDialog().EditFileEntry(
            entry, Package()->IsStubPackage(), source, owner ? &owner->InstallBlock : nullptr))
        return false;
    if (!source.isEmpty()) {
        TLongWork work(this, &Package()->Contents());
        ReplaceEntryContents(Package()->Contents(), entry, source);
    } else if (TSISController *controller = OwningController(entry)) {
        controller->InvalidateSignatures(false);
    }
    return true;
}

bool TMainF::addFileEntry(TSISInstallBlock &block)
{
    return AddFileCommand(fileEntryDialog(), *Package(), block, m_document.LastFolder());
}

void TMainF::fileEntriesChanged(const QString &change)
{
    refreshFileList();
    pkgTextChanged();
    ProjectNotify().MarkModified(change);
    updateCommands();
}

void TMainF::EditFileEntryCommand()
{
    const QList<TSISFileDescription *> entries = SelectedEntries();
    if (!Package() || entries.size() != 1 || !ProjectNotify().EditMode() || m_document.IsReadOnly())
        return;
    runGuarded([&] {
        if (editFileEntry(*entries.first()))
            fileEntriesChanged(ChangeName("ChangeEditFileEntry", "Edit file entry"));
    });
}

void TMainF::AddFileEntryCommand()
{
    TSISController *controller = SelectedController();
    if (!controller || !ProjectNotify().EditMode() || m_document.IsReadOnly())
        return;
    runGuarded([&] {
        if (addFileEntry(controller->InstallBlock))
            fileEntriesChanged(ChangeName("ChangeAddFileEntry", "Add file entry"));
    });
}

bool TMainF::embedPackage(TSISInstallBlock &block, bool freePosition, QString path)
{
    if (path.isEmpty())
        path = TDialogs::OpenFileName(this, m_document.LastFolder(), EmbedPackageFilter());
    TSISController *component = block.OwningController();
    if (path.isEmpty() || !component)
        return false;
    if (!m_embedDialog)
        m_embedDialog = new TEmbedPkgF(this);
    return EmbedPackageCommand(
        *m_embedDialog, m_document.PackageOf(*component).Contents(), block, freePosition, path);
}

void TMainF::EmbedPackageEntryCommand(const QString &path)
{
    TSISController *controller = SelectedController();
    if (!controller || !ProjectNotify().EditMode() || m_document.IsReadOnly() || Package()->IsStubPackage())
        return;
    runGuarded([&] {
        if (!embedPackage(controller->InstallBlock, true, path))
            return;
        controller->InvalidateSignatures(false);
        m_document.ComponentsChanged();
        fillComponents();
        ShowController(SelectedController());
        fileEntriesChanged(ChangeName("ChangeEmbedPackage", "Embed package"));
    });
}
