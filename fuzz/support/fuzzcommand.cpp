// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "fuzzcommand.h"

#include "app/cli/command.h"
#include "app/cli/packageverify.h"
#include "app/document/packageopen.h"
#include "app/settings/folders.h"
#include "base/error.h"
#include "fuzzsupport.h"
#include "sis/sisfile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtEndian>
#include <cstdio>
#include <cstdlib>

namespace {

// Compared with the input's first four bytes read as a little-endian number, so a package starts
// with 7A 1A 20 10.
constexpr quint32 kPackageUid1 = 0x10201A7A;
constexpr quint32 kStubStart = 0x0000000D; // a stub starts with its controller field's type

// Shared by the functions below. It stays empty until FuzzUseWorkFolder has set it.
QString &workFolder()
{
    static QString folder;
    return folder;
}

// Ends the process with abort, which the fuzzer records as a crash. No catch block can intercept
// it, so it also works inside the try of FuzzRequireSoundPackage.
[[noreturn]] void finding(const QString &what)
{
    fprintf(stderr, "finding: %s\n", qPrintable(what));
    abort();
}

} // namespace

TFuzzVerbRun FuzzRunVerb(Command &verb, const QStringList &args)
{
    // The streams write into this object's strings, so it is declared before them and outlives
    // them.
    TFuzzVerbRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    CommandIo io { out, err };
    run.status = verb.execute(args, io);
    out.flush();
    err.flush();
    // For reproducing a finding: what the verb said about the input.
    if (FuzzVerbose())
        fprintf(stderr, "%s: status %d\n%s", qPrintable(args.join(u' ')), run.status, qPrintable(run.err));
    return run;
}

QStringList FuzzPackageFiles(const QByteArray &bytes)
{
    const QString folder = FuzzScratchFolder();
    // Input shorter than four bytes counts as 0, which matches neither start, so it is written
    // under the two container names.
    const quint32 first = bytes.size() >= 4 ? qFromLittleEndian<quint32>(bytes.constData()) : 0;
    QStringList names { QStringLiteral("package.sis") };
    if (first != kPackageUid1 && first != kStubStart)
        names = QStringList { QStringLiteral("package.n-gage"), QStringLiteral("package.dm") };
    QStringList paths;
    for (const QString &name : names) {
        paths << FuzzWriteInto(folder, name, bytes);
        if (paths.last().isEmpty())
            abort();
    }
    return paths;
}

QString FuzzUseWorkFolder()
{
    if (workFolder().isEmpty()) {
        // Static, so the folder lasts as long as the process and later calls return the same path.
        // The program's folders are set only on the first call.
        static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/quillbox-fuzz-work-XXXXXX"));
        if (!dir.isValid())
            abort();
        workFolder() = dir.path() + u'/';
        TAppFolders folders;
        folders.TempFolder = workFolder();
        SetAppFolders(folders);
    }
    return workFolder();
}

// FuzzUseWorkFolder must have run before: with an empty path QDir would list the current folder
// instead. Hidden files and subfolders count as leftovers too.
void FuzzRequireEmptyWorkFolder()
{
    const QStringList left
        = QDir(workFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (!left.isEmpty())
        finding(QStringLiteral("working files left behind: ") + left.join(QStringLiteral(", ")));
}

void FuzzRequireSoundPackage(const QString &path)
{
    try {
        // Declared before the package, so that it is destroyed after it and is still there while
        // the package may read from it.
        QFile file;
        std::unique_ptr<TSISFile> package = OpenPackageReadOnly(path, file);
        const QList<TFileCheck> checks = VerifyFileDigests(
            package->Contents().Controller(), package->Contents(), !HasNoFileData(*package));
        // Only these two verdicts are findings; a file with any other verdict passes. A
        // QuillboxError while opening or checking is a finding as well.
        for (const TFileCheck &check : checks)
            if (check.verdict == TDigestVerdict::Mismatch || check.verdict == TDigestVerdict::Damaged)
                finding(QStringLiteral("the built package's file %1 is %2: %3")
                            .arg(check.title, DigestVerdictText(check.verdict), check.reason));
    } catch (const QuillboxError &error) {
        finding(QStringLiteral("the built package does not read back: ") + error.message());
    }
}
