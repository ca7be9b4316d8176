// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// A folder of small source files and package headers for PKG reader tests, and a helper that
// parses a script text from that folder and reports the message of a failure.

#include "base/checksum.h"
#include "base/error.h"
#include "pkg/parser.h"
#include "support/legacybuilder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>
#include <memory>

class PkgFixture
{
public:
    PkgFixture()
    {
        write(QStringLiteral("a.txt"), "a");
        write(QStringLiteral("b.txt"), "b");
        write(QStringLiteral("c.txt"), "c");
        QDir(m_dir.path()).mkpath(QStringLiteral("Sub/Deeper"));
        write(QStringLiteral("Sub/Mixed.TXT"), "mixed");
        write(QStringLiteral("Sub/Deeper/File.Bin"), "deep");
        write(QStringLiteral("inner.sis"), sisHeader(0x10201A7A, 0x12345678, true));
        write(QStringLiteral("badsum.sis"), sisHeader(0x10201A7A, 0x12345678, false));
        write(QStringLiteral("notsis.sis"), sisHeader(0x10000037, 0x12345678, true));
        write(QStringLiteral("older.sis"), TLegacyBuilder().Build());
        write(QStringLiteral("short.sis"), sisHeader(0x10201A7A, 0x12345678, true).left(15));
    }

    QString folder() const { return m_dir.path() + QLatin1Char('/'); }

    QString parse(const QString &script) { return parseBytes(script.toUtf8()); }

    // Empty on success, else the message.
    QString parseBytes(const QByteArray &bytes)
    {
        m_parser = std::make_unique<TPkgParser>();
        m_script = TPkgScript();
        m_failed = false;
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        try {
            m_script = m_parser->ParseStream(buffer, folder());
        } catch (const QuillboxError &error) {
            m_failed = true;
            return error.message();
        }
        return {};
    }

    // The result of the last parse, or what it had read when it failed.
    const TPkgScript &script() const { return m_failed ? m_parser->Unfinished() : m_script; }

    // Languages EN, the header of package "Pkg" and the vendor names: four lines.
    static QString header()
    {
        return QStringLiteral("&EN\n#{\"Pkg\"},(0x12345678),1,0,0\n%{\"Vendor\"}\n:\"Vendor\"\n");
    }

    static QByteArray sisHeader(quint32 uid1, quint32 uid3, bool goodChecksum)
    {
        QByteArray bytes(20, '\0');
        const quint32 uid2 = 0x10003A12;
        qToLittleEndian(uid1, bytes.data());
        qToLittleEndian(uid2, bytes.data() + 4);
        qToLittleEndian(uid3, bytes.data() + 8);
        qToLittleEndian(UidChecksum(uid1, uid2, uid3) ^ (goodChecksum ? 0u : 1u), bytes.data() + 12);
        return bytes;
    }

private:
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TPkgParser> m_parser;
    TPkgScript m_script;
    bool m_failed = false;
};
