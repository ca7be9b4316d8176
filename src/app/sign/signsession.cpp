// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/sign/signsession.h"

#include "base/error.h"
#include "base/regularfile.h"
#include "base/tables.h"
#include "base/texts.h"
#include "pkg/messages.h"
#include "sign/signing.h"
#include "sign/signprofile.h"
#include "sign/storelock.h"
#include "sis/controller.h"
#include "x509/x509.h"
#include "x509/x509file.h"

#include <QDir>
#include <QFileInfo>

namespace {

void collectRows(TSISController &controller, int depth, QList<TComponentRow> &rows)
{
    TComponentRow row;
    row.controller = &controller;
    row.depth = depth;
    row.caption = QString(depth * 3, QLatin1Char(' ')) + controller.PackageName();
    row.signatures = controller.Signatures.Count();
    rows << row;
    for (TSISController *embedded : controller.EmbeddedControllers())
        collectRows(*embedded, depth + 1, rows);
}

QString certificateValidity(const TSISCertificateChain &chain)
{
    if (chain.Certificate)
        return FormatValidityPeriod(chain.Certificate->certificate.validity);
    if (chain.Data.isEmpty())
        return {};
    return FormatValidityPeriod(ParseFirstCertificate(chain.Data).certificate.validity);
}

TSISController &topOf(TSISController &controller)
{
    TSISController *top = &controller;
    while (TSISController *parent = top->ParentController())
        top = parent;
    return *top;
}

// Signature counts of every component, to tell afterwards whether anything changed.
QList<int> signatureCounts(TSISController &top)
{
    QList<int> counts;
    for (const TComponentRow &row : ComponentRows(top))
        counts << row.signatures;
    return counts;
}

TSignCheck failure(int number, const QString &fallback, TSignField field)
{
    return { number, MessageText(number, fallback), field };
}

// A missing file (or a folder) gets its message; one that is there but no regular file (a FIFO,
// a device) is refused as such rather than called missing.
TSignCheck fileCheck(const QString &path, int number, const QString &fallback, TSignField field)
{
    if (path.isEmpty() || !QFileInfo::exists(path) || QFileInfo(path).isDir())
        return failure(number, fallback, field);
    if (!IsRegularFile(path))
        return { -1, CannotOpenFileMessage(path, NotRegularFileReason()), field };
    return {};
}

int indexOfName(const TCertStore &store, const QString &name)
{
    for (int i = 0; i < store.count(); ++i)
        if (store[i].ProfileName == name)
            return i;
    return -1;
}

// Where the profile shown at index lies in the store as read again; -1 when it is gone or changed.
int findShown(const TCertStore &store, const TKeyPair &shown, int index)
{
    if (index < store.count() && store[index] == shown)
        return index;
    return int(store.items().indexOf(shown));
}

[[noreturn]] void changedElsewhere(const QString &name)
{
    throwError(MessageText(181,
        QStringLiteral("The signing profile \"%1\" was changed or removed by another program; "
                       "the list shows the key-pair store as it is now"))
                   .arg(name));
}

} // namespace

QList<TComponentRow> ComponentRows(TSISController &top)
{
    QList<TComponentRow> rows;
    collectRows(top, 0, rows);
    return rows;
}

QString SignatureAlgorithmName(const QString &oid)
{
    if (oid == kDsaSha1Oid)
        return QStringLiteral("SHA1 with DSA");
    if (oid == kRsaSha1Oid)
        return QStringLiteral("SHA1 with RSA");
    return oid;
}

QList<TSignatureRow> SignatureRows(const TSISController &component)
{
    QList<TSignatureRow> rows;
    for (int i = 0; i < component.Signatures.Count(); ++i) {
        const TSISSignatureCertificateChain &chain = component.Signatures.Item(i);
        TSignatureRow row;
        row.count = QString::number(chain.Signatures.Count());
        if (chain.Signatures.Count() > 0)
            row.algorithm = SignatureAlgorithmName(chain.Signatures.Item(0).Algorithm);
        row.validity = certificateValidity(chain.CertificateChain);
        rows << row;
    }
    return rows;
}

QString DeleteSignatureQuestion(const TSISController &component, int index)
{
    const bool embedded = component.ParentController() != nullptr;
    const QString parents = MessageText(97,
        QStringLiteral("The selected component is embedded and deletion of its signature will also cause "
                       "the deletion of all signatures of its parent components if they are signed"));
    const QString followers = MessageText(98,
        QStringLiteral(
            "All signatures succeeding to the selected one depend on it and must be deleted as well"));
    if (index >= component.Signatures.Count() - 1) {
        const QString one
            = MessageText(99, QStringLiteral("Are you sure you would like to delete this signature?"));
        return embedded ? parents + QStringLiteral(". ") + one : one;
    }
    const QString all
        = MessageText(100, QStringLiteral("Are you sure you would like to delete all these signatures?"));
    if (embedded)
        return QStringLiteral("- %1;\n- %2;\n\n%3").arg(followers, parents, all);
    return followers + QStringLiteral(". ") + all;
}

QString ProfileNameTakenMessage(const QString &name)
{
    return MessageText(182, QStringLiteral("A signing profile named \"%1\" exists already")).arg(name);
}

QString NoProfileNamedMessage(const QString &name)
{
    return MessageText(183, QStringLiteral("No signing profile named \"%1\"")).arg(name);
}

QString CapabilitiesMessage(TSISController &component)
{
    // The pattern may come from a language file, so it is never handed to printf.
    const QString title
        = FormatMessage(CaptionText(146, QStringLiteral("Capabilities of %s:")), { component.PackageName() });
    return title + QStringLiteral("\n\n") + CapabilitiesText(component.CombinedCapabilities());
}

TSignSession::TSignSession(const QString &storePath)
    : m_storePath(storePath)
{
}

QString TSignSession::StoreFolder() const
{
    QString folder = QFileInfo(m_storePath).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void TSignSession::Load()
{
    m_store.clear();
    if (QFileInfo::exists(m_storePath))
        m_store.LoadStore(m_storePath);
}

QString TSignSession::LoadKeepingGood()
{
    try {
        Load();
    } catch (const QuillboxError &error) {
        return error.message();
    }
    return {};
}

int TSignSession::FindProfile(const QString &name) const
{
    return indexOfName(m_store, name);
}

QString TSignSession::ProfileValidity(int index) const
{
    if (index < 0 || index >= m_store.count())
        return {};
    const QString path = ResolveStorePath(StoreFolder(), m_store[index].CertFile);
    if (!IsRegularFile(path))
        return {};
    try {
        const QByteArray der = LoadCertificateFile(path);
        if (der.isEmpty())
            return {};
        return FormatValidityPeriod(ParseFirstCertificate(der).certificate.validity);
    } catch (const QuillboxError &) {
        return {};
    }
}

TProfileForm TSignSession::FormOf(int index) const
{
    TProfileForm form;
    if (index < 0 || index >= m_store.count())
        return form;
    const TKeyPair &profile = m_store[index];
    form.certificate = profile.CertFile;
    form.privateKey = profile.KeyFile;
    form.profileName = profile.ProfileName;
    form.keepPassphrase = true;
    return form;
}

TSignCheck TSignSession::CheckProfileForm(const TProfileForm &form) const
{
    const QString folder = StoreFolder();
    if (form.certificate.isEmpty())
        return failure(87, QStringLiteral("Choose file of certificate"), TSignField::Certificate);
    if (TSignCheck check = fileCheck(ResolveStorePath(folder, form.certificate), 88,
            QStringLiteral("File of the certificate not found"), TSignField::Certificate);
        check.failed())
        return check;
    if (form.privateKey.isEmpty())
        return failure(89, QStringLiteral("Choose private key file corresponding to the certificate"),
            TSignField::PrivateKey);
    if (TSignCheck check = fileCheck(ResolveStorePath(folder, form.privateKey), 90,
            QStringLiteral("File of the private key not found"), TSignField::PrivateKey);
        check.failed())
        return check;
    if (!form.keepPassphrase && !PassphraseFits(form.passphrase))
        return { -1, PassphraseTooLongMessage(), TSignField::Passphrase };
    if (form.profileName.trimmed().isEmpty())
        return failure(91, QStringLiteral("Enter profile name"), TSignField::ProfileName);
    return {};
}

void TSignSession::ChangeStore(const std::function<void(TCertStore &)> &change)
{
    // The store's folder may not be there yet when the default store could not be written.
    QDir().mkpath(StoreFolder());
    const TStoreLock lock(m_storePath);
    TCertStore store;
    try {
        store.LoadStore(m_storePath);
    } catch (const QuillboxError &error) {
        // Damage keeps the profiles before it; a file that cannot be read at all would be
        // replaced by nothing.
        if (m_requireWholeStore || error.message() != StoreCorruptedMessage()) {
            const QString where
                = error.message().contains(m_storePath) ? QString() : m_storePath + QStringLiteral(": ");
            throwError(
                MessageText(243, QStringLiteral("%1; it is left unchanged")).arg(where + error.message()));
        }
    }
    // From here on the session shows what the file holds, also when the change fails.
    m_store = store;
    change(store);
    store.SaveStore(m_storePath);
    m_store = store;
}

int TSignSession::saveForm(int index, const TProfileForm &form, bool uniqueName)
{
    const bool isNew = index < 0 || index >= m_store.count();
    const TKeyPair shown = isNew ? TKeyPair() : m_store[index];
    // A passphrase the store cannot keep whole is refused before anything changes.
    const QByteArray masked
        = isNew || !form.keepPassphrase ? MaskPassphrase(form.passphrase) : shown.Passphrase;
    const QString folder = StoreFolder();
    int saved = -1;
    ChangeStore([&](TCertStore &store) {
        if (isNew) {
            if (uniqueName && indexOfName(store, form.profileName) >= 0)
                throwError(ProfileNameTakenMessage(form.profileName));
            store.AddProfile();
            saved = int(store.count() - 1);
        } else if ((saved = findShown(store, shown, index)) < 0) {
            changedElsewhere(shown.ProfileName);
        }
        TKeyPair &profile = store[saved];
        profile.ProfileName = form.profileName;
        profile.CertFile = StorePathFor(folder, form.certificate);
        profile.KeyFile = StorePathFor(folder, form.privateKey);
        profile.Passphrase = masked;
    });
    return saved;
}

int TSignSession::SaveProfile(int index, const TProfileForm &form)
{
    return saveForm(index, form, false);
}

int TSignSession::AddUniqueProfile(const TProfileForm &form)
{
    return saveForm(-1, form, true);
}

void TSignSession::DeleteProfile(int index)
{
    if (index < 0 || index >= m_store.count())
        return;
    const TKeyPair shown = m_store[index];
    ChangeStore([&](TCertStore &store) {
        if (const int at = findShown(store, shown, index); at >= 0)
            store.removeAt(at);
        else if (indexOfName(store, shown.ProfileName) >= 0)
            changedElsewhere(shown.ProfileName);
    });
}

void TSignSession::RemoveProfile(const QString &name)
{
    ChangeStore([&](TCertStore &store) {
        const int at = indexOfName(store, name);
        if (at < 0)
            throwError(NoProfileNamedMessage(name));
        store.removeAt(at);
    });
}

TSignCheck TSignSession::CheckAddSignature(int profileIndex, const TSISController *component) const
{
    if (m_store.count() == 0)
        return failure(92, QStringLiteral("There are no keypairs to sign package against. Add them first"),
            TSignField::Profiles);
    if (profileIndex < 0 || profileIndex >= m_store.count())
        return failure(93, QStringLiteral("Select profile first"), TSignField::None);
    const TKeyPair &profile = m_store[profileIndex];
    const QString folder = StoreFolder();
    if (TSignCheck check = fileCheck(ResolveStorePath(folder, profile.KeyFile), 90,
            QStringLiteral("Private key file not found"), TSignField::None);
        check.failed())
        return check;
    if (TSignCheck check = fileCheck(ResolveStorePath(folder, profile.CertFile), 88,
            QStringLiteral("File of certificate not found"), TSignField::None);
        check.failed())
        return check;
    if (!component)
        return failure(94, QStringLiteral("Select component first"), TSignField::Component);
    return {};
}

void TSignSession::Sign(int profileIndex, TSISController &component, const std::function<bool()> &askEmbedded)
{
    const TSignCheck check = CheckAddSignature(profileIndex, &component);
    if (check.failed())
        throwError(check.text);
    const TSigningMaterial material = LoadSigningMaterial(m_store[profileIndex], StoreFolder());
    const bool includeEmbedded = HasUnsignedEmbedded(component) && askEmbedded && askEmbedded();
    TSISController &top = topOf(component);
    const QList<int> before = signatureCounts(top);
    try {
        SignControllerTree(component, material.key, material.certificate, includeEmbedded);
    } catch (...) {
        // Embedded components signed before the failure keep their signatures, and the enclosing
        // ones lost theirs: the package has changed all the same.
        if (signatureCounts(top) != before)
            m_result = 1;
        throw;
    }
    m_result = 1;
}

void TSignSession::DeleteSignatures(TSISController &component, int index)
{
    if (index < 0 || index >= component.Signatures.Count())
        return;
    component.DeleteSignaturesFrom(index);
    m_result = 1;
}
