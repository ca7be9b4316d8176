// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Numbered UI texts. Every caller passes its built-in English text; the UI language, once loaded,
// installs a lookup that replaces it. The model libraries use these for their translatable
// messages without depending on the localisation code.

#include <QString>
#include <functional>

using TextLookup = std::function<QString(int number, const QString &fallback)>;

void SetCaptionLookup(TextLookup lookup);
void SetMessageLookup(TextLookup lookup);

QString CaptionText(int number, const QString &fallback);
QString MessageText(int number, const QString &fallback);

// Messages about a file the program could not create, open or write, with the system's reason
// (none: the message names only the file).
QString CannotCreateFileMessage(const QString &path, const QString &reason = {});
QString CannotOpenFileMessage(const QString &path, const QString &reason);
QString CannotWriteFileMessage(const QString &path, const QString &reason);
// The reason for a path that names a folder, a device or another special file.
QString NotRegularFileReason();
