// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors
#pragma once

// The codes a package stores for what scripts and views name in words: file operations and the
// option bits of a file entry, install types with their words, and install flags. The PKG words
// of the other constructs are in pkg/vocabulary.h.

#include <QLatin1String>
#include <QString>
#include <QtGlobal>
#include <span>

// Operations of a file entry.
namespace FileOperation {
constexpr quint32 None = 0; // neither copied nor run: what the SDK compiler makes of MF alone
constexpr quint32 Install = 1;
constexpr quint32 Run = 2;
constexpr quint32 Text = 4;
constexpr quint32 Null = 8;
} // namespace FileOperation

// Option bits of a file entry: the run bits belong to run entries, one text bit to a text entry;
// verify on restore may stand on any entry.
namespace FileOption {
constexpr quint32 RunInstall = 0x0002;
constexpr quint32 RunRemove = 0x0004;
constexpr quint32 RunByMime = 0x0008;
constexpr quint32 RunWaitEnd = 0x0010;
constexpr quint32 RunSendEnd = 0x0020;
constexpr quint32 RunBeforeShutdown = 0x0040;
constexpr quint32 RunAfterInstall = 0x0080;
constexpr quint32 TextContinue = 0x0200;
constexpr quint32 TextSkip = 0x0400;
constexpr quint32 TextAbort = 0x0800;
constexpr quint32 TextExit = 0x1000;
constexpr quint32 ForceAbort = 0x2000;
constexpr quint32 VerifyOnRestore = 0x8000;
// Any of these makes an entry a text entry, any of the run bits a run entry.
constexpr quint32 TextBits = TextContinue | TextSkip | TextAbort | TextExit | ForceAbort;
constexpr quint32 RunBits
    = RunInstall | RunRemove | RunWaitEnd | RunSendEnd | RunBeforeShutdown | RunAfterInstall;
} // namespace FileOption

namespace InstallType {
constexpr quint8 SA = 0; // application
constexpr quint8 SP = 1; // patch
constexpr quint8 PU = 2; // partial upgrade
constexpr quint8 PA = 3; // pre-installed application
constexpr quint8 PP = 4; // pre-installed patch
} // namespace InstallType

namespace InstallFlag {
constexpr quint8 ShutdownApps = 1;
constexpr quint8 NonRemovable = 2;
constexpr quint8 RomUpgrade = 4;
} // namespace InstallFlag

// One word of an install type in a PKG script. Current words are how a type is shown and
// written; the others are the types of earlier systems, which the SDK compiler reads as an
// application and which are never written.
struct TInstallTypeWord
{
    QLatin1String Word;
    QLatin1String LongWord;
    quint8 Code;
    bool Current;
};

std::span<const TInstallTypeWord> InstallTypeWords();
// The row whose word or long word is the upper-case word; none when there is no such type.
const TInstallTypeWord *FindInstallTypeWord(QStringView word);
// "SA", "SP", "PU", "PA", "PP"; empty for other values.
QString InstallTypeCode(quint8 installType);

// The install types as the views list them (InstallTypeNames in base/tables.h): SA, SP, PU, SA
// with the ROM-upgrade flag, PA, PP.
struct TInstallTypeChoice
{
    quint8 Type;
    bool RomUpgrade;
};

std::span<const TInstallTypeChoice> InstallTypeChoices();
// The index of a type and its flags in that list (the ROM-upgrade flag counts for SA only); -1
// for a type the list lacks.
int InstallTypeIndex(quint8 installType, quint8 installFlags);
// Sets the type of the list's index and sets or clears the ROM-upgrade flag for it, keeping the
// other flags; false, changing nothing, for an index outside the list.
bool ApplyInstallTypeChoice(int index, quint8 &installType, quint8 &installFlags);
