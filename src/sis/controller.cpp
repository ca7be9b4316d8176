// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/controller.h"

#include "base/error.h"
#include "base/stream.h"
#include "sis/condition.h"

#include <QBuffer>
#include <QRandomGenerator>

TSISController::TSISController(TSISCollection *owner)
    : TSISCollectionItem(FieldType::Controller, owner)
    , InstallBlock(this)
    , Signatures(this)
{
    SetWriteType(owner == nullptr);
}

TSISController::~TSISController() = default;

// Leaves the name hook, the two flags and the cached display name as they were; only the fields
// that get written are reset.
void TSISController::InitDefaults()
{
    // The bound itself is excluded, so the largest draw is 0x0FFFFFFE and the sum stays below
    // 0xEFFFFFFF.
    Info.SetUID(0xE0000000u + QRandomGenerator::global()->bounded(0x0FFFFFFFu));
    Info.VendorUniqueName.Set(QStringLiteral("Unknown"));
    Info.Names.Clear();
    Info.Names.Add(QString());
    Info.VendorNames.Clear();
    Info.VendorNames.Add(QString());
    Info.Version = TSISVersion();
    Info.SetCreationTime(QDateTime::currentDateTimeUtc());
    Info.InstallType = InstallType::SA;
    Info.InstallFlags = 0;
    SupportedLanguages.Clear();
    SupportedLanguages.Add(1);
    SupportedOptions.Options.Clear();
    Prerequisites.TargetDevices.Clear();
    Prerequisites.Dependencies.Clear();
    Properties.Array.Clear();
    Logo.reset();
    InstallBlock.Files.Clear();
    InstallBlock.Controllers.Clear();
    InstallBlock.Ifs.Clear();
    Signatures.Clear();
    DataIndexLength = 4;
    DataIndex = 0;
}

void TSISController::AttachTo(TSISCollection *collection)
{
    TSISCollectionItem::AttachTo(collection);
    // SignedBytes skips four more bytes when this flag is set, so it has to follow each move into
    // or out of an array.
    SetWriteType(collection == nullptr);
}

// Both pointers are borrowed, and they are consulted only while the controller is in no
// collection; inside an array the answers come from the outermost controller.
void TSISController::SetOwningContents(TSISPackageContents *contents, TSISContentsLink *link)
{
    m_contents = contents;
    m_link = link;
}

TSISPackageContents *TSISController::OwningContents() const
{
    if (!Collection())
        return m_contents;
    const TSISController *parent = ParentController();
    return parent ? parent->OwningContents() : nullptr;
}

TSISContentsLink *TSISController::ContentsLink() const
{
    if (!Collection())
        return m_link;
    const TSISController *parent = ParentController();
    return parent ? parent->ContentsLink() : nullptr;
}

// --- tree

TSISController *TSISController::ParentController() const
{
    TSISCollection *array = Collection();
    // An array owned by anything but an install block yields no parent, and upward walks end
    // there.
    auto *block = array ? dynamic_cast<TSISInstallBlock *>(array->Owner()) : nullptr;
    return block ? block->OwningController() : nullptr;
}

quint32 TSISController::AbsoluteDataIndex() const
{
    if (!Collection())
        return 0;
    const TSISController *parent = ParentController();
    // A controller with DataIndex 3 inside one with DataIndex 2 inside the top gives 3 + 2 + 0 =
    // 5. The top's own DataIndex never enters the sum.
    return DataIndex + (parent ? parent->AbsoluteDataIndex() : 0);
}

QList<TSISController *> TSISController::EmbeddedControllers() const
{
    QList<TSISController *> list;
    InstallBlock.ForEachBlock([&](const TSISInstallBlock &block) {
        for (int i = 0; i < block.Controllers.Count(); ++i)
            list << &block.Controllers.Controller(i);
    });
    return list;
}

TSISController *TSISController::FindByDataIndex(quint32 index)
{
    if (AbsoluteDataIndex() == index)
        return this;
    // Searches the whole tree without assuming that indexes ascend. If two controllers share an
    // index, the first in depth-first order wins.
    for (TSISController *embedded : EmbeddedControllers())
        if (TSISController *found = embedded->FindByDataIndex(index))
            return found;
    return nullptr;
}

bool TSISController::HasEmbeddedPackages() const
{
    bool found = false;
    InstallBlock.ForEachBlock(
        [&](const TSISInstallBlock &block) { found = found || block.Controllers.Count() > 0; });
    return found;
}

quint32 TSISController::CombinedCapabilities() const
{
    quint32 capabilities = 0;
    InstallBlock.ForEachBlock([&](const TSISInstallBlock &block) {
        for (int i = 0; i < block.Files.Count(); ++i)
            capabilities |= block.Files.Item(i).Capabilities;
    });
    return capabilities;
}

// --- names

QString TSISController::PackageName()
{
    QString name;
    for (int i = 0; i < Info.Names.Count() && name.isEmpty(); ++i)
        name = Info.Names.Strings(i);
    const quint32 index = AbsoluteDataIndex();
    if (name.isEmpty())
        name = QString::asprintf("Package(%d)", int(index));
    // The hook may rewrite the name, and the cache keeps the rewritten one. If "Game" became
    // "Game(2)", the next call compares "Game" with "Game(2)" and runs the hook again, so callers
    // wanting the settled name use CachedName.
    if (name != m_displayName && OnNameChanged)
        OnNameChanged(index, name);
    m_displayName = name;
    return name;
}

namespace {

// Names already given are read from the cache; a controller not named yet is named now, once, so
// that naming one controller never re-runs the naming of all those before it.
void collectNames(TSISController &controller, quint32 index, QList<TControllerName> &out)
{
    QString name = controller.CachedName();
    if (name.isEmpty())
        name = controller.PackageName();
    out << TControllerName { name, controller.Info.InstallType };
    controller.InstallBlock.ForEachBlock([&](TSISInstallBlock &block) {
        for (int i = 0; i < block.Controllers.Count(); ++i) {
            TSISController &embedded = block.Controllers.Controller(i);
            // Leaves only this block's array; the remaining blocks are still visited. With
            // MakeNameUnique as the hook, this bound also ends the recursion: naming index 3 may
            // name index 2, which in turn looks only below 2.
            if (embedded.AbsoluteDataIndex() >= index)
                break;
            collectNames(embedded, index, out);
        }
    });
}

// The match is exact, case included. The result points into the list and is valid only while the
// list is unchanged.
const TControllerName *findName(const QList<TControllerName> &taken, const QString &name)
{
    for (const TControllerName &n : taken)
        if (n.Name == name)
            return &n;
    return nullptr;
}

} // namespace

QList<TControllerName> ControllerNamesBefore(TSISController &top, quint32 index)
{
    QList<TControllerName> names;
    if (top.AbsoluteDataIndex() < index)
        collectNames(top, index, names);
    return names;
}

QString UniqueControllerName(const QString &name, quint8 installType, const QList<TControllerName> &taken)
{
    QString result = name;
    const TControllerName *carrier = findName(taken, result);
    if (!carrier)
        return result;
    if (carrier->InstallType != installType)
        result
            = QString::asprintf("%s(%s)", qUtf8Printable(name), qUtf8Printable(InstallTypeCode(installType)));
    if (!findName(taken, result))
        return result;
    const QString base = result;
    // The search is bounded: when 2 to 99 are all taken, the candidate ending in (99) is returned.
    for (int n = 2; n <= 99; ++n) {
        result = QString::asprintf("%s(%d)", qUtf8Printable(base), n);
        if (!findName(taken, result))
            break;
    }
    return result;
}

void MakeNameUnique(TSISController &top, quint32 dataIndex, QString &name)
{
    // Index 0 is the top-level controller, which is named first and keeps its name.
    if (dataIndex == 0)
        return;
    TSISController *named = top.FindByDataIndex(dataIndex);
    const quint8 installType = named ? named->Info.InstallType : 0;
    name = UniqueControllerName(name, installType, ControllerNamesBefore(top, dataIndex));
}

// --- signatures

void TSISController::clearSignaturesDown(bool recurse)
{
    Signatures.Clear();
    if (!recurse)
        return;
    // An embedded controller that ignores changes also shields everything nested inside it.
    for (TSISController *embedded : EmbeddedControllers())
        if (!embedded->IgnoreChanges)
            embedded->clearSignaturesDown(true);
}

void TSISController::InvalidateSignatures(bool recurse)
{
    // The flag stops the whole call, so enclosing packages keep their signatures too.
    if (IgnoreChanges)
        return;
    clearSignaturesDown(recurse);
    // Every enclosing package signed over this one's bytes.
    for (TSISController *parent = ParentController(); parent && !parent->IgnoreChanges;
         parent = parent->ParentController())
        parent->Signatures.Clear();
}

void TSISController::DeleteSignaturesFrom(int index)
{
    if (index < 0 || index >= Signatures.Count())
        return;
    // Runs from the end so that the indexes still to be deleted do not shift: with four chains and
    // index 2 it removes 3, then 2. Later chains go as well, since SignedBytes includes the chains
    // present when it is taken.
    for (int i = Signatures.Count() - 1; i >= index; --i)
        Signatures.Delete(i);
    // The enclosing packages contain the removed bytes, so their signatures are cleared; siblings
    // of this controller are untouched.
    if (TSISController *parent = ParentController())
        parent->InvalidateSignatures(false);
}

QByteArray TSISController::SignedBytes()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteTo(buffer);
    buffer.close();
    // With a type word, a 4-byte length field and 100 bytes of content, 108 bytes are written and
    // the header is 8, leaving 108 - 8 - 12 = 88. The last 12 are the DataIndex field, which
    // therefore can change without affecting the signed bytes.
    const qsizetype header = (WriteType() ? 4 : 0) + LengthFieldWidth(Length());
    return bytes.mid(header, bytes.size() - header - 12);
}

// --- logo

bool TSISController::SetLogo(const QString &fileName, const QString &target, const QString &mimeType)
{
    if (Logo)
        return false;
    Logo = std::make_unique<TSISLogo>(this);
    TSISFileDescription &entry = Logo->FileDescription();
    entry.Target.Set(target);
    entry.MimeType.Set(mimeType);
    // A logo is shown during installation, and installed too when it has a target.
    entry.Operation = target.isEmpty() ? FileOperation::Run : FileOperation::Install | FileOperation::Run;
    if (TSISContentsLink *link = ContentsLink()) {
        // The index has to be assigned before the contents are loaded, as the entry finds its file
        // data through it. Without a link the logo is only described.
        entry.FileIndex = link->AddFileData(*this);
        link->SetFileContentsFromFile(entry, fileName);
    }
    // Embedded controllers do not contain the logo, so their signatures stay.
    InvalidateSignatures(false);
    return true;
}

// --- read and write

quint64 TSISController::ContentLength() const
{
    // The 12 covers the type word, length and value of the DataIndex field, four bytes each. The
    // logo counts only when present, just as it is written.
    return Info.TotalSize() + SupportedOptions.TotalSize() + SupportedLanguages.TotalSize()
        + Prerequisites.TotalSize() + Properties.TotalSize() + (Logo ? Logo->TotalSize() : 0)
        + InstallBlock.TotalSize() + Signatures.WrittenSize() + 12;
}

void TSISController::ReadContent(QIODevice &stream, quint64 length)
{
    Q_UNUSED(length);
    // The first five fields are expected in this order; one whose type word is not found is passed
    // over and keeps its present value.
    if (ReadMandatoryType(stream, FieldType::Info))
        Info.ReadFrom(stream, stream.pos());
    if (ReadMandatoryType(stream, FieldType::SupportedOptions))
        SupportedOptions.ReadFrom(stream, stream.pos());
    if (ReadMandatoryType(stream, FieldType::SupportedLanguages))
        SupportedLanguages.ReadFrom(stream, stream.pos());
    if (ReadMandatoryType(stream, FieldType::Prerequisites))
        Prerequisites.ReadFrom(stream, stream.pos());
    if (ReadMandatoryType(stream, FieldType::Properties))
        Properties.ReadFrom(stream, stream.pos());
    // The logo is optional, so its type word is read by hand: if it is something else, the same
    // word is tested as the install block below.
    quint32 word = ReadWord(stream);
    Logo.reset();
    if (word == FieldType::Logo) {
        Logo = std::make_unique<TSISLogo>(this);
        Logo->ReadFrom(stream, stream.pos());
        word = ReadWord(stream);
    }
    if (word == FieldType::InstallBlock)
        InstallBlock.ReadFrom(stream, stream.pos());
    else
        NoteUnreadable();
    word = ReadWord(stream);
    // The word is passed by reference and comes back as the first one that did not start a chain,
    // normally that of the DataIndex field.
    readChains(stream, word);
    if (word == FieldType::DataIndex) {
        const quint64 indexLength = ReadFieldLength(stream, stream.pos());
        if (indexLength != 4)
            NoteUnreadable();
        DataIndexLength = quint32(std::min<quint64>(indexLength, 4));
        DataIndex = ReadWord(stream);
    } else {
        NoteUnreadable();
    }
}

void TSISController::readChains(QIODevice &stream, quint32 &word)
{
    Signatures.Clear();
    // The budget is charged last, so only for a chain about to be appended. If it runs out, the
    // word still names a chain, and ReadContent then notes the rest as unreadable.
    while (word == FieldType::SignatureCertificateChain && !stream.atEnd()
        && ChargeReadBudget(sizeof(TSISSignatureCertificateChain))) {
        Signatures.Append().ReadFrom(stream, stream.pos());
        word = ReadWord(stream);
    }
}

// Resolves the name without running the hook or filling the cache, so that writing a controller
// never renames it.
QString TSISController::ComponentName() const
{
    if (!CachedName().isEmpty())
        return CachedName();
    for (int i = 0; i < Info.Names.Count(); ++i)
        if (!Info.Names.Strings(i).isEmpty())
            return Info.Names.Strings(i);
    return QString::asprintf("Package(%d)", int(AbsoluteDataIndex()));
}

// The outermost controller of a write is in charge of the parts read damaged below it: unless the
// loss was accepted, nothing changed since reading may replace what could not be read.
void TSISController::WriteTo(QIODevice &stream)
{
    TUnreadWriteScope scope(DiscardUnreadable);
    {
        TUnreadComponentScope component(ComponentName());
        TSISCollectionItem::WriteTo(stream);
    }
    if (!scope.Active() || scope.AcceptsLoss())
        return;
    // Damaged parts become known only as they are written, so the check follows the write. When it
    // throws, the stream already holds the output and the caller must discard it.
    for (const TUnreadPart &part : scope.Parts())
        if (part.Changed)
            throwError(UnreadLossMessage(scope.Parts()));
}

QList<TUnreadPart> UnreadParts(TSISController &controller)
{
    // This outer scope accepts loss and takes charge, so the trial write into memory gathers the
    // parts instead of refusing. If the write fails midway, the parts met until then are returned.
    TUnreadWriteScope scope(true);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    try {
        controller.WriteTo(buffer);
    } catch (const QuillboxError &) {
        // Too deep to be written: saving says so itself.
    }
    return scope.Parts();
}

QList<TUnreadPart> PartsLostOnSave(TSISController &controller)
{
    QList<TUnreadPart> lost;
    if (controller.DiscardUnreadable)
        return lost;
    for (const TUnreadPart &part : UnreadParts(controller))
        if (part.Changed)
            lost << part;
    return lost;
}

QList<TUnreadPart> PartsLostOnSigning(TSISController &controller)
{
    QList<TUnreadPart> lost;
    if (controller.DiscardUnreadable)
        return lost;
    // Iterates over copies because the flag is altered: an unchanged part of type Controller is
    // reported as changed, an unchanged logo is left out.
    for (TUnreadPart part : UnreadParts(controller)) {
        part.Changed = part.Changed || part.Type == FieldType::Controller;
        if (part.Changed)
            lost << part;
    }
    return lost;
}

void TSISController::WriteContent(QIODevice &stream)
{
    Info.WriteTo(stream);
    SupportedOptions.WriteTo(stream);
    SupportedLanguages.WriteTo(stream);
    Prerequisites.WriteTo(stream);
    Properties.WriteTo(stream);
    if (Logo)
        Logo->WriteTo(stream);
    InstallBlock.WriteTo(stream);
    for (int i = 0; i < Signatures.Count(); ++i)
        Signatures.Item(i).WriteTo(stream);
    // Kept last because SignedBytes cuts a fixed 12 bytes off the end. The length is written as 4
    // whatever DataIndexLength holds.
    le::write<quint32>(stream, FieldType::DataIndex);
    le::write<quint32>(stream, 4);
    le::write<quint32>(stream, DataIndex);
}
