// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Signing package controllers: a new signature chain over the controller's signed bytes, and the
// enclosing controllers' signatures dropped, since they covered the old bytes. A failure raises
// QuillboxError and leaves the controller as it was.

#include "sign/privatekey.h"

#include <QByteArray>

class TSISController;

// Appends one signature chain made with the key and the certificate bytes (DER certificates,
// the signer's first).
void SignController(TSISController &controller, const TPrivateKey &key, const QByteArray &certificate);
// With includeEmbedded, first signs the unsigned embedded controllers below (depth first).
void SignControllerTree(
    TSISController &controller, const TPrivateKey &key, const QByteArray &certificate, bool includeEmbedded);
// True when an embedded controller that SignControllerTree would sign has no signature.
bool HasUnsignedEmbedded(const TSISController &controller);
