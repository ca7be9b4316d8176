// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The controller (type 13): the descriptive half of a package and of every embedded package. It
// owns its Info, options, languages, prerequisites, properties, logo, install block tree,
// signature chains and data index. Reading never raises (missing parts keep their defaults, parts
// read damaged their bytes); writing raises the write error, and refuses to replace parts read
// damaged and changed since; index errors raise "List index out of bounds (%d)".

#include "sis/info.h"
#include "sis/installblock.h"
#include "sis/languages.h"
#include "sis/logo.h"
#include "sis/options.h"
#include "sis/prerequisites.h"
#include "sis/properties.h"
#include "sis/signature.h"

#include <QList>
#include <functional>
#include <memory>

class TSISPackageContents;

// What the controller model asks of the data side of its package; the package contents
// implements it and hands it to its top-level controller.
class TSISContentsLink
{
public:
    virtual ~TSISContentsLink() = default;
    // Appends an empty FileData to the controller's data unit and returns its index.
    virtual quint32 AddFileData(TSISController &controller) = 0;
    virtual bool SetFileContentsFromFile(TSISFileDescription &entry, const QString &fileName) = 0;
    // Called before an entry of the package changes its operation.
    virtual void OnOperationChanged(TSISFileDescription &entry, quint32 newOperation) = 0;
};

// Called with (AbsoluteDataIndex, name) whenever a controller's display name changes; may change it.
using TNameChangedHook = std::function<void(quint32 dataIndex, QString &name)>;

class TSISController : public TSISCollectionItem
{
public:
    explicit TSISController(TSISCollection *owner = nullptr);
    ~TSISController() override;

    TSISInfo Info;
    TSISSupportedOptions SupportedOptions;
    TSISSupportedLanguages SupportedLanguages;
    TSISPrerequisites Prerequisites;
    TSISProperties Properties;
    std::unique_ptr<TSISLogo> Logo;
    TSISInstallBlock InstallBlock;
    TSISSignatureCertificateChainArray Signatures;
    quint32 DataIndexLength = 4;
    quint32 DataIndex = 0;

    bool IgnoreChanges = false;
    TNameChangedHook OnNameChanged;
    // Set once the user accepted that saving or signing writes the model over parts that were
    // read damaged and changed since (what could not be read is then lost).
    bool DiscardUnreadable = false;

    // The defaults of a new package: random UID in 0xE0000000..0xEFFFFFFE, vendor "Unknown", one
    // empty name and vendor name, version 0.0.0, created now (UTC), English, nothing else.
    void InitDefaults();

    // A controller outside any array writes its type word; one put into an array does not.
    void AttachTo(TSISCollection *collection) override;
    void SetOwningContents(TSISPackageContents *contents, TSISContentsLink *link = nullptr);
    TSISPackageContents *OwningContents() const;
    TSISContentsLink *ContentsLink() const;

    // 0 outside a controller array, else DataIndex + that of the embedding controller.
    quint32 AbsoluteDataIndex() const;
    TSISController *ParentController() const;
    TSISController *FindByDataIndex(quint32 index);
    bool HasEmbeddedPackages() const;
    quint32 CombinedCapabilities() const;
    // The controllers embedded directly in this one's block tree, in depth-first order.
    QList<TSISController *> EmbeddedControllers() const;

    // First non-empty name, else "Package(%d)"; passed through OnNameChanged when it changed.
    QString PackageName();
    const QString &CachedName() const { return m_displayName; }

    void InvalidateSignatures(bool recurse);
    void DeleteSignaturesFrom(int index);
    // The controller as written, without type word, length field and the DataIndex field.
    QByteArray SignedBytes();

    // Creates the logo (only when there is none yet; false otherwise) and loads its bytes.
    bool SetLogo(const QString &fileName, const QString &target, const QString &mimeType);

    quint64 ContentLength() const override;
    // Refuses, naming them, when parts read damaged below it changed since (see TSISField), unless
    // DiscardUnreadable is set or an outer write is in charge.
    void WriteTo(QIODevice &stream) override;
    // The display name when one was given, else the first name, else "Package(%d)".
    QString ComponentName() const;

protected:
    void ReadContent(QIODevice &stream, quint64 length) override;
    void WriteContent(QIODevice &stream) override;

private:
    void readChains(QIODevice &stream, quint32 &word);
    void clearSignaturesDown(bool recurse);

    TSISPackageContents *m_contents = nullptr;
    TSISContentsLink *m_link = nullptr;
    QString m_displayName;
};

// The parts of the controller's tree (embedded packages included) read damaged and kept as read,
// as a write meets them.
QList<TUnreadPart> UnreadParts(TSISController &controller);
// Those of them the model changed since: saving or signing would lose what could not be read,
// and is refused (UnreadLossMessage names them) unless DiscardUnreadable is set.
QList<TUnreadPart> PartsLostOnSave(TSISController &controller);

// What signing would lose besides: a controller kept as read is rewritten by a new signature of
// its own or of a component inside it (reported as changed).
QList<TUnreadPart> PartsLostOnSigning(TSISController &controller);

// A display name already given, with the install type of its controller.
struct TControllerName
{
    QString Name;
    quint8 InstallType = 0;
};

// Display names of the controllers under top whose AbsoluteDataIndex is below index: top first,
// then depth-first through install blocks, stopping in each controller array at the first
// controller whose index is not below.
QList<TControllerName> ControllerNamesBefore(TSISController &top, quint32 index);
// The name made unique against the names taken: "%s(%s)" with the install type code when the
// controller carrying it has another install type, then "%s(%d)" from 2 up to 99.
QString UniqueControllerName(const QString &name, quint8 installType, const QList<TControllerName> &taken);
// The name hook of a package whose top-level controller is top.
void MakeNameUnique(TSISController &top, quint32 dataIndex, QString &name);
