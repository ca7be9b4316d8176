// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/contents/filekind.h"

#include "sis/filedescription.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Classifies an installed file through a chain of tests where the first match wins, so their order
// is the precedence: operation, extension table, numbered resource extension, capabilities, MIME
// type, then Other. The overload for an entry passes four of its fields to the one that holds the
// chain, and FileKindPicture turns a resulting kind into an icon path.
struct TKindSuffixes
{
    TFileKind kind;
    QStringList suffixes;
};

// Extensions of the files packages install, lower case.
const QList<TKindSuffixes> &kindSuffixes()
{
    static const QList<TKindSuffixes> table {
        { TFileKind::Executable, { "exe" } },
        { TFileKind::Library, { "dll", "ldd", "pdd", "pyd", "csy", "fsy", "tsy", "prt", "plg" } },
        { TFileKind::Image,
            { "mif", "mbm", "png", "jpg", "jpeg", "gif", "bmp", "svg", "svgb", "svgz", "svgt", "nvg", "ico",
                "wbmp", "tif", "tiff" } },
        { TFileKind::Skin, { "skn" } },
        { TFileKind::Resource, { "rsc", "rpa" } },
        { TFileKind::Text, { "txt", "xml", "ini", "cfg", "py", "htm", "html", "csv", "log", "pkg", "js" } },
        { TFileKind::Package, { "sis", "sisx" } },
    };
    return table;
}

} // namespace

TFileKind FileKindOf(const QString &target, const QString &mimeType, quint32 operation, quint32 capabilities)
{
    if (operation == FileOperation::Text)
        return TFileKind::Text;
    // Without a backslash lastIndexOf gives -1 and the whole target is kept. Cutting the folder
    // off first keeps its dots out of the search: "c:\a.exe\readme" yields the name "readme" and
    // an empty suffix, which no table row contains.
    const QString name = target.mid(target.lastIndexOf(u'\\') + 1).toLower();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString suffix = dot >= 0 ? name.mid(dot + 1) : QString();
    for (const TKindSuffixes &row : kindSuffixes())
        if (row.suffixes.contains(suffix))
            return row.kind;
    // Language variants of resource files: .r01, .r159.
    static const QRegularExpression language(QStringLiteral("^r\\d+$"));
    if (language.match(suffix).hasMatch())
        return TFileKind::Resource;
    // Reached only when the extension decided nothing, so a "dll" with capabilities is still a
    // Library.
    if (capabilities != 0)
        return TFileKind::Executable;
    const QString mime = mimeType.toLower();
    if (mime.startsWith(u"image/"))
        return TFileKind::Image;
    if (mime.startsWith(u"text/"))
        return TFileKind::Text;
    if (mime.contains(u"symbian.install") || mime.contains(u"sisx"))
        return TFileKind::Package;
    return TFileKind::Other;
}

TFileKind FileKindOf(const TSISFileDescription &entry)
{
    return FileKindOf(entry.Target.Text, entry.MimeType.Text, entry.Operation, entry.Capabilities);
}

QString FileKindPicture(TFileKind kind)
{
    // Indexed by the enum's value, so the names must stay in the order of TFileKind and a new kind
    // needs its name at the same position.
    static const char *const names[]
        = { "executable", "library", "image", "skin", "resource", "text", "package", "other" };
    return QStringLiteral(":/filekinds/%1.svg").arg(QLatin1String(names[int(kind)]));
}
