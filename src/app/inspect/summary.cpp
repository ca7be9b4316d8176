// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/inspect/summary.h"

#include "base/tables.h"
#include "base/texts.h"
#include "base/uidtext.h"
#include "sign/signatureverify.h"
#include "sis/controller.h"
#include "sis/packagecodes.h"

namespace {

QString firstNonEmpty(const TSISStringArray &strings)
{
    for (int i = 0; i < strings.Count(); ++i)
        if (!strings.Strings(i).isEmpty())
            return strings.Strings(i);
    return {};
}

QString deviceName(const TSISDependency &device)
{
    const QString name = DeviceName(device.UID);
    return name.isEmpty() ? firstNonEmpty(device.Names) : name;
}

} // namespace

QString SigningVerdictCaption(TSigningVerdict verdict)
{
    switch (verdict) {
    case TSigningVerdict::None:
        return {};
    case TSigningVerdict::Valid:
        return CaptionText(330, QStringLiteral("valid"));
    case TSigningVerdict::Broken:
        return CaptionText(331, QStringLiteral("broken"));
    case TSigningVerdict::NotChecked:
        return CaptionText(332, QStringLiteral("not checked"));
    }
    return {};
}

QString OperationText(const TSISFileDescription &entry)
{
    switch (entry.Operation) {
    case FileOperation::None:
    case FileOperation::Install:
        return CaptionText(8, QStringLiteral("Install"));
    case FileOperation::Run: {
        const bool install = entry.Options & FileOption::RunInstall;
        const bool remove = entry.Options & FileOption::RunRemove;
        if (install && remove)
            return CaptionText(9, QStringLiteral("Run both on installation and on remove"));
        if (remove)
            return CaptionText(11, QStringLiteral("Run on remove"));
        if (install)
            return CaptionText(10, QStringLiteral("Run during installation"));
        return CaptionText(12, QStringLiteral("Run"));
    }
    case FileOperation::Text:
        return CaptionText(13, QStringLiteral("Text message"));
    case FileOperation::Null:
        return CaptionText(14, QStringLiteral("Remove on uninstall"));
    default:
        return {};
    }
}

QString FileRowTitle(TSISFileDescription &entry, bool isLogo)
{
    if (isLogo)
        return CaptionText(7, QStringLiteral("Logo")) + QLatin1Char(' ')
            + CaptionText(18, QStringLiteral("MIME type:")) + QLatin1Char(' ') + entry.MimeType.Text;
    if (entry.Target.Text.isEmpty() && entry.Operation == FileOperation::Text)
        return CaptionText(333, QStringLiteral("Text(%1)")).arg(entry.FileIndex);
    return entry.Target.Text;
}

TControllerSummary SummarizeController(TSISController &c)
{
    TControllerSummary s;
    const TSISInfo &info = c.Info;
    const int typeIndex = InstallTypeIndex(info.InstallType, info.InstallFlags);
    s.left = {
        { QStringLiteral("Package UID:"), UidText(info.UID()) },
        { QStringLiteral("Vendor name:"), info.VendorUniqueName.Text },
        { QStringLiteral("Package name:"), firstNonEmpty(info.Names) },
        { QStringLiteral("Version:"),
            QString::asprintf("%d.%.2d(%d)", info.Version.Major, info.Version.Minor, info.Version.Build) },
        { QStringLiteral("Creation date:"),
            QString::asprintf(
                "%.2d-%.2d-%d", info.CreationDate.Day, info.CreationDate.Month + 1, info.CreationDate.Year) },
        { QStringLiteral("Creation time:"),
            QString::asprintf("%.2d:%.2d:%.2d (UTC)", info.CreationTime.Hours, info.CreationTime.Minutes,
                info.CreationTime.Seconds) },
        { QStringLiteral("Install type:"),
            typeIndex < 0 ? QStringLiteral("-") : InstallTypeCaption(typeIndex) },
    };

    const auto &devices = c.Prerequisites.TargetDevices;
    QString devicesField;
    if (devices.Count() == 1) {
        devicesField = deviceName(devices.Item(0));
    } else if (devices.Count() > 1) {
        devicesField
            = QStringLiteral("%1 %2").arg(devices.Count()).arg(CaptionText(0, QStringLiteral("devices")));
        QStringList names;
        for (int i = 0; i < devices.Count(); ++i)
            names << deviceName(devices.Item(i));
        s.devicesText = names.join(QStringLiteral(", "));
    }

    const QList<quint32> languages = c.SupportedLanguages.Codes();
    QString languagesField;
    if (languages.size() == 1) {
        languagesField = LanguageName(languages.first());
    } else if (languages.size() > 1) {
        languagesField = QStringLiteral("%1 %2")
                             .arg(languages.size())
                             .arg(CaptionText(3, QStringLiteral("supported languages")));
        QStringList names;
        for (quint32 language : languages)
            names << LanguageName(language);
        s.languagesText = names.join(QStringLiteral(", "));
    }

    const bool signedPackage = c.Signatures.Count() > 0;
    QString signingStatus = CaptionText(2, QStringLiteral("Unsigned"));
    if (signedPackage)
        signingStatus = QStringLiteral("%1 (%2)").arg(CaptionText(1, QStringLiteral("Signed")),
            SigningVerdictCaption(CombinedVerdict(VerifyControllerSignatures(c))));
    s.right = {
        { QStringLiteral("Target devices:"), devicesField },
        { QStringLiteral("Soft. dependencies:"), QString::number(c.Prerequisites.Dependencies.Count()) },
        { QStringLiteral("Options:"), QString::number(c.SupportedOptions.Options.Count()) },
        { QStringLiteral("Languages:"), languagesField },
        { QStringLiteral("Signing status:"), signingStatus },
    };
    return s;
}
