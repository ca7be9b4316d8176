// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Controller field on its own (type word first), as stubs and embedded packages carry it: read,
// listing, PKG script, the signed bytes and a write into memory that must read again.
#include "fuzzpackage.h"
#include "fuzzsupport.h"
#include "pkg/generator.h"
#include "sis/controller.h"
#include "sis/field.h"

#include <QBuffer>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = FuzzBytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TSISController controller;
    if (ReadWord(buffer) != FieldType::Controller)
        return 0;
    controller.ReadFrom(buffer, buffer.pos());
    FuzzListController(controller);
    FuzzRun([&] {
        controller.SignedBytes();
        QByteArray written;
        QBuffer out(&written);
        out.open(QIODevice::ReadWrite);
        controller.WriteTo(out);
        out.seek(0);
        TSISController again;
        if (ReadWord(out) == FieldType::Controller)
            again.ReadFrom(out, out.pos());
    });
    return 0;
}
