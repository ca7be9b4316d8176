// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// What any Qt Core program costs to start, for bench_startup to set the programs' start-up
// beside: the application object and one line printed, linked as quillbox links (Qt Core,
// OpenSSL's libcrypto and zlib), with nothing of Quillbox.

#include <QCoreApplication>
#include <cstdio>
#include <openssl/crypto.h>
#include <zlib.h>

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    // Named so that the linker keeps both libraries, as quillbox needs them.
    std::printf("%s %s\n", OpenSSL_version(OPENSSL_VERSION), zlibVersion());
    return 0;
}
