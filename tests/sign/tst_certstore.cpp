// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/error.h"
#include "keyfixtures.h"
#include "sign/certstore.h"
#include "sign/defaultstore.h"
#include "sign/keysign.h"
#include "sign/signprofile.h"
#include "sign/storelock.h"
#include "support/testbytes.h"
#include "x509/x509.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <sys/stat.h>

namespace {

// Readable and writable by the user only.
bool isPrivateFile(const QString &path)
{
    struct stat st;
    // The mask drops the file type bits and leaves the permissions, which must be exactly 0600. A
    // path that cannot be examined counts as not private.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & 0777) == 0600;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncating keeps the permissions of a file that already exists; emptyStoreIs28Bytes depends
    // on that. A failure here returns from this helper and not from the test.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

qint64 padded(qint64 d)
{
    // The size of a stored field: a head of 12 bytes plus d bytes of data, rounded up to a
    // multiple of 4. The 18 bytes of "Developer" give 30 and so 32; an empty field still takes 12.
    return (12 + d + 3) / 4 * 4;
}

// Texts count two bytes a character, the passphrase one a byte. The 8 bytes in front that hold the
// profile's size are not included, so callers add them.
qint64 profileSize(const TKeyPair &p)
{
    return padded(p.ProfileName.size() * 2) + padded(p.CertFile.size() * 2) + padded(p.KeyFile.size() * 2)
        + padded(p.Passphrase.size());
}

// A masked passphrase without randomness, so that damaged variants of a store are always the same.
QByteArray fixedMask(const QByteArray &passphrase)
{
    const quint8 a = 0x1f, b = 0x2e;
    QByteArray out = QByteArray::fromHex("005a5a");
    // Even positions are combined with the first mask and odd ones with the second: in "secret"
    // the s, 0x73, becomes 0x6c and the e, 0x65, becomes 0x4b.
    for (qsizetype i = 0; i < passphrase.size(); ++i)
        out += char(quint8(passphrase[i]) ^ (i % 2 == 0 ? a : b));
    out += QByteArray::fromHex("5a5a5a");
    // The last four bytes are the two masks, the length and the offset at which the passphrase
    // starts, here 3, after the zero and two filler bytes. "secret" makes 3 + 6 + 3 + 4 = 16
    // bytes.
    return out + char(a) + char(b) + char(passphrase.size()) + char(3);
}

TCertStore twoProfiles()
{
    // The profiles differ on purpose: one has an absolute key path and a passphrase, the other a
    // name outside ASCII and no passphrase. Each is filled before the next is added, so no
    // reference is used across AddProfile.
    TCertStore store;
    TKeyPair &a = store.AddProfile();
    a.ProfileName = QStringLiteral("Developer");
    a.CertFile = QStringLiteral("dev.cer");
    a.KeyFile = QStringLiteral("/home/someone/keys/dev.key");
    a.Passphrase = fixedMask("secret");
    TKeyPair &b = store.AddProfile();
    b.ProfileName = QString::fromUtf8("Ünïcode name");
    b.CertFile = QStringLiteral("b.cer");
    b.KeyFile = QStringLiteral("b.key");
    return store;
}

void patch64(QByteArray &bytes, qsizetype at, qint64 delta)
{
    // The sum is unsigned, so a negative delta wraps around and works as a subtraction.
    qToLittleEndian<quint64>(
        qFromLittleEndian<quint64>(bytes.constData() + at) + quint64(delta), bytes.data() + at);
}

// Order counts, and passphrases are compared in their masked form. The counts are compared first,
// since the loop indexes both stores.
bool samePairs(const TCertStore &a, const TCertStore &b)
{
    if (a.count() != b.count())
        return false;
    for (qsizetype i = 0; i < a.count(); ++i) {
        if (a[i].ProfileName != b[i].ProfileName || a[i].CertFile != b[i].CertFile
            || a[i].KeyFile != b[i].KeyFile || a[i].Passphrase != b[i].Passphrase)
            return false;
    }
    return true;
}

} // namespace

// Each test that saves a store has a temporary folder of its own. MessageOf runs a call and gives
// the text of the error it throws, or an empty string when it throws none, which is how these
// tests check both outcomes.
class TestCertStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void maskRoundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("one character") << QStringLiteral("x");
        // The longest passphrase that is accepted, so the upper limit is tried as well as the
        // empty text.
        QTest::newRow("25 characters") << QString(25, QLatin1Char('p'));
        QTest::newRow("Latin-1 letters") << QString::fromUtf8("pässwörd");
        // Their low 8 bits would lose these letters: the store keeps their UTF-8.
        QTest::newRow("letters beyond Latin-1") << QString::fromUtf8("пароль");
    }

    void maskRoundTrips()
    {
        QFETCH(QString, text);
        const QByteArray masked = MaskPassphrase(text);
        const QByteArray stored = StoredPassphraseBytes(text);
        const int n = int(stored.size());
        // What masking adds to the passphrase: the leading zero, the filler and the last four
        // bytes. It varies from 10 to 15, so the length of the array doesn't give away the exact
        // length of the passphrase.
        const int k = int(masked.size()) - n;
        QVERIFY(k >= 10 && k <= 15);
        QCOMPARE(masked[0], '\0');
        QCOMPARE(int(quint8(masked[masked.size() - 2])), n);
        const int offset = quint8(masked[masked.size() - 1]);
        // The passphrase starts after the zero byte and ends at index n + k - 6 at the latest.
        // With the last four bytes starting at n + k - 4, at least one filler byte remains between
        // them.
        QVERIFY(offset >= 1 && offset <= k - 5);
        QVERIFY(masked[masked.size() - 4] != masked[masked.size() - 3]);
        // Looks at the filler alone: the leading zero and the last four bytes lie outside the
        // loop, and the passphrase's own range is skipped, since its masked bytes may have any
        // value.
        for (qsizetype i = 1; i < masked.size() - 4; ++i) {
            if (i < offset || i >= offset + n)
                QVERIFY(masked[i] != '\0' && quint8(masked[i]) != 255);
        }
        QCOMPARE(UnmaskPassphrase(masked), stored);
        QVERIFY(PassphraseCandidates(stored).contains(text.toUtf8())); // what UTF-8 tools encrypt with
        if (n >= 4) // (shorter ones may turn up among the random filler)
            QVERIFY(!masked.contains(stored)); // not there in the clear
    }

    void maskingTwiceDiffers()
    {
        const QByteArray a = MaskPassphrase(QStringLiteral("same passphrase"));
        const QByteArray b = MaskPassphrase(QStringLiteral("same passphrase"));
        // Masks and filler are random, so the stored bytes cannot be compared to find out whether
        // two passphrases are equal; they must be unmasked first.
        QVERIFY(a != b);
        QCOMPARE(UnmaskPassphrase(a), UnmaskPassphrase(b));
    }

    void tooLongPassphraseIsRefused()
    {
        QCOMPARE(
            MessageOf([] { MaskPassphrase(QString(26, QLatin1Char('x'))); }), PassphraseTooLongMessage());
        // 13 letters of two UTF-8 bytes each are 26 bytes: refused, not cut.
        QCOMPARE(MessageOf([] { MaskPassphrase(QString(13, QChar(0x0436))); }), PassphraseTooLongMessage());
        // The limit is 25 bytes and not characters: 12 of these letters make 24 bytes and fit.
        QVERIFY(PassphraseFits(QString(12, QChar(0x0436))));
    }

    void unmaskRefusesBrokenArrays_data()
    {
        QTest::addColumn<QByteArray>("masked");
        QTest::newRow("empty") << QByteArray();
        // Too short for an array that needs a leading zero, filler and four closing bytes.
        QTest::newRow("five bytes") << QByteArray::fromHex("0001020301");
        QTest::newRow("first byte not zero") << QByteArray::fromHex("0101010101010203");
        // Nine bytes, so the masks start at index 5. Length 3 and offset 3 would claim the indexes
        // 3 to 5 and run into the first mask.
        QTest::newRow("passphrase past the masks") << QByteArray::fromHex("000101010101020303");
    }

    void unmaskRefusesBrokenArrays()
    {
        QFETCH(QByteArray, masked);
        QCOMPARE(MessageOf([&] { UnmaskPassphrase(masked); }),
            QStringLiteral("Certificate store format is not supported"));
    }

    void lengthAbove25IsTakenAs25()
    {
        // Lends just its two masks to the longer array built below.
        QByteArray masked = MaskPassphrase(QString(25, QLatin1Char('a')));
        QByteArray longer(40, '\1');
        longer[0] = '\0';
        longer[36] = masked[masked.size() - 4];
        longer[37] = masked[masked.size() - 3];
        // With offset 1 the 30 bytes would end at index 30, well before the masks at 36. The array
        // is therefore not refused for its range, and what is tested is the cut to 25.
        longer[38] = char(30);
        longer[39] = char(1);
        QCOMPARE(UnmaskPassphrase(longer).size(), 25);
    }

    void storeRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("certstore.dat"));
        const TCertStore store = twoProfiles();
        store.SaveStore(path);
        const QByteArray bytes = readAll(path);
        // Each profile has an 8-byte size in front, hence the 16. The profiles take 152 and 96
        // bytes, so s is 264 and the file has 292 bytes.
        const qint64 s = 16 + profileSize(store[0]) + profileSize(store[1]);
        QCOMPARE(bytes.size(), 28 + s);
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData()), 16u);
        // Each of the two 64-bit sizes counts everything that follows it: from offset 12 that is
        // 280 bytes, from offset 24 it is 268.
        QCOMPARE(qFromLittleEndian<quint64>(bytes.constData() + 4), quint64(s + 16));
        QCOMPARE(qFromLittleEndian<quint64>(bytes.constData() + 16), quint64(s + 4));
        QVERIFY(isPrivateFile(path));
        TCertStore loaded;
        loaded.LoadStore(path);
        QVERIFY(samePairs(loaded, store));
        QCOMPARE(UnmaskPassphrase(loaded[0].Passphrase), QByteArray("secret"));
        // A profile without a passphrase keeps an empty array, which is not the same as the masked
        // form of an empty text.
        QVERIFY(loaded[1].Passphrase.isEmpty());
    }

    void emptyStoreIs28Bytes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("certstore.dat"));
        writeAll(path, "old contents that anyone could read");
        // The file exists and others may read it. Saving over it must also tighten the
        // permissions, not just replace the contents.
        QFile::setPermissions(
            path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        TCertStore().SaveStore(path);
        QCOMPARE(readAll(path).size(), 28);
        QVERIFY(isPrivateFile(path));
        // Starts with two profiles, so a count of 0 afterwards proves that loading replaces what
        // the store held.
        TCertStore loaded = twoProfiles();
        loaded.LoadStore(path);
        QCOMPARE(loaded.count(), 0);
    }

    void missingStoreIsEmpty()
    {
        TCertStore store = twoProfiles();
        // A store that doesn't exist is not an error, but it still has to clear the profiles
        // loaded before.
        store.LoadStore(QStringLiteral("/nonexistent/certstore.dat"));
        QCOMPARE(store.count(), 0);
    }

    void unknownFieldsAreSkipped()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("certstore.dat"));
        TCertStore store = twoProfiles();
        store.SaveStore(path);
        QByteArray bytes = readAll(path);
        // A field of type 99 after the first profile's passphrase, counted in its size.
        const qsizetype end1 = 28 + 8 + profileSize(store[0]);
        // Four bytes of type (0x63 is 99), eight of length (3), the three data bytes and one byte
        // of padding. The padding is ff, so a reader that insisted on zeros there would fail.
        const QByteArray extra = QByteArray::fromHex("630000000300000000000000414243ff");
        bytes.insert(end1, extra);
        // The new field lies inside three nested sizes: the profile's at 28, the outer one at 4
        // and the array's at 16. All three grow by its 16 bytes.
        patch64(bytes, 28, extra.size());
        patch64(bytes, 4, extra.size());
        patch64(bytes, 16, extra.size());
        writeAll(path, bytes);
        TCertStore loaded;
        loaded.LoadStore(path);
        QVERIFY(samePairs(loaded, store));
    }

    void damagedStores_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kept");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.dat"));
        const TCertStore store = twoProfiles();
        store.SaveStore(path);
        const QByteArray good = readAll(path);
        // Where the second profile's size starts. Damage from here on leaves the first profile
        // whole, so those rows expect one profile to be kept.
        const qsizetype second = 28 + 8 + profileSize(store[0]);
        QByteArray bytes = good;
        bytes[0] = 17;
        QTest::newRow("first value not 16") << bytes << 0;
        bytes = good;
        bytes[12] = 5;
        QTest::newRow("no array type") << bytes << 0;
        bytes = good;
        bytes[24] = 4;
        QTest::newRow("no profile type") << bytes << 0;
        // The name's text starts 20 bytes into the profile, after the size and the field's head,
        // and is 24 bytes long, so the cut falls in the middle of it.
        QTest::newRow("cut inside the second profile") << good.left(second + 30) << 1;
        QTest::newRow("cut after a profile size") << good.left(second + 8) << 1;
        bytes = good;
        // Skips the 8-byte profile size and the 4-byte field type. Adding 2^40 gives a length that
        // no file here can hold and that must be refused before memory is asked for or bytes are
        // read.
        patch64(bytes, second + 8 + 4, qint64(1) << 40); // the name's length
        QTest::newRow("text length beyond the file") << bytes << 1;
        bytes = good;
        // The changed field now has an unknown type and is skipped, so the profile lacks its
        // certificate. Loading ends there: the second profile is intact but not kept either.
        bytes[28 + 8 + padded(store[0].ProfileName.size() * 2)] = 0x77; // the first profile's CertFile type
        QTest::newRow("missing certificate field") << bytes << 0;
        QTest::newRow("header only") << good.left(20) << 0;
        QTest::newRow("empty file") << QByteArray() << 0;
    }

    void damagedStores()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kept);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("certstore.dat"));
        writeAll(path, bytes);
        TCertStore loaded;
        // Loading reports the damage and still leaves the profiles read before it in the store;
        // the next check counts them.
        QCOMPARE(MessageOf([&] { loaded.LoadStore(path); }), kStoreCorruptedFallback);
        QCOMPARE(loaded.count(), kept);
        if (kept > 0)
            QCOMPARE(loaded[0].ProfileName, QStringLiteral("Developer"));
    }

    void mutatedStoresAreSafe()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("certstore.dat"));
        twoProfiles().SaveStore(path);
        const QByteArray good = readAll(path);
        // A fixed seed, so each run tries the same 1000 files and a failure can be repeated.
        QRandomGenerator random(5);
        for (int round = 0; round < 1000; ++round) {
            QByteArray copy = good;
            // One to three bytes are changed, and the copy is then cut to a length between one
            // byte and its full size.
            for (int i = 0, n = random.bounded(1, 4); i < n; ++i)
                copy[random.bounded(int(copy.size()))] = char(random.bounded(256));
            copy.truncate(random.bounded(int(copy.size())) + 1);
            writeAll(path, copy);
            TCertStore loaded;
            // The program's own error is an accepted outcome. An exception of another kind would
            // leave the test and fail it.
            try {
                loaded.LoadStore(path);
            } catch (const QuillboxError &) {
            }
            QVERIFY(loaded.count() <= 2);
        }
    }

    void wordsBeforeATypeAreSkipped()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("certstore.dat"));
        TCertStore().SaveStore(path);
        QByteArray bytes = readAll(path);
        bytes.insert(12, QByteArray(4, '\0')); // a stray word before the array type
        // The size at 4 spans the stray word and has to grow by 4. The array's own size has moved
        // along with its contents, and what it counts is unchanged.
        patch64(bytes, 4, 4);
        writeAll(path, bytes);
        TCertStore loaded;
        loaded.LoadStore(path);
        QCOMPARE(loaded.count(), 0);
    }

    void pathRule()
    {
        // A file below the store's folder is stored relative to it, with or without a slash at the
        // folder's end. The match respects case and whole folder names, so "depot" and "Depot2"
        // remain absolute.
        QCOMPARE(StorePathFor(QStringLiteral("/opt/q/Depot/"), QStringLiteral("/opt/q/Depot/a.cer")),
            QStringLiteral("a.cer"));
        QCOMPARE(StorePathFor(QStringLiteral("/opt/q/Depot"), QStringLiteral("/opt/q/Depot/sub/a.cer")),
            QStringLiteral("sub/a.cer"));
        QCOMPARE(StorePathFor(QStringLiteral("/opt/q/Depot"), QStringLiteral("/opt/q/depot/a.cer")),
            QStringLiteral("/opt/q/depot/a.cer"));
        QCOMPARE(StorePathFor(QStringLiteral("/opt/q/Depot"), QStringLiteral("/opt/q/Depot2/a.cer")),
            QStringLiteral("/opt/q/Depot2/a.cer"));
        // The way back: a relative name is joined to the folder, an absolute one is returned as it
        // is.
        QCOMPARE(ResolveStorePath(QStringLiteral("/opt/q/Depot"), QStringLiteral("a.cer")),
            QStringLiteral("/opt/q/Depot/a.cer"));
        QCOMPARE(ResolveStorePath(QStringLiteral("/opt/q/Depot/"), QStringLiteral("/keys/a.key")),
            QStringLiteral("/keys/a.key"));
    }

    // The default store: made once, private files, and a profile that really signs.
    void defaultStore()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Depot"));
        const QString path = folder + QStringLiteral("/certstore.dat");
        // True means that a store was made. The second call finds it and reports false, so a
        // user's store is not replaced.
        QVERIFY(EnsureDefaultStore(path));
        QVERIFY(!EnsureDefaultStore(path));
        for (const char *name : { "certstore.dat", "quillbox.cer", "quillbox.key" })
            QVERIFY(isPrivateFile(folder + QLatin1Char('/') + QLatin1String(name)));
        TCertStore store;
        store.LoadStore(path);
        QCOMPARE(store.count(), 1);
        QCOMPARE(store[0].ProfileName, QStringLiteral("Quillbox self-signed certificate"));
        QCOMPARE(store[0].CertFile, QStringLiteral("quillbox.cer"));
        QCOMPARE(store[0].KeyFile, QStringLiteral("quillbox.key"));
        QCOMPARE(readAll(path).size(), 28 + 8 + profileSize(store[0]));
        // The passphrase that protects the key must not stand readable in the key file itself.
        QVERIFY(!readAll(folder + QStringLiteral("/quillbox.key"))
                     .contains(UnmaskPassphrase(store[0].Passphrase)));

        // The store's folder moves: the relative names still find the files.
        const QString moved = dir.filePath(QStringLiteral("Moved"));
        QVERIFY(QDir().rename(folder, moved));
        // The folder is passed separately from the profile, so the moved one can be given here
        // although the store still says just "quillbox.key".
        const TSigningMaterial material = LoadSigningMaterial(store[0], moved);
        QCOMPARE(int(material.key.keyType), int(kKeyTypeRSA));
        const TX509Certificate cert = ParseFirstCertificate(material.certificate);
        QCOMPARE(cert.certificate.subjectPublicKeyInfo.keyLength, 256);
        QCOMPARE(FindCommonName(cert.certificate.subject), QStringLiteral("Quillbox self-signed"));
        const TSignatureBytes signature = CreateSignature(material.key, material.certificate, "data");
        // OpenSSL checks the signature here, so a mistake shared by the program's own signing and
        // checking code would still be noticed.
        QVERIFY(fixtures::verify(material.certificate, signature.algorithm, signature.signature, "data"));
    }

    void defaultStoreKeepsExistingKeys()
    {
        QTemporaryDir dir;
        // There is a key but no store yet, so making the default store must work around a name
        // that is already taken.
        writeAll(dir.filePath(QStringLiteral("quillbox.key")), "a key of the user's");
        QVERIFY(EnsureDefaultStore(dir.filePath(QStringLiteral("certstore.dat"))));
        QCOMPARE(readAll(dir.filePath(QStringLiteral("quillbox.key"))), QByteArray("a key of the user's"));
        TCertStore store;
        store.LoadStore(dir.filePath(QStringLiteral("certstore.dat")));
        QCOMPARE(store[0].KeyFile, QStringLiteral("quillbox-2.key"));
        // The certificate takes the number of its key although "quillbox.cer" was free, which
        // keeps the names of the pair together.
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("quillbox-2.cer"))));
    }

    // One change at a time: a second lock waits for the first and, given no time, says why.
    void storeLockIsExclusive()
    {
        QTemporaryDir dir;
        const QString store = dir.filePath(QStringLiteral("certstore.dat"));
        const QString busy = store
            + QStringLiteral(
                ": another program is changing the key-pair store; try again once it has finished");
        {
            // Lives until the end of the block and gives up the lock there. The second lock, on
            // the same store with no time to wait, must therefore fail inside the block.
            const TStoreLock first(store);
            QCOMPARE(MessageOf([&] { const TStoreLock second(store, 0); }), busy);
        }
        // The first lock is gone, so this one succeeds and there is no message. The lock file
        // remains after the release, and its permissions are checked next.
        QCOMPARE(MessageOf([&] { const TStoreLock again(store, 0); }), QString());
        QVERIFY(isPrivateFile(TStoreLock::LockPath(store)));

        // A folder where none can be made: the lock file is named with the system's reason.
        writeAll(dir.filePath(QStringLiteral("plain")), "a file, not a folder");
        // A path below a plain file cannot exist, so opening the lock file fails with the system's
        // "Not a directory".
        const QString inside = dir.filePath(QStringLiteral("plain/certstore.dat"));
        QCOMPARE(MessageOf([&] { const TStoreLock lock(inside); }),
            QStringLiteral("Cannot write file \"%1.lock\". Not a directory").arg(inside));
    }

    void signingMaterialChecks()
    {
        QTemporaryDir dir;
        fixtures::Pkey pkey = fixtures::rsaKey(1024);
        const QByteArray cert = fixtures::selfSignedCertificate(pkey.get());
        writeAll(dir.filePath(QStringLiteral("k.key")),
            fixtures::keyFile(pkey.get(), fixtures::KeyForm::TraditionalDes3, "pw"));
        writeAll(dir.filePath(QStringLiteral("c.cer")), fixtures::pemCertificate(cert));
        writeAll(dir.filePath(QStringLiteral("empty.cer")), {});
        TKeyPair profile { QStringLiteral("p"), QStringLiteral("c.cer"), QStringLiteral("k.key"),
            MaskPassphrase(QStringLiteral("pw")) };
        // The certificate file is PEM, yet the material holds DER: the result equals the bytes
        // from before the conversion.
        QCOMPARE(LoadSigningMaterial(profile, dir.path()).certificate, cert);

        // Each case starts from a copy of the working profile and changes one field, so the
        // message can come from that field alone.
        TKeyPair broken = profile;
        broken.KeyFile = QStringLiteral("missing.key");
        QCOMPARE(MessageOf([&] { LoadSigningMaterial(broken, dir.path()); }),
            QStringLiteral("Private key file not found"));
        broken = profile;
        broken.CertFile = QStringLiteral("missing.cer");
        QCOMPARE(MessageOf([&] { LoadSigningMaterial(broken, dir.path()); }),
            QStringLiteral("File of certificate not found"));
        broken = profile;
        // Five bytes are too few for a masked array, so the failure comes from unmasking and not
        // from a wrong passphrase.
        broken.Passphrase = QByteArray("plain");
        QCOMPARE(MessageOf([&] { LoadSigningMaterial(broken, dir.path()); }),
            QStringLiteral("Certificate store format is not supported"));
        broken = profile;
        // A well-formed array that unmasks to nothing. It passes the check above, and the
        // encrypted key is what reports the missing passphrase.
        broken.Passphrase = MaskPassphrase(QString());
        QCOMPARE(MessageOf([&] { LoadSigningMaterial(broken, dir.path()); }),
            QStringLiteral("Error: private key is encrypted, but its password is not defined"));
        broken = profile;
        // The file exists but holds no certificate, which has to be told apart from a file that is
        // missing.
        broken.CertFile = QStringLiteral("empty.cer");
        QCOMPARE(MessageOf([&] { LoadSigningMaterial(broken, dir.path()); }),
            QStringLiteral("Certificate is invalid"));
    }
};

QTEST_GUILESS_MAIN(TestCertStore)
#include "tst_certstore.moc"
