// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/document/packagedocument.h"

#include "app/cli/packagecommands.h"
#include "app/document/changenames.h"
#include "app/document/formatcheck.h"
#include "app/package/dependencyedit.h"
#include "app/settings/folders.h"
#include "app/settings/options.h"
#include "base/error.h"
#include "base/regularfile.h"
#include "base/tables.h"
#include "base/texts.h"
#include "pkg/builder.h"
#include "pkg/parser.h"
#include "sis/duplicatefiles.h"
#include "sis/editing.h"
#include "sis/ngagefile.h"
#include "sis/sisfile.h"
#include "theme/themepackage.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// Kept in lower case, as the extraction hook lowers a file's extension before looking it up here.
const QStringList kExecutableExtensions = { QStringLiteral("exe"), QStringLiteral("dll"),
    QStringLiteral("ldd"), QStringLiteral("pdd"), QStringLiteral("pyd") };

// Searches the component and, by recursion, every package embedded in it, stopping at the first
// conditional block found.
bool hasConditionalBlocks(TSISController &c)
{
    if (c.InstallBlock.Ifs.Count() > 0)
        return true;
    for (TSISController *embedded : c.EmbeddedControllers())
        if (hasConditionalBlocks(*embedded))
            return true;
    return false;
}

// A package in two fresh, empty working files.
std::unique_ptr<TSISFile> newPackage(TWorkingFiles &work, const QString &folder)
{
    work.Create(folder, QString());
    auto package = std::make_unique<TSISFile>();
    package->AttachStreams(work.A(), work.B());
    return package;
}

} // namespace

TPackageDocument::TPackageDocument(TProjectNotify &notify, QObject *parent)
    : QObject(parent)
    , m_notify(notify)
{
    // This connection feeds the undo history: MarkModified on the notifier arrives in changeMade
    // with the name of the change.
    connect(&m_notify, &TProjectNotify::ChangeMade, this, &TPackageDocument::changeMade);
}

// Views are gone or detached by now, so nothing is told.
TPackageDocument::~TPackageDocument()
{
    // The package reads from the working files through plain pointers, so it goes before they are
    // removed.
    stopHistory();
    m_package.reset();
    m_work.Remove();
}

QString TPackageDocument::tempFolder() const
{
    return m_tempFolder.isEmpty() ? AppFolders().TempFolder : m_tempFolder;
}

bool TPackageDocument::IsStub() const
{
    return m_package && m_package->IsStubPackage();
}

TSISController *TPackageDocument::SelectedComponent() const
{
    // The bounds are checked on each call, so an index left over from a longer list gives null
    // rather than a wrong access.
    return m_selected >= 0 && m_selected < m_components.size() ? m_components.at(m_selected) : nullptr;
}

void TPackageDocument::SelectComponent(int index)
{
    m_selected = index >= 0 && index < m_components.size() ? index : -1;
}

// Tells the two packages of an N-Gage file apart by the contents object that owns the component;
// any other component belongs to the main package.
TSISFile &TPackageDocument::PackageOf(TSISController &component) const
{
    if (auto *ngage = dynamic_cast<TNGageFile *>(m_package.get());
        ngage && ngage->GamePackage() && component.OwningContents() == &ngage->GamePackage()->Contents())
        return *ngage->GamePackage();
    return *m_package;
}

void TPackageDocument::ComponentsChanged()
{
    // The pointer is fetched before the list is rebuilt and afterwards only compared, never
    // followed, since the edit may have deleted the component. If it is gone, the top-level
    // component is selected.
    TSISController *selected = SelectedComponent();
    refreshComponents();
    const int index = int(m_components.indexOf(selected));
    m_selected = index >= 0 ? index : (m_components.isEmpty() ? -1 : 0);
}

// The list holds plain pointers into the package, so it has to be made again whenever components
// are added, removed or replaced.
void TPackageDocument::refreshComponents()
{
    m_components = PackageComponents(*m_package);
    if (auto *ngage = dynamic_cast<TNGageFile *>(m_package.get()); ngage && ngage->GamePackage())
        m_components += PackageComponents(*ngage->GamePackage());
}

void TPackageDocument::release()
{
    // Sent while the package still exists, so that views can let go of its objects before they are
    // destroyed below.
    if (m_package)
        Q_EMIT AboutToRelease();
    stopHistory();
    Q_EMIT HistoryChanged();
    m_components.clear();
    m_selected = -1;
    // The package goes before the in-place file and the working files it reads from. The last
    // folder is left alone on purpose of the file dialogs, which start there after a close too.
    m_package.reset();
    m_inPlaceFile.reset();
    m_work.Remove();
    m_displayPath.clear();
    m_openedPath.clear();
    m_ownFile.clear();
}

// The package keeps pointing at the same QFile objects, so the working files change hands.
void TPackageDocument::adopt(
    std::unique_ptr<TSISFile> package, std::unique_ptr<QFile> inPlace, TWorkingFiles &work)
{
    // Closing comes first: it empties m_work, so the swap hands over the new files and gives the
    // caller back an empty set. It also clears the paths and resets the flags, which is why
    // callers set theirs only after adopt.
    Close();
    m_work.Swap(work);
    m_package = std::move(package);
    m_inPlaceFile = std::move(inPlace);
    refreshComponents();
    m_selected = 0;
    // Only a package in working files gets a data generation for the undo history. The callback
    // lets retireSource act when the contents give up their source stream; it captures this
    // document, which owns the package.
    if (!m_inPlaceFile) {
        m_live = std::make_shared<TDataGeneration>(m_package->Contents().SourceStream());
        m_package->Contents().OnSourceRetired = [this](QIODevice &former) { retireSource(former); };
    }
}

// Puts the flags at their starting values for the next package. The backup stays pending for one
// that is opened; the methods that make a new package clear it, as there is no original to keep.
void TPackageDocument::Close()
{
    release();
    m_notify.SetModified(false);
    m_notify.SetBackupPending(true);
    m_notify.SetEditMode(false);
}

void TPackageDocument::Open(const QString &path)
{
    // Read into new objects first: a file that fails to load leaves the open package as it was.
    std::unique_ptr<TSISFile> package;
    std::unique_ptr<QFile> inPlace;
    TWorkingFiles work;
    // A file of neither format is refused naming what it is, before anything is copied.
    if (CheckedPackageFormat(path) == TPackageFormat::Legacy)
        throwError(LegacyReadOnlyMessage());
    // An N-Gage file is not copied: the package reads from this QFile, which adopt therefore takes
    // over along with it. A non-null m_inPlaceFile is also what makes the document read-only.
    if (QFileInfo(path).suffix().compare(QLatin1String("n-gage"), Qt::CaseInsensitive) == 0) {
        inPlace = std::make_unique<QFile>();
        OpenForReading(*inPlace, path);
        auto ngage = std::make_unique<TNGageFile>();
        ngage->LoadNGage(*inPlace);
        package = std::move(ngage);
    } else {
        // The original is copied into the working files and loaded from there. If the copy is
        // stopped or the load fails, the local objects clean up and the open package has not been
        // touched.
        work.Create(tempFolder(), path, Progress);
        package = std::make_unique<TSISFile>();
        if (QFileInfo(path).suffix().compare(QLatin1String("dm"), Qt::CaseInsensitive) == 0)
            package->LoadOviStoreWorkingCopy(work.A(), work.B());
        else
            package->LoadWorkingCopy(work.A(), work.B());
    }
    // From here on the former package is gone; all reading that can refuse the file lies above.
    adopt(std::move(package), std::move(inPlace), work);
    m_openedPath = QFileInfo(path).absoluteFilePath();
    m_displayPath = m_openedPath;
    // For a ".dm" file m_ownFile stays empty, as release left it, so a plain save has no file to
    // write over.
    if (QFileInfo(path).suffix().compare(QLatin1String("dm"), Qt::CaseInsensitive) != 0)
        m_ownFile = m_openedPath;
    m_lastFolder = QFileInfo(path).absolutePath();
    installExtractionHook();
    TSISPackageContents &contents = m_package->Contents();
    contents.KeepDuplicates
        = KeepDuplicatesOnOpen(contents.Controller().Info.UID(), Options().AllowDuplicateFiles);
    // Has to follow adopt, whose Close switches edit mode off.
    if (Options().EditModeByDefault && !IsReadOnly())
        m_notify.SetEditMode(true);
    startHistory();
}

// Extracted executables, and files with capabilities, go to the translator that stores them
// uncompressed, when the setting asks for it and the translator is there.
void TPackageDocument::installExtractionHook()
{
    // The settings and the translator's path are read here, when a package is opened; a later
    // change takes effect with the next Open.
    const QString translator = FindExecutableTranslator(AppFolders());
    if (!Options().UncompressExecutables || m_package->IsStubPackage() || translator.isEmpty())
        return;
    m_package->Contents().Data().OnFileExtraction
        = [translator](TSISFileDescription *entry, const QString &name) {
              // The extension is that of the file written, not of the entry. The entry may be
              // null, so its capabilities are looked at only when there is one. The translator
              // runs detached and extraction does not wait for it.
              const bool executable = kExecutableExtensions.contains(QFileInfo(name).suffix().toLower());
              if (executable || (entry && entry->Capabilities))
                  QProcess::startDetached(translator, { QStringLiteral("-nocompress"), name });
          };
}

// Fills the new package completely before adopt, so an exception on the way leaves the open one in
// place. Unlike the other ways to make a package, this one does not mark it modified.
void TPackageDocument::NewEmpty(quint32 platforms)
{
    TWorkingFiles work;
    std::unique_ptr<TSISFile> package = newPackage(work, tempFolder());
    TSISInfo &info = package->Contents().Controller().Info;
    info.Version.Major = 1;
    info.Version.Minor = 0;
    info.Version.Build = 0;
    info.SetCreationTime(QDateTime::currentDateTimeUtc());
    AddPlatformDevices(package->Contents().Controller(), platforms);
    adopt(std::move(package), nullptr, work);
    m_displayPath = QStringLiteral("untitled.sis");
    m_notify.SetEditMode(true);
    m_notify.SetBackupPending(false);
    startHistory();
}

void TPackageDocument::NewFromScript(const QString &script)
{
    // The script is parsed before any working file is made, so a syntax error costs nothing.
    const TPkgScript parsed = TPkgParser().ParseFile(script);
    TWorkingFiles work;
    std::unique_ptr<TSISFile> package = newPackage(work, tempFolder());
    package->Contents().KeepDuplicates = KeepDuplicatesFor(parsed, Options().AllowDuplicateFiles);
    package->Contents().Progress = Progress;
    // Progress is attached only for the build and detached before the package is adopted. When the
    // build throws, the package is destroyed with its working files.
    BuildPackage(parsed, *package);
    package->Contents().Progress = nullptr;
    adopt(std::move(package), nullptr, work);
    const QFileInfo info(script);
    // completeBaseName drops only the last extension: "game.v2.pkg" is proposed as "game.v2.sis"
    // beside the script.
    m_displayPath = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".sis");
    m_lastFolder = info.absolutePath();
    m_notify.SetEditMode(true);
    m_notify.SetBackupPending(false);
    // Marked before the history starts, so the history begins with the package as built and the
    // building itself is not a step to undo.
    m_notify.MarkModified();
    startHistory();
}

void TPackageDocument::NewTheme(
    const QString &skin, const QString &mif, const QString &mbm, const QString &dll)
{
    TWorkingFiles work;
    std::unique_ptr<TSISFile> package = newPackage(work, tempFolder());
    package->Contents().Controller().Info.SetCreationTime(QDateTime::currentDateTimeUtc());
    // The theme is built into the local package, so the open one is replaced only when the skin
    // and its images were taken without an exception.
    BuildThemePackage(skin, mif, *package, mbm, dll);
    adopt(std::move(package), nullptr, work);
    const QFileInfo info(skin);
    m_displayPath = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".sis");
    m_lastFolder = info.absolutePath();
    m_notify.SetEditMode(true);
    m_notify.SetBackupPending(false);
    m_notify.MarkModified();
    startHistory();
}

TAddFilesResult TPackageDocument::NewFromFolder(const TFileListStruct &list, qint64 freeSpace)
{
    TWorkingFiles work;
    std::unique_ptr<TSISFile> package = newPackage(work, tempFolder());
    TSISController &controller = package->Contents().Controller();
    controller.Info.SetCreationTime(QDateTime::currentDateTimeUtc());
    AddPlatformDevices(controller, 2);
    package->Contents().KeepDuplicates = Options().AllowDuplicateFiles;
    // Files that could not be added are reported in the result rather than raised, so the package
    // is adopted with what it has and the caller has to show the result.
    const TAddFilesResult result = AddListedFiles(package->Contents(), list, freeSpace, Progress);
    ApplyFolderParameters(controller, list);
    adopt(std::move(package), nullptr, work);
    m_displayPath = QStringLiteral("untitled.sis");
    // absolutePath gives the folder that holds the source folder: for "/work/Game" it is "/work",
    // so a save does not start inside the listed files.
    m_lastFolder = QFileInfo(list.SourceFolder).absolutePath();
    m_notify.SetEditMode(true);
    m_notify.SetBackupPending(false);
    m_notify.MarkModified();
    startHistory();
    return result;
}

QString TPackageDocument::ProposedSavePath() const
{
    const QFileInfo current(m_displayPath);
    // For an opened package the folder follows the displayed path, and so moves with a save under
    // another name; a new package uses the last folder. "/a/game.sis" gives "/a/game", and with no
    // folder known the bare name is returned.
    const QString folder = m_openedPath.isEmpty() ? m_lastFolder : current.absolutePath();
    return (folder.isEmpty() ? QString() : folder + u'/') + current.completeBaseName();
}

// "name.sis.bak", or when that is taken "name(0).sis.bak" up to "name(99).sis.bak".
void TPackageDocument::makeBackup(const QString &target)
{
    // A backup is made only when the target is the opened file itself, compared as absolute paths
    // without regard to case, and only while one is still pending.
    if (!m_notify.BackupPending() || m_openedPath.isEmpty()
        || QFileInfo(target).absoluteFilePath().compare(m_openedPath, Qt::CaseInsensitive) != 0)
        return;
    QString backup = target + QStringLiteral(".bak");
    const QFileInfo info(target);
    const QString stem = info.path() + u'/' + info.completeBaseName();
    const QString extension = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    // With "game.sis.bak" taken, i = 0 tries "game(0).sis.bak", and so on. When all hundred
    // numbers are taken the loop ends on "game(99).sis.bak", which is then replaced.
    for (int i = 0; QFileInfo::exists(backup) && i < 100; ++i)
        backup = QString::asprintf("%s(%d)%s", qUtf8Printable(stem), i, qUtf8Printable(extension))
            + QStringLiteral(".bak");
    // QFile::copy does not overwrite, so an existing file of that name has to go first.
    QFile::remove(backup);
    // Raised before Save has written anything: without its backup the opened file is not
    // overwritten.
    if (!QFile::copy(target, backup))
        throwError(CannotCreateFileMessage(backup));
    m_notify.SetBackupPending(false);
}

void TPackageDocument::Save(const QString &target)
{
    if (!m_package || IsReadOnly())
        return;
    // A change made without MarkModified becomes a step of its own first, so that MarkSaved below
    // marks the state that is really written.
    syncHistory();
    makeBackup(target);
    // Adds the owner's write permission to those the file has, so that a read-only target can be
    // replaced.
    if (QFileInfo::exists(target))
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
    // If this raises, nothing below runs: the package stays modified and keeps its name and its
    // saved state in the history.
    m_package->SaveToFile(target);
    m_notify.SetModified(false);
    m_notify.SetBackupPending(false);
    m_displayPath = QFileInfo(target).absoluteFilePath();
    m_ownFile = m_displayPath;
    m_history.MarkSaved();
    Q_EMIT HistoryChanged();
}

// Only reports and changes nothing. An empty result means no objection, and also comes back when
// no package is open or it is a stub already. MakeStub does not look at the refusal, so the caller
// has to respect it.
TStubCheck TPackageDocument::CheckStub() const
{
    TStubCheck check;
    if (!m_package || m_package->IsStubPackage())
        return check;
    TSISController &top = m_package->Contents().Controller();
    // 0x7FFFFFFF is accepted, 0x80000000 is refused. A refusal returns at once, as warnings about
    // a stub that cannot be made would serve nobody.
    if (top.Info.UID() >= 0x80000000u) {
        check.refusal
            = MessageText(160, QStringLiteral("A ROM stub must have a package UID below 0x80000000"));
        return check;
    }
    if (top.HasEmbeddedPackages())
        check.warnings << MessageText(161,
            QStringLiteral("The package contains embedded packages; a ROM stub keeps none of their files."));
    if (hasConditionalBlocks(top))
        check.warnings << MessageText(
            162, QStringLiteral("The package contains conditional blocks; a ROM stub cannot express them."));
    return check;
}

void TPackageDocument::MakeStub()
{
    if (!m_package || m_package->IsStubPackage())
        return;
    m_package->MakeStub();
    // The change is marked after it is done, since the history takes its step from the package as
    // it then is.
    m_notify.MarkModified(ChangeName("ChangeMakeStub", "Make ROM stub"));
}

void TPackageDocument::RemoveComponent(int index)
{
    // Index 0 is the top-level component, the package itself, and cannot be removed.
    if (!m_package || IsReadOnly() || index <= 0 || index >= m_components.size())
        return;
    // Read now because the removal destroys the component that m_components points to.
    const quint32 dataIndex = m_components.at(index)->AbsoluteDataIndex();
    // Runs after success and failure alike, since a removal that stops half way may already have
    // destroyed components in the list. List and selection are renewed before MarkModified, so
    // whoever hears the signal finds valid pointers.
    auto after = [&] {
        m_components = PackageComponents(*m_package);
        // Removing index 2 selects 1; the minimum keeps the selection inside the new list.
        SelectComponent(std::min<int>(index - 1, int(m_components.size()) - 1));
        m_notify.MarkModified(ChangeName("ChangeDeleteComponent", "Delete component"));
    };
    try {
        RemoveEmbeddedPackage(m_package->Contents(), dataIndex);
    } catch (...) {
        after();
        throw;
    }
    after();
}
