// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/skin/skinresform.h"

#include "app/skin/skincategories.h"
#include "app/skin/skinsearch.h"
#include "base/texts.h"
#include "formats/skinelement.h"
#include "formats/skinitems.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// Holds the dialog's decisions as plain functions without shared state. MajorFieldText accepts or
// refuses each edit while the user types, and CheckSkinResChoice later reads the same text through
// MajorFieldValue. Unfinished text such as "0x" passes during typing and is refused only when its
// value is needed.
constexpr int kMajorDigits = 8;

// The ranges are spelled out because QChar::isDigit also accepts the digits of other scripts.
bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

std::optional<QString> MajorFieldText(const QString &edited, bool wholeWasSelected)
{
    QString digits = edited;
    // "0x1a" becomes "0x1A". A "5" typed over the whole selection becomes "0x5", but the same text
    // from any other edit means the prefix was damaged and is refused.
    if (digits.startsWith(u"0x", Qt::CaseInsensitive))
        digits.remove(0, 2);
    else if (!wholeWasSelected)
        return std::nullopt; // the prefix was touched
    if (digits.size() > kMajorDigits || !std::all_of(digits.cbegin(), digits.cend(), isHexDigit))
        return std::nullopt;
    return QStringLiteral("0x") + digits.toUpper();
}

std::optional<quint32> MajorFieldValue(const QString &text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(u"0x", Qt::CaseInsensitive))
        digits.remove(0, 2);
    bool ok = false;
    const quint32 value = digits.toUInt(&ok, 16);
    // The conversion fails on overflow; the length limit also refuses numbers padded with zeros,
    // such as "000000001".
    if (!ok || digits.isEmpty() || digits.size() > kMajorDigits)
        return std::nullopt;
    return value;
}

QList<const TSkinItem *> SkinResDialogItems(
    const TSkinItemsDatabase &database, const TSkinCategoryTree &tree, int category, const QString &filter)
{
    QList<const TSkinItem *> items;
    for (int g = 0; g < database.GroupCount(); ++g) {
        const TSkinItems *group = database.Group(g);
        if (group->MajorID == skintype::kAppIconMajor)
            continue;
        for (int i = 0; i < group->Count(); ++i) {
            const TSkinItem *item = group->Item(i);
            if (category >= 0 && !tree.Contains(category, item->MajorID(), item->MinorID))
                continue;
            // The search sees the minor ID as text with at least two digits, so 5 is matched as
            // "0x05".
            if (MatchesSkinSearch(filter, QString::asprintf("0x%.2x", item->MinorID), item->Description))
                items.append(item);
        }
    }
    return items;
}

QString CheckSkinResChoice(bool fromList, int mifIndex, const QString &file, const QString &majorText)
{
    if (fromList && mifIndex < 0)
        return MessageText(32, QStringLiteral("Select image entry for the resource"));
    if (!fromList && (file.isEmpty() || !QFileInfo(file).isFile()))
        return MessageText(
            33, QStringLiteral("Graphics file for the resource either not found or not specified"));
    // Checked for both image sources. No value and the value 0 are kept apart because they have
    // different messages.
    const std::optional<quint32> major = MajorFieldValue(majorText);
    if (!major)
        return MessageText(35,
            QStringLiteral("Major ID value is incorrect. Only chars 'A'..'F' and digits 0..9 are allowed"));
    if (*major == 0)
        return MessageText(34, QStringLiteral("Major ID value must be more than 0"));
    return {};
}
