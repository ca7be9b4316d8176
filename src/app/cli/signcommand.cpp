// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/signcommand.h"

#include "app/cli/buildcommand.h"
#include "app/cli/packagefiles.h"
#include "app/document/packageopen.h"
#include "app/settings/folders.h"
#include "app/sign/signsession.h"
#include "base/error.h"
#include "sign/defaultstore.h"
#include "sign/signprofile.h"
#include "sis/sisfile.h"

#include <QFile>
#include <QFileInfo>

// Signs a package file from the command line and reports the outcome as text and an exit code. The
// command hands its arguments to SignPackageFile, which prepares the store, loads the session,
// picks a profile, opens and checks the package, signs it in memory and saves it last. Errors are
// raised as exceptions and turned into one error line in run. Damage found in the store takes
// another path: it comes back through a pointer, because signing can still succeed with the
// profiles that were read.
int FindSigningProfile(const TSignSession &session, const QString &name, const QString &damage)
{
    // Ends both messages below, so a profile lost to damage is not taken for one that was never
    // added: damage "X" adds " (X)", an undamaged store adds nothing.
    const QString after = damage.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(damage);
    if (session.Store().count() == 0)
        throwError(QStringLiteral("There are no keypairs to sign package against. Add them first") + after);
    // Index 0 exists here because the empty store was ruled out above; keep that check first.
    if (name.isEmpty())
        return 0;
    const int index = session.FindProfile(name);
    if (index < 0)
        throwError(QStringLiteral("No signing profile named \"%1\"").arg(name) + after);
    return index;
}

void SignPackageFile(const QString &input, const QString &output, const QString &storePath,
    const QString &profileName, bool includeEmbedded, QString *storeDamage)
{
    // An N-Gage file holds two packages; writing one of them back would lose the other.
    if (QFileInfo(input).suffix().compare(QLatin1String("n-gage"), Qt::CaseInsensitive) == 0)
        throwError(QStringLiteral("N-Gage game files cannot be signed; sign the game package instead"));
    // The default key pair is made when the first signature needs it.
    EnsureDefaultStore(storePath);
    TSignSession session(storePath);
    const QString damage = session.LoadKeepingGood();
    // Handed over before the steps that can still raise, so the caller has the text even when
    // signing then fails.
    if (storeDamage)
        *storeDamage = damage;
    const int profile = FindSigningProfile(session, profileName, damage);
    // Declared before the package, so it is destroyed after the package that was opened on it.
    QFile file;
    std::unique_ptr<TSISFile> package = OpenPackageReadOnly(input, file);
    // Signed, a package whose file data is damaged still does not install; the SDK's signer
    // refuses it too. Its data is checked as extraction checks it.
    const QStringList damaged = package->Contents().CheckAllData();
    if (!damaged.isEmpty())
        throwError(DamagedPackageMessage(damaged));
    // The signature goes into the controller in memory. The output is named only in the save that
    // follows, so a failure up to here leaves it untouched.
    SignWithProfile(
        package->Contents().Controller(), session.Store()[profile], session.StoreFolder(), includeEmbedded);
    package->SaveToFile(output);
}

QString DamagedPackageMessage(const QStringList &damage)
{
    // The total appears from two damaged files on: three give "first damage (3 damaged files in
    // all); a damaged package is not signed", one gives no bracket.
    const QString count
        = damage.size() > 1 ? QStringLiteral(" (%1 damaged files in all)").arg(damage.size()) : QString();
    // value(0) yields an empty string for an empty list, where indexing would be out of range.
    return damage.value(0) + count + QStringLiteral("; a damaged package is not signed");
}

SignCommand::SignCommand()
    : Command({
        .name = QStringLiteral("--sign"),
        .summary
        = QStringLiteral("Sign a package with a profile of the key-pair store, using its stored passphrase."),
        .description = QStringLiteral(
            "Sign the top-level component with a profile of the key-pair store: the first one, or the one "
            "--profile names. The profile's stored passphrase is used (none is taken from the command "
            "line); OUT is written only when signing succeeds. A package whose file data is damaged "
            "(checked as -x checks it) is refused."),
        .arguments = { Positional(QStringLiteral("IN.sis"), QStringLiteral("The package to sign."),
                           FilesOf({ QStringLiteral("sis"), QStringLiteral("sisx"), QStringLiteral("dm") })),
            OutputOption(QStringLiteral("The signed package written.")),
            Valued({ QStringLiteral("--profile") }, QStringLiteral("NAME"),
                QStringLiteral("The signing profile to use (quillbox --profiles lists them).")),
            Flag({ QStringLiteral("--all") },
                QStringLiteral("Sign the unsigned embedded components first.")) },
        .examples = { { QStringLiteral("quillbox --sign app.sis -o app-signed.sis --profile Work"),
            QStringLiteral("Sign with the profile named Work.") } },
    })
{
}

int SignCommand::run(const TCommandCall &call, CommandIo &io)
{
    const QString input = call.Value(QStringLiteral("IN.sis"));
    // Stays empty when the store read whole, or when a failure came before it was loaded.
    QString damage;
    try {
        SignPackageFile(input, call.Value(QStringLiteral("-o")), AppFolders().KeyPairStore,
            call.Value(QStringLiteral("--profile")), call.Has(QStringLiteral("--all")), &damage);
    } catch (const QuillboxError &error) {
        io.err << FileErrorLine(input, error);
        return ExitFailed;
    }
    // Reached only after the output was saved, so store damage is a warning here and the exit code
    // is still ExitOk.
    if (!damage.isEmpty())
        io.err << FileErrorLine(AppFolders().KeyPairStore,
            damage + QStringLiteral("; a profile read before the damage was used"));
    return ExitOk;
}
