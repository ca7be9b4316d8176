// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/error.h"

#include <cstring>

// Keeps the message as UTF-8 too, so that what() can return a pointer valid as long as the
// exception.
QuillboxError::QuillboxError(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{
}

void throwError(const QString &message)
{
    throw QuillboxError(message);
}

QString SystemErrorText(int error)
{
    char buffer[256] = {};
    // The returned pointer counts: GNU strerror_r may leave buffer unused.
    return QString::fromLocal8Bit(strerror_r(error, buffer, sizeof(buffer)));
}
