// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The values the operations of quillbox --edit and --from-folder take, read from their words:
// UIDs, versions and ranges, languages, install types, drives, run kinds and capabilities. Each
// reader returns false for a word it does not take; the message says what it takes.

#include <QString>
#include <QStringList>
#include <array>

// "0x" and hexadecimal digits, or decimal digits: any 32-bit value.
bool ReadUid(const QString &word, quint32 *uid);
// What ReadUid takes, for messages: "a UID ("0x" and hexadecimal digits, or decimal digits)".
QString UidWords();

// "MAJOR.MINOR.BUILD"; with wildcards a number may be -1 (a dependency's "any").
bool ReadVersion(const QString &word, std::array<qint32, 3> *version, bool wildcards = false);

// "FROM", "FROM~" or "FROM~TO" (versions with wildcards). hasTo is false without a "to" version.
struct TVersionRange
{
    std::array<qint32, 3> From {};
    bool HasTo = false;
    std::array<qint32, 3> To {};
};
bool ReadVersionRange(const QString &word, TVersionRange *range);

// A language as the PKG language codes name it ("EN", "FR", ...) or its number; "all" is 0 when
// allowed.
bool ReadLanguage(const QString &word, quint32 *language, bool allowAll = false);
// "LANG=TEXT": the text may be empty when allowed.
bool ReadLanguageText(const QString &word, quint32 *language, QString *text, bool allowAll = true);

// The index of an install type in the install-type list: SA, SP, PU, "SA,RU" (a ROM upgrade), PA,
// PP, in any case; -1 when it is none of them.
int ReadInstallType(const QString &word);
// The words ReadInstallType takes, for messages and help: "SA, SP, PU, SA,RU, PA or PP".
QString InstallTypeListWords();

// A drive as the drive letter dialog offers it ("!", "$" or a letter), lower-cased.
bool ReadDrive(const QString &word, QChar *drive);
// "TO" (every "!:" target) or "FROM=TO".
bool ReadDriveChange(const QString &word, QChar *from, QChar *to);

// RI (run at installation), RR (at removal) or RB (both): the run option bits.
bool ReadRunKind(const QString &word, quint32 *options);

// Capability names separated by commas (as the E32 page lists them, in any case), or "none".
bool ReadCapabilities(const QString &word, quint32 *capabilities, QString *unknown = nullptr);

// A word quoted for messages: 'word'.
QString QuotedWord(const QString &word);
