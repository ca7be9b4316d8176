// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// UI languages are named by Windows language identifiers (2057 = English, United Kingdom); the
// system's language maps to one through a small table.

#include <QLocale>

quint16 WindowsLanguageId(const QLocale &locale);
// The identifier of the system's UI language; 2057 when the table does not know it.
quint16 SystemLanguageId();

// The locale an identifier names (its language and territory); the C locale when the table does
// not know its primary language.
QLocale LocaleOfLanguageId(quint16 id);

// Whether texts written for the identifier shipped serve a user who asks for wanted: the same
// identifier, or the same language where its regional forms are written alike (German of Austria
// reads German of Germany). Portuguese of Portugal and of Brazil, the Chinese scripts and the
// languages that share Croatian's primary identifier need their own identifier.
bool LanguageServes(quint16 shipped, quint16 wanted);
