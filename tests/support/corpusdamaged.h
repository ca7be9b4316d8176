// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The packages of the shared corpus that the platform's test suites damaged on purpose: every
// reader must refuse the damaged ones with a message and every other package must open; files
// with wrong digests are reported when extracted. The corpus tests compare what they refused with
// these lists, so that a newly refused package shows up by name.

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

// Packages whose entries carry SHA-1 digests that do not match their file data (four give a
// 53,248-byte executable the digest of empty input). The data is what other tools extract;
// extraction reports the file as damaged and writes the rest.
inline const QStringList kWrongDigestCorpusPackages = {
    QStringLiteral(
        "installationservices__swi__test__tsisfile__data__files__TS_00001__TC_10230__PE_00002__.sis"),
    QStringLiteral(
        "installationservices__swi__test__tsisfile__data__files__TS_00001__TC_10288__PE_00002__.sis"),
    QStringLiteral(
        "installationservices__swi__test__tsisfile__data__files__TS_00001__TC_10727__PE_00002__.sis"),
    QStringLiteral(
        "installationservices__swi__test__tsisfile__data__files__TS_00001__TC_10785__PE_00002__.sis"),
    QStringLiteral("secureswitools__swisistools__test__tsignsis__data__eshell_hybrid.sis"),
};

// A full package (with a header, install type SA, so not a stub) whose data holds no units though
// its entries state the sizes of their files: the files are missing, and extraction and --verify
// report each as damaged.
inline const QStringList kMissingDataCorpusPackages = {
    QStringLiteral("secureswitools__swisistools__test__tinterpretsisinteg__data__802730a9_0.sis"),
};

inline bool IsDamagedCorpusPackage(const QString &path)
{
    return kDamagedCorpusPackages.contains(QFileInfo(path).fileName());
}

inline bool HasWrongDigests(const QString &path)
{
    return kWrongDigestCorpusPackages.contains(QFileInfo(path).fileName());
}

// Packages that open but whose file data extraction reports as damaged.
inline bool HasDamagedFileData(const QString &path)
{
    return HasWrongDigests(path) || kMissingDataCorpusPackages.contains(QFileInfo(path).fileName());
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
