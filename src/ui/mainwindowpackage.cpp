// The package commands of the main window: opening, closing, saving, new packages, extraction.

#include "app/batch.h"
#include "app/folders.h"
#include "app/options.h"
#include "app/packagecommands.h"
#include "app/projectnotify.h"
#include "base/error.h"
#include "base/tables.h"
#include "base/texts.h"
#include "pkg/builder.h"
#include "pkg/parser.h"
#include "sis/contentstree.h"
#include "sis/editing.h"
#include "sis/ngagefile.h"
#include "sis/sisfile.h"
#include "ui/dialogs.h"
#include "ui/filelistmodel.h"
#include "ui/mainwindow.h"
#include "ui/progress.h"
#include "ui/recentfiles.h"
#include "ui/summarypanel.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>

namespace {

constexpr quint32 kNoDuplicatesUid = 0xA00000EB;

const QStringList kExecutableExtensions = { QStringLiteral("exe"), QStringLiteral("dll"),
    QStringLiteral("ldd"), QStringLiteral("pdd"), QStringLiteral("pyd") };

std::unique_ptr<QFile> openReadWrite(const QString &path, QIODevice::OpenMode extra = {})
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadWrite | extra))
        throwError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file->errorString()));
    return file;
}

bool hasEmbeddedPackages(TSISController &top)
{
    return top.HasEmbeddedPackages();
}

bool hasConditionalBlocks(TSISController &c)
{
    if (c.InstallBlock.Ifs.Count() > 0)
        return true;
    for (TSISController *embedded : c.EmbeddedControllers())
        if (hasConditionalBlocks(*embedded))
            return true;
    return false;
}

} // namespace

TWorkingFiles::TWorkingFiles() = default;

TWorkingFiles::~TWorkingFiles()
{
    Remove();
}

QString TWorkingFiles::WorkingFileName(const QString &folder, const QString &baseName)
{
    QString name = baseName;
    name.replace(u' ', u'_');
    const quint32 random = QRandomGenerator::global()->bounded(100000u);
    return QString::asprintf("%s(%.5X).vellum.tmp", qUtf8Printable(folder + name), random);
}

void TWorkingFiles::Create(const QString &folder, const QString &source)
{
    Remove();
    QDir().mkpath(folder);
    const QString base = source.isEmpty() ? QStringLiteral("untitled") : QFileInfo(source).completeBaseName();
    const QString pathA = WorkingFileName(folder, base);
    const QString pathB = WorkingFileName(folder, QStringLiteral("2-") + base);
    try {
        if (!source.isEmpty()) {
            QFile::remove(pathA);
            if (!QFile::copy(source, pathA))
                throwError(QStringLiteral("Cannot copy file \"%1\"").arg(source));
            QFile::setPermissions(pathA, QFile::ReadOwner | QFile::WriteOwner);
        }
        m_a = openReadWrite(pathA);
        m_b = openReadWrite(pathB, QIODevice::Truncate);
    } catch (...) {
        Remove();
        QFile::remove(pathA);
        QFile::remove(pathB);
        throw;
    }
}

void TWorkingFiles::Remove()
{
    for (std::unique_ptr<QFile> *file : { &m_a, &m_b }) {
        if (!*file)
            continue;
        (*file)->close();
        (*file)->remove();
        file->reset();
    }
}

// Reads the package into new objects; the open package is not touched, so a file that fails to
// load leaves it as it was.
bool TMainF::loadPackage(const QString &path, std::unique_ptr<TSISFile> &package,
    std::unique_ptr<QFile> &inPlace, TWorkingFiles &work)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    TWaitCursor wait;
    try {
        if (extension == QLatin1String("n-gage")) {
            inPlace = std::make_unique<QFile>(path);
            if (!inPlace->open(QIODevice::ReadOnly))
                throwError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, inPlace->errorString()));
            auto ngage = std::make_unique<TNGageFile>();
            ngage->LoadNGage(*inPlace);
            package = std::move(ngage);
            return true;
        }
        work.Create(AppFolders().TempFolder, path);
        package = std::make_unique<TSISFile>();
        if (extension == QLatin1String("dm"))
            package->LoadOviStoreWorkingCopy(work.A(), work.B());
        else
            package->LoadWorkingCopy(work.A(), work.B());
        return true;
    } catch (const QuillboxError &error) {
        package.reset();
        inPlace.reset();
        work.Remove();
        TDialogs::ShowFileError(this, path, error.message());
        return false;
    }
}

bool TMainF::OpenPackage(const QString &path)
{
    if (!QFileInfo::exists(path) || !confirmDiscard())
        return false;
    m_summary->CommitEdit();
    std::unique_ptr<TSISFile> package;
    std::unique_ptr<QFile> inPlace;
    TWorkingFiles work;
    if (!loadPackage(path, package, inPlace, work))
        return false;
    forgetPackage();
    // The package keeps pointing at the same QFile objects.
    m_work.Swap(work);
    m_package = std::move(package);
    m_inPlaceFile = std::move(inPlace);
    m_workingPaths.clear();
    if (m_work.IsOpen())
        m_workingPaths << m_work.A()->fileName() << m_work.B()->fileName();
    ProjectNotify().SetEditMode(false);
    ProjectNotify().SetBackupPending(true);
    m_openedPath = QFileInfo(path).absoluteFilePath();
    m_displayPath = m_openedPath;
    m_lastFolder = QFileInfo(path).absolutePath();

    TSISPackageContents &contents = m_package->Contents();
    if (m_package->IsStubPackage() && Options().AlertOfStubs)
        TDialogs::ShowInfo(
            this, MessageText(2, QStringLiteral("This is a stub sis package which contains no file data")));
    const QString translator = FindExecutableTranslator(AppFolders());
    if (Options().UncompressExecutables && !m_package->IsStubPackage() && !translator.isEmpty()) {
        contents.Data().OnFileExtraction = [translator](TSISFileDescription *entry, const QString &name) {
            const bool executable = kExecutableExtensions.contains(QFileInfo(name).suffix().toLower());
            if (executable || (entry && entry->Capabilities))
                QProcess::startDetached(translator, { QStringLiteral("-nocompress"), name });
        };
    }
    contents.KeepDuplicates
        = Options().AllowDuplicateFiles && contents.Controller().Info.UID() != kNoDuplicatesUid;
    showPackage();
    if (Options().EditModeByDefault && !m_inPlaceFile)
        ProjectNotify().SetEditMode(true);
    m_recent->Add(m_openedPath);
    return true;
}

void TMainF::showPackage()
{
    m_components = PackageComponents(*m_package);
    if (auto *ngage = dynamic_cast<TNGageFile *>(m_package.get()); ngage && ngage->GamePackage())
        m_components += PackageComponents(*ngage->GamePackage());
    {
        const QSignalBlocker block(m_componentBox);
        m_componentBox->setCurrentIndex(-1);
    }
    fillComponents();
    selectComponent(0);
    updateTitle();
    updateCommands();
}

// Asks to save a modified package; false when the user cancels or a wanted save failed.
bool TMainF::confirmDiscard()
{
    m_summary->CommitEdit();
    if (!m_package || !ProjectNotify().Modified())
        return true;
    const auto answer = TDialogs::Ask(this, MessageText(1, QStringLiteral("Save changes to sis package?")),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Yes)
        return SavePackageAs();
    return true;
}

// True means the way is clear for another package, also when none was open. The commands that
// build a package call this before they touch the document.
bool TMainF::ClosePackage()
{
    if (!confirmDiscard())
        return false;
    forgetPackage();
    return true;
}

void TMainF::forgetPackage()
{
    m_fileModel->Clear();
    m_summary->ShowController(nullptr);
    m_components.clear();
    m_package.reset();
    m_inPlaceFile.reset();
    m_work.Remove();
    m_workingPaths.clear();
    m_displayPath.clear();
    m_openedPath.clear();
    {
        const QSignalBlocker block(m_componentBox);
        m_componentBox->clear();
    }
    fillComponents();
    m_pkgText->clear();
    ProjectNotify().SetModified(false);
    ProjectNotify().SetBackupPending(true);
    ProjectNotify().SetEditMode(false);
    updateTitle();
    updateCommands();
}

void TMainF::NewEmptyPackage()
{
    if (!ClosePackage())
        return;
    runGuarded([this] {
        TWorkingFiles work;
        work.Create(AppFolders().TempFolder, QString());
        auto package = std::make_unique<TSISFile>();
        package->AttachStreams(work.A(), work.B());
        TSISInfo &info = package->Contents().Controller().Info;
        info.Version.Major = 1;
        info.Version.Minor = 0;
        info.Version.Build = 0;
        info.SetCreationTime(QDateTime::currentDateTimeUtc());
        // Until the platform choice exists, a new package targets S60 3rd Edition.
        TSISDependency &platform = package->Contents().Controller().Prerequisites.TargetDevices.Add();
        platform.UID = 0x101F7961;
        platform.Names.Add(DeviceName(platform.UID));
        m_work.Swap(work);
        m_package = std::move(package);
        m_workingPaths = { m_work.A()->fileName(), m_work.B()->fileName() };
        m_displayPath = QStringLiteral("untitled.sis");
        m_openedPath.clear();
        showPackage();
        ProjectNotify().SetEditMode(true);
        ProjectNotify().SetBackupPending(false);
    });
}

// Converts the package to a ROM stub after the checks and questions; false when it must not.
bool TMainF::convertToStub()
{
    if (m_package->IsStubPackage())
        return true;
    TSISController &top = m_package->Contents().Controller();
    if (top.Info.UID() >= 0x80000000u) {
        TDialogs::ShowError(
            this, MessageText(160, QStringLiteral("A ROM stub must have a package UID below 0x80000000")));
        return false;
    }
    QStringList lines;
    if (hasEmbeddedPackages(top))
        lines << MessageText(161,
            QStringLiteral("The package contains embedded packages; a ROM stub keeps none of their files."));
    if (hasConditionalBlocks(top))
        lines << MessageText(
            162, QStringLiteral("The package contains conditional blocks; a ROM stub cannot express them."));
    lines << MessageText(
        163, QStringLiteral("The package will lose all of its file data. Save it as a ROM stub anyway?"));
    if (TDialogs::Ask(this, lines.join(QStringLiteral("\n\n")), QMessageBox::Yes | QMessageBox::No,
            QMessageBox::No, QMessageBox::Warning)
        != QMessageBox::Yes)
        return false;
    m_package->MakeStub();
    m_fileModel->Reset();
    updateCommands();
    return true;
}

// Before the opened file is overwritten for the first time, it is kept as a ".bak" file.
void TMainF::makeBackup(const QString &target)
{
    if (!ProjectNotify().BackupPending() || m_openedPath.isEmpty()
        || QFileInfo(target).absoluteFilePath().compare(m_openedPath, Qt::CaseInsensitive) != 0)
        return;
    QString backup = target + QStringLiteral(".bak");
    const QFileInfo info(target);
    const QString stem = info.path() + u'/' + info.completeBaseName();
    const QString extension = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int i = 0; QFileInfo::exists(backup) && i < 100; ++i)
        backup = QString::asprintf("%s(%d)%s", qUtf8Printable(stem), i, qUtf8Printable(extension))
            + QStringLiteral(".bak");
    QFile::remove(backup);
    if (!QFile::copy(target, backup))
        throwError(QStringLiteral("Cannot create file \"%1\"").arg(backup));
    ProjectNotify().SetBackupPending(false);
}

bool TMainF::writePackage(const QString &target)
{
    try {
        makeBackup(target);
        if (QFileInfo::exists(target))
            QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
        TLongWork work(this, &m_package->Contents());
        m_package->SaveToFile(target);
    } catch (const QuillboxError &error) {
        TDialogs::ShowFileError(this, target, error.message());
        return false;
    }
    return true;
}

bool TMainF::SavePackageAs()
{
    if (!m_package || m_inPlaceFile)
        return false;
    m_summary->CommitEdit();
    const bool stub = m_package->IsStubPackage();
    const QString stubFilter = QStringLiteral("ROM Stub Package (*.sis)");
    const QString filters
        = stub ? stubFilter : QStringLiteral("SIS Package (*.sis);;SISX package (*.sisx);;") + stubFilter;
    const QFileInfo current(m_displayPath);
    int filter = current.suffix().compare(QLatin1String("sisx"), Qt::CaseInsensitive) == 0 ? 1 : 0;
    const QString folder = m_openedPath.isEmpty() ? m_lastFolder : current.absolutePath();
    const QString proposed = (folder.isEmpty() ? QString() : folder + u'/') + current.completeBaseName();
    QString target = TDialogs::SaveFileName(this, proposed, filters, &filter);
    if (target.isEmpty())
        return false;
    if (!stub && filter == 2 && !convertToStub())
        return false;
    const QString suffix = QFileInfo(target).suffix().toLower();
    if (suffix != QLatin1String("sis") && suffix != QLatin1String("sisx"))
        target += (!stub && filter == 1) ? QStringLiteral(".sisx") : QStringLiteral(".sis");
    if (!writePackage(target))
        return false;
    ProjectNotify().SetModified(false);
    ProjectNotify().SetBackupPending(false);
    m_displayPath = QFileInfo(target).absoluteFilePath();
    m_recent->Add(m_displayPath);
    updateTitle();
    return true;
}

void TMainF::ExtractAllFiles()
{
    ExtractComponent(-1);
}

// index -1: the whole package, as the tool button does.
void TMainF::ExtractComponent(int index)
{
    if (!m_package || m_package->IsStubPackage())
        return;
    if (index >= m_components.size()) {
        TDialogs::ShowError(this, MessageText(4, QStringLiteral("Controller Index is out of bounds")));
        return;
    }
    if (!m_inPlaceFile && !m_work.IsOpen()) {
        TDialogs::ShowError(this,
            MessageText(3,
                QStringLiteral("The package has no working files, so its components "
                               "cannot be extracted. Open the package again and retry")));
        return;
    }
    runGuarded([&] {
        TSISFile *package = m_package.get();
        TSISController *controller = index < 0 ? &package->Contents().Controller() : m_components.at(index);
        // Components of an N-Gage file's game package belong to that package.
        if (auto *ngage = dynamic_cast<TNGageFile *>(package); ngage && ngage->GamePackage()
            && controller->OwningContents() == &ngage->GamePackage()->Contents())
            package = ngage->GamePackage();
        const QString name = QFileInfo(m_displayPath).fileName();
        const QString expanded = ExpandFolderFormat(Options().ExtractionDirFormat, name, *package);
        if (expanded.isEmpty())
            return;
        TSISDataExtractStruct settings;
        settings.dataIndex = controller->AbsoluteDataIndex();
        settings.Subfolders = ProjectNotify().ExtractToSubfolders();
        settings.path = JoinPath({ Options().UnpackedPath, expanded });
        TLongWork work(this, &package->Contents());
        ExtractAll(*package, settings, true);
        TDialogs::OpenWithDesktop(settings.path);
    });
}

void TMainF::NewFromPkg()
{
    const QString script = TDialogs::OpenFileName(this, m_lastFolder, QStringLiteral("PKG File (*.pkg)"));
    if (script.isEmpty() || !ClosePackage())
        return;
    runGuarded([this, &script] {
        TWaitCursor wait;
        const TPkgScript parsed = TPkgParser().ParseFile(script);
        TWorkingFiles work;
        work.Create(AppFolders().TempFolder, QString());
        auto package = std::make_unique<TSISFile>();
        package->AttachStreams(work.A(), work.B());
        package->Contents().KeepDuplicates = KeepDuplicatesFor(parsed, Options().AllowDuplicateFiles);
        BuildPackage(parsed, *package);
        m_work.Swap(work);
        m_package = std::move(package);
        m_workingPaths = { m_work.A()->fileName(), m_work.B()->fileName() };
        const QFileInfo info(script);
        m_displayPath = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".sis");
        m_lastFolder = info.absolutePath();
        m_openedPath.clear();
        showPackage();
        ProjectNotify().SetEditMode(true);
        ProjectNotify().SetBackupPending(false);
        ProjectNotify().MarkModified();
    });
}

void TMainF::deleteComponent()
{
    TSISController *controller = SelectedController();
    const int index = m_componentBox->currentIndex();
    if (!m_package || !controller || index <= 0 || !ProjectNotify().EditMode() || m_inPlaceFile)
        return;
    if (TDialogs::Ask(this,
            MessageText(10, QStringLiteral("Are you sure you want to delete this component?")),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Warning)
        != QMessageBox::Yes)
        return;
    runGuarded([&] {
        const quint32 dataIndex = controller->AbsoluteDataIndex();
        m_fileModel->Clear();
        m_summary->ShowController(nullptr);
        {
            TLongWork work(this, &m_package->Contents());
            RemoveEmbeddedPackage(m_package->Contents(), dataIndex);
        }
        m_components = PackageComponents(*m_package);
        {
            const QSignalBlocker block(m_componentBox);
            m_componentBox->setCurrentIndex(-1);
        }
        fillComponents();
        const QSignalBlocker block(m_componentBox);
        m_componentBox->setCurrentIndex(std::min<int>(index - 1, int(m_components.size()) - 1));
    });
    selectComponent(m_componentBox->currentIndex());
    ProjectNotify().MarkModified();
}
