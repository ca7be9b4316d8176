// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// quillbox_clidocs FOLDER: writes quillbox.1, quillbox.bash, _quillbox and quillbox.fish into the
// folder, each replaced only once completely written.

#include "clidocs.h"

#include "base/savefile.h"

#include <QSaveFile>
#include <cstdio>
#include <functional>

namespace {

bool writeFile(const QString &path, const QString &text)
{
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && CommitSaveFile(file);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillbox_clidocs FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + u'/';
    const std::pair<const char *, std::function<QString()>> files[] = {
        { "quillbox.1", ManualPage },
        { "quillbox.bash", BashCompletion },
        { "_quillbox", ZshCompletion },
        { "quillbox.fish", FishCompletion },
    };
    for (const auto &[name, text] : files) {
        if (!writeFile(folder + QLatin1String(name), text())) {
            std::fprintf(stderr, "quillbox_clidocs: cannot write %s%s\n", argv[1], name);
            return 1;
        }
    }
    return 0;
}
