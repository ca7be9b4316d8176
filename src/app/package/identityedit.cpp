// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/package/identityedit.h"

#include "base/error.h"
#include "base/tables.h"
#include "base/texts.h"
#include "sis/controller.h"
#include "sis/packagecodes.h"

#include <algorithm>

namespace {

void checkRow(const TSISController &controller, int row)
{
    if (row < 0 || row >= controller.SupportedLanguages.Count())
        throw QuillboxError(MessageText(50, QStringLiteral("Wrong language number")));
}

// Name i of a list, created with empty names before it when the list is shorter.
bool setListName(TSISStringArray &names, int row, const QString &text)
{
    while (names.Count() <= row)
        names.Add(QString());
    if (names.Strings(row) == text)
        return false;
    names.SetStrings(row, text);
    return true;
}

QString firstNonEmpty(const TSISStringArray &names)
{
    for (int i = 0; i < names.Count(); ++i)
        if (!names.Strings(i).isEmpty())
            return names.Strings(i);
    return QString();
}

// The name a target device or dependency gets for a new language: its first name, or its device
// name when that is empty.
QString newDependencyName(const TSISDependency &dependency)
{
    if (dependency.Names.Count() > 0 && !dependency.Names.Strings(0).isEmpty())
        return dependency.Names.Strings(0);
    const QString device = DeviceName(dependency.UID);
    return device.isEmpty() ? firstNonEmpty(dependency.Names) : device;
}

template <class F> void forEachLanguageList(TSISController &controller, F &&visit)
{
    visit(controller.Info.Names);
    visit(controller.Info.VendorNames);
    for (auto *list : { &controller.Prerequisites.TargetDevices, &controller.Prerequisites.Dependencies })
        for (int i = 0; i < list->Count(); ++i)
            visit(list->Item(i).Names);
    for (int i = 0; i < controller.SupportedOptions.Options.Count(); ++i)
        visit(controller.SupportedOptions.Options.Item(i).Names);
}

void appendLanguage(TSISController &controller, TPropsMode mode, quint32 language, const QString &name)
{
    TSISInfo &info = controller.Info;
    if (mode == TPropsMode::Names) {
        info.Names.Add(name);
        info.VendorNames.Add(info.VendorUniqueName.Text);
    } else {
        const QString packageName = controller.PackageName();
        info.VendorNames.Add(name);
        info.Names.Add(packageName);
    }
    controller.SupportedLanguages.Add(language);
    for (auto *list : { &controller.Prerequisites.TargetDevices, &controller.Prerequisites.Dependencies })
        for (int i = 0; i < list->Count(); ++i)
            list->Item(i).Names.Add(newDependencyName(list->Item(i)));
    for (int i = 0; i < controller.SupportedOptions.Options.Count(); ++i) {
        TSISStringArray &captions = controller.SupportedOptions.Options.Item(i).Names;
        captions.Add(firstNonEmpty(captions));
    }
}

} // namespace

QList<TLanguageChoice> LanguageChoices()
{
    QList<TLanguageChoice> choices;
    for (const TableEntry &entry : PkgLanguageTable()) {
        bool ok = false;
        const quint32 number = entry.key.toUInt(&ok);
        if (entry.comment || !ok)
            continue;
        choices.append({ number,
            QString::asprintf(
                "%s (%s)", qUtf8Printable(LanguageDisplayName(number)), qUtf8Printable(entry.value)) });
    }
    std::stable_sort(choices.begin(), choices.end(),
        [](const TLanguageChoice &a, const TLanguageChoice &b) { return a.Text < b.Text; });
    return choices;
}

QString LanguageDisplayName(quint32 language)
{
    const QString name = LanguageName(language);
    return name.isEmpty() ? QString::number(language) : name;
}

quint32 LanguageFromChoiceText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    for (const TLanguageChoice &choice : LanguageChoices())
        if (choice.Text.compare(trimmed, Qt::CaseInsensitive) == 0
            || LanguageName(choice.Number).compare(trimmed, Qt::CaseInsensitive) == 0)
            return choice.Number;
    bool ok = false;
    const quint32 number = LanguageIdFromText(trimmed, &ok);
    return ok ? number : 0;
}

TSISStringArray &ModeNames(TSISController &controller, TPropsMode mode)
{
    return mode == TPropsMode::Vendors ? controller.Info.VendorNames : controller.Info.Names;
}

QString ModeName(TSISController &controller, TPropsMode mode, int row)
{
    const TSISStringArray &names = ModeNames(controller, mode);
    return row >= 0 && row < names.Count() ? names.Strings(row) : QString();
}

bool SetModeName(TSISController &controller, TPropsMode mode, int row, const QString &text)
{
    checkRow(controller, row);
    return setListName(ModeNames(controller, mode), row, text);
}

bool SetRowLanguage(TSISController &controller, int row, quint32 language)
{
    checkRow(controller, row);
    if (controller.SupportedLanguages.Languages(row) == language)
        return false;
    controller.SupportedLanguages.SetLanguages(row, language);
    return true;
}

bool SetLocalVendorNames(TSISController &controller)
{
    TSISInfo &info = controller.Info;
    bool changed = false;
    for (int i = 0; i < info.VendorNames.Count(); ++i)
        if (info.VendorNames.Strings(i) != info.VendorUniqueName.Text) {
            info.VendorNames.SetStrings(i, info.VendorUniqueName.Text);
            changed = true;
        }
    return changed;
}

int ApplyNameEntry(TSISController &controller, TPropsMode mode, bool editing, int currentRow,
    quint32 language, const QString &name)
{
    if (language == 0)
        throw QuillboxError(MessageText(51, QStringLiteral("Select language from list")));
    if (mode == TPropsMode::Names && name.isEmpty())
        throw QuillboxError(MessageText(52, QStringLiteral("Enter the name of package")));
    if (editing || controller.SupportedLanguages.IndexOf(language) >= 0) {
        checkRow(controller, currentRow);
        setListName(ModeNames(controller, mode), currentRow, name);
        controller.SupportedLanguages.SetLanguages(currentRow, language);
        return currentRow;
    }
    appendLanguage(controller, mode, language, name);
    return controller.SupportedLanguages.Count() - 1;
}

void DeleteLanguageRow(TSISController &controller, int row)
{
    if (controller.SupportedLanguages.Count() <= 1)
        throw QuillboxError(MessageText(53, QStringLiteral("The package must have at least one name")));
    checkRow(controller, row);
    controller.SupportedLanguages.Delete(row);
    // Lists shorter than the languages simply have no entry i to lose.
    forEachLanguageList(controller, [row](TSISStringArray &names) {
        if (row < names.Count())
            names.Delete(row);
    });
}

bool SetPackageUid(TSISInfo &info, quint32 uid)
{
    // Left as it was: nothing to store or refuse, even where a package holds a UID that could not
    // be typed.
    if (uid == info.UID())
        return false;
    if (uid == 0)
        throw QuillboxError(MessageText(11, QStringLiteral("UID value is wrong")));
    info.SetUID(uid);
    return true;
}

bool SetInstallTypeIndex(TSISInfo &info, int index)
{
    quint8 type = info.InstallType;
    quint8 flags = info.InstallFlags;
    if (!ApplyInstallTypeChoice(index, type, flags)
        || (type == info.InstallType && flags == info.InstallFlags))
        return false;
    info.InstallType = type;
    info.InstallFlags = flags;
    return true;
}

bool SetVendorUniqueName(TSISController &controller, const QString &name)
{
    if (controller.Info.VendorUniqueName.Text == name)
        return false;
    controller.Info.VendorUniqueName.Set(name);
    return true;
}

bool TakeVersion(TSISVersion &version, const QString &major, const QString &minor, const QString &build)
{
    TSISVersion taken = version;
    const auto take = [](const QString &text, qint32 &number) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (ok)
            number = value;
    };
    take(major, taken.Major);
    take(minor, taken.Minor);
    take(build, taken.Build);
    if (taken == version)
        return false;
    version.Major = taken.Major;
    version.Minor = taken.Minor;
    version.Build = taken.Build;
    return true;
}
