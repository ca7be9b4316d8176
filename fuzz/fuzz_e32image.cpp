// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// E32 image header: read as the file contents window does, then UID3 and security edits with the
// checksum repair on a writable copy.
#include "e32/e32image.h"
#include "fuzzsupport.h"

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
    buffer.open(QIODevice::ReadWrite);
    IsE32Image(buffer);
    FuzzRun([&] {
        E32ImageInfo image;
        image.LoadFromStream(buffer);
        E32TimeStampToDateTime(image.TimeStamp());
        image.SetUID3(image.UID3() ^ 1);
        image.SecurityInfo().SetCapabilities(0xFFFFF);
        image.UpdateImage(buffer);
    });
    return 0;
}
