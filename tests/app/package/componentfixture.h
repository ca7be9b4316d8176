// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// A small two-language package with target devices, a dependency and three options, built from a
// PKG script, for the tests of the component edits.

#include "sis/controller.h"
#include "support/pkgbuild.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Writes three small source files and a PKG script into a temporary folder, builds the script
// there and gives tests the resulting controller to edit. The header text always comes before the
// body, so a caller's own body replaces the options and files but keeps the languages, vendor,
// device and dependency. A failed write or build ends the run through qFatal.
struct ComponentFixture
{
    // Declared before built and so destroyed after it: the source files outlast the package.
    QTemporaryDir folder;
    BuiltPackage built;

    explicit ComponentFixture(const QByteArray &body = defaultBody())
    {
        for (const char *name : { "a.txt", "b.txt", "c.txt" }) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            if (!file.open(QIODevice::WriteOnly) || file.write(name) < 0)
                qFatal("cannot write the fixture's files");
        }
        QFile script(folder.filePath(QStringLiteral("demo.pkg")));
        if (!script.open(QIODevice::WriteOnly) || script.write(header() + body) < 0)
            qFatal("cannot write the fixture's script");
        // Flushes the script to disk before the builder opens it by name.
        script.close();
        const QString error = built.build(script.fileName());
        if (!error.isEmpty())
            qFatal("fixture does not build: %s", qPrintable(error));
    }

    // The reference points into built, so it must not outlive the fixture.
    TSISController &top() { return built.package->Contents().Controller(); }

    static QByteArray header()
    {
        return "&EN,FR\n"
               "#{\"Demo\",\"Demo FR\"},(0xE1234567),1,2,3\n"
               "%{\"Vendor EN\",\"Vendor FR\"}\n"
               ":\"Vendor\"\n"
               "[0x101F7961],0,0,0,{\"S60 3rd\",\"S60 3e\"}\n"
               "(0x10000001),1,0,0,{\"Lib EN\",\"Lib FR\"}\n";
    }
    static QByteArray defaultBody()
    {
        // The IF on option3 sits inside the one on option2, so the root block has two IFs, not
        // three.
        return "!({\"One\",\"Un\"},{\"Two\",\"Deux\"},{\"Three\",\"Trois\"})\n"
               "\"a.txt\"-\"!:\\data\\a.txt\"\n"
               "IF option1\n\"b.txt\"-\"!:\\data\\b.txt\"\nENDIF\n"
               "IF option2\n\"c.txt\"-\"!:\\data\\c.txt\"\n"
               "IF option3\n\"a.txt\"-\"!:\\data\\a3.txt\"\nENDIF\nENDIF\n";
    }
};
