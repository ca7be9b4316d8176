// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The edits of a component's identity that the names, vendor names and version dialogs make:
// every list that holds one entry per supported language (package names, vendor names, names of
// target devices and dependencies, option captions) grows and shrinks with the languages, so that
// entry i of each stays the entry of language i. Refusals raise QuillboxError with the message the
// dialog shows; an operation that raises has changed nothing.

#include <QList>
#include <QString>

class TSISController;
class TSISInfo;
class TSISStringArray;
struct TSISVersion;

// The properties dialog's modes.
enum class TPropsMode { Names = 1, Vendors = 2, Devices = 4 };

// One entry of the language choosers: "English (EN)", sorted by that text.
struct TLanguageChoice
{
    quint32 Number = 0;
    QString Text;
};
QList<TLanguageChoice> LanguageChoices();
// The language's display name, or its number when it has none.
QString LanguageDisplayName(quint32 language);
// The number of a chooser text: an entry's text or a language's name (in any case), a PKG code or
// a number; 0 when none.
quint32 LanguageFromChoiceText(const QString &text);

// The names the grid of the mode edits: the package names or the vendor names.
TSISStringArray &ModeNames(TSISController &controller, TPropsMode mode);
// Name i of the mode's list, empty where the list is shorter than the languages.
QString ModeName(TSISController &controller, TPropsMode mode, int row);

// Writes name i of the mode's list when it differs (creating missing entries up to i); raises
// "Wrong language number" for a row outside the languages. True when something changed.
bool SetModeName(TSISController &controller, TPropsMode mode, int row, const QString &text);
// Language i becomes the given number. True when it changed.
bool SetRowLanguage(TSISController &controller, int row, quint32 language);
// Every vendor name that differs from the vendor unique name becomes it. True when one changed.
bool SetLocalVendorNames(TSISController &controller);

// What the add/edit name dialog confirms: "Select language from list" for no language, "Enter the
// name of package" for an empty package name. Editing, or adding a language already supported,
// overwrites the current row; adding a new language appends it with an entry in every per-language
// list. Returns the row written.
int ApplyNameEntry(TSISController &controller, TPropsMode mode, bool editing, int currentRow,
    quint32 language, const QString &name);
// Deletes language i with its entry in every per-language list; "The package must have at least one
// name" when it is the only one.
void DeleteLanguageRow(TSISController &controller, int row);

// The package UID committed in the summary: 0 is refused with "UID value is wrong". True when it
// changed.
bool SetPackageUid(TSISInfo &info, quint32 uid);
// The install-type list's index (InstallTypeChoices): 0 SA, 1 SP, 2 PU, 3 SA with the ROM-upgrade
// flag, 4 PA, 5 PP; every index but 3 clears the flag. An index outside the list changes nothing.
// True when the type or the flags changed.
bool SetInstallTypeIndex(TSISInfo &info, int index);
// The vendor unique name edit of the vendor names dialog. True when it changed.
bool SetVendorUniqueName(TSISController &controller, const QString &name);

// Takes the texts of the version dialog: a text that is not an integer keeps its number. True when
// the version changed.
bool TakeVersion(TSISVersion &version, const QString &major, const QString &minor, const QString &build);
