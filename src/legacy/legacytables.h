// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The vocabularies of the older SIS format, each in one table shared by the reader, the PKG
// writer, the summary and the JSON form: language codes with their two-letter PKG codes, install
// types, file types, the condition operators and variables, and the 8-bit code page of its
// narrow strings.

#include <QByteArrayView>
#include <QString>

// The two-letter PKG code of a language ("EN"); empty when the old syntax has none (write the
// number instead).
QString LegacyLanguageCode(quint32 language);
// The English name of a language ("UK English"); "Language N" when unknown.
QString LegacyLanguageName(quint32 language);

// "SA", "SY", "SO", "SC", "SP", "SU"; empty for types a PKG cannot name.
QString LegacyTypeToken(quint32 type);
// "Application", "System component", ...; "Unknown (N)".
QString LegacyTypeName(quint32 type);

// "FF", "FT", "FR", "FN", "FM" for the types a PKG names; empty for the others.
QString LegacyFileTypeToken(quint32 fileType);
// "File", "Text", "Component", "Run", "Null", "MIME", ...; "Unknown type N".
QString LegacyFileTypeName(quint32 fileType);
// The JSON word of a file type ("file", "text", "component", ...; "unknown").
QString LegacyFileTypeWord(quint32 fileType);

// "TC", "TS", "TA", "TE" for the text options 0..3; empty otherwise.
QString LegacyTextOption(quint32 details);
// "RI", "RR", "RB" for the low bits 0..2 of a run file's details; empty otherwise.
QString LegacyRunOption(quint32 details);

// The comparison symbol or keyword of node types 0..7 ("=", "<>", ..., "AND", "OR"); empty
// for the others.
QString LegacyOperatorText(quint32 nodeType);
// A condition variable's name ("MachineUid", "Language", "option2"); empty when unknown.
QString LegacyVariableName(quint32 code);

// Narrow strings of the format are Windows code page 1252 (as EPOC wrote them).
QString DecodeCp1252(QByteArrayView bytes);
