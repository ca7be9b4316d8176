// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sign/signing.h"

#include "sign/keysign.h"
#include "sis/controller.h"

namespace {

// Signs the unsigned controllers embedded in this one, each after its own unsigned embedded ones.
// A controller that already carries a signature is left alone with everything below it, so that
// its signature stays valid.
void signUnsignedEmbedded(TSISController &controller, const TPrivateKey &key, const QByteArray &certificate)
{
    for (TSISController *embedded : controller.EmbeddedControllers()) {
        if (embedded->Signatures.Count() > 0)
            continue;
        signUnsignedEmbedded(*embedded, key, certificate);
        if (embedded->Signatures.Count() == 0)
            SignController(*embedded, key, certificate);
    }
}

} // namespace

void SignController(TSISController &controller, const TPrivateKey &key, const QByteArray &certificate)
{
    const TSignatureBytes signature = CreateSignature(key, certificate, controller.SignedBytes());
    TSISSignatureCertificateChain &chain = controller.Signatures.Append();
    TSISSignature &entry = chain.Signatures.Add();
    entry.Algorithm = signature.algorithm;
    entry.Data = signature.signature;
    chain.CertificateChain.SetData(certificate);
    // The enclosing signatures covered the old bytes of this controller. One kept by IgnoreChanges
    // does not stop the walk up.
    for (TSISController *parent = controller.ParentController(); parent;
         parent = parent->ParentController()) {
        if (!parent->IgnoreChanges)
            parent->Signatures.Clear();
    }
}

void SignControllerTree(
    TSISController &controller, const TPrivateKey &key, const QByteArray &certificate, bool includeEmbedded)
{
    if (includeEmbedded)
        signUnsignedEmbedded(controller, key, certificate);
    SignController(controller, key, certificate);
}

bool HasUnsignedEmbedded(const TSISController &controller)
{
    for (const TSISController *embedded : controller.EmbeddedControllers()) {
        if (embedded->Signatures.Count() == 0)
            return true;
    }
    return false;
}
