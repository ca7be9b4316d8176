// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// SHA-1 of bytes in memory, in one call or in pieces (OpenSSL's, which uses the processor's SHA
// instructions where there are any).

#include <QByteArray>
#include <QByteArrayView>
#include <memory>

class TSha1
{
public:
    TSha1();
    ~TSha1();
    TSha1(const TSha1 &) = delete;
    TSha1 &operator=(const TSha1 &) = delete;

    void Add(QByteArrayView bytes);
    // The 20-byte digest; the hash starts again empty.
    QByteArray Final();

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

QByteArray Sha1Of(QByteArrayView bytes);
