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
