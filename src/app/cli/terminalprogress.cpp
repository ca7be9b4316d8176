// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/terminalprogress.h"

#include <QLocale>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

// Often enough to look alive, seldom enough to cost nothing next to the work.
constexpr qint64 kRedrawMs = 80;

// Carriage return and "erase to the end of the line".
const QString kEraseLine = QStringLiteral("\r\x1b[K");

} // namespace

// Keeps one progress line redrawn in place and lets other lines be printed above it. Show, Print
// and Clear take the lock and then call draw and erase, which must not lock again because the
// mutex is not recursive. The remembered text is what the line should say, and the drawn flag
// tells whether it is on the screen. The work progress class only words its callbacks and passes
// them to Show.
TTerminalProgress::TTerminalProgress(QTextStream &err, bool active)
    : m_err(err)
    , m_active(active)
{
}

TTerminalProgress::~TTerminalProgress()
{
    Clear();
}

bool TTerminalProgress::StandardErrorIsTerminal()
{
    return isatty(fileno(stderr)) == 1 && qEnvironmentVariable("TERM") != QLatin1String("dumb");
}

void TTerminalProgress::Show(const QString &text)
{
    if (!m_active)
        return;
    const std::lock_guard<std::mutex> guard(m_lock);
    m_text = text;
    // The flag is tested first because the timer starts only with the first draw. A text that
    // comes too soon is just remembered and appears with a later Show or Print.
    if (!m_drawn || m_sinceDraw.elapsed() >= kRedrawMs)
        draw();
}

void TTerminalProgress::Print(const QString &text)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    erase();
    m_err << text;
    if (m_active && !m_text.isEmpty())
        draw();
    m_err.flush();
}

void TTerminalProgress::Clear()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    erase();
    // Forgetting the text keeps a later Print from bringing the line back.
    m_text.clear();
    m_err.flush();
}

void TTerminalProgress::draw()
{
    m_err << kEraseLine << m_text;
    m_err.flush();
    m_drawn = true;
    m_sinceDraw.start();
}

void TTerminalProgress::erase()
{
    if (m_drawn)
        m_err << kEraseLine;
    m_drawn = false;
}

void TTerminalWorkProgress::Started(const QString &task, qint64 totalBytes)
{
    m_task = task;
    m_total = totalBytes;
    // Progressed uses the task and the total, so both are set before this call.
    Progressed(0);
}

void TTerminalWorkProgress::Progressed(qint64 doneBytes)
{
    // Multiplied before dividing, since whole-number division would otherwise give 0: 50 of 200
    // bytes is 25. A total of zero shows 0%, and bytes beyond the total stay at 100%.
    const qint64 percent = m_total > 0 ? std::clamp<qint64>(doneBytes * 100 / m_total, 0, 100) : 0;
    m_line.Show(QStringLiteral("%1: %2%").arg(m_task).arg(percent));
}

void TTerminalWorkProgress::Finished()
{
    m_line.Clear();
}

void TTerminalWorkProgress::FileAdded(qint64)
{
    // Not reset by Started or Finished, so the count runs on for the life of the object.
    ++m_files;
    m_line.Show(QStringLiteral("Adding files: %1").arg(QLocale(QLocale::English).toString(m_files)));
}

QString CountOfText(qint64 done, qint64 total, const QString &unit)
{
    // A fixed locale gives "1,234" whatever the user's own settings are.
    const QLocale english(QLocale::English);
    return QStringLiteral("%1 of %2 %3").arg(english.toString(done), english.toString(total), unit);
}
