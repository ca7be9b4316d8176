// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/document/workingfiles.h"

#include "base/error.h"
#include "base/regularfile.h"
#include "sis/dataprogress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

namespace {

std::unique_ptr<QFile> openReadWrite(const QString &path, QIODevice::OpenMode extra = {})
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadWrite | extra))
        throwError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file->errorString()));
    return file;
}

// A copy in steps, so that a large package shows how far it has come.
void copyWithProgress(const QString &source, const QString &target, TDataProgress &progress)
{
    QFile in;
    QFile out(target);
    OpenForReading(in, source);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throwError(QStringLiteral("Cannot create file \"%1\". %2").arg(target, out.errorString()));
    progress.Started(QStringLiteral("Opening"), in.size());
    constexpr qint64 kStep = 4 << 20;
    qint64 done = 0;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kStep);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            throwError(QStringLiteral("Cannot copy file \"%1\". %2").arg(source, in.errorString()));
        if (out.write(chunk) != chunk.size())
            throwError(QStringLiteral("Cannot copy file \"%1\". %2").arg(source, out.errorString()));
        done += chunk.size();
        progress.Progressed(done);
    }
    if (!out.flush())
        throwError(QStringLiteral("Cannot copy file \"%1\". %2").arg(source, out.errorString()));
    progress.Finished();
}

} // namespace

TWorkingFiles::TWorkingFiles() = default;

TWorkingFiles::~TWorkingFiles()
{
    Remove();
}

QString TWorkingFiles::WorkingFileName(const QString &folder, const QString &baseName)
{
    QString name = baseName;
    name.replace(u' ', u'_');
    const quint32 random = QRandomGenerator::global()->bounded(100000u);
    return QString::asprintf("%s(%.5X).vellum.tmp", qUtf8Printable(folder + name), random);
}

void TWorkingFiles::Create(const QString &folder, const QString &source, TDataProgress *progress)
{
    Remove();
    QDir().mkpath(folder);
    const QString base = source.isEmpty() ? QStringLiteral("untitled") : QFileInfo(source).completeBaseName();
    const QString pathA = WorkingFileName(folder, base);
    const QString pathB = WorkingFileName(folder, QStringLiteral("2-") + base);
    try {
        if (!source.isEmpty()) {
            // A FIFO would block the copy, a link to /dev/zero never end it.
            QFile input;
            OpenForReading(input, source);
            input.close();
            QFile::remove(pathA);
            if (progress)
                copyWithProgress(source, pathA, *progress);
            else if (!QFile::copy(source, pathA))
                throwError(QStringLiteral("Cannot copy file \"%1\"").arg(source));
            QFile::setPermissions(pathA, QFile::ReadOwner | QFile::WriteOwner);
        }
        m_a = openReadWrite(pathA);
        m_b = openReadWrite(pathB, QIODevice::Truncate);
    } catch (...) {
        Remove();
        QFile::remove(pathA);
        QFile::remove(pathB);
        throw;
    }
}

void TWorkingFiles::Remove()
{
    for (std::unique_ptr<QFile> *file : { &m_a, &m_b }) {
        if (!*file)
            continue;
        (*file)->close();
        (*file)->remove();
        file->reset();
    }
}

QStringList TWorkingFiles::Paths() const
{
    if (!IsOpen())
        return {};
    return { m_a->fileName(), m_b->fileName() };
}
