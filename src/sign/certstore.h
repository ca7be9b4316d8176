// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The key-pair store: signing profiles (a name, a certificate file, a key file and the masked
// passphrase of the key) in a tagged binary file with 64-bit lengths. LoadStore raises the
// store's corruption message, keeping the profiles read before the damage; SaveStore raises the
// system's message of a failed write.

#include <QByteArray>
#include <QList>
#include <QString>

struct TKeyPair
{
    QString ProfileName;
    QString CertFile; // relative to the store's folder when the file lies inside it
    QString KeyFile;
    QByteArray Passphrase; // masked, never the plain text

    // All four equal: names may repeat, and a passphrase is masked afresh each time it is stored.
    bool operator==(const TKeyPair &) const = default;
};

inline const QString kStoreCorruptedFallback
    = QStringLiteral("An error occured while loading list of key pairs. The file may be corrupted");
inline const QString kStoreFormatFallback = QStringLiteral("Certificate store format is not supported");
// The longest passphrase the masked form holds.
constexpr int kMaxPassphraseLength = 25;

class TCertStore
{
public:
    TKeyPair &AddProfile();
    void removeAt(qsizetype index) { m_items.removeAt(index); }
    void clear() { m_items.clear(); }
    qsizetype count() const { return m_items.size(); }
    TKeyPair &operator[](qsizetype index) { return m_items[index]; }
    const TKeyPair &operator[](qsizetype index) const { return m_items[index]; }
    const QList<TKeyPair> &items() const { return m_items; }

    // A missing file gives an empty store.
    void LoadStore(const QString &path);
    void SaveStore(const QString &path) const;

private:
    QList<TKeyPair> m_items;
};

// The bytes a typed passphrase is kept as: the low 8 bits of each character when every character
// fits in them, else its UTF-8 (the low 8 bits would lose the rest of such characters).
QByteArray StoredPassphraseBytes(const QString &text);
// True when the store keeps the passphrase whole (at most 25 bytes in its kept form).
bool PassphraseFits(const QString &text);
QString PassphraseTooLongMessage();
// The byte forms a stored passphrase is tried in when a key is decrypted: the stored bytes, then
// their UTF-8 form read as Latin-1 text (a key encrypted by a tool that took the UTF-8 of the
// passphrase) when that differs.
QList<QByteArray> PassphraseCandidates(const QByteArray &stored);

// Raises PassphraseTooLongMessage for a passphrase the store cannot keep whole.
QByteArray MaskPassphrase(const QString &text);
// Raises "Certificate store format is not supported" (message text 85) for an array it cannot read.
QByteArray UnmaskPassphrase(const QByteArray &masked);

// The path rule: a relative stored path lies in the store's folder; a path inside that folder is
// stored without it.
QString ResolveStorePath(const QString &storeFolder, const QString &stored);
QString StorePathFor(const QString &storeFolder, const QString &path);

QString StoreCorruptedMessage();
