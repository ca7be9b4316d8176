// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/package/dependencyedit.h"

#include "base/error.h"
#include "base/tables.h"
#include "base/texts.h"
#include "sis/controller.h"

namespace {

TSISDependency &checkedItem(TSISCollectionOf<TSISDependency> &list, int index)
{
    if (index < 0 || index >= list.Count())
        ThrowListIndexError(index);
    return list.Item(index);
}

void setNamesForLanguages(const TSISController &controller, TSISDependency &dependency, const QString &name)
{
    const int languages = controller.SupportedLanguages.Count();
    while (dependency.Names.Count() < languages)
        dependency.Names.Add(QString());
    for (int i = 0; i < languages; ++i)
        dependency.Names.SetStrings(i, name);
}

std::array<qint32, 3> versionNumbers(const TSISVersion &version)
{
    return { version.Major, version.Minor, version.Build };
}

bool takeVersion(TSISVersion &version, const std::array<qint32, 3> &numbers)
{
    if (versionNumbers(version) == numbers)
        return false;
    version.Major = numbers[0];
    version.Minor = numbers[1];
    version.Build = numbers[2];
    return true;
}

} // namespace

bool ParseDependencyUid(const QString &text, quint32 *uid)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 0);
    if (!ok || value <= 0 || value > 0x7FFFFFFF)
        return false;
    *uid = quint32(value);
    return true;
}

QString DependencyVersionText(const TSISVersion &version)
{
    if (version.Major <= 0 && version.Minor <= 0 && version.Build <= 0)
        return QStringLiteral("-");
    const auto number = [](qint32 n) { return n < 0 ? QStringLiteral("x") : QString::number(n); };
    return QStringLiteral("%1.%2.%3")
        .arg(number(version.Major), number(version.Minor), number(version.Build));
}

QString DependencyDisplayName(const TSISDependency &dependency)
{
    const QString device = DeviceName(dependency.UID);
    if (!device.isEmpty())
        return device;
    for (int i = 0; i < dependency.Names.Count(); ++i)
        if (!dependency.Names.Strings(i).isEmpty())
            return dependency.Names.Strings(i);
    return QString();
}

void CheckDependencyNames(const TSISController &controller, const TSISDependency &dependency)
{
    if (dependency.Names.Count() != controller.SupportedLanguages.Count())
        throw QuillboxError(MessageText(54,
            QStringLiteral("Amount of dependency names does no match the amount of supported languages")));
}

QString ProposedDeviceName(quint32 uid)
{
    const QString device = DeviceName(uid);
    return device.isEmpty() ? QStringLiteral("Machine UID") : device;
}

int AddTargetDevice(TSISController &controller, quint32 uid, const QString &name)
{
    TSISDependency &device = controller.Prerequisites.TargetDevices.Add();
    device.UID = uid;
    setNamesForLanguages(controller, device, name);
    return controller.Prerequisites.TargetDevices.Count() - 1;
}

bool EditTargetDevice(TSISController &controller, int index, quint32 uid, const QString *name)
{
    TSISDependency &device = checkedItem(controller.Prerequisites.TargetDevices, index);
    bool changed = false;
    if (device.UID != uid) {
        device.UID = uid;
        device.VersionRange.From = TSISVersion();
        changed = true;
    }
    if (name) {
        const QStringList before = device.Names.ToList();
        setNamesForLanguages(controller, device, *name);
        changed |= device.Names.ToList() != before;
    }
    return changed;
}

void DeleteTargetDevice(TSISController &controller, int index)
{
    checkedItem(controller.Prerequisites.TargetDevices, index);
    controller.Prerequisites.TargetDevices.Delete(index);
}

const std::array<TPlatform, 4> &Platforms()
{
    static const std::array<TPlatform, 4> platforms { {
        { 0x101F7961, 2 }, // S60 3rd Edition
        { 0x1028315F, 4 }, // S60 5th Edition
        { 0x20022E6D, 8 }, // Symbian^3
        { 0x101F6300, 16 }, // UIQ 3
    } };
    return platforms;
}

quint32 PlatformSet(const QList<bool> &checked)
{
    quint32 set = 0;
    for (int i = 0; i < int(Platforms().size()) && i < checked.size(); ++i)
        if (checked[i])
            set |= Platforms()[i].Bit;
    return set ? set : 1;
}

void AddPlatformDevices(TSISController &controller, quint32 platforms)
{
    for (const TPlatform &platform : Platforms())
        if (platforms & platform.Bit)
            AddTargetDevice(controller, platform.Uid, DeviceName(platform.Uid));
}

int AddDependency(TSISController &controller, const QString &name)
{
    TSISDependency &dependency = controller.Prerequisites.Dependencies.Add();
    setNamesForLanguages(controller, dependency, name);
    return controller.Prerequisites.Dependencies.Count() - 1;
}

void DeleteDependency(TSISController &controller, int index)
{
    checkedItem(controller.Prerequisites.Dependencies, index);
    controller.Prerequisites.Dependencies.Delete(index);
}

TDependencyValues DependencyValues(const TSISDependency &dependency)
{
    TDependencyValues values;
    values.Uid = dependency.UID;
    values.From = versionNumbers(dependency.VersionRange.From);
    values.IncludeTo = dependency.VersionRange.HasTo();
    values.To = versionNumbers(dependency.VersionRange.To);
    values.Names = dependency.Names.ToList();
    return values;
}

bool TakeDependencyValues(TSISDependency &dependency, TDependencyValues values)
{
    bool changed = false;
    if (dependency.UID != values.Uid) {
        dependency.UID = values.Uid;
        changed = true;
    }
    changed |= takeVersion(dependency.VersionRange.From, values.From);
    // Unchecking drops a "to" version that counted; one that did not (its numbers 0, -1 or
    // below) stays exactly as stored.
    if (!values.IncludeTo && dependency.VersionRange.HasTo())
        for (qint32 &number : values.To)
            if (number != -1)
                number = 0;
    changed |= takeVersion(dependency.VersionRange.To, values.To);
    for (int i = 0; i < values.Names.size() && i < dependency.Names.Count(); ++i)
        if (dependency.Names.Strings(i) != values.Names[i]) {
            dependency.Names.SetStrings(i, values.Names[i]);
            changed = true;
        }
    return changed;
}
