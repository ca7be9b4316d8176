// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The one error type of the program: an exception that carries the text shown to the user.
// Readers throw it with the exact messages of their formats; a command boundary (a menu action,
// a batch item) catches it and shows or prints the text.

#include <QByteArray>
#include <QString>
#include <exception>

class QuillboxError : public std::exception
{
public:
    explicit QuillboxError(QString message);

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

[[noreturn]] void throwError(const QString &message);

// The system's text for an errno value. Safe on worker threads, unlike strerror.
QString SystemErrorText(int error);

// Short reads and writes inside formats.
inline const QString kReadErrorMessage = QStringLiteral("An error occured while reading data");
inline const QString kWriteErrorMessage = QStringLiteral("An error occured while writing data");
