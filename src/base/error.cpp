/*
 * Builds the UTF-8 text up front, so what() only returns a pointer.
 */
#include "base/error.h"

QuillboxError::QuillboxError(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{
}

void throwError(const QString &message)
{
    throw QuillboxError(message);
}
