// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/settings/inifile.h"

#include "base/regularfile.h"
#include "base/savefile.h"
#include "base/textcodec.h"

#include <QFile>
#include <QSaveFile>

namespace {

bool isSectionLine(const QString &line, QString *name = nullptr)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = trimmed.mid(1, close - 1).trimmed();
    return true;
}

QString unquoted(QString value)
{
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

bool SplitIniLine(const QString &line, QString *key, QString *value)
{
    if (isSectionLine(line) || line.trimmed().startsWith(QLatin1Char(';')))
        return false;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    *value = line.mid(eq + 1).trimmed();
    return !key->isEmpty();
}

bool TIniFile::Load(const QString &path)
{
    m_lines.clear();
    QFile file(path);
    // A link to /dev/zero or a FIFO would never end or never start.
    if (!OpenRegularFile(file, path).isEmpty() || file.size() > kMaxFileSize)
        return false;
    // The size was checked; reading what is there never reserves the whole limit up front.
    const QByteArray bytes = file.readAll();
    if (bytes.size() > kMaxFileSize)
        return false;
    LoadBytes(bytes);
    return true;
}

void TIniFile::LoadBytes(const QByteArray &bytes)
{
    // Bytes that are no UTF-8 are Latin-1, and stay the bytes they were when written back.
    const QString text = DecodeText(bytes, &m_encoding);
    m_crLf = text.contains(QLatin1String("\r\n"));
    LoadText(text);
}

void TIniFile::LoadText(const QString &text)
{
    m_lines = text.split(QLatin1Char('\n'));
    for (QString &line : m_lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // A final line end does not start another line.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}

QByteArray TIniFile::ToBytes() const
{
    const QString lineEnd = m_crLf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    for (const QString &line : m_lines)
        text += line + lineEnd;
    return EncodeText(text, m_encoding);
}

bool TIniFile::Save(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = ToBytes();
    return file.write(bytes) == bytes.size() && CommitSaveFile(file);
}

qsizetype TIniFile::findSection(const QString &section) const
{
    QString name;
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (isSectionLine(m_lines.at(i), &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

qsizetype TIniFile::sectionEnd(qsizetype header) const
{
    qsizetype i = header + 1;
    while (i < m_lines.size() && !isSectionLine(m_lines.at(i)))
        ++i;
    return i;
}

qsizetype TIniFile::findKey(qsizetype header, const QString &key) const
{
    const qsizetype end = sectionEnd(header);
    QString lineKey, value;
    for (qsizetype i = header + 1; i < end; ++i)
        if (SplitIniLine(m_lines.at(i), &lineKey, &value) && lineKey.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::optional<QString> TIniFile::Value(const QString &section, const QString &key) const
{
    const qsizetype header = findSection(section);
    if (header < 0)
        return std::nullopt;
    const qsizetype line = findKey(header, key);
    if (line < 0)
        return std::nullopt;
    QString lineKey, value;
    SplitIniLine(m_lines.at(line), &lineKey, &value);
    return unquoted(value).left(kMaxValueLength);
}

QString TIniFile::Value(const QString &section, const QString &key, const QString &fallback) const
{
    return Value(section, key).value_or(fallback);
}

void TIniFile::SetValue(const QString &section, const QString &key, const QString &value)
{
    qsizetype header = findSection(section);
    if (header < 0) {
        m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        header = m_lines.size() - 1;
    }
    const qsizetype line = findKey(header, key);
    if (line >= 0) {
        QString lineKey, old;
        SplitIniLine(m_lines.at(line), &lineKey, &old);
        m_lines[line] = lineKey + QLatin1Char('=') + value;
        return;
    }
    // New keys go after the section's last non-blank line.
    qsizetype at = sectionEnd(header);
    while (at > header + 1 && m_lines.at(at - 1).trimmed().isEmpty())
        --at;
    m_lines.insert(at, key + QLatin1Char('=') + value);
}

bool TIniFile::HasSection(const QString &section) const
{
    return findSection(section) >= 0;
}

QStringList TIniFile::SectionLines(const QString &section) const
{
    QStringList result;
    const qsizetype header = findSection(section);
    if (header < 0)
        return result;
    const qsizetype end = sectionEnd(header);
    qsizetype used = 0;
    QString key, value;
    for (qsizetype i = header + 1; i < end; ++i) {
        if (!SplitIniLine(m_lines.at(i), &key, &value))
            continue;
        const QString line = key + QLatin1Char('=') + value;
        // Each line takes its length and a terminator; lines that do not fit whole are left out.
        if (used + line.size() + 1 > kMaxSectionLength - 1)
            break;
        used += line.size() + 1;
        result.append(line);
    }
    return result;
}

void TIniFile::EraseSection(const QString &section)
{
    const qsizetype header = findSection(section);
    if (header < 0)
        return;
    m_lines.remove(header, sectionEnd(header) - header);
}
