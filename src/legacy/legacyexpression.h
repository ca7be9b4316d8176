// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Conditions of the older format (IF and ELSEIF records): the prefix-order tree as stored, read
// into TLegacyExpression, and written back in the old PKG syntax, together with the quoting of
// PKG strings that the old syntax needs (no escape inside quotes; other characters as <n>).

#include "legacy/legacypackage.h"

#include <QByteArrayView>
#include <QString>
#include <functional>

// Reads a string of the package from its (byte length, pointer) pair.
using TLegacyStringReader = std::function<QString(quint32 length, quint32 pointer)>;

// Reads one condition from the start of the bytes; used is set to the bytes it took. Raises on an
// unknown node type, a tree nested more than 64 deep or bytes that end within a node.
TLegacyExpression ReadLegacyExpression(
    QByteArrayView bytes, qsizetype &used, const TLegacyStringReader &strings);

// The condition in the old syntax: "option1", "MachineUid=0x101F4FC3", "(a AND b) OR c".
// unknownVariables is set when a variable without a name was written as a number.
QString LegacyConditionText(const TLegacyExpression &expression, bool *unknownVariables = nullptr);

// A PKG string literal of the old syntax: "abc", "abc"<34>"def", <33258><21160> for text
// that is not printable ASCII.
QString LegacyPkgString(const QString &text);
