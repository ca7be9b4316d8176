// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// A settings file in INI form: section lines "[name]" and "key=value" lines, read from and
// written as UTF-16LE with a byte-order mark and CR LF line ends. Section names and keys match
// without regard to case; every line the program does not change (unknown keys and sections,
// comments) is kept as it was. Failures are reported by return values, never raised.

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

    TIniFile() = default;

    // Reads a file: UTF-16LE when it starts with that byte-order mark, else UTF-8. False when
    // the file cannot be read (the contents are then empty).
    bool Load(const QString &path);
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

private:
    // Index of the section's header line, or -1.
    qsizetype findSection(const QString &section) const;
    // Index past the section's last line (the next header or the end).
    qsizetype sectionEnd(qsizetype header) const;
    qsizetype findKey(qsizetype header, const QString &key) const;

    QStringList m_lines;
};

// Splits a "key=value" line; false for section lines, comments and lines without "=".
bool SplitIniLine(const QString &line, QString *key, QString *value);
