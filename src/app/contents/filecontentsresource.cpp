// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/contents/filecontentsresource.h"

#include "app/contents/filecontents.h"

TResourceContents::TResourceContents(TFileContents &file)
    : m_file(file)
{
    m_resources.LoadFromStream(file.Stream());
}

QString TResourceContents::ResourceCaption(int index) const
{
    // Not looked up by number: message 160 holds another text.
    return QStringLiteral("Resource %1").arg(index + 1);
}

bool TResourceContents::SetUID3(quint32 value)
{
    if (value == m_resources.UID3())
        return false;
    m_file.Edit([&] { m_resources.SetUID3(value); },
        [this] {
            m_resources = TResourceFile();
            m_resources.LoadFromStream(m_file.Stream());
        });
    return true;
}
