// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/contents/filecontents.h"

#include "base/error.h"
#include "base/stream.h"
#include "base/texts.h"
#include "formats/bitmapstream.h"
#include "sis/filedescription.h"

#include <QFileInfo>
#include <QTemporaryFile>

namespace {

// ".r01", ".r5", ".r123": an "r" followed by a decimal number.
bool isResourceVariant(const QString &extension)
{
    if (extension.size() < 3 || extension.at(1) != u'r')
        return false;
    for (int i = 2; i < extension.size(); ++i)
        if (!extension.at(i).isDigit())
            return false;
    return true;
}

QString lowerExtension(const QString &target)
{
    const int slash = std::max(target.lastIndexOf(u'\\'), target.lastIndexOf(u'/'));
    const int dot = target.lastIndexOf(u'.');
    return dot > slash ? target.mid(dot).toLower() : QString();
}

} // namespace

TContentPage ContentPageFor(const QString &target, quint32 operation, quint32 capabilities)
{
    const QString ext = lowerExtension(target);
    if (ext == u".txt" || ext == u".xml" || ext == u".py" || operation == FileOperation::Text)
        return TContentPage::Text;
    if (ext == u".exe" || ext == u".dll" || capabilities != 0)
        return TContentPage::E32Header;
    if (ext == u".mif")
        return TContentPage::MifImages;
    if (ext == u".mbm")
        return TContentPage::MbmImages;
    if (ext == u".skn")
        return TContentPage::Skin;
    if (ext == u".rsc" || isResourceVariant(ext))
        return TContentPage::Resource;
    return TContentPage::Hex;
}

TContentPage ContentPageFor(const TSISFileDescription &entry)
{
    return ContentPageFor(entry.Target.Text, entry.Operation, entry.Capabilities);
}

TFileContents::TFileContents(QIODevice &stream, TSISFileDescription *entry, bool editable)
    : m_stream(stream)
    , m_entry(entry)
    , m_editable(editable)
{
}

void TFileContents::SetPackage(TSISPackageContents *package, const QString &tempFolder)
{
    m_package = package;
    m_tempFolder = tempFolder;
}

TSISController *TFileContents::Controller() const
{
    return m_entry ? OwningController(*m_entry) : nullptr;
}

QString TFileContents::FileName() const
{
    const QString target = m_entry ? m_entry->Target.Text : m_name;
    return target.mid(std::max(target.lastIndexOf(u'\\'), target.lastIndexOf(u'/')) + 1);
}

void TFileContents::Edit(const std::function<void()> &edit, const std::function<void()> &reload)
{
    if (!m_editable) {
        if (reload)
            reload();
        throwError(MessageText(180, QStringLiteral("This file is read only")));
    }
    // The bytes before the edit, kept in a file: the stream may be as large as the package.
    QTemporaryFile before;
    const qint64 size = m_stream.size();
    if (!before.open() || !m_stream.seek(0) || !le::copyBytes(m_stream, before, size))
        throwError(kWriteErrorMessage);
    try {
        edit();
    } catch (...) {
        imagestream::Resize(m_stream, 0);
        imagestream::Seek(m_stream, 0);
        imagestream::CopyFrom(before, 0, size, m_stream);
        if (reload)
            reload();
        throw;
    }
    m_modified = true;
}
