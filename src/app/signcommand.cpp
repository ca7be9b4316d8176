#include "app/signcommand.h"

#include "app/folders.h"
#include "app/packageopen.h"
#include "app/signsession.h"
#include "base/error.h"
#include "sign/signprofile.h"
#include "sis/sisfile.h"

#include <QFile>
#include <QFileInfo>

namespace {

// valid starts as false, so a default-constructed value doubles as the answer for arguments that
// were turned down.
struct SignArguments
{
    QString input;
    QString output;
    QString profile;
    bool profileGiven = false;
    bool all = false;
    bool valid = false;
};

// A repeated option, or one with its value missing at the end, fails its own test, falls through
// to the last branch and rejects the whole call. The value after -o or --profile is taken as it
// stands, even with a leading dash.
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
    // An empty name would mean the first profile further on, so an explicit --profile with an
    // empty value is refused here instead of signing with a profile nobody named.
    result.valid = !result.input.isEmpty() && !result.output.isEmpty()
        && !(result.profileGiven && result.profile.isEmpty());
    return result;
}

int findProfile(const TCertStore &store, const QString &name)
{
    if (store.count() == 0)
        throwError(QStringLiteral("There are no keypairs to sign package against. Add them first"));
    if (name.isEmpty())
        return 0;
    for (int i = 0; i < store.count(); ++i)
        if (store[i].ProfileName == name)
            return i;
    throwError(QStringLiteral("No signing profile named \"%1\"").arg(name));
}

} // namespace

void SignPackageFile(const QString &input, const QString &output, const QString &storePath,
    const QString &profileName, bool includeEmbedded)
{
    // An N-Gage file holds two packages; writing one of them back would lose the other.
    if (QFileInfo(input).suffix().compare(QLatin1String("n-gage"), Qt::CaseInsensitive) == 0)
        throwError(QStringLiteral("N-Gage game files cannot be signed; sign the game package instead"));
    TSignSession session(storePath);
    session.Load();
    const int profile = findProfile(session.Store(), profileName);
    QFile file;
    std::unique_ptr<TSISFile> package = OpenPackageReadOnly(input, file);
    SignWithProfile(
        package->Contents().Controller(), session.Store()[profile], session.StoreFolder(), includeEmbedded);
    package->SaveToFile(output);
}

QString SignCommand::description() const
{
    return QStringLiteral("Sign the top-level component with a profile of the key-pair store: the first\n"
                          "      one, or the one --profile names; --all signs unsigned embedded components\n"
                          "      first. The profile's stored passphrase is used (none is taken from the\n"
                          "      command line); OUT is written only when signing succeeds.");
}

int SignCommand::execute(const QStringList &args, CommandIo &io)
{
    const SignArguments call = parseArguments(args);
    if (!call.valid) {
        io.err << "quillbox: usage: quillbox " << name() << ' ' << arguments() << '\n';
        return ExitUsage;
    }
    try {
        SignPackageFile(call.input, call.output, AppFolders().KeyPairStore, call.profile, call.all);
    } catch (const QuillboxError &error) {
        io.err << "quillbox: " << call.input << ": " << error.message() << '\n';
        return ExitFailed;
    }
    return ExitOk;
}
