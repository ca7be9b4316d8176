// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/legacy/legacyfilecopy.h"

#include "app/legacy/legacydocument.h"
#include "base/error.h"
#include "base/savefile.h"
#include "base/stream.h"
#include "e32/e32image.h"
#include "sis/packagecodes.h"

#include <QDir>

// The page is chosen from the target's name first, then corrected by what the bytes turn out to
// be.
TLegacyFileCopy::TLegacyFileCopy(
    const TLegacyDocument &document, const TLegacyListedFile &file, const QString &folder)
{
    QDir().mkpath(folder);
    m_file.setFileTemplate(QDir(folder).filePath(QStringLiteral("contents-XXXXXX.tmp")));
    if (!m_file.open())
        throwError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(m_file.fileTemplate(), m_file.errorString()));
    // If this raises, m_file is already built, so its destructor runs and removes the partial
    // copy.
    document.ReadFile(file, [this](QByteArrayView piece) { le::writeBytes(m_file, piece); });
    if (!m_file.flush())
        RaiseWriteFailure(m_file);
    const bool text = file.row.record && file.row.record->fileType == LegacyFileType::Text;
    m_page = ContentPageFor(file.row.target, text ? FileOperation::Text : FileOperation::Install, 0);
    const bool image = IsE32Image(m_file);
    // An executable's name and executable bytes are treated alike: without the Symbian 9 header
    // both end on the byte view. With it, an image gets the header page whatever its name.
    if ((m_page == TContentPage::E32Header || image) && !HasSymbian9Header(m_file))
        m_page = TContentPage::Hex;
    else if (image)
        m_page = TContentPage::E32Header;
    // The writing moved the position; readers of Stream() start at the first byte.
    m_file.seek(0);
}
