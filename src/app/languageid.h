#pragma once

// UI languages are named by Windows language identifiers (2057 = English, United Kingdom); the
// system's language maps to one through a small table.

#include <QLocale>

quint16 WindowsLanguageId(const QLocale &locale);
// The identifier of the system's UI language; 2057 when the table does not know it.
quint16 SystemLanguageId();
