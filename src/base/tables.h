// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The built-in tables held for the whole run: device names, PKG language codes, condition
// variables (read from the program's resources), capability and install-type names, and the
// language names that start-up reads from the languages folder.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <initializer_list>

struct TableEntry
{
    QString key;
    QString value;
    bool comment = false; // a line starting with ";" never matches a key
};

// Parses a UTF-16LE key=value data file (byte-order mark optional, CR LF or LF).
QList<TableEntry> ParseKeyValueTable(const QByteArray &utf16Bytes);

const QList<TableEntry> &DeviceTable();
const QList<TableEntry> &PkgLanguageTable();
const QList<TableEntry> &VariablesTable();

// Capability names for bits 0..19, install-type names for indexes 0..5.
const QStringList &CapabilityNames();
const QStringList &InstallTypeNames();
// The install type's name as the window shows it, in the UI language; the names above stay as
// they are for the command line and for reading them back.
QString InstallTypeCaption(int index);
QStringList InstallTypeCaptions();

// Every non-empty part gets a "/" appended unless it has one; a part after the first loses one
// leading "/". Joined folders therefore always end with "/".
QString JoinPath(std::initializer_list<QString> parts);

QString CapabilitiesText(quint32 mask);
QString DeviceName(quint32 uid);

// Language names come from the "SISLanguages" section of english.txt, loaded at start-up.
void SetLanguageNames(const QMap<quint32, QString> &names);
QString LanguageName(quint32 id);
QString LanguageCode(quint32 id);
quint32 LanguageIdFromText(const QString &text, bool *ok);

// Condition variables: name of a number ("" when unknown) and number of a name (case-insensitive).
QString VariableName(quint32 number);
bool VariableNumber(const QString &name, quint32 *number);
