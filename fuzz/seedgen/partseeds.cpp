// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "partseeds.h"

#include "base/error.h"
#include "formats/mif.h"
#include "fuzzparts.h"
#include "pkg/parser.h"
#include "pkg/pkgtree.h"
#include "sign/certstore.h"
#include "sign/defaultstore.h"
#include "sign/keysign.h"
#include "sign/privatekey.h"
#include "x509/x509file.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cstdio>

namespace {

// The longest inputs the targets take (fuzz/targets.sh); seeds above them would be cut.
constexpr qsizetype kThemeSeedBytes = 131072;
// projectSeed counts parts and separators against this and drops the source that would pass it,
// with the ones after it. The script itself is put in first, before any check.
constexpr qsizetype kBuildSeedBytes = 65536;
// Source files go in cut to this: the builder packs bytes, only an executable's header and an
// embedded package's whole structure are read.
constexpr qsizetype kSourceBytes = 4096;
constexpr qsizetype kEmbeddedPackageBytes = 16384;
constexpr int kMaxSources = 8;
constexpr int kImageChoices = 6;
// Used twice: smallest accepts no larger image, and ThemeSeeds reserves room for two images of
// this size beside the skin.
constexpr qsizetype kSmallImageBytes = 8192;

// A negative limit reads the whole file. A file that can't be opened gives an empty array, the
// same as an empty file, so callers get no error to test.
QByteArray readFile(const QString &path, qsizetype limit = -1)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return limit < 0 ? file.readAll() : file.read(limit);
}

// The name is the first 16 hex digits of the content's SHA-1, so equal seeds fall on one file and
// a repeated run writes the same names. The folder is joined to the name as it stands and must end
// with a slash. A failed write is reported, and the run goes on with the other seeds.
void writeSeed(const QString &folder, const QByteArray &bytes)
{
    const QString name
        = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(16));
    QFile file(folder + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
}

// Every file below the folder whose name matches, in name order.
QStringList filesBelow(const QString &folder, const QStringList &patterns)
{
    QStringList found;
    QDirIterator it(folder, patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    // QDirIterator promises no order. Callers rely on this one, for instance to pair the same skin
    // with the same images on each run.
    std::sort(found.begin(), found.end());
    return found;
}

// The smallest files first, at most count of them, each below the size and accepted.
template <class Accept> QStringList smallest(QStringList paths, int count, Accept accept)
{
    std::sort(paths.begin(), paths.end(),
        [](const QString &a, const QString &b) { return QFileInfo(a).size() < QFileInfo(b).size(); });
    QStringList chosen;
    for (const QString &path : paths) {
        // The paths are sorted by size, so the first file above the limit ends the search, as no
        // later one can be smaller. Because accept runs after this test, it never has to parse a
        // large file.
        if (chosen.size() == count || QFileInfo(path).size() > kSmallImageBytes)
            break;
        if (accept(path))
            chosen << path;
    }
    return chosen;
}

// Accepts a file only if it loads, is version 2 and holds at least one entry. A QuillboxError
// while loading means "not usable" here, so a broken corpus file is passed over instead of ending
// the run.
bool isVersion2Mif(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    try {
        TMifEntries entries;
        entries.LoadFromStream(&file);
        return entries.Version() == 2 && entries.Count() > 0;
    } catch (const QuillboxError &) {
        return false;
    }
}

// Appends the value low byte first on any host: 20 becomes 14 00 00 00.
void putWord(QByteArray &bytes, quint32 value)
{
    char word[4];
    qToLittleEndian(value, word);
    bytes.append(word, 4);
}

// A version 3 multi-image file of one SVG icon whose index lies in a DLL, and that DLL: its
// "MifHeader" marker, 38 bytes, then the offset and length of the icon and of its mask.
QPair<QByteArray, QByteArray> mifWithIndexDll()
{
    const QByteArray svg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>");
    // The record is eight words, 32 bytes, followed by the SVG text. With the 62 bytes of this SVG
    // it comes to 94, and the fourth word holds the 62, taken from svg.size() so that it follows a
    // change of the text.
    QByteArray record;
    for (quint32 word : { 0x34232343u, 1u, 32u, quint32(svg.size()), 1u, 7u, 0u, 0u })
        putWord(record, word);
    record += svg;
    QByteArray mif;
    for (quint32 word : { 0x34232342u, 3u, 20u, 2u, 0xA0001234u })
        putWord(mif, word);
    // Taken before the record is appended, so it is the size of the five header words, 20. The
    // DLL's index points there, and a word added to the header moves it along.
    const quint32 offset = quint32(mif.size());
    mif += record;
    QByteArray dll("MZ index of the icons of a multi-image file");
    // The length is given because the marker is UTF-16 text with zero bytes: nine letters make 18
    // bytes, and without it QByteArray would stop after the "M".
    dll += QByteArray("M\0i\0f\0H\0e\0a\0d\0e\0r\0", 18);
    dll += QByteArray(38, '\x01');
    // Icon and mask get the same pair, offset 20 and length 94, so both point at the one record.
    for (int i = 0; i < 2; ++i) {
        putWord(dll, offset);
        putWord(dll, quint32(record.size()));
    }
    return { mif, dll };
}

// Walks the block depth first: its own files, its embedded packages, then every IF branch with its
// ELSEIFs, whatever their conditions say. Names are added as the script gives them, so empty and
// repeated ones can occur; projectSeed filters them.
void collectSources(const TPkgInstBlock &block, QStringList &sources)
{
    for (const TPkgInstFile &file : block.Files)
        sources << file.SourceName;
    for (const TEmbeddedPkg &package : block.EmbeddedPackages)
        sources << package.FileName;
    for (const auto &branch : block.IfBlocks) {
        collectSources(branch->Block, sources);
        for (const auto &other : branch->ElseIfs)
            collectSources(other->Block, sources);
    }
}

// The folder that holds every path (paths clean and absolute).
QString commonFolder(const QStringList &paths)
{
    // Starts from the first path's folder and shortens it to the leading parts shared with each
    // other path. For /c/p/group/a.pkg and /c/p/data/x.txt that leaves /c/p/. Whole parts are
    // compared, so /c/data and /c/data2 share only /c/. The list must not be empty.
    QStringList common = QFileInfo(paths.first()).absolutePath().split(u'/');
    for (const QString &path : paths) {
        const QStringList parts = QFileInfo(path).absolutePath().split(u'/');
        qsizetype same = 0;
        while (same < common.size() && same < parts.size() && common.at(same) == parts.at(same))
            ++same;
        common = common.mid(0, same);
    }
    return common.join(u'/') + u'/';
}

// Goes by the file name alone, ignoring case, so "A.SISX" counts without its content being read.
bool isPackageFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("sis") || suffix == QLatin1String("sisx");
}

// The script with the existing sources it names below its project, each as a named part.
QByteArray projectSeed(const QString &script, const QString &project)
{
    TPkgParser parser;
    TPkgScript parsed;
    try {
        parsed = parser.ParseFile(script);
    } catch (const QuillboxError &) {
    }
    // A script that fails to parse leaves parsed empty. What the parser had read up to the error
    // is used then, so a faulty script still brings along the sources it named before that point.
    const TPkgScript &read = parsed.Script.isEmpty() ? parser.Unfinished() : parsed;
    QStringList sources;
    if (read.Logo)
        sources << read.Logo->SourceName;
    collectSources(read.MainBlock, sources);
    QStringList kept;
    for (const QString &source : sources) {
        const QString path = QDir::cleanPath(source);
        // The project path ends with a slash, so a neighbour such as /p/ab/ does not pass for
        // /p/a/. The check runs on the cleaned path, where ".." steps are already resolved, and
        // duplicates are compared in that form too.
        if (!source.isEmpty() && QFileInfo(path).isFile() && path.startsWith(project) && !kept.contains(path))
            kept << path;
        if (kept.size() == kMaxSources)
            break;
    }
    // The script is part of the list, so the root is a prefix of every path and cutting
    // root.size() characters leaves a relative name. It also keeps the list from being empty when
    // no source was kept.
    const QString root = commonFolder(QStringList { script } + kept);
    QList<QByteArray> parts { FuzzNamedPartBytes(script.mid(root.size()), readFile(script)) };
    qsizetype total = parts.first().size();
    for (const QString &path : kept) {
        const qsizetype limit = isPackageFile(path) ? kEmbeddedPackageBytes : kSourceBytes;
        const QByteArray part = FuzzNamedPartBytes(path.mid(root.size()), readFile(path, limit));
        // The separator costs 11 bytes: sizeof counts its closing zero, which FuzzJoinParts does
        // not write.
        total += part.size() + qsizetype(sizeof kFuzzPartSeparator) - 1;
        if (total > kBuildSeedBytes)
            break;
        parts << part;
    }
    return FuzzJoinParts(parts);
}

// A script with the statements the corpus projects rarely hold: two languages, options, a
// logo, a file per language, text and run files, conditions and an embedded package.
QByteArray syntheticBuildSeed(const QString &embedded)
{
    QByteArray package = readFile(embedded, kEmbeddedPackageBytes);
    // The embedded package's UID is the little-endian word at byte 8, so at least 12 bytes are
    // needed; a shorter file gives 0. It goes into the script's last line, so that the "@"
    // statement names the UID of the package packed with it.
    const quint32 uid = package.size() >= 12 ? qFromLittleEndian<quint32>(package.constData() + 8) : 0;
    const QByteArray script
        = QString::asprintf("&EN,FR\r\n"
                            "#{\"Fuzz\",\"Fuzz FR\"},(0xE0001234),1,2,3,TYPE=SA,RU\r\n"
                            "%%{\"Vendor\",\"Vendeur\"}\r\n"
                            ":\"Vendor\"\r\n"
                            "[0x101F7961],0,0,0,{\"Series60ProductID\",\"Series60ProductID\"}\r\n"
                            "(0x101F7962),1,0,0~2,0,0,{\"Dependency\",\"Dependance\"}\r\n"
                            "+(0=1,2=3)\r\n"
                            "=\"data\\logo.png\",\"image/png\",\"!:\\resource\\apps\\logo.png\"\r\n"
                            "!({\"One\",\"Un\"},{\"Two\",\"Deux\"})\r\n"
                            "\"Data\\ReadMe.txt\"-\"\",FT,TC\r\n"
                            "{\"data\\en.txt\" \"data\\fr.txt\"}-\"!:\\data\\fuzz\\lang.txt\"\r\n"
                            "\"sys\\app.exe\"-\"!:\\sys\\bin\\app.exe\",FR,RI\r\n"
                            "IF (LANGUAGE=1) AND option1\r\n"
                            "\"data\\en.txt\"-\"!:\\data\\fuzz\\a.txt\"\r\n"
                            "ELSEIF exists(\"c:\\data\\x\") OR (MachineUID<>0x101F4FC3)\r\n"
                            "\"data\\fr.txt\"-\"!:\\data\\fuzz\\b.txt\",FF,VR\r\n"
                            "ELSE\r\n"
                            "\"\"-\"!:\\data\\fuzz\\c.txt\",FN\r\n"
                            "ENDIF\r\n"
                            "@\"sub.sis\",(0x%08X)\r\n",
            uid)
              .toLatin1();
    // The script must be the first part, as in projectSeed. The part names use forward slashes and
    // lower case and start at "group/", while the script names its sources relative to its own
    // folder, with backslashes and partly in other case.
    return FuzzJoinParts({ FuzzNamedPartBytes(QStringLiteral("group/fuzz.pkg"), script),
        FuzzNamedPartBytes(QStringLiteral("group/data/logo.png"), QByteArray("\x89PNG\r\n\x1a\n", 8)),
        FuzzNamedPartBytes(QStringLiteral("group/data/readme.txt"), "Read me\n"),
        FuzzNamedPartBytes(QStringLiteral("group/data/en.txt"), "English\n"),
        FuzzNamedPartBytes(QStringLiteral("group/data/fr.txt"), "Francais\n"),
        FuzzNamedPartBytes(QStringLiteral("group/sys/app.exe"), QByteArray(64, 'x')),
        FuzzNamedPartBytes(QStringLiteral("group/sub.sis"), package) });
}

// Fills key as well as answering. PKCS #8 parsing is tried only when reading left the type
// unknown. An encrypted key counts as a key even if its type stays unknown, since it can't be told
// without the passphrase.
bool readsAsKey(const QString &path, TPrivateKey &key)
{
    try {
        ReadKeyFile(path, key);
        if (key.keyType == kKeyTypeUnknown)
            ParsePkcs8(key);
        return key.keyType != kKeyTypeUnknown || key.encrypted;
    } catch (const QuillboxError &) {
        return false;
    }
}

// Tries a signature over a short text and discards it; a QuillboxError means that the pair does
// not fit.
bool signsFor(const TPrivateKey &key, const QByteArray &certificate)
{
    try {
        CreateSignature(key, certificate, QByteArrayView("seed"));
        return true;
    } catch (const QuillboxError &) {
        return false;
    }
}

// Ignores case and counts characters: "dev.cer" and "Dev.key" share 4.
qsizetype commonPrefix(const QString &a, const QString &b)
{
    qsizetype n = 0;
    while (n < a.size() && n < b.size() && a.at(n).toLower() == b.at(n).toLower())
        ++n;
    return n;
}

// The order of the parts is the input's format: certificate, key, passphrase, name, then the store
// if there is one. A null store adds no part and no separator, while an empty one that is not null
// still adds an empty fifth part.
QByteArray profileSeed(const QByteArray &certificate, const QByteArray &key, const QByteArray &passphrase,
    const QString &name, const QByteArray &store = {})
{
    QList<QByteArray> parts { certificate, key, passphrase, name.toUtf8() };
    if (!store.isNull())
        parts << store;
    return FuzzJoinParts(parts);
}

// The key pairs of one corpus folder: each key with the certificate it signs for, else with the
// certificate whose name is nearest to the key's (a mismatch, or a key whose passphrase is unknown).
void corpusKeyPairs(const QString &folder, const QString &out)
{
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    // Whatever does not read as a key lands among the certificates, without a check that it is
    // one.
    QStringList keys, certificates;
    for (const QString &name : files) {
        TPrivateKey key;
        (readsAsKey(folder + name, key) ? keys : certificates) << name;
    }
    for (const QString &keyName : keys) {
        TPrivateKey key;
        readsAsKey(folder + keyName, key);
        QString chosen;
        for (const QString &certName : certificates) {
            // Encrypted keys are never tried, as no passphrase is at hand, so they go by name
            // alone. The first certificate that signs wins over any nearer name found before it.
            if (!key.encrypted && signsFor(key, readFile(folder + certName))) {
                chosen = certName;
                break;
            }
            // For "dev.key", "demo.cer" shares 2 characters and "dev.cer" shares 4, so the second
            // replaces the first. On a tie the earlier name stays.
            if (chosen.isEmpty() || commonPrefix(certName, keyName) > commonPrefix(chosen, keyName))
                chosen = certName;
        }
        if (!chosen.isEmpty())
            writeSeed(out,
                profileSeed(
                    readFile(folder + chosen), readFile(folder + keyName), {}, QStringLiteral("Corpus")));
    }
}

} // namespace

void ThemeSeeds(const QString &out, const QString &corpus)
{
    const QStringList mifs
        = smallest(filesBelow(corpus + QStringLiteral("/mif"), { QStringLiteral("*.mif") }), kImageChoices,
            isVersion2Mif);
    const QStringList mbms
        = smallest(filesBelow(corpus + QStringLiteral("/mbm"), { QStringLiteral("*.mbm") }), kImageChoices,
            [](const QString &) { return true; });
    // Both lists are used as divisors and for first() below, so neither may be empty.
    if (mifs.isEmpty() || mbms.isEmpty())
        return;
    QSet<QByteArray> seen;
    QByteArray smallestSkin;
    int n = 0;
    for (const QString &path : filesBelow(corpus + QStringLiteral("/skn"), { QStringLiteral("*.skn") })) {
        const QByteArray skin = readFile(path);
        // The skin may take 131072 - 2 * 8192 = 114688 bytes. Skins with equal content are used
        // once, whatever their names.
        if (skin.size() > kThemeSeedBytes - 2 * kSmallImageBytes || seen.contains(skin))
            continue;
        seen.insert(skin);
        if (smallestSkin.isEmpty() || skin.size() < smallestSkin.size())
            smallestSkin = skin;
        writeSeed(out,
            FuzzJoinParts({ skin, readFile(mifs.at(n % mifs.size())), readFile(mbms.at(n % mbms.size())) }));
        // Counts only the skins used, so skipped ones don't disturb the rotation. With 6 MIF and 4
        // MBM files, the skin at n = 5 gets MIF 5 and MBM 1.
        ++n;
    }
    if (smallestSkin.isEmpty())
        return;
    const auto [mif, dll] = mifWithIndexDll();
    writeSeed(out, FuzzJoinParts({ smallestSkin, mif, readFile(mbms.first()), dll }));
    writeSeed(out, smallestSkin); // the images are looked for and not found
}

void PkgBuildSeeds(const QString &out, const QString &corpus)
{
    const QString projects = QDir::cleanPath(corpus + QStringLiteral("/pkg-projects")) + u'/';
    for (const QString &script :
        filesBelow(projects, { QStringLiteral("*.pkg"), QStringLiteral("*.PKG"), QStringLiteral("*.Pkg") })) {
        // The project is the first folder below projects: for projects/clock/group/a.pkg it is
        // projects/clock/. A script lying directly in projects has no further slash and is
        // skipped.
        const qsizetype slash = script.indexOf(u'/', projects.size());
        if (slash > 0)
            writeSeed(out, projectSeed(script, script.left(slash + 1)));
    }
    // The four bytes are 0x10201A7A in little-endian order, the word FuzzPackageFiles takes as a
    // package's start. Files below 2048 bytes fit whole into kEmbeddedPackageBytes, so the
    // embedded package is not cut.
    QStringList small;
    for (const QString &path : filesBelow(corpus + QStringLiteral("/sis"), { QStringLiteral("*.sis") }))
        if (QFileInfo(path).size() < 2048 && readFile(path, 4) == QByteArray("\x7a\x1a\x20\x10", 4))
            small << path;
    if (!small.isEmpty())
        writeSeed(out, syntheticBuildSeed(small.first()));
}

void ProfileSeeds(const QString &out, const QString &corpus)
{
    // The folder is deleted when this function ends, so everything the seeds need from it is read
    // into memory first.
    QTemporaryDir scratch;
    const QString storePath = scratch.path() + QStringLiteral("/certstore.dat");
    try {
        EnsureDefaultStore(storePath);
        TCertStore store;
        store.LoadStore(storePath);
        const TKeyPair &profile = store[0];
        const QString folder = scratch.path() + u'/';
        const QByteArray certificate = readFile(folder + profile.CertFile);
        const QByteArray key = readFile(folder + profile.KeyFile);
        const QByteArray passphrase = UnmaskPassphrase(profile.Passphrase);
        const QByteArray storeBytes = readFile(storePath);
        // Four variants follow: no store, a store with a new non-ASCII name, a store that already
        // holds a profile of that name, and a passphrase that is not the profile's.
        writeSeed(out, profileSeed(certificate, key, passphrase, QStringLiteral("Fuzz")));
        writeSeed(
            out, profileSeed(certificate, key, passphrase, QStringLiteral("Fuzz \u00e4\u00f6"), storeBytes));
        writeSeed(out, profileSeed(certificate, key, passphrase, profile.ProfileName, storeBytes));
        writeSeed(out, profileSeed(certificate, key, "wrong", QStringLiteral("Fuzz")));
    } catch (const QuillboxError &error) {
        fprintf(stderr, "default store: %s\n", qPrintable(error.message()));
    }
    // Runs even if the default store failed above. Only the direct subfolders of certs are taken,
    // and their order doesn't matter because seeds are named by content.
    QDirIterator folders(corpus + QStringLiteral("/certs"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (folders.hasNext())
        corpusKeyPairs(folders.next() + u'/', out);
}
