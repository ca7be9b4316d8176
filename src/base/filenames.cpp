// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/filenames.h"

#include <QStringList>
#include <algorithm>

namespace {

// Turns device paths and package names into names fit for the host, and keeps names given out for
// one folder distinct. SanitisePath rewrites the drive part first; HostRelativePath then splits
// what is left into components and drops those that could climb out. SafeComponent does the same
// job for a single name, and both end in fitComponent, which limits the length. Only TNameSet
// holds state: the lower-case names it has already given out.
const QString kInvalidChars = QStringLiteral("/*?:\"<>|");

int firstInvalid(const QString &text, bool allowDriveColon, bool allowAsterisk)
{
    // The order of kInvalidChars decides, not the place in the text: "a?b/c" gives 4 for the
    // slash, not 2 for the question mark.
    for (const QChar c : kInvalidChars) {
        if (c == u'*' && allowAsterisk)
            continue;
        qsizetype from = 0;
        // The drive colon of a target is allowed at position 2 only; look behind it.
        if (c == u':' && allowDriveColon && text.size() >= 2 && text.at(1) == u':')
            from = 2;
        const qsizetype at = text.indexOf(c, from);
        if (at >= 0)
            return int(at + 1);
    }
    return 0;
}

QString prefixNulName(const QString &name)
{
    if (!name.toLower().contains(QStringLiteral("nul.")))
        return name;
    const qsizetype slash = name.lastIndexOf(u'\\');
    // Without a backslash, slash is -1, so folder is empty and file is the whole name.
    const QString folder = name.left(slash + 1);
    const QString file = name.mid(slash + 1);
    const qsizetype dot = file.lastIndexOf(u'.');
    const QString stem = dot >= 0 ? file.left(dot) : file;
    return stem == QStringLiteral("nul") ? folder + u'_' + file : name;
}

// A name on disk holding ESC, BEL or a line break garbles every listing of the folder; NUL would
// end it early.
QString withoutControls(QString text)
{
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control)
            c = u'_';
    return text;
}

// Host file systems refuse longer names (255 bytes on Linux); room is left for the suffixes that
// extraction adds ("(1-2)", ".sis", ".pkg").
constexpr qsizetype kMaxComponentBytes = 200;

// Shortens a path component to fit, keeping a short extension.
QString fitComponent(const QString &part)
{
    // Measured in UTF-8 bytes, since one character may take several.
    if (part.toUtf8().size() <= kMaxComponentBytes)
        return part;
    const qsizetype dot = part.lastIndexOf(u'.');
    // A leading dot starts no extension, and one longer than 16 characters with its dot is cut
    // like the rest.
    const QString extension = dot > 0 && part.size() - dot <= 16 ? part.mid(dot) : QString();
    QString stem = part.left(part.size() - extension.size());
    // Long stems lose an eighth at a time, which may cut more than needed: 296 ASCII letters with
    // ".txt" shrink to 259, 227, 199 and 175, giving 179 bytes.
    while (!stem.isEmpty() && (stem + extension).toUtf8().size() > kMaxComponentBytes)
        stem.chop(stem.size() > 64 ? stem.size() / 8 : 1);
    // The cut may have split a surrogate pair; half a character must not stay behind.
    if (!stem.isEmpty() && stem.back().isHighSurrogate())
        stem.chop(1);
    return stem + extension;
}

// The extension of a device name, with its dot: from the last dot when no separator follows it.
qsizetype extensionStart(const QString &name)
{
    const qsizetype last
        = std::max({ name.lastIndexOf(u'.'), name.lastIndexOf(u'\\'), name.lastIndexOf(u':') });
    return last >= 0 && name.at(last) == u'.' ? last : -1;
}

} // namespace

QString SanitisePath(const QString &name)
{
    QString result = name;
    // Goes first, so that "!:\sys\a.txt" reaches the next test as ":\sys\a.txt" and ends as
    // "sys\a.txt".
    if (result.startsWith(u'!'))
        result.remove(0, 1);
    if (result.startsWith(QStringLiteral(":\\")))
        result.remove(0, 2);
    else if (result.mid(1, 2) == QStringLiteral(":\\")) {
        result[1] = u'_';
        result.remove(2, 1);
    }
    return prefixNulName(result);
}

int FirstInvalidChar(const QString &text)
{
    return firstInvalid(text, false, false);
}

int FirstInvalidTargetChar(const QString &target, bool allowAsterisk)
{
    return firstInvalid(target, true, allowAsterisk);
}

QString LanguageFileName(const QString &target, int language)
{
    const qsizetype dot = extensionStart(target);
    const QString extension = dot >= 0 ? target.mid(dot) : QString();
    const QString lower = extension.toLower();
    QString suffix;
    if (lower != QStringLiteral(".rsc") && lower != QStringLiteral(".hlp"))
        suffix = QString::asprintf("_%.2d", language) + extension;
    else
        suffix = u'.' + extension.mid(1).chopped(2) + QString::asprintf("%.2d", language);
    return (dot >= 0 ? target.left(dot) : target) + suffix;
}

QString CleanFileName(const QString &text)
{
    QString result = text;
    result.replace(u' ', u'_');
    // Each pass deletes one character and searches again; the position is 1-based, hence the -1.
    for (int at = FirstInvalidChar(result); at > 0; at = FirstInvalidChar(result))
        result.remove(at - 1, 1);
    return result;
}

QString HostRelativePath(const QString &sanitised)
{
    QString text = withoutControls(sanitised);
    // Must precede the split, so that ".." between backslashes is seen as a component. It is
    // dropped, not resolved: "a\..\b" gives "a/b".
    text.replace(u'\\', u'/');
    QStringList kept;
    for (const QString &part : text.split(u'/', Qt::SkipEmptyParts)) {
        if (part != QStringLiteral(".") && part != QStringLiteral(".."))
            kept << fitComponent(part);
    }
    return kept.join(u'/');
}

QString SafeComponent(const QString &name)
{
    QString result = withoutControls(CleanFileName(name));
    result.replace(u'\\', u'_');
    // Tested after cleaning, which can itself leave only dots: "../.." has become "....". An empty
    // name keeps this true and ends as "_".
    bool onlyDots = true;
    for (const QChar c : result)
        onlyDots = onlyDots && c == u'.';
    return fitComponent(onlyDots ? u'_' + result : result);
}

QString TaggedName(const QString &name, const QString &tag)
{
    const qsizetype slash = name.lastIndexOf(u'/');
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot before the last slash belongs to a folder: "a.b/c" with "(0-3)" gives "a.b/c(0-3)".
    const qsizetype split = dot > slash ? dot : name.size();
    return name.left(split) + tag + name.mid(split);
}

QString IndexedName(const QString &name, quint32 dataIndex, quint32 fileIndex)
{
    return TaggedName(name, QString::asprintf("(%u-%u)", dataIndex, fileIndex));
}

QString TNameSet::Take(const QString &name, const QString &tag)
{
    QString result = name;
    for (int n = 1; m_taken.contains(result.toLower()); ++n) {
        // The tag must end in ")", which is chopped off and put back after the number: "(0-3)" is
        // followed by "(0-3-2)". Each try starts from the original name, so tags never pile up.
        const QString numbered = n == 1 ? tag : tag.chopped(1) + QStringLiteral("-%1)").arg(n);
        result = TaggedName(name, numbered);
    }
    // Tagged results are recorded as well, so a later file really named "a(0-3).txt" cannot
    // collide with one made here.
    m_taken.insert(result.toLower());
    return result;
}

QString TNameSet::Take(const QString &name, quint32 dataIndex, quint32 fileIndex)
{
    return Take(name, QString::asprintf("(%u-%u)", dataIndex, fileIndex));
}

QString WithTrailingSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}
