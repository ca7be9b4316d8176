// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Runs a Quillbox executable as a script would, without a display, and collects its exit status
// and both output streams. Header-only.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

struct ProgramRun
{
    int status = -1; // -1 when it crashed or did not finish in time
    QString out;
    QString err;
};

// The program of this build.
inline QString BuiltProgram()
{
    return qEnvironmentVariable("QUILLBOX_PROGRAM_DIR") + QStringLiteral("/quillbox");
}

// quillbox and the programs it hands calls to, which a copy of it needs beside it.
inline const QStringList &BuiltProgramNames()
{
    static const QStringList names { QStringLiteral("quillbox"), QStringLiteral("quillbox-draw"),
        QStringLiteral("quillbox-gui") };
    return names;
}

// Copies the programs of this build into the folder (a program folder of a test's own).
inline bool CopyBuiltPrograms(const QString &folder)
{
    for (const QString &name : BuiltProgramNames()) {
        if (!QFile::copy(qEnvironmentVariable("QUILLBOX_PROGRAM_DIR") + QLatin1Char('/') + name,
                folder + QLatin1Char('/') + name))
            return false;
    }
    return true;
}

// `environment` is added to this process's own, without DISPLAY; the program runs in
// workingFolder when one is given.
inline ProgramRun RunProgram(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment = {}, int timeoutMs = 120000, const QString &workingFolder = {})
{
    QProcess process;
    process.setProgram(program);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.setArguments(arguments);
    QProcessEnvironment full = QProcessEnvironment::systemEnvironment();
    full.remove(QStringLiteral("DISPLAY"));
    full.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    full.insert(environment);
    process.setProcessEnvironment(full);
    process.start();
    ProgramRun run;
    if (!process.waitForFinished(timeoutMs))
        return run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
