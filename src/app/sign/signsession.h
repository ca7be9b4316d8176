// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The signing dialog without its widgets: the rows of its lists, its questions, the checks of its
// commands in the order it reports them, and its key-pair store. Every profile change is made
// under the store's lock on the store as its file holds it then, so that changes another program
// made meanwhile stay; the session then holds that store. A failed save raises the system's
// message and leaves the file as it was. Signing raises the message of the failing step and
// leaves the component as it was.

#include "sign/certstore.h"

#include <QList>
#include <QString>
#include <functional>

class TSISController;

// A row of the component list: the nesting level shown by three blanks per level.
struct TComponentRow
{
    TSISController *controller = nullptr;
    int depth = 0;
    QString caption;
    int signatures = 0;
};

// The top-level controller, then every embedded one depth-first, each parent before its own.
QList<TComponentRow> ComponentRows(TSISController &top);

struct TSignatureRow
{
    QString count; // signatures in the chain
    QString algorithm;
    QString validity;
};

QList<TSignatureRow> SignatureRows(const TSISController &component);
// "SHA1 with DSA" / "SHA1 with RSA"; any other identifier as it is.
QString SignatureAlgorithmName(const QString &oid);

// The question asked before the signatures from index on are deleted.
QString DeleteSignatureQuestion(const TSISController &component, int index);
// "Capabilities of NAME:", a blank line and the capabilities of the component's own files.
QString CapabilitiesMessage(TSISController &component);

QString ProfileNameTakenMessage(const QString &name);
QString NoProfileNamedMessage(const QString &name);

// A failed check: the message number and text, and the edit the dialog puts the focus on.
enum class TSignField { None, Certificate, PrivateKey, Passphrase, ProfileName, Profiles, Component };
struct TSignCheck
{
    int message = 0; // 0: passed
    QString text;
    TSignField field = TSignField::None;

    bool failed() const { return message != 0; }
};

// What the profile edits hold. keepPassphrase: the edit still shows the hint of a stored profile,
// so its masked passphrase stays.
struct TProfileForm
{
    QString certificate;
    QString privateKey;
    QString passphrase;
    bool keepPassphrase = false;
    QString profileName;
};

class TSignSession
{
public:
    explicit TSignSession(const QString &storePath);

    const QString &StorePath() const { return m_storePath; }
    // The store's folder, ending with "/": relative profile paths lie there.
    QString StoreFolder() const;
    const TCertStore &Store() const { return m_store; }

    // Reads the store when its file exists; raises the corruption message, keeping the profiles
    // read before the damage.
    void Load();
    // Load without raising: the corruption message, or empty when the store read whole. The
    // profiles before the damage stay usable.
    QString LoadKeepingGood();
    // The index of the profile of that name, or -1.
    int FindProfile(const QString &name) const;
    // The validity period of the profile's certificate; empty when the file is missing or unreadable.
    QString ProfileValidity(int index) const;
    // The stored values of a profile as the edits show them.
    TProfileForm FormOf(int index) const;

    TSignCheck CheckProfileForm(const TProfileForm &form) const;
    // Stores the form into the profile at index (or a new one when index is -1), saves the store
    // and returns the profile's index in it. A profile another program changed or removed since
    // the session read it is not overwritten: that raises, and the session holds the store as it
    // is now.
    int SaveProfile(int index, const TProfileForm &form);
    // A new profile of the form, unless the store has one of its name by now.
    int AddUniqueProfile(const TProfileForm &form);
    // Removes the profile at index (nothing when another program removed it already).
    void DeleteProfile(int index);
    // Removes the profile of that name; raises when there is none.
    void RemoveProfile(const QString &name);
    // Reads the store again under its lock, lets change alter it and saves it. A store that did
    // not read whole loses its damaged profiles then, unless RequireWholeStore was called; one
    // that cannot be read at all is never rewritten.
    void ChangeStore(const std::function<void(TCertStore &)> &change);
    // Changes refuse a store that did not read whole, rather than drop its damaged profiles.
    void RequireWholeStore() { m_requireWholeStore = true; }

    // The checks of "Add signature" that come before the key is read.
    TSignCheck CheckAddSignature(int profileIndex, const TSISController *component) const;
    // Signs the component with the profile. askEmbedded is asked whether unsigned embedded
    // components are to be signed too, only when there are some.
    void Sign(int profileIndex, TSISController &component, const std::function<bool()> &askEmbedded);
    void DeleteSignatures(TSISController &component, int index);

    // 1 once a signature was added or deleted, else 2.
    int Result() const { return m_result; }

private:
    int saveForm(int index, const TProfileForm &form, bool uniqueName);

    QString m_storePath;
    TCertStore m_store;
    bool m_requireWholeStore = false;
    int m_result = 2;
};
