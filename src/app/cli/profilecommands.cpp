// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/profilecommands.h"

#include "app/cli/infojson.h"
#include "app/cli/packagefiles.h"
#include "app/cli/passphraseinput.h"
#include "app/settings/folders.h"
#include "app/sign/signsession.h"
#include "base/error.h"
#include "base/regularfile.h"
#include "base/terminaltext.h"
#include "sign/defaultstore.h"
#include "sign/keysign.h"
#include "sign/signprofile.h"
#include "x509/certfacts.h"
#include "x509/x509file.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The facts of a profile's certificate; unreadable when its file is missing or broken.
TCertificateFacts profileCertificate(const TSignSession &session, const TKeyPair &profile)
{
    // A profile may name its file relative to the store, so the path is resolved against the
    // store's folder and not the working directory.
    const QString path = ResolveStorePath(session.StoreFolder(), profile.CertFile);
    try {
        if (QFileInfo(path).isFile()) {
            const QList<TCertificateFacts> chain = CertificateChainFacts(LoadCertificateFile(path));
            if (!chain.isEmpty())
                return chain.first();
        }
    } catch (const QuillboxError &) {
    }
    // A missing file, an empty chain and a read error all end here, so one bad profile does not
    // stop the listing. The caller tells the cases apart from real facts by the readable flag.
    return {};
}

// A store that did not read whole is not rewritten: its damaged profiles would be lost.
void requireWholeStore(const TSignSession &session, const QString &damage)
{
    // The damage is the text that LoadKeepingGood returns, empty when every profile was read.
    if (!damage.isEmpty())
        throwError(QStringLiteral("%1: %2; it is left unchanged").arg(session.StorePath(), damage));
}

// A profile's name shows in lists and the signing dialog: blanks alone name nothing.
TArgumentDecl newProfileName(const QString &help)
{
    TArgumentDecl name = Positional(QStringLiteral("NAME"), help, {});
    // A null value passes, while an empty or blank one is refused: "" and "  " give the message, "
    // Work " is accepted. The value is only tested here, not trimmed.
    name.check = [](const QString &value) {
        return !value.isNull() && value.trimmed().isEmpty() ? QStringLiteral("a profile needs a name")
                                                            : QString();
    };
    return name;
}

} // namespace

// Checks without changing the store, the cheap tests first: the name, then the form, then a trial
// signature. Each failure raises QuillboxError, so a returned form has passed them all. It holds
// the passphrase unmasked, as AddUniqueProfile takes it.
TProfileForm CheckedProfileForm(const TSignSession &session, const QString &name, const QString &certificate,
    const QString &key, const QString &passphrase)
{
    // Looks among the profiles the session holds, so a caller has to load the store first for this
    // test to mean anything.
    if (session.FindProfile(name) >= 0)
        throwError(ProfileNameTakenMessage(name));
    TProfileForm form;
    form.profileName = name;
    // Made absolute because stored paths are resolved against the store's folder: "work.cer" typed
    // in /tmp/keys has to be kept as /tmp/keys/work.cer to be found again.
    form.certificate = QFileInfo(certificate).absoluteFilePath();
    form.privateKey = QFileInfo(key).absoluteFilePath();
    form.passphrase = passphrase;
    const TSignCheck check = session.CheckProfileForm(form);
    if (check.failed())
        throwError(check.text);
    // The key must decrypt and sign for the certificate now, not only when a package is signed.
    TKeyPair probe;
    // A throwaway profile in the shape the store uses, with the passphrase masked, so that the key
    // is loaded the same way as for a real signature. It is not added to the store.
    probe.CertFile = form.certificate;
    probe.KeyFile = form.privateKey;
    probe.Passphrase = MaskPassphrase(passphrase);
    const TSigningMaterial material = LoadSigningMaterial(probe, session.StoreFolder());
    // The signature itself is dropped; what counts is that making it raises when the key cannot
    // sign for the certificate.
    CreateSignature(material.key, material.certificate, QByteArrayView("probe"));
    return form;
}

// All checks are done before the store is touched, and an error from either step goes on to the
// caller.
void AddCheckedProfile(TSignSession &session, const QString &name, const QString &certificate,
    const QString &key, const QString &passphrase)
{
    const TProfileForm form = CheckedProfileForm(session, name, certificate, key, passphrase);
    // Another program may have added one of that name while the key was checked.
    session.AddUniqueProfile(form);
}

ProfilesCommand::ProfilesCommand()
    : Command({
        .name = QStringLiteral("--profiles"),
        .summary = QStringLiteral("List the signing profiles of the key-pair store."),
        .description = QStringLiteral("List the signing profiles of the key-pair store: name, certificate "
                                      "subject, validity and key type."),
        .arguments = { Flag({ QStringLiteral("--json") }, QStringLiteral("Print an array of objects.")) },
        .examples = {},
    })
{
}

// Lists what could be read even from a damaged store. The damage goes to the error stream, so the
// JSON on standard output stays whole, and it shows again in the exit status.
int ProfilesCommand::run(const TCommandCall &call, CommandIo &io)
{
    const bool json = call.Has(QStringLiteral("--json"));
    TSignSession session(AppFolders().KeyPairStore);
    const QString damage = session.LoadKeepingGood();
    if (!damage.isEmpty())
        io.err << FileErrorLine(session.StorePath(), damage);
    QJsonArray list;
    for (qsizetype i = 0; i < session.Store().count(); ++i) {
        const TKeyPair &profile = session.Store()[i];
        const TCertificateFacts c = profileCertificate(session, profile);
        // Taken from the certificate's public key, for example "RSA 2048 bits"; the private-key
        // file is not opened. Only the text form prints it.
        const QString keyType = c.readable ? QStringLiteral("%1 %2 bits").arg(c.keyAlgorithm).arg(c.keyBits)
                                           : QStringLiteral("unknown");
        if (json) {
            QJsonObject object { { QStringLiteral("name"), profile.ProfileName },
                { QStringLiteral("certificateFile"),
                    ResolveStorePath(session.StoreFolder(), profile.CertFile) },
                { QStringLiteral("keyFile"), ResolveStorePath(session.StoreFolder(), profile.KeyFile) } };
            // For an unreadable certificate the member is left out, not written as null, so a
            // reader of the JSON has to test for its presence.
            if (c.readable)
                object.insert(QStringLiteral("certificate"), CertificateJson(c));
            list.append(object);
            continue;
        }
        // Names and subjects may come from certificates of strangers: shown, not obeyed.
        io.out << TerminalText(profile.ProfileName) << '\n';
        if (c.readable) {
            io.out << "  Certificate: " << TerminalText(c.subject) << '\n';
            io.out << "  Valid: " << TerminalText(c.validFrom) << " - " << TerminalText(c.validTo) << '\n';
        } else {
            io.out << "  Certificate: unreadable ("
                   << TerminalText(ResolveStorePath(session.StoreFolder(), profile.CertFile)) << ")\n";
        }
        io.out << "  Key: " << keyType << '\n';
    }
    // Written once after the loop, so a store without profiles still gives a valid, empty array.
    if (json)
        io.out << QJsonDocument(list).toJson(QJsonDocument::Indented);
    // Only damage to the store makes the status 1; a profile whose certificate is unreadable does
    // not.
    return damage.isEmpty() ? ExitOk : ExitFailed;
}

// The names declared here are the keys by which run fetches the values, so a change to one has to
// be made in both places. The certificate and the key are declared as required.
AddProfileCommand::AddProfileCommand()
    : Command({
        .name = QStringLiteral("--add-profile"),
        .summary = QStringLiteral("Add a signing profile to the key-pair store."),
        .description = QStringLiteral(
            "Add a signing profile: the certificate and private-key files and the key's passphrase, read "
            "from the terminal without echo (or one line of standard input with --passphrase-stdin; never "
            "from the arguments). The key must decrypt and match the certificate; RSA keys and DSA keys "
            "whose q has 160 bits can sign packages."),
        .arguments = { newProfileName(QStringLiteral("The name of the new profile.")),
            Valued({ QStringLiteral("--cert") }, QStringLiteral("FILE"),
                QStringLiteral("The certificate (PEM or DER)."),
                FilesOf({ QStringLiteral("cer"), QStringLiteral("crt"), QStringLiteral("pem"),
                    QStringLiteral("der") }),
                TCount::Required),
            Valued({ QStringLiteral("--key") }, QStringLiteral("FILE"),
                QStringLiteral("The private key (PEM or PKCS#8)."),
                FilesOf({ QStringLiteral("key"), QStringLiteral("pem"), QStringLiteral("der") }),
                TCount::Required),
            Flag({ QStringLiteral("--passphrase-stdin") },
                QStringLiteral("Read the passphrase as one line of standard input.")) },
        .examples = { { QStringLiteral("quillbox --add-profile Work --cert work.cer --key work.key"),
            QStringLiteral("Add the profile Work, asking for the key's passphrase.") } },
    })
{
}

// The steps run from what costs nothing to what changes something: the store is found whole, the
// key is looked at, the passphrase is asked for if needed, everything is checked, and only then is
// the store written.
int AddProfileCommand::run(const TCommandCall &call, CommandIo &io)
{
    const QString profileName = call.Value(QStringLiteral("NAME"));
    const QString certificate = call.Value(QStringLiteral("--cert"));
    const QString key = call.Value(QStringLiteral("--key"));
    const bool fromStandardInput = call.Has(QStringLiteral("--passphrase-stdin"));
    try {
        TSignSession session(AppFolders().KeyPairStore);
        // Both tests come before the passphrase is asked for, so nobody types one for a store that
        // will not be rewritten.
        session.RequireWholeStore();
        requireWholeStore(session, session.LoadKeepingGood());
        // An unencrypted key needs no passphrase, so none is asked for.
        TPrivateKey probe;
        // Anything but a regular file is passed over here, since reading a pipe could block or use
        // up its bytes before the key is loaded again. CheckedProfileForm then judges the path.
        if (IsRegularFile(key)) {
            ReadKeyFile(key, probe);
            // The PKCS#8 parser is tried only when the first read could not tell the key type. The
            // encrypted flag is looked at after both steps.
            if (probe.keyType == kKeyTypeUnknown)
                ParsePkcs8(probe);
        }
        QString passphrase;
        // With an unencrypted key nothing is read from standard input, even when
        // --passphrase-stdin is given, and the passphrase stays empty.
        if (probe.encrypted)
            passphrase = ReadPassphrase(
                fromStandardInput ? TPassphraseSource::StandardInput : TPassphraseSource::Terminal,
                QStringLiteral("Passphrase of %1: ").arg(key));
        TProfileForm form = CheckedProfileForm(session, profileName, certificate, key, passphrase);
        // QString shares its buffer until one side is written to, so this fill detaches from the
        // form's copy and leaves that one intact for AddUniqueProfile.
        passphrase.fill(QLatin1Char('\0'));
        // A store made only now holds the default profile, as one made by the first signature
        // does; a profile that fails its checks makes none.
        EnsureDefaultStore(session.StorePath());
        // The same check and add as in AddCheckedProfile, spelled out here so that the default
        // store can be made between the two.
        session.AddUniqueProfile(form);
        // Only now may the form's passphrase be overwritten: before the add, the profile would be
        // stored with zeros in its place.
        form.passphrase.fill(QLatin1Char('\0'));
    } catch (const QuillboxError &error) {
        // No path is given, so the message stands alone. Passing the error object and not its text
        // matters: a TWriteError then still names the file that could not be written.
        io.err << FileErrorLine(QString(), error);
        return ExitFailed;
    }
    return ExitOk;
}

// The name is declared without the blank-name check of newProfileName, so a profile that already
// has such a name in the store can still be named here.
RemoveProfileCommand::RemoveProfileCommand()
    : Command({
        .name = QStringLiteral("--remove-profile"),
        .summary = QStringLiteral("Remove a signing profile from the key-pair store (its files stay)."),
        .description = {},
        .arguments = { Positional(QStringLiteral("NAME"), QStringLiteral("The name of the profile."), {}) },
        .examples = {},
    })
{
}

// Removes the entry by name without reading its certificate or key, so a profile whose files are
// gone can be removed as well. Any QuillboxError on the way becomes one error line and status 1.
int RemoveProfileCommand::run(const TCommandCall &call, CommandIo &io)
{
    const QString name = call.Value(QStringLiteral("NAME"));
    try {
        TSignSession session(AppFolders().KeyPairStore);
        session.RequireWholeStore();
        // A store that is not there holds no profile; nothing is made to find that out.
        if (!QFileInfo::exists(session.StorePath()))
            throwError(NoProfileNamedMessage(name));
        session.RemoveProfile(name);
    } catch (const QuillboxError &error) {
        io.err << FileErrorLine(QString(), error);
        return ExitFailed;
    }
    return ExitOk;
}
