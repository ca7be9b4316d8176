#pragma once

// The packages of the shared corpus that the platform's test suites damaged on purpose: every
// reader must refuse them with a message, and every other package must open. The corpus tests
// compare what they refused with this list, so that a newly refused package shows up by name.

#include <QFileInfo>
#include <QStringList>

inline const QStringList kDamagedCorpusPackages = {
    QStringLiteral("installationservices__swi__test__tsisfile__data__files__corruptedlengthfield.sis"),
    // Declares an impossible controller size.
    QStringLiteral("installationservices__swi__test__tsisfile__data__files__panic47.sis"),
    QStringLiteral("installationservices__swi__test__tuiscriptadaptors__scripts__testmalformed_stub.sis"),
    QStringLiteral("secureswitools__swianalysistoolkit__test__tchainvalidity__data__corrupted.sis"),
    QStringLiteral("secureswitools__swisistools__test__tdumpsis__package__test22.sis"),
};

inline bool IsDamagedCorpusPackage(const QString &path)
{
    return kDamagedCorpusPackages.contains(QFileInfo(path).fileName());
}

// File names of the paths, sorted, to compare with the list.
inline QStringList SortedFileNames(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names << QFileInfo(path).fileName();
    names.sort();
    return names;
}
