// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Damaged-input findings of the PKG reader fuzz target, each kept as a case.

#include "base/error.h"
#include "pkg/parser.h"

#include <QtTest>

namespace {

// A sequential device that serves `size` bytes of a repeated script text and records the
// largest read the reader asked for.
class ScriptDevice : public QIODevice
{
public:
    ScriptDevice(QByteArray text, qint64 size)
        : m_text(std::move(text))
        , m_size(size)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 largestRequest = 0;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        largestRequest = std::max(largestRequest, maxSize);
        const qint64 n = std::min(maxSize, m_size - m_pos);
        for (qint64 i = 0; i < n; ++i)
            data[i] = m_text.at((m_pos + i) % m_text.size());
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_text;
    qint64 m_size;
    qint64 m_pos = 0;
};

const QByteArray kScript = QByteArrayLiteral("&EN\r\n#{\"P\"},(0xE0000001),1,0,0\r\n%{\"V\"}\r\n:\"V\"\r\n");

} // namespace

class TestParserRegress : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every script used to cost a zeroed buffer of the 32 MB limit, whatever its size.
    void smallScriptReadsInSmallChunks()
    {
        ScriptDevice device(kScript, kScript.size());
        const TPkgScript parser = TPkgParser().ParseStream(device, QDir::tempPath() + QLatin1Char('/'));
        QCOMPARE(parser.PackageUid, 0xE0000001u);
        QVERIFY2(device.largestRequest <= 1024 * 1024, qPrintable(QString::number(device.largestRequest)));
    }

    void oversizedScriptStillRefused()
    {
        ScriptDevice device(QByteArrayLiteral("; comment line\r\n"), 32 * 1024 * 1024 + 1);
        try {
            TPkgParser().ParseStream(device, QDir::tempPath() + QLatin1Char('/'));
            QFAIL("an oversized script was read");
        } catch (const QuillboxError &error) {
            QVERIFY2(error.message().contains(QLatin1String("too large")), qPrintable(error.message()));
        }
        QVERIFY(device.largestRequest <= 1024 * 1024);
    }
};

QTEST_GUILESS_MAIN(TestParserRegress)
#include "tst_parserregress.moc"
