// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/sha1.h"

#include "base/error.h"

#include <openssl/evp.h>

// Computes SHA-1 digests through OpenSSL, either in one call or over pieces added in order to a
// context that Final finishes and starts anew.
struct TSha1::Context
{
    EVP_MD_CTX *md = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(md); }
};

TSha1::TSha1()
    : m_context(std::make_unique<Context>())
{
    // A throw here still frees the context, because m_context is already built and EVP_MD_CTX_free
    // accepts null.
    if (!m_context->md || EVP_DigestInit_ex(m_context->md, EVP_sha1(), nullptr) != 1)
        throwError(kReadErrorMessage);
}

// Defined here because unique_ptr needs the complete Context to delete it.
TSha1::~TSha1() = default;

void TSha1::Add(QByteArrayView bytes)
{
    EVP_DigestUpdate(m_context->md, bytes.data(), size_t(bytes.size()));
}

QByteArray TSha1::Final()
{
    QByteArray digest(20, '\0');
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context->md, reinterpret_cast<unsigned char *>(digest.data()), &length);
    // Without this the finished context could not take the next message.
    EVP_DigestInit_ex(m_context->md, EVP_sha1(), nullptr);
    return digest;
}

QByteArray Sha1Of(QByteArrayView bytes)
{
    QByteArray digest(20, '\0');
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), size_t(bytes.size()), reinterpret_cast<unsigned char *>(digest.data()),
            &length, EVP_sha1(), nullptr)
        != 1)
        throwError(kReadErrorMessage);
    return digest;
}
