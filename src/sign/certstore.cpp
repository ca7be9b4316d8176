// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sign/certstore.h"

#include "base/error.h"
#include "base/regularfile.h"
#include "base/savefile.h"
#include "base/stream.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>

namespace {

// These values are written to disk, so changing one makes existing stores unreadable. The order of
// the profile fields matters too: readProfile looks for each one from where the previous one
// ended.
enum : quint32 {
    kStoreField = 16,
    kArrayField = 2,
    kProfileType = 3,
    kProfileNameField = 32,
    kCertFileField = 33,
    kKeyFileField = 34,
    kPassphraseField = 35,
};

qint64 padding(qint64 length)
{
    // The outer modulo turns a padding of 4 into 0: length 5 gives 3, length 8 gives 0.
    return (4 - length % 4) % 4;
}

qint64 paddedFieldSize(qint64 length)
{
    // The 12 bytes are the type and the length. A name of 3 characters has 6 bytes and takes 12 +
    // 6 + 2 = 20. This must agree with what appendField writes, because SaveStore stores the sum
    // as the profile's size.
    return 12 + length + padding(length);
}

QByteArray textBytes(const QString &text)
{
    // Each UTF-16 unit takes two bytes, low byte first on every host, so a character outside the
    // 16-bit range takes four.
    QByteArray bytes(text.size() * 2, '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text[i].unicode(), bytes.data() + 2 * i);
    return bytes;
}

template <typename T> void append(QByteArray &out, T value)
{
    char buffer[sizeof(T)];
    qToLittleEndian<T>(value, buffer);
    out.append(buffer, sizeof(T));
}

void appendField(QByteArray &out, quint32 type, const QByteArray &data)
{
    append<quint32>(out, type);
    // The length leaves out the padding, which readData works out again from it.
    append<quint64>(out, quint64(data.size()));
    out += data;
    out.append(QByteArray(padding(data.size()), '\0'));
}

// Reads a store in memory. The remaining length follows the file's own lengths; every read is
// also bounded by the bytes that are really there.
class StoreReader
{
public:
    explicit StoreReader(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
    }

    // Bytes the enclosing field still allows, set anew by LoadStore at each level. It can fall
    // below zero, since readInt and skip are bounded by the real bytes alone.
    qint64 remaining = 0;

    bool readU32(quint32 &value) { return readInt(value); }
    bool readU64(quint64 &value) { return readInt(value); }
    qint64 pos() const { return m_pos; }
    qint64 left() const { return m_bytes.size() - m_pos; }

    // Words before the wanted type are skipped; only the type's own four bytes count against the
    // remaining length. Not found: the position stays.
    bool findType(quint32 type, qint64 limit)
    {
        // A limit below zero, when the position is already past the profile's end, puts end before
        // the position, and the search finds nothing.
        const qint64 end = std::min<qint64>(m_bytes.size(), m_pos + std::min(remaining, limit));
        for (qint64 p = m_pos; p + 4 <= end; p += 4) {
            if (qFromLittleEndian<quint32>(m_bytes.constData() + p) == type) {
                m_pos = p + 4;
                remaining -= 4;
                return true;
            }
        }
        return false;
    }

    bool readData(qint64 length, QByteArray &out)
    {
        // Tested before anything moves, so a refused read leaves the position and out unchanged.
        if (length < 0 || length > remaining || length > left())
            return false;
        out = m_bytes.mid(m_pos, length);
        m_pos += length;
        remaining -= length;
        // Padding cut off at the end of the file is accepted, because skip stops at the last byte.
        skip(padding(length));
        return true;
    }

    void skip(qint64 n)
    {
        // A negative count becomes 0. readProfile passes one when the fields took more bytes than
        // the profile's size claims.
        n = std::clamp<qint64>(n, 0, left());
        m_pos += n;
        remaining -= n;
    }

private:
    template <typename T> bool readInt(T &value)
    {
        if (left() < qint64(sizeof(T)))
            return false;
        value = qFromLittleEndian<T>(m_bytes.constData() + m_pos);
        m_pos += sizeof(T);
        remaining -= sizeof(T);
        return true;
    }

    QByteArray m_bytes;
    qint64 m_pos = 0;
};

qint64 clampLength(quint64 value)
{
    // Half the range leaves room for findType to add the position to a remaining length without
    // overflow.
    return value > quint64(std::numeric_limits<qint64>::max() / 2) ? std::numeric_limits<qint64>::max() / 2
                                                                   : qint64(value);
}

// One field of a profile, found by its type within the profile.
bool readField(StoreReader &reader, quint32 type, qint64 profileEnd, QByteArray &data, bool &found)
{
    // The limit keeps the search from taking a field of the next profile. A missing field still
    // returns true with found unset, so the caller decides whether it is required; false means a
    // damaged length or data.
    found = reader.findType(type, profileEnd - reader.pos());
    if (!found)
        return true;
    quint64 length = 0;
    return reader.readU64(length) && reader.readData(clampLength(length), data);
}

QString textOf(const QByteArray &bytes)
{
    // An odd last byte is dropped: 5 bytes give 2 characters.
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
    return text;
}

bool readProfile(StoreReader &reader, TKeyPair &profile)
{
    quint64 size = 0;
    // Together the two tests ask for 16 bytes: with 15 the first one passes, but 7 are left after
    // the size and the second one fails.
    if (reader.remaining < 9 || !reader.readU64(size) || reader.remaining < 8)
        return false;
    const qint64 start = reader.pos();
    const qint64 end = start + std::min<qint64>(clampLength(size), reader.left());
    QString *texts[] = { &profile.ProfileName, &profile.CertFile, &profile.KeyFile };
    const quint32 types[] = { kProfileNameField, kCertFileField, kKeyFileField };
    for (int i = 0; i < 3; ++i) {
        QByteArray data;
        bool found = false;
        if (!readField(reader, types[i], end, data, found) || !found)
            return false;
        *texts[i] = textOf(data);
    }
    // Unlike the three texts, the passphrase may be missing; it then stays empty and the profile
    // is still accepted.
    bool found = false;
    if (!readField(reader, kPassphraseField, end, profile.Passphrase, found))
        return false;
    // Fields that later versions may add are stepped over by the profile's size.
    reader.skip(clampLength(size) - (reader.pos() - start));
    return true;
}

} // namespace

QString StoreCorruptedMessage()
{
    return kStoreCorruptedFallback;
}

TKeyPair &TCertStore::AddProfile()
{
    // The returned reference points into the list, so fill the profile in before adding or
    // removing another.
    m_items.append(TKeyPair());
    return m_items.last();
}

void TCertStore::LoadStore(const QString &path)
{
    m_items.clear();
    if (!QFileInfo::exists(path))
        return;
    StoreReader reader(ReadRegularFile(path, kKeyPairStoreBound));
    reader.remaining = 12;
    quint32 type = 0;
    quint64 length = 0;
    if (!reader.readU32(type) || type != kStoreField || !reader.readU64(length))
        throwError(StoreCorruptedMessage());
    reader.remaining = clampLength(length);
    if (!reader.findType(kArrayField, reader.remaining) || !reader.readU64(length))
        throwError(StoreCorruptedMessage());
    reader.remaining = clampLength(length);
    if (!reader.findType(kProfileType, reader.remaining))
        throwError(StoreCorruptedMessage());
    while (reader.remaining > 0) {
        TKeyPair profile;
        if (!readProfile(reader, profile))
            throwError(StoreCorruptedMessage()); // the profiles before the damage stay
        m_items.append(profile);
    }
}

void TCertStore::SaveStore(const QString &path) const
{
    QByteArray profiles;
    for (const TKeyPair &profile : m_items) {
        const QByteArray name = textBytes(profile.ProfileName);
        const QByteArray cert = textBytes(profile.CertFile);
        const QByteArray key = textBytes(profile.KeyFile);
        const qint64 size = paddedFieldSize(name.size()) + paddedFieldSize(cert.size())
            + paddedFieldSize(key.size()) + paddedFieldSize(profile.Passphrase.size());
        append<quint64>(profiles, quint64(size));
        appendField(profiles, kProfileNameField, name);
        appendField(profiles, kCertFileField, cert);
        appendField(profiles, kKeyFileField, key);
        appendField(profiles, kPassphraseField, profile.Passphrase);
    }
    const quint64 s = quint64(profiles.size());
    QByteArray out;
    append<quint32>(out, kStoreField);
    append<quint64>(out, s + 16);
    append<quint32>(out, kArrayField);
    append<quint64>(out, s + 4);
    append<quint32>(out, kProfileType);
    out += profiles;

    // The store holds passphrases: only the user may read it, also while it is being written.
    SaveFile(
        path, [&out](QIODevice &file) { le::writeBytes(file, out); },
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString ResolveStorePath(const QString &storeFolder, const QString &stored)
{
    // An empty path stays empty instead of turning into the folder itself.
    if (stored.isEmpty() || !QDir::isRelativePath(stored))
        return stored;
    QString folder = storeFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + stored;
}

QString StorePathFor(const QString &storeFolder, const QString &path)
{
    QString folder = storeFolder;
    // The slash is added before the comparison so that "/keys2/a.key" does not count as inside
    // "/keys". "/keys/a.key" becomes "a.key".
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return path.startsWith(folder, Qt::CaseSensitive) ? path.mid(folder.size()) : path;
}
