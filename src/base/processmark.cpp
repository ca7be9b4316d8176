// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/processmark.h"

#include <QFile>
#include <QList>
#include <QStringList>
#include <QSysInfo>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// FNV-1a: the same from run to run, unlike qHash.
QString hostTag()
{
    quint32 hash = 2166136261u;
    for (const char c : QSysInfo::machineHostName().toUtf8()) {
        hash ^= quint8(c);
        hash *= 16777619u;
    }
    return QStringLiteral("%1").arg(hash, 8, 16, QLatin1Char('0'));
}

const QString &thisHost()
{
    static const QString tag = hostTag();
    return tag;
}

bool procAvailable()
{
    static const bool available = access("/proc/self/stat", R_OK) == 0;
    return available;
}

struct ProcessState
{
    bool zombie = false;
    quint64 start = 0;
    uid_t owner = 0;
};

// From /proc/<pid>/stat; none when the process does not run or cannot be seen (a /proc mounted
// with hidepid hides the processes of other users). The command name in brackets may hold
// blanks and brackets itself, so the fields are counted from the last ")".
std::optional<ProcessState> readState(qint64 pid)
{
    const QString folder = QStringLiteral("/proc/%1").arg(pid);
    QFile file(folder + QStringLiteral("/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.read(4096);
    struct stat info
    {
    };
    if (stat(QFile::encodeName(folder).constData(), &info) != 0)
        return std::nullopt;
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // fields[0] is field 3 (the state), so the start time, field 22, is fields[19].
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.size() < 20)
        return std::nullopt;
    bool ok = false;
    ProcessState state;
    state.start = fields.at(19).toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    state.zombie = fields.at(0) == "Z" || fields.at(0) == "X";
    state.owner = info.st_uid;
    return state;
}

struct ParsedMark
{
    QString host;
    qint64 pid = 0;
    quint64 start = 0;
};

bool allOf(const QString &text, qsizetype most, const char *digits)
{
    if (text.isEmpty() || text.size() > most)
        return false;
    for (const QChar c : text)
        if (c.unicode() > 0x7F || !std::strchr(digits, char(c.unicode())))
            return false;
    return true;
}

// Parsed by hand: the parts are few and fixed, and marks are read on several threads at once.
std::optional<ParsedMark> parse(const QString &text)
{
    const QStringList parts = text.split(u'-');
    if (parts.size() != 3 || parts[0].size() != 8 || !allOf(parts[0], 8, "0123456789abcdef")
        || !allOf(parts[1], 10, "0123456789") || !allOf(parts[2], 20, "0123456789"))
        return std::nullopt;
    ParsedMark mark;
    bool pidOk = false;
    bool startOk = false;
    mark.host = parts[0];
    mark.pid = parts[1].toLongLong(&pidOk);
    mark.start = parts[2].toULongLong(&startOk);
    // pid 0 and negative ones mean process groups to kill(); none of them names one process.
    if (!pidOk || !startOk || mark.pid < 1 || mark.pid > INT_MAX)
        return std::nullopt;
    return mark;
}

QString markText(qint64 pid, quint64 start)
{
    return QStringLiteral("%1-%2-%3").arg(thisHost()).arg(pid).arg(start);
}

} // namespace

QString ProcessMarkOf(qint64 pid)
{
    if (pid < 1 || pid > INT_MAX)
        return {};
    if (procAvailable()) {
        const std::optional<ProcessState> state = readState(pid);
        return state && !state->zombie ? markText(pid, state->start) : QString();
    }
    return kill(pid_t(pid), 0) == 0 || errno == EPERM ? markText(pid, 0) : QString();
}

QString ProcessMark()
{
    static const QString mark = [] {
        const QString own = ProcessMarkOf(getpid());
        return own.isEmpty() ? markText(getpid(), 0) : own;
    }();
    return mark;
}

bool IsProcessMark(const QString &text)
{
    return parse(text).has_value();
}

bool IsStaleMark(const QString &text)
{
    const std::optional<ParsedMark> mark = parse(text);
    if (!mark || mark->host != thisHost())
        return false;
    if (procAvailable()) {
        const std::optional<ProcessState> state = readState(mark->pid);
        if (!state || state->zombie || state->owner != geteuid())
            return true;
        // A mark made where there was no /proc says nothing of the start.
        return mark->start != 0 && state->start != mark->start;
    }
    if (kill(pid_t(mark->pid), 0) == 0)
        return false;
    // EPERM: the pid runs, as another user's process.
    return errno == ESRCH || errno == EPERM;
}
