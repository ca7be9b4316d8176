#include "app/filecontentsresource.h"

#include "app/filecontents.h"
#include "base/texts.h"

TResourceContents::TResourceContents(TFileContents &file)
    : m_file(file)
{
    m_resources.LoadFromStream(file.Stream());
}

QString TResourceContents::ResourceCaption(int index) const
{
    return MessageText(160, QStringLiteral("Resource %d"))
        .replace(QStringLiteral("%d"), QString::number(index + 1));
}

bool TResourceContents::SetUID3(quint32 value)
{
    if (value == m_resources.UID3())
        return false;
    m_file.Edit([&] { m_resources.SetUID3(value); },
        [this] {
            // Starts from an empty object so that nothing of the failed edit survives the reload.
            m_resources = TResourceFile();
            m_resources.LoadFromStream(m_file.Stream());
        });
    return true;
}
