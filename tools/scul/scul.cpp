// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// scul SOURCE OUTPUT         compiles a UI language source into a ".scul" file
// scul --utf16 SOURCE OUTPUT writes a UTF-8 key=value file as UTF-16LE with a byte-order mark

#include "sculsource.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << "scul: " << message << '\n';
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool utf16 = !args.isEmpty() && args.first() == QLatin1String("--utf16");
    if (utf16)
        args.removeFirst();
    if (args.size() != 2)
        return fail(QStringLiteral("usage: scul [--utf16] SOURCE OUTPUT"));
    QFile input(args.at(0));
    if (!input.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(args.at(0)));
    const QString text = QString::fromUtf8(input.readAll());
    QByteArray output;
    if (utf16) {
        output = Utf16IniBytes(text);
    } else {
        SculSource source;
        QString error;
        if (!ParseSculSource(text, &source, &error))
            return fail(QStringLiteral("%1: %2").arg(args.at(0), error));
        output = CompileScul(source);
    }
    QSaveFile file(args.at(1));
    if (!file.open(QIODevice::WriteOnly) || file.write(output) != output.size() || !file.commit())
        return fail(QStringLiteral("cannot write %1").arg(args.at(1)));
    return 0;
}
