// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// A settings file in INI form: section lines "[name]" and "key=value" lines. It is read in the
// encoding its byte-order mark names (UTF-16 little or big endian, UTF-8), UTF-8 without one
// (Latin-1 when its bytes are no UTF-8), and written back in that encoding with the line ends it
// had, so that an editor, grep or a Windows copy of the program all keep reading it; a new file is
// UTF-8 with LF line ends. Section names and keys match without regard to case; every line the
// program does not change (unknown keys and sections, comments) is kept as it was. Failures are
// reported by return values, never raised.

#include "base/textcodec.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class TIniFile
{
public:
    // Longest value and longest section that reads return, in characters.
    static constexpr qsizetype kMaxValueLength = 4096;
    static constexpr qsizetype kMaxSectionLength = 16384;
    // A settings file larger than this is not a settings file; it reads as unreadable.
    static constexpr qint64 kMaxFileSize = 8 * 1024 * 1024;

    using TEncoding = TTextEncoding;

    TIniFile() = default;

    // Reads a file as LoadBytes does. False when the file cannot be read (the contents are then
    // empty).
    bool Load(const QString &path);
    // The lines of the bytes, and their encoding and line ends for writing them back.
    void LoadBytes(const QByteArray &bytes);
    // Lines of text, keeping the encoding and line ends.
    void LoadText(const QString &text);
    // Writes the whole file atomically; false on failure.
    bool Save(const QString &path) const;
    QByteArray ToBytes() const;

    std::optional<QString> Value(const QString &section, const QString &key) const;
    QString Value(const QString &section, const QString &key, const QString &fallback) const;
    // Replaces the value in place, or adds the key (and the section) when missing.
    void SetValue(const QString &section, const QString &key, const QString &value);

    bool HasSection(const QString &section) const;
    // The section's "key=value" lines in file order, as many as fit the section limit.
    QStringList SectionLines(const QString &section) const;
    // Removes the section with its lines.
    void EraseSection(const QString &section);

    const QStringList &Lines() const { return m_lines; }
    TEncoding Encoding() const { return m_encoding; }
    bool CrLf() const { return m_crLf; }

private:
    // Index of the section's header line, or -1.
    qsizetype findSection(const QString &section) const;
    // Index past the section's last line (the next header or the end).
    qsizetype sectionEnd(qsizetype header) const;
    qsizetype findKey(qsizetype header, const QString &key) const;

    QStringList m_lines;
    TEncoding m_encoding = TEncoding::Utf8;
    bool m_crLf = false;
};

// Splits a "key=value" line; false for section lines, comments and lines without "=".
bool SplitIniLine(const QString &line, QString *key, QString *value);
