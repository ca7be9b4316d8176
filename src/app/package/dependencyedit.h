// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The edits of a component's prerequisites that the target devices, supported platforms and
// dependencies dialogs make. Every dependency and target device carries one name per supported
// language. Refusals raise QuillboxError with the message the dialog shows.

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class TSISController;
class TSISDependency;
struct TSISVersion;

// A UID these dialogs accept: 1 to 0x7FFFFFFF, typed as a number ("0x" allowed).
bool ParseDependencyUid(const QString &text, quint32 *uid);
// "1.0.0" when a number is above 0, else "-"; a number below 0 shows as "x".
QString DependencyVersionText(const TSISVersion &version);
// The device table's name of the UID, else the first non-empty name of the dependency.
QString DependencyDisplayName(const TSISDependency &dependency);
// "Amount of dependency names does no match the amount of supported languages" unless the
// dependency has one name per language.
void CheckDependencyNames(const TSISController &controller, const TSISDependency &dependency);

// The name the target device dialog's box shows for a UID: the device table's, else "Machine UID".
QString ProposedDeviceName(quint32 uid);
// Appends a target device: the UID, "from" version 0.0.0 and the name for every supported
// language. Returns its index.
int AddTargetDevice(TSISController &controller, quint32 uid, const QString &name);
// What Edit writes into target device i, and nothing else: a UID that differs (its "from" version
// then starts anew at 0.0.0, as for a new device) and, unless name is null (left as shown), the name
// for every supported language. True when something changed.
bool EditTargetDevice(TSISController &controller, int index, quint32 uid, const QString *name);
void DeleteTargetDevice(TSISController &controller, int index);

// The four platforms a new package can be made for, in the dialog's order, with their bits.
struct TPlatform
{
    quint32 Uid;
    quint32 Bit;
};
const std::array<TPlatform, 4> &Platforms();
// The bit set of the checked boxes (1 when none is checked).
quint32 PlatformSet(const QList<bool> &checked);
// One target device per platform of the set, named after the device table.
void AddPlatformDevices(TSISController &controller, quint32 platforms);

// A new dependency with UID 0, versions 0 and the name for every language; returns its index.
int AddDependency(TSISController &controller, const QString &name);
void DeleteDependency(TSISController &controller, int index);

// What the dependencies dialog's pages hold for one dependency: the numbers at the full width of
// their fields.
struct TDependencyValues
{
    quint32 Uid = 0;
    std::array<qint32, 3> From {};
    bool IncludeTo = false;
    std::array<qint32, 3> To {};
    QStringList Names;
};
TDependencyValues DependencyValues(const TSISDependency &dependency);
// Writes what differs; without "Include 'To Version'" a "to" version that counted has every number
// that is not -1 set to 0. True when something changed.
bool TakeDependencyValues(TSISDependency &dependency, TDependencyValues values);
