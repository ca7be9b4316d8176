// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/signcommand.h"

#include "app/cli/packagefiles.h"
#include "app/document/packageopen.h"
#include "app/settings/folders.h"
#include "app/sign/signsession.h"
#include "base/error.h"
#include "sign/signprofile.h"
#include "sis/sisfile.h"

#include <QFile>
#include <QFileInfo>

namespace {

struct SignArguments
{
    QString input;
    QString output;
    QString profile;
    bool profileGiven = false;
    bool all = false;
    bool valid = false;
};

SignArguments parseArguments(const QStringList &args)
{
    SignArguments result;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("-o") && i + 1 < args.size() && result.output.isEmpty())
            result.output = args.at(++i);
        else if (arg == QLatin1String("--profile") && i + 1 < args.size() && !result.profileGiven) {
            result.profile = args.at(++i);
            result.profileGiven = true;
        } else if (arg == QLatin1String("--all") && !result.all)
            result.all = true;
        else if (result.input.isEmpty() && !arg.startsWith(u'-'))
            result.input = arg;
        else
            return {};
    }
    result.valid = !result.input.isEmpty() && !result.output.isEmpty()
        && !(result.profileGiven && result.profile.isEmpty());
    return result;
}

// damage: the store's corruption message, when it did not read whole; its profiles before the
// damage are used all the same.
int findProfile(const TSignSession &session, const QString &name, const QString &damage)
{
    const QString after = damage.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(damage);
    if (session.Store().count() == 0)
        throwError(QStringLiteral("There are no keypairs to sign package against. Add them first") + after);
    if (name.isEmpty())
        return 0;
    const int index = session.FindProfile(name);
    if (index < 0)
        throwError(QStringLiteral("No signing profile named \"%1\"").arg(name) + after);
    return index;
}

} // namespace

void SignPackageFile(const QString &input, const QString &output, const QString &storePath,
    const QString &profileName, bool includeEmbedded, QString *storeDamage)
{
    // An N-Gage file holds two packages; writing one of them back would lose the other.
    if (QFileInfo(input).suffix().compare(QLatin1String("n-gage"), Qt::CaseInsensitive) == 0)
        throwError(QStringLiteral("N-Gage game files cannot be signed; sign the game package instead"));
    TSignSession session(storePath);
    const QString damage = session.LoadKeepingGood();
    if (storeDamage)
        *storeDamage = damage;
    const int profile = findProfile(session, profileName, damage);
    QFile file;
    std::unique_ptr<TSISFile> package = OpenPackageReadOnly(input, file);
    // Signed, a package whose file data is damaged still does not install; the SDK's signer
    // refuses it too. Its data is checked as extraction checks it.
    const QStringList damaged = package->Contents().CheckAllData();
    if (!damaged.isEmpty())
        throwError(DamagedPackageMessage(damaged));
    SignWithProfile(
        package->Contents().Controller(), session.Store()[profile], session.StoreFolder(), includeEmbedded);
    package->SaveToFile(output);
}

QString DamagedPackageMessage(const QStringList &damage)
{
    const QString count
        = damage.size() > 1 ? QStringLiteral(" (%1 damaged files in all)").arg(damage.size()) : QString();
    return damage.value(0) + count + QStringLiteral("; a damaged package is not signed");
}

QString SignCommand::description() const
{
    return QStringLiteral("Sign the top-level component with a profile of the key-pair store: the first\n"
                          "      one, or the one --profile names; --all signs unsigned embedded components\n"
                          "      first. The profile's stored passphrase is used (none is taken from the\n"
                          "      command line); OUT is written only when signing succeeds. A package\n"
                          "      whose file data is damaged (checked as -x checks it) is refused.");
}

int SignCommand::execute(const QStringList &args, CommandIo &io)
{
    const SignArguments call = parseArguments(args);
    if (!call.valid) {
        io.err << UsageLine(*this);
        return ExitUsage;
    }
    QString damage;
    try {
        SignPackageFile(call.input, call.output, AppFolders().KeyPairStore, call.profile, call.all, &damage);
    } catch (const QuillboxError &error) {
        io.err << FileErrorLine(call.input, error);
        return ExitFailed;
    }
    if (!damage.isEmpty())
        io.err << FileErrorLine(AppFolders().KeyPairStore,
            damage + QStringLiteral("; a profile read before the damage was used"));
    return ExitOk;
}
