// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/passphraseinput.h"

#include "base/error.h"
#include "sign/certstore.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// The longest line read: the store keeps 25 characters, at most four bytes each in UTF-8, and a
// line end. Reading stops there, so that an input without line ends (/dev/zero) is not read on.
constexpr std::size_t kMaxLineBytes = 256;

// One line of the stream without its line end; false at the end of input with nothing read.
// Raises the passphrase's too-long message for a longer line, wiping what was read of it.
bool readLine(std::FILE *stream, std::string &line)
{
    line.clear();
    line.reserve(kMaxLineBytes + 1); // no reallocation leaves a copy behind
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(stream)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        if (line.size() == kMaxLineBytes) {
            std::fill(line.begin(), line.end(), '\0');
            throwError(PassphraseTooLongMessage());
        }
        line.push_back(char(c));
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}

// Echo is turned off for the read and back on afterwards, also when reading fails.
class NoEcho
{
public:
    explicit NoEcho(int fd)
        : m_fd(fd)
    {
        if (tcgetattr(m_fd, &m_saved) == 0) {
            termios quiet = m_saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            m_active = tcsetattr(m_fd, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~NoEcho()
    {
        if (m_active)
            tcsetattr(m_fd, TCSAFLUSH, &m_saved);
    }
    NoEcho(const NoEcho &) = delete;
    NoEcho &operator=(const NoEcho &) = delete;

private:
    int m_fd;
    termios m_saved {};
    bool m_active = false;
};

} // namespace

QString ReadPassphrase(TPassphraseSource source, const QString &prompt)
{
    std::string line;
    bool read = false;
    if (source == TPassphraseSource::StandardInput) {
        read = readLine(stdin, line);
    } else {
        if (!isatty(STDIN_FILENO))
            throwError(QStringLiteral("There is no terminal to read the passphrase from; give "
                                      "--passphrase-stdin to read it from standard input"));
        std::fputs(prompt.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        {
            NoEcho quiet(STDIN_FILENO);
            read = readLine(stdin, line);
        }
        std::fputs("\n", stderr);
    }
    if (!read)
        return {}; // the end of input: no passphrase, which an unencrypted key needs
    QString text = QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
    std::fill(line.begin(), line.end(), '\0');
    return text;
}
