// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Start and end of a run: the folders, the language names, the temporary folder, the settings
// and the UI language. Nothing here raises except loading a damaged language file.

#include "app/settings/localization.h"

#include <QLocale>
#include <QMap>
#include <QString>
#include <QStringList>

// Module start-up: fixes the folders for the program folder, reads the language names and removes
// the working folders that runs killed earlier left. It makes nothing: a console verb leaves no
// settings file, key pair or folder behind that it does not need (the key pair is made by the
// first signature, the temporary folder by the first work that needs one).
void InitializeModule(const QString &programFolder);

// Before the first working copy of this run: creates this run's temporary folder (cheap once it
// is there). False when it could not be made.
bool PrepareTempFolder();

// The "SISLanguages" section of a language-name file: number=name lines.
QMap<quint32, QString> ReadLanguageNames(const QString &path);

enum class TRunKind { Console, Window };

// Program entry, step 1: reads the settings file. The window's run first writes the default
// settings file when it is missing and makes the extraction folder the settings name.
void LoadProgramSettings(TRunKind run = TRunKind::Console);

// The message shown when the languages folder is missing; empty when it exists.
QString MissingLanguagesFolderMessage();

// Lists the languages of the languages folder and makes the fallback language (2057) current.
// A damaged fallback leaves the built-in English texts. When the settings named no UI language
// (the first start), the first of the preferred locales that a shipped language serves picks
// "UILanguageID", else English.
void LoadUILanguages(const QStringList &preferred = QLocale::system().uiLanguages());

// Makes the language of the identifier (or the fallback) current, applies it to the roots and
// stores its identifier in the settings. Returns the language, or null when there is none.
// Raises when the language file is damaged; the texts in effect then stay.
TUILanguage *ApplyUILanguage(quint16 id, const QList<QObject *> &roots);

// Writes the settings back (when the main window goes).
void SaveProgramSettings();

// End of a run: removes the temporary folder when it is empty.
void ShutDown();
