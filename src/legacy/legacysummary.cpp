// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "legacy/legacysummary.h"

#include "base/uidtext.h"
#include "legacy/legacyexpression.h"
#include "legacy/legacyextract.h"
#include "legacy/legacypackage.h"
#include "legacy/legacytables.h"

#include <QJsonArray>
#include <algorithm>

namespace {

// Turns a parsed package into three views: the label and text fields of LegacySummary, the
// per-slot rows of LegacyFileRows and the JSON object of LegacyInfoJson. Records, language slots,
// requisites, capabilities and option lines are stored back to front, so the code walks them in
// reverse, through pkgSlots, walkPkgOrder or reverse iterators. A slot is an index shared by the
// language list and the per-language lists of names, data and components, and it keeps its stored
// number even when visited in reverse. LegacyInfoJson and lineJson call each other for embedded
// packages, so the output nests as deep as the packages do. Nothing here changes the package.
QString languageKey(quint16 language)
{
    const QString code = LegacyLanguageCode(language);
    return code.isEmpty() ? QString::number(language) : code;
}

// The language slots in PKG order: the reverse of the stored order.
QList<int> pkgSlots(int count)
{
    // For a count of 3 this gives 2, 1, 0. The values remain stored indexes, so they can be used
    // directly on the stored lists. A count of 0 gives an empty list.
    QList<int> order;
    for (int i = count - 1; i >= 0; --i)
        order << i;
    return order;
}

// Joins the set flags with ", ". LegacyInfoJson splits the result at the same separator to build
// its array, so no token may contain a comma followed by a blank. With no known flag set the
// result is empty, and unknown bits are passed over.
QString optionTokens(quint16 options)
{
    QStringList tokens;
    if (options & LegacyOption::Unicode)
        tokens << QStringLiteral("IU");
    if (options & LegacyOption::Distributable)
        tokens << QStringLiteral("ID");
    if (options & LegacyOption::NoCompress)
        tokens << QStringLiteral("NC");
    if (options & LegacyOption::ShutdownApps)
        tokens << QStringLiteral("SH");
    if (options & LegacyOption::CompareToMajor)
        tokens << QStringLiteral("compare to major");
    return tokens.join(QStringLiteral(", "));
}

// Type 0 gives "Application (SA)". Type 6 has no token and gives just "MIDlet suite", without
// empty brackets.
QString typeText(quint32 type)
{
    const QString token = LegacyTypeToken(type);
    return token.isEmpty() ? LegacyTypeName(type)
                           : QStringLiteral("%1 (%2)").arg(LegacyTypeName(type), token);
}

QString driveText(quint16 drive)
{
    if (drive == 0)
        return QStringLiteral("none");
    if (drive == u'!')
        return QStringLiteral("! (chosen by the user)");
    // Only printable ASCII is shown as a character: 0x0043 gives "C", while 0x0007 and 0x0100 give
    // "0x0007" and "0x0100".
    return drive < 0x80 && QChar(drive).isPrint() ? QString(QChar(drive))
                                                  : QString::asprintf("0x%04X", drive);
}

// Shows a name once if all languages share it, and otherwise lists it per language. With stored
// languages FR, EN and names "Jeu", "Game" the result is "EN: Game; FR: Jeu".
QString namesText(const TLegacyPackage &package, const QStringList &names)
{
    QStringList distinct = names;
    distinct.removeDuplicates();
    // Covers the empty list too, since value(0) then returns an empty string.
    if (distinct.size() <= 1)
        return distinct.value(0);
    // Runs over the full list, not the distinct one, because the slot must still match its
    // language. Languages with equal names therefore each get a part as soon as another name
    // differs.
    QStringList parts;
    for (const int slot : pkgSlots(int(names.size())))
        parts << QStringLiteral("%1: %2").arg(languageKey(package.languages.value(slot)), names[slot]);
    return parts.join(QStringLiteral("; "));
}

// The meaning of details depends on the file type: a text option, a run option with flags, or the
// UID of a component. It must not be read before the type is known.
QString optionsOf(const TLegacyRecord &record)
{
    QStringList words;
    switch (record.fileType) {
    case LegacyFileType::Text:
        words << LegacyTextOption(record.details);
        break;
    case LegacyFileType::Run:
        words << LegacyRunOption(record.details);
        break;
    case LegacyFileType::Mime:
        words << record.mimeType;
        break;
    case LegacyFileType::Component:
        words << UidText(record.details);
        break;
    default:
        break;
    }
    // A MIME file has its MIME type as the first word and can carry the same two end flags as a
    // run file.
    if (record.fileType == LegacyFileType::Run || record.fileType == LegacyFileType::Mime) {
        if (record.details & LegacyRunFlag::SendEnd)
            words << QStringLiteral("RS");
        if (record.details & LegacyRunFlag::WaitEnd)
            words << QStringLiteral("RW");
    }
    // Option lookups return an empty string for values they don't know. Removing those keeps the
    // join from producing stray commas.
    words.removeAll(QString());
    return words.join(QStringLiteral(", "));
}

// A missing condition gets a visible marker here, so the branch still shows in the file rows. The
// JSON of lineJson gives an empty string for the same case.
QString conditionText(const TLegacyRecord &record)
{
    return record.condition ? LegacyConditionText(*record.condition) : QStringLiteral("(unreadable)");
}

// Walks the records in PKG order, keeping the branch every file stands in.
template <class F> void walkPkgOrder(const TLegacyPackage &package, F &&visit)
{
    // A stack with one entry per open IF, outermost first. ELSEIF and ELSE replace the top entry,
    // since they stay on the same level, and ENDIF removes it. Inside IF A, ELSEIF B, IF C the
    // text is "ELSEIF B / IF C".
    QStringList branches;
    for (auto it = package.records.rbegin(); it != package.records.rend(); ++it) {
        const TLegacyRecord &record = *it;
        switch (record.kind) {
        case LegacyRecordKind::If:
            branches << QStringLiteral("IF ") + conditionText(record);
            break;
        case LegacyRecordKind::ElseIf:
            // An ELSEIF, ELSE or ENDIF without an open IF is ignored. Without these tests last()
            // and removeLast() would run on an empty list.
            if (!branches.isEmpty())
                branches.last() = QStringLiteral("ELSEIF ") + conditionText(record);
            break;
        case LegacyRecordKind::Else:
            if (!branches.isEmpty())
                branches.last() = QStringLiteral("ELSE");
            break;
        case LegacyRecordKind::EndIf:
            if (!branches.isEmpty())
                branches.removeLast();
            break;
        default:
            break;
        }
        // Called for every record, not just files, and after the stack is updated: an IF sees its
        // own condition, and an ENDIF sees the level outside it.
        visit(record, branches.join(QStringLiteral(" / ")));
    }
}

// The object is keyed by language code, or by number where there is no code. QJsonObject sorts its
// keys, so the PKG order is only kept by the "languages" array. If two slots give the same key,
// the lower slot is inserted last and wins.
QJsonObject namesJson(const TLegacyPackage &package, const QStringList &names)
{
    QJsonObject object;
    for (const int slot : pkgSlots(int(names.size())))
        object.insert(languageKey(package.languages.value(slot)), names[slot]);
    return object;
}

// The slot must be a valid index of record.data, which is not checked here. A slot beyond the
// language list is tolerated: value() yields 0, and the key becomes "0".
QJsonObject dataJson(const TLegacyPackage &package, const TLegacyRecord &record, int slot)
{
    const TLegacyData &data = record.data[slot];
    return QJsonObject { { QStringLiteral("language"), languageKey(package.languages.value(slot)) },
        { QStringLiteral("offset"), qint64(data.pointer) },
        { QStringLiteral("storedSize"), qint64(data.storedLength) },
        { QStringLiteral("size"), qint64(data.size) }, { QStringLiteral("compressed"), data.compressed },
        { QStringLiteral("present"), data.present } };
}

// The record kind is the index. Kinds 0 and 1 both read "file"; the "languageDependent" key of
// lineJson tells them apart.
QString kindWord(quint32 kind)
{
    static const char *const words[] = { "file", "file", "options", "if", "elseif", "else", "endif" };
    return kind < 7 ? QString::fromLatin1(words[kind]) : QStringLiteral("unknown");
}

// Builds the object in layers: common keys first, then those of an options or condition line, then
// the file keys. The "options" key is an array of name objects on an options line but a string on
// a file line.
QJsonObject lineJson(const TLegacyPackage &package, const TLegacyRecord &record, int pkgLine)
{
    QJsonObject line { { QStringLiteral("pkgLine"), pkgLine },
        { QStringLiteral("storedIndex"), record.storedIndex },
        { QStringLiteral("offset"), qint64(record.offset) },
        { QStringLiteral("kind"), kindWord(record.kind) } };
    // The option lines are stored in reverse as well, so both the lines and the languages within
    // each are turned round.
    if (record.kind == LegacyRecordKind::Options) {
        QJsonArray options;
        for (auto it = record.options.rbegin(); it != record.options.rend(); ++it)
            options.append(namesJson(package, *it));
        line.insert(QStringLiteral("options"), options);
    } else if (record.kind == LegacyRecordKind::If || record.kind == LegacyRecordKind::ElseIf) {
        line.insert(QStringLiteral("condition"),
            record.condition ? LegacyConditionText(*record.condition) : QString());
    }
    if (!record.IsFile())
        return line;
    // From here on the record is a file, and its data and component lists are read.
    line.insert(QStringLiteral("languageDependent"), record.kind == LegacyRecordKind::LanguageFile);
    line.insert(QStringLiteral("fileType"), LegacyFileTypeWord(record.fileType));
    line.insert(QStringLiteral("fileTypeCode"), qint64(record.fileType));
    line.insert(QStringLiteral("details"), qint64(record.details));
    line.insert(QStringLiteral("options"), optionsOf(record));
    line.insert(QStringLiteral("source"), record.source);
    line.insert(QStringLiteral("destination"), record.destination);
    if (!record.mimeType.isEmpty())
        line.insert(QStringLiteral("mimeType"), record.mimeType);
    QJsonArray data;
    for (const int slot : pkgSlots(int(record.data.size())))
        data.append(dataJson(package, record, slot));
    line.insert(QStringLiteral("data"), data);
    if (record.fileType == LegacyFileType::Component) {
        line.insert(QStringLiteral("componentUid"), UidText(record.details));
        QJsonArray components;
        for (const int slot : pkgSlots(int(record.components.size()))) {
            const auto &component = record.components[size_t(slot)];
            // An embedded package that is not there becomes a JSON null, so the array still has
            // one entry per slot. LegacyInfoJson is called without a path, so the nested object
            // has no "file" key.
            components.append(component ? QJsonValue(LegacyInfoJson(*component)) : QJsonValue());
        }
        // Just a language-independent file with one component gets the singular key. A language
        // file keeps the array even when there is only one language, and so does an empty list.
        if (record.kind == LegacyRecordKind::SimpleFile && components.size() == 1)
            line.insert(QStringLiteral("component"), components.first());
        else
            line.insert(QStringLiteral("components"), components);
    }
    return line;
}

} // namespace

// The minor number is padded to two digits, so 1 and 2 give "1.02", distinct from "1.20" for minor
// 20.
QString LegacyVersionText(const TLegacyPackage &package)
{
    return QString::asprintf(
        "%u.%02u (variant %u)", package.header.major, package.header.minor, package.header.variant);
}

// LegacySummary appends this text after the certificate count and a semicolon, so it has to read
// on from there.
QString LegacySignatureNotChecked()
{
    return QStringLiteral("not checked: the older SIS format has no public rule to verify its signature by");
}

// The order of the add calls is the order of the returned fields. Capabilities, Installed and
// Warnings are left out when they have nothing to show, so a caller can't rely on a field's
// position.
QList<TLegacySummaryField> LegacySummary(const TLegacyPackage &package)
{
    const TLegacyHeader &h = package.header;
    QList<TLegacySummaryField> fields;
    const auto add = [&](const QString &label, const QString &text) {
        fields << TLegacySummaryField { label, text };
    };
    add(QStringLiteral("Format"),
        QStringLiteral("Older SIS format, %1 layout (installer version %2)")
            .arg(package.layout == TLegacyLayout::R6 ? QStringLiteral("release 6")
                                                     : QStringLiteral("release 5"))
            .arg(h.installerVersion));
    add(QStringLiteral("UID"), UidText(h.uid1));
    add(QStringLiteral("Name"), namesText(package, package.names));
    add(QStringLiteral("Version"), LegacyVersionText(package));
    add(QStringLiteral("Type"), typeText(h.type));
    const QString options = optionTokens(h.options);
    add(QStringLiteral("Options"), options.isEmpty() ? QStringLiteral("none") : options);
    QStringList languages;
    for (const int slot : pkgSlots(int(package.languages.size())))
        languages << QStringLiteral("%1 (%2)").arg(
            LegacyLanguageName(package.languages[slot]), languageKey(package.languages[slot]));
    add(QStringLiteral("Languages"), languages.join(QStringLiteral(", ")));
    QStringList requisites;
    // The three texts go into a single arg call, which fills all places in one pass. With chained
    // calls, a name containing "%3" would be taken for a place to fill.
    for (auto it = package.requisites.rbegin(); it != package.requisites.rend(); ++it)
        requisites << QStringLiteral("%1 %2 %3")
                          .arg(UidText(it->uid), namesText(package, it->names),
                              QString::asprintf("%u.%02u (variant %u)", it->major, it->minor, it->variant));
    add(QStringLiteral("Requisites"),
        requisites.isEmpty() ? QStringLiteral("none") : requisites.join(QStringLiteral("; ")));
    if (!package.capabilities.isEmpty()) {
        QStringList pairs;
        for (auto it = package.capabilities.rbegin(); it != package.capabilities.rend(); ++it)
            pairs << QStringLiteral("%1=%2").arg(it->key).arg(it->value);
        add(QStringLiteral("Capabilities"), pairs.join(QStringLiteral(", ")));
    }
    // Counts the file records, while the total beside it also includes options and condition
    // lines. A file with several language slots counts once.
    const auto files = std::count_if(
        package.records.begin(), package.records.end(), [](const TLegacyRecord &r) { return r.IsFile(); });
    add(QStringLiteral("Package lines"),
        QStringLiteral("%1 (%2 files)").arg(package.records.size()).arg(files));
    add(QStringLiteral("Installation drive"), driveText(h.installDrive));
    // The stored install language is a slot index, not a language number, so it is looked up in
    // the language list first.
    if (h.installFiles > 0)
        add(QStringLiteral("Installed"),
            QStringLiteral("%1 lines processed, language %2")
                .arg(h.installFiles)
                .arg(LegacyLanguageName(package.languages.value(h.installLanguage))));
    add(QStringLiteral("Stub"),
        package.Stub() ? QStringLiteral("yes: some file data is not in the file") : QStringLiteral("no"));
    add(QStringLiteral("Checksums"),
        QStringLiteral("file %1 %2, UID %3")
            .arg(QString::asprintf("0x%04X", h.checksum),
                package.checksumOk ? QStringLiteral("valid") : QStringLiteral("wrong"),
                package.uidChecksumOk ? QStringLiteral("valid") : QStringLiteral("wrong")));
    QString signing = QStringLiteral("no");
    if (package.Signed()) {
        // A package can count as signed without a readable certificate list; the count is then 0.
        const int count = package.certificates ? int(package.certificates->certificates.size()) : 0;
        signing = QStringLiteral("yes, %1 certificates; %2").arg(count).arg(LegacySignatureNotChecked());
    }
    add(QStringLiteral("Signed"), signing);
    if (!package.warnings.isEmpty())
        add(QStringLiteral("Warnings"), package.warnings.join(QStringLiteral("; ")));
    return fields;
}

// Each row points to its record inside the package. The rows are valid only while the package
// lives and its record list is unchanged.
QList<TLegacyFileRow> LegacyFileRows(const TLegacyPackage &package)
{
    QList<TLegacyFileRow> rows;
    walkPkgOrder(package, [&](const TLegacyRecord &record, const QString &condition) {
        if (!record.IsFile())
            return;
        for (const int slot : pkgSlots(int(record.data.size()))) {
            const TLegacyData &data = record.data[slot];
            TLegacyFileRow row;
            row.record = &record;
            row.slot = slot;
            row.target = LegacyDisplayName(package, record, slot);
            // A file that is the same for all languages leaves the language empty.
            if (record.kind == LegacyRecordKind::LanguageFile)
                row.language = LegacyLanguageName(package.languages.value(slot));
            row.type = LegacyFileTypeName(record.fileType);
            row.options = optionsOf(record);
            row.condition = condition;
            row.storedSize = data.storedLength;
            row.size = data.size;
            row.compressed = data.compressed;
            // A null file has no data to store, so it counts as present and is not shown as
            // missing.
            row.present = data.present || record.fileType == LegacyFileType::Null;
            rows << row;
        }
    });
    return rows;
}

// Unsigned 32-bit values have no unambiguous conversion to QJsonValue. Casting to qint64 keeps the
// whole range, where an int would turn 0x80000000 and above negative.
QJsonObject LegacyInfoJson(const TLegacyPackage &package, const QString &path)
{
    const TLegacyHeader &h = package.header;
    QJsonObject object;
    if (!path.isEmpty())
        object.insert(QStringLiteral("file"), path);
    object.insert(QStringLiteral("format"), QStringLiteral("legacy-sis"));
    object.insert(QStringLiteral("layout"),
        package.layout == TLegacyLayout::R6 ? QStringLiteral("R6") : QStringLiteral("R5"));
    object.insert(QStringLiteral("installerVersion"), qint64(h.installerVersion));
    object.insert(QStringLiteral("uid"), UidText(h.uid1));
    object.insert(QStringLiteral("uid2"), UidText(h.uid2));
    object.insert(QStringLiteral("uidChecksumOk"), package.uidChecksumOk);
    object.insert(QStringLiteral("crcOk"), package.checksumOk);
    object.insert(QStringLiteral("name"), package.Name());
    object.insert(QStringLiteral("names"), namesJson(package, package.names));
    object.insert(QStringLiteral("version"),
        QJsonObject { { QStringLiteral("major"), h.major }, { QStringLiteral("minor"), h.minor },
            { QStringLiteral("variant"), qint64(h.variant) } });
    // Types without a token are written as their number in text, such as "6". The "typeCode" key
    // always holds the number.
    object.insert(QStringLiteral("type"),
        LegacyTypeToken(h.type).isEmpty() ? QString::number(h.type) : LegacyTypeToken(h.type));
    object.insert(QStringLiteral("typeCode"), h.type);
    // Skipping empty parts makes a package without options give an empty array, not an array with
    // one empty string.
    object.insert(QStringLiteral("options"),
        QJsonArray::fromStringList(optionTokens(h.options).split(QStringLiteral(", "), Qt::SkipEmptyParts)));
    QJsonArray languages, codes;
    for (const int slot : pkgSlots(int(package.languages.size()))) {
        languages.append(languageKey(package.languages[slot]));
        codes.append(package.languages[slot]);
    }
    object.insert(QStringLiteral("languages"), languages);
    object.insert(QStringLiteral("languageCodes"), codes);
    // Gives the stored character as it is, so "!" stays "!" without the explanation driveText
    // adds. Zero gives an empty string.
    object.insert(
        QStringLiteral("installDrive"), h.installDrive ? QString(QChar(h.installDrive)) : QString());
    object.insert(QStringLiteral("installLanguage"), h.installLanguage);
    object.insert(QStringLiteral("installFiles"), h.installFiles);
    object.insert(QStringLiteral("maximumSpace"), qint64(h.maximumSpace));
    QJsonArray requisites;
    for (auto it = package.requisites.rbegin(); it != package.requisites.rend(); ++it)
        requisites.append(
            QJsonObject { { QStringLiteral("uid"), UidText(it->uid) }, { QStringLiteral("major"), it->major },
                { QStringLiteral("minor"), it->minor }, { QStringLiteral("variant"), qint64(it->variant) },
                { QStringLiteral("names"), namesJson(package, it->names) } });
    object.insert(QStringLiteral("requisites"), requisites);
    QJsonArray capabilities;
    for (auto it = package.capabilities.rbegin(); it != package.capabilities.rend(); ++it)
        capabilities.append(
            QJsonObject { { QStringLiteral("key"), it->key }, { QStringLiteral("value"), it->value } });
    object.insert(QStringLiteral("capabilities"), capabilities);
    object.insert(QStringLiteral("signed"), package.Signed());
    // Left out when no certificate list was read, which differs from a list with 0 entries.
    if (package.certificates)
        object.insert(QStringLiteral("certificates"), qint64(package.certificates->certificates.size()));
    // The signature block runs to the end of the package: with a size of 5000 and an offset of
    // 4600 it is 400 bytes.
    if (package.signatureOffset > 0)
        object.insert(QStringLiteral("signatureSize"), package.size - package.signatureOffset);
    object.insert(QStringLiteral("stub"), package.Stub());
    QJsonArray lines;
    // Numbers all records from 1, including conditions and options. The counter is local, so each
    // embedded package starts again at 1.
    int pkgLine = 0;
    walkPkgOrder(package, [&](const TLegacyRecord &record, const QString &) {
        lines.append(lineJson(package, record, ++pkgLine));
    });
    object.insert(QStringLiteral("lines"), lines);
    object.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(package.warnings));
    return object;
}
