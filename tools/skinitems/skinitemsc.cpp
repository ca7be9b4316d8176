// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Compiles the readable list of skin item names (data/skinitems/skinitems.txt) into the binary
// skin items database the program reads from Depot/skinitems.dat.
//
//   quillbox_skinitemsc SOURCE OUTPUT
//
// Source lines: "version N"; "group MAJOR"; "colorgroup MAJOR MINOR<TAB>name<TAB>description";
// item lines "MINOR<TAB>ID[<TAB>AknSkinDescName[<TAB>Description[<TAB>default colour]]]" belong to
// the group above them. Lines starting with '#' and empty lines are skipped.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>
#include <QtEndian>
#include <cstdio>
#include <optional>

namespace {

constexpr quint32 kMagic = 0x1ACCEB1C;
constexpr quint32 kItemSectionMarker = 0x0000FFF1;
constexpr quint32 kColorSectionMarker = 0x0000FFF2;
// These 16-bit markers are written low byte first, so 0xFBFF appears in the file as FF FB.
constexpr quint16 kGroupMarker = 0xFFFF;
constexpr quint16 kItemsMarker = 0xFBFF;
constexpr quint16 kStringTag = 0xF0FF;

void put16(QByteArray &out, quint16 value)
{
    char b[2];
    qToLittleEndian(value, b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 value)
{
    char b[4];
    qToLittleEndian(value, b);
    out.append(b, 4);
}

// The length is in bytes, not characters, and no terminator follows: "AB" is written as FF F0, 04
// 00 00 00, 41 00 42 00.
void putString(QByteArray &out, const QString &text)
{
    put16(out, kStringTag);
    put32(out, quint32(2 * text.size()));
    for (QChar c : text)
        put16(out, c.unicode());
}

// One group line and the items below it. The records are already encoded as items are read, so
// groupBytes can take their total size directly; minor, name and description reach the output just
// for colour groups.
struct Group
{
    bool colour = false;
    quint32 major = 0;
    quint32 minor = 0;
    QString name;
    QString description;
    QByteArray records;
};

// Base 0 lets the prefix choose the base: "0x10" is 16, and a leading zero means octal, so "010"
// is 8.
std::optional<quint32> number(const QString &text)
{
    bool ok = false;
    const quint32 value = text.toUInt(&ok, 0);
    return ok ? std::optional<quint32>(value) : std::nullopt;
}

// Appends one item record: its length (not counting the length word), minor, three strings.
bool addItem(Group &group, const QStringList &fields)
{
    const auto minor = number(fields.value(0));
    if (!minor || fields.size() < 2)
        return false;
    const QString id = fields[1];
    QByteArray record;
    put32(record, *minor);
    putString(record, id);
    // Missing columns fall back to the one before, ending at the ID; a column that is present but
    // empty stays empty. The line "3<TAB>foo" stores "foo" three times, giving a record of 4 + 3 *
    // 12 = 40 bytes.
    putString(record, fields.value(2, id));
    putString(record, fields.value(3, fields.value(2, id)));
    if (group.colour) {
        const auto colour = number(fields.value(4, QStringLiteral("0")));
        if (!colour)
            return false;
        put32(record, *colour);
    }
    // The group is touched only after all fields have been read, so a bad colour leaves no partial
    // record behind.
    put32(group.records, quint32(record.size()));
    group.records.append(record);
    return true;
}

// Both lengths leave out their own marker and length word. A plain group without items has a body
// of 4 + 2 + 4 = 10 bytes and takes 16 in the file.
QByteArray groupBytes(const Group &group)
{
    QByteArray body;
    put32(body, group.major);
    if (group.colour) {
        put32(body, group.minor);
        putString(body, group.name);
        putString(body, group.description);
    }
    put16(body, kItemsMarker);
    put32(body, quint32(group.records.size()));
    body.append(group.records);
    QByteArray out;
    put16(out, kGroupMarker);
    put32(out, quint32(body.size()));
    out.append(body);
    return out;
}

bool parse(QTextStream &in, quint32 &version, QList<Group> &groups, QString &error)
{
    for (int line = 1; !in.atEnd(); ++line) {
        const QString text = in.readLine();
        if (text.trimmed().isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = text.split(QLatin1Char('\t'));
        // Keywords and their numbers are split on spaces within the first tab column, so names and
        // descriptions in later columns may contain spaces.
        const QStringList words = fields[0].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool ok = true;
        if (words.value(0) == QLatin1String("version")) {
            const auto value = number(words.value(1));
            ok = value.has_value();
            version = value.value_or(0);
        } else if (words.value(0) == QLatin1String("group")) {
            const auto major = number(words.value(1));
            ok = major.has_value();
            groups.append(Group { false, major.value_or(0), 0, {}, {}, {} });
        } else if (words.value(0) == QLatin1String("colorgroup")) {
            const auto major = number(words.value(1));
            const auto minor = number(words.value(2));
            ok = major && minor && fields.size() >= 2;
            groups.append(Group { true, major.value_or(0), minor.value_or(0), fields.value(1),
                fields.value(2, fields.value(1)), {} });
        } else {
            // Anything that is not a keyword line counts as an item of the latest group, so an
            // item ahead of the first group is an error. On failure the groups read so far stay in
            // the list, and main discards them by exiting.
            ok = !groups.isEmpty() && addItem(groups.last(), fields);
        }
        if (!ok) {
            error = QStringLiteral("line %1: cannot read \"%2\"").arg(line).arg(text);
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: quillbox_skinitemsc SOURCE OUTPUT\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "%s: cannot open\n", argv[1]);
        return 1;
    }
    QTextStream in(&source);
    // Used when the source has no version line; if there are several, the last one wins.
    quint32 version = 1;
    QList<Group> groups;
    QString error;
    if (!parse(in, version, groups, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(error));
        return 1;
    }
    // Plain and colour groups may be mixed in the source. They are sorted into two sections here,
    // keeping their source order within each, and an empty section is still written with size 0.
    QByteArray items, colours;
    for (const Group &group : groups)
        (group.colour ? colours : items).append(groupBytes(group));
    QByteArray out;
    put32(out, kMagic);
    put32(out, version);
    put32(out, kItemSectionMarker);
    put32(out, quint32(items.size()));
    out.append(items);
    put32(out, kColorSectionMarker);
    put32(out, quint32(colours.size()));
    out.append(colours);

    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed run
    // leaves an earlier database as it was.
    QSaveFile target(QString::fromLocal8Bit(argv[2]));
    if (!target.open(QIODevice::WriteOnly) || target.write(out) != out.size() || !target.commit()) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
