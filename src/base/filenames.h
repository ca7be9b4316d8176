// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Names for extracted files and packages: device targets turned into relative host paths that
// can never leave the folder they are extracted into, and package names made fit for a file name.

#include <QSet>
#include <QString>

// Turns a device target into a relative path: drops a leading "!", a leading ":\" and turns a
// drive prefix "c:\" into "c_"; a file named exactly "nul" gets a "_" prefix.
QString SanitisePath(const QString &name);

// 1-based position of the first of / * ? : " < > | (searched in that order); 0 when none.
int FirstInvalidChar(const QString &text);
// The variant that validates targets: a colon at position 2 is allowed, and the asterisk too when
// asked (null entries may name a wildcard).
int FirstInvalidTargetChar(const QString &target, bool allowAsterisk);

// The device name of a file meant for one language: "_%.2d" and the extension after the name
// (readme_02.txt), or for resource and help files the language in the extension (game.r01).
QString LanguageFileName(const QString &target, int language);

// Blanks become "_" and every character FirstInvalidChar finds is deleted.
QString CleanFileName(const QString &text);

// A relative host path made from a sanitised target: "\" becomes "/", empty, "." and ".."
// components are dropped and control characters (NUL, ESC, line breaks...) become "_", so that
// the result appended to a folder stays inside it. Empty when nothing is left.
QString HostRelativePath(const QString &sanitised);

// One path component for a folder or file named after a package: CleanFileName, control
// characters and "\" become "_", and a name made only of dots (or nothing) gets a "_" prefix so
// that it cannot mean this or the parent folder.
QString SafeComponent(const QString &name);

// The name a file gets when another file of its component already took its name:
// "(dataIndex-fileIndex)" before the extension.
QString IndexedName(const QString &name, quint32 dataIndex, quint32 fileIndex);
// The tag (such as "(0-3)") put before the extension of the last path component.
QString TaggedName(const QString &name, const QString &tag);

// Names given out once each over everything written into one folder, compared without regard
// to case. A name that is taken gets the tag before its extension, then the tag with a number.
class TNameSet
{
public:
    QString Take(const QString &name, const QString &tag);
    // For the files of a component: the tag "(dataIndex-fileIndex)".
    QString Take(const QString &name, quint32 dataIndex, quint32 fileIndex);

private:
    QSet<QString> m_taken; // lower case
};

// A host folder ends with "/".
QString WithTrailingSlash(const QString &folder);
