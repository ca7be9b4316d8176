/*
 * Extracts the packages named on a command line, each into a folder of its own below the
 * destination. RunBatch turns every name into package files, opens them one at a time and passes
 * each to ExtractAll, which writes the contents first and then, when asked, the PKG scripts
 * through WritePkgScripts. Failures travel as QuillboxError: RunBatch reports one, counts it and
 * goes on with the next package. The counts of extracted and failed items decide the exit status.
 */
#include "app/batch.h"

#include "app/packageopen.h"
#include "base/error.h"
#include "base/savefile.h"
#include "pkg/generator.h"
#include "sis/extractnames.h"
#include "sis/ngagefile.h"
#include "sis/sisfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Follows the parent links upwards from controller. A controller counts as inside itself, and a
// null controller is inside nothing.
bool liesInside(TSISController *controller, TSISController *outer)
{
    for (TSISController *c = controller; c; c = c->ParentController())
        if (c == outer)
            return true;
    return false;
}

// The game package gets a sub-folder named after it only when sub-folders are wanted and embedded
// packages are unpacked rather than kept as package files.
QString gamePackageFolder(const QString &folder, TSISFile &game, const TSISDataExtractStruct &settings)
{
    if (settings.Subfolders && !settings.EmbeddedAsPackages)
        return folder + SafeComponent(game.Contents().Controller().PackageName()) + QLatin1Char('/');
    return folder;
}

void writeTextFile(const QString &path, const QString &text)
{
    // QSaveFile collects the text in a temporary file, so an exception before the commit leaves an
    // existing file at the path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throwError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !CommitSaveFile(file))
        throwError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

} // namespace

QString ExpandFolderFormat(const QString &format, const QString &packageFileName, TSISFile &package)
{
    // "\" and "/" name sub-folders; every other character a file name cannot hold goes.
    QString folder = format;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The clean-up leaves "%" alone, so the placeholders survive it, and it runs before they are
    // filled in.
    for (const QChar c : QStringLiteral("*?:\"<>|"))
        folder.remove(c);
    TSISController &top = package.Contents().Controller();
    const TSISVersion &version = top.Info.Version;
    // With UID 0x1234 and version 1, 2, 3, the format "%uid%\%pkgver%" becomes
    // "0x00001234/1.02(3)". A file "a.b.sis" gives "a.b" for %filename%, as only the last suffix
    // is cut.
    const QList<QPair<QString, QString>> placeholders = {
        { QStringLiteral("%filename%"), QFileInfo(packageFileName).completeBaseName() },
        { QStringLiteral("%pkgname%"), SafeComponent(top.PackageName()) },
        { QStringLiteral("%uid%"), QString::asprintf("0x%.8X", package.UID3()) },
        { QStringLiteral("%pkgver%"),
            QString::asprintf("%d.%.2d(%d)", version.Major, version.Minor, version.Build) },
    };
    // Replaces just the first occurrence of each placeholder; a repeated one stays in the name as
    // text.
    for (const auto &placeholder : placeholders) {
        const qsizetype at = folder.indexOf(placeholder.first);
        if (at >= 0)
            folder.replace(at, placeholder.first.size(), placeholder.second);
    }
    return folder;
}

void ExtractAll(TSISFile &package, const TSISDataExtractStruct &settings, bool writePkg)
{
    const QString folder = WithTrailingSlash(settings.path);
    if (!QDir().mkpath(folder))
        throwError(QStringLiteral("Error occured during creation of folder \r\n%1").arg(folder));
    TSISDataExtractStruct own = settings;
    own.path = folder;
    package.Contents().ExtractPackage(own);

    // Null for any package that is not an N-Gage file, and then the game steps below are skipped.
    auto *ngage = dynamic_cast<TNGageFile *>(&package);
    TSISFile *game = ngage ? ngage->GamePackage() : nullptr;
    TSISDataExtractStruct gameSettings;
    gameSettings.path = folder;
    // The game package is unpacked only along with the whole outer package: data index 0, not
    // written as a package file.
    if (game && settings.dataIndex == 0 && !settings.AsPackage) {
        gameSettings.AsPackage = settings.EmbeddedAsPackages;
        gameSettings.Subfolders = settings.Subfolders;
        gameSettings.path = gamePackageFolder(folder, *game, settings);
        game->Contents().ExtractPackage(gameSettings);
    }
    if (!writePkg)
        return;
    WritePkgScripts(package, own);
    if (game) {
        // Resets the path, which may point into the game's own sub-folder, so that its scripts
        // land directly in the destination beside the others.
        gameSettings.path = folder;
        WritePkgScripts(*game, gameSettings);
    }
}

QStringList WritePkgScripts(TSISFile &package, const TSISDataExtractStruct &settings)
{
    QStringList written;
    if (settings.AsPackage)
        return written;
    TSISController &top = package.Contents().Controller();
    TSISController *chosen = top.FindByDataIndex(settings.dataIndex);
    // A package without data units still has its controller at index 0 considered, hence at least
    // one round.
    const int units = std::max(package.Contents().Data().UnitCount(), 1);
    TPkgGeneratorSettings generator;
    generator.StubPackage = HasNoFileData(package);
    generator.ExtractToSubfolders = settings.Subfolders;
    const QString folder = WithTrailingSlash(settings.path);
    for (int i = 0; i < units; ++i) {
        TSISController *controller = top.FindByDataIndex(quint32(i));
        if (!controller)
            continue;
        // Takes the chosen component and, unless embedded packages stay packed, everything nested
        // in it. If 0 contains 1 and 1 contains 2, choosing 1 writes scripts for 1 and 2, but only
        // for 1 with EmbeddedAsPackages.
        const bool wanted = quint32(i) == settings.dataIndex
            || (!settings.EmbeddedAsPackages && chosen && liesInside(controller, chosen));
        if (!wanted)
            continue;
        const QString path = folder + SafeComponent(controller->PackageName()) + QStringLiteral(".pkg");
        writeTextFile(path, GeneratePkgText(*controller, generator));
        written << path;
    }
    return written;
}

int RunBatch(
    const QStringList &arguments, const QString &currentFolder, const QString &folderFormat, CommandIo &io)
{
    const BatchArguments parsed = ParseBatchArguments(arguments, currentFolder);
    for (const QString &problem : parsed.problems)
        io.err << "quillbox: " << problem << '\n';
    if (!parsed.error.isEmpty()) {
        io.err << "quillbox: " << parsed.error << "\n\n" << UsageText();
        return ExitUsage;
    }
    // Names already refused by the parser count as failures, so the status is ExitFailed even if
    // all other packages succeed.
    int failed = int(parsed.problems.size());
    int extracted = 0;
    // An empty format would ask for a folder in the window; without one the file name serves.
    const QString format = folderFormat.isEmpty() ? QStringLiteral("%filename%") : folderFormat;
    for (const QString &name : parsed.names) {
        const QStringList files = ExpandBatchName(name);
        if (files.isEmpty()) {
            io.err << "quillbox: " << QDir::toNativeSeparators(name) << ": no package files found\n";
            ++failed;
        }
        for (const QString &path : files) {
            try {
                // Declared before the package so that it is destroyed after it.
                QFile file;
                std::unique_ptr<TSISFile> package = OpenPackageReadOnly(path, file);
                TSISDataExtractStruct settings;
                settings.EmbeddedAsPackages = parsed.embeddedAsPackages;
                settings.Subfolders = parsed.subfolders;
                settings.path
                    = WithTrailingSlash(parsed.destination + ExpandFolderFormat(format, path, *package));
                io.err << "Extracting " << path << " into " << settings.path << '\n';
                // Shows the line before an extraction that may take long.
                io.err.flush();
                ExtractAll(*package, settings, parsed.writePkg);
                ++extracted;
            } catch (const QuillboxError &error) {
                io.err << "quillbox: " << path << ": " << error.message() << '\n';
                ++failed;
            }
        }
    }
    // Reached only when there were no names and no problems, since each name without files and
    // each file raises one of the two counters.
    if (extracted == 0 && failed == 0)
        return ExitUsage;
    return failed == 0 ? ExitOk : ExitFailed;
}
