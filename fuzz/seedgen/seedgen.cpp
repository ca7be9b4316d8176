// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Writes the generated seeds that the corpus cannot give directly: key-pair stores and settings
// files made by the program's own writers, and the controller field of every package named; with
// --parts, the inputs of several files each (partseeds.h) made from the corpus; with --stored, the
// packages named with their controller stored instead of deflated, so that a mutation changes a
// field rather than breaking the zlib stream (the signatures, over the plain controller, still hold).
// Usage: quillbox_fuzz_seedgen OUTFOLDER [PACKAGE...]
//        quillbox_fuzz_seedgen --parts OUTFOLDER CORPUS
//        quillbox_fuzz_seedgen --stored OUTFOLDER PACKAGE...
#include "app/settings/inifile.h"
#include "app/settings/options.h"
#include "base/error.h"
#include "partseeds.h"
#include "sign/certstore.h"
#include "sis/compressed.h"
#include "sis/contents.h"
#include "sis/sisfile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

namespace {

// A failed or short write is reported on standard error and the run goes on with the next seed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// One store is saved at three stages, so the files hold no, one and two profiles. Each profile is
// filled in before the next AddProfile, so nothing depends on the earlier reference staying valid.
void certStores(const QString &folder)
{
    TCertStore store;
    store.SaveStore(folder + QStringLiteral("empty.dat"));
    TKeyPair &one = store.AddProfile();
    one.ProfileName = QStringLiteral("Developer");
    one.CertFile = QStringLiteral("dev.cer");
    one.KeyFile = QStringLiteral("dev.key");
    one.Passphrase = MaskPassphrase(QStringLiteral("secret"));
    store.SaveStore(folder + QStringLiteral("one.dat"));
    // The second profile takes the edge cases: a name beyond ASCII, an absolute certificate path
    // beside a relative key path, and a passphrase of the greatest length.
    TKeyPair &two = store.AddProfile();
    two.ProfileName = QStringLiteral("Selbstsigniert \u00e4\u00f6");
    two.CertFile = QStringLiteral("/home/user/keys/self.pem");
    two.KeyFile = QStringLiteral("keys/self.key");
    two.Passphrase = MaskPassphrase(QString(kMaxPassphraseLength, QLatin1Char('p')));
    store.SaveStore(folder + QStringLiteral("two.dat"));
}

void settingsFiles(const QString &folder)
{
    writeFile(folder + QStringLiteral("default.ini"), DefaultSettingsFile());
    TIniFile ini;
    ini.LoadText(
        QStringLiteral("; comment\r\n[Options]\r\nUILanguage=1031\r\nUnpackedPath=%appfolder%Unpacked\\\r\n"
                       "ExtractionDirFormat=%pkgname%_%uid%\r\nAlertOfStubs=0\r\n[RecentFiles]\r\n"
                       "File1=/tmp/a.sis\r\nFile2=/tmp/b.sisx\r\n[Unknown]\r\nx=y\r\n"));
    writeFile(folder + QStringLiteral("full.ini"), ini.ToBytes());
    // The same lines once more, joined by LF and encoded as UTF-8, beside the bytes that ToBytes
    // makes.
    writeFile(folder + QStringLiteral("utf8.ini"), ini.Lines().join(QStringLiteral("\n")).toUtf8());
}

// Calls write with every package that loads and a buffer to write its seed into; a seed written
// is kept under the package's file name with the suffix.
template <class Write>
void packageSeeds(const QString &folder, const QStringList &packages, const QString &suffix, Write write)
{
    for (const QString &path : packages) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        try {
            TSISFile package;
            package.LoadFromStream(file, 0);
            QByteArray bytes;
            QBuffer out(&bytes);
            out.open(QIODevice::WriteOnly);
            if (write(package, out))
                writeFile(folder + QFileInfo(path).fileName() + suffix, bytes);
        } catch (const QuillboxError &) {
        }
    }
}

void controllers(const QString &folder, const QStringList &packages)
{
    packageSeeds(folder, packages, QStringLiteral(".ctl"), [](TSISFile &package, QBuffer &out) {
        TSISController &controller = package.Contents().Controller();
        const bool writeType = controller.WriteType();
        controller.SetWriteType(true);
        controller.WriteTo(out);
        controller.SetWriteType(writeType);
        return true;
    });
}

void storedControllers(const QString &folder, const QStringList &packages)
{
    packageSeeds(folder, packages, QString(), [](TSISFile &package, QBuffer &out) {
        if (package.IsStubPackage())
            return false; // a stub's controller is stored already
        package.Contents().ControllerCompression.algorithm = kCompressionStored;
        package.SaveToStream(out);
        return true;
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args.first() == QLatin1String("--parts")) {
        const QString out = QDir(args.at(1)).absolutePath() + QLatin1Char('/');
        const QString corpus = QDir(args.at(2)).absolutePath();
        for (const char *kind : { "theme", "pkgbuild", "addprofile" })
            QDir().mkpath(out + QLatin1String(kind));
        ThemeSeeds(out + QStringLiteral("theme/"), corpus);
        PkgBuildSeeds(out + QStringLiteral("pkgbuild/"), corpus);
        ProfileSeeds(out + QStringLiteral("addprofile/"), corpus);
        return 0;
    }
    if (args.size() >= 2 && args.first() == QLatin1String("--stored")) {
        const QString out = QDir(args.at(1)).absolutePath() + QLatin1Char('/');
        QDir().mkpath(out);
        storedControllers(out, args.mid(2));
        return 0;
    }
    if (args.isEmpty()) {
        fprintf(stderr,
            "usage: quillbox_fuzz_seedgen OUTFOLDER [PACKAGE...]\n"
            "       quillbox_fuzz_seedgen --parts OUTFOLDER CORPUS\n"
            "       quillbox_fuzz_seedgen --stored OUTFOLDER PACKAGE...\n");
        return 2;
    }
    const QString out = QDir(args.takeFirst()).absolutePath() + QLatin1Char('/');
    for (const char *kind : { "certstore", "settings", "controller" })
        QDir().mkpath(out + QLatin1String(kind));
    certStores(out + QStringLiteral("certstore/"));
    settingsFiles(out + QStringLiteral("settings/"));
    controllers(out + QStringLiteral("controller/"), args);
    return 0;
}
