#pragma once

// Opening input files. A FIFO, a device or a folder named as an input would block the read or
// never end (a link to /dev/zero), so inputs are opened only when they are regular files (links
// to one are followed). Opening does not wait on a FIFO.

#include <QFile>
#include <QString>

// Opens path for reading. Empty on success, else the reason ("Not a regular file" or the
// system's text).
QString OpenRegularFile(QFile &file, const QString &path);

// The same, raising "Cannot open file "<shown>". <reason>" (shown: path when empty).
void OpenForReading(QFile &file, const QString &path, const QString &shown = {});
