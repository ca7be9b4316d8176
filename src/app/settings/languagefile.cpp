// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/settings/languagefile.h"

#include "base/error.h"
#include "base/regularfile.h"
#include "base/stream.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// Reads tag and length; false on a short read.
bool readRecordHead(QIODevice &device, quint16 *tag, quint32 *length)
{
    // Both fields must be complete, so a file that ends inside these six bytes gives false. The
    // tag may already be set by then.
    return le::tryRead(device, *tag) && le::tryRead(device, *length);
}

// Finds the record with the wanted tag within the budget, which shrinks by what is passed over.
// On success the device stands at the record's data and the budget still holds that data.
bool searchRecord(QIODevice &device, quint16 wanted, qint64 &budget, quint32 *length)
{
    // A budget larger than the file is cut to the bytes left, so the length test below also
    // catches a record running past the end of the file.
    budget = std::min(budget, le::bytesLeft(device));
    // Six bytes are one record head, a 2-byte tag and a 4-byte length; a shorter rest cannot hold
    // a record.
    while (budget >= 6) {
        quint16 tag = 0;
        if (!readRecordHead(device, &tag, length))
            return false;
        budget -= 6;
        // Checked before the data is touched, because readText() asks the device for this many
        // bytes.
        if (*length > budget)
            return false;
        if (tag == wanted)
            return true;
        // Steps over an unwanted record. With a budget of 30 and 10 bytes of data, 30 - 6 - 10
        // leaves 14. The search runs forward only, so callers must ask for tags in file order.
        if (!device.seek(device.pos() + *length))
            return false;
        budget -= *length;
    }
    return false;
}

bool readText(QIODevice &device, quint32 length, qint64 &budget, QString *text)
{
    const QByteArray bytes = device.read(length);
    if (bytes.size() != qsizetype(length))
        return false;
    budget -= length;
    // An odd last byte is half a UTF-16 unit and is cut off: 7 bytes decode as 3 units. The budget
    // still pays for all 7.
    QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
    *text = decoder(bytes.left(bytes.size() & ~qsizetype(1)));
    return true;
}

bool findText(QIODevice &device, quint16 tag, qint64 &budget, QString *text)
{
    quint32 length = 0;
    return searchRecord(device, tag, budget, &length) && readText(device, length, budget, text);
}

// Tags 5 and 6 stand first in the header, in this order.
bool readWordRecord(QIODevice &device, quint16 wanted, qint64 &budget, quint16 *value)
{
    quint16 tag = 0;
    quint32 length = 0;
    if (!readRecordHead(device, &tag, &length) || tag != wanted)
        return false;
    // The value needs two bytes, and something must follow the record within the budget, since the
    // name records come after it.
    if (length < 2 || qint64(length) >= budget - 6)
        return false;
    budget -= 6 + qint64(length);
    // Data beyond the two bytes of the value is skipped, so a length of 4 seeks 2 further.
    return le::tryRead(device, *value) && device.seek(device.pos() + length - 2);
}

// Path is left alone, as it does not come from the file's contents.
void clearHeader(TUILanguage &language)
{
    language.Id = 0;
    language.SortKey = 0;
    language.FirstName.clear();
    language.SecondName.clear();
    language.ThirdText.clear();
    language.Loaded = false;
    language.Localization.Clear();
}

} // namespace

// On false, fields read before the failure stay filled, so callers drop the object.
bool ReadLanguageHeader(QIODevice &device, TUILanguage &language)
{
    clearHeader(language);
    if (device.size() > kMaxLanguageFileSize || device.read(4) != "lucs")
        return false;
    quint16 tag = 0;
    quint32 length = 0;
    if (!readRecordHead(device, &tag, &length) || tag != TagHeader || length <= 6)
        return false;
    if (qint64(length) > le::bytesLeft(device))
        return false;
    const qint64 headerEnd = device.pos() + length;
    qint64 budget = length;
    if (!readWordRecord(device, TagId, budget, &language.Id)
        || !readWordRecord(device, TagSortKey, budget, &language.SortKey))
        return false;
    if (!findText(device, TagFirstName, budget, &language.FirstName)
        || !findText(device, TagSecondName, budget, &language.SecondName)
        || !findText(device, TagThirdText, budget, &language.ThirdText))
        return false;
    // Skips whatever follows the third text, so that LoadLanguage() starts its search right behind
    // the header.
    return device.seek(headerEnd);
}

void LoadLanguage(TUILanguage &language)
{
    const QString path = language.Path;
    QFile file;
    // Everything is read into a separate object; a damaged file raises before the caller's
    // language is touched.
    TUILanguage loaded;
    bool ok = OpenRegularFile(file, path, kLanguageFileBound).isEmpty() && ReadLanguageHeader(file, loaded);
    quint32 length = 0;
    qint64 budget = le::bytesLeft(file);
    ok = ok && searchRecord(file, TagTexts, budget, &length);
    // From here the search is confined to the data of the text record.
    budget = length;
    QString texts[4];
    const quint16 tags[4] = { TagControlCaptions, TagControlHints, TagCaptionTexts, TagMessageTexts };
    // A missing table fails the whole load, while an empty one passes as a record of length 0.
    for (int i = 0; ok && i < 4; ++i)
        ok = findText(file, tags[i], budget, &texts[i]);
    if (!ok)
        throwError(kLanguageFileDamaged);
    loaded.Localization.ControlCaptions.SetText(texts[0]);
    loaded.Localization.ControlHints.SetText(texts[1]);
    loaded.Localization.CaptionTexts.SetText(texts[2]);
    loaded.Localization.MessageTexts.SetText(texts[3]);
    loaded.Path = path;
    loaded.Loaded = true;
    // Assigned in place, so pointers to this entry held by the collection's users stay valid.
    language = std::move(loaded);
}
