// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The bytes of one file of a package of the older format, read from the package's device when
// they are needed: copied, or inflated where the package compresses its files. Every byte is
// checked before a caller can write it anywhere: compressed data must be one zlib stream that
// ends exactly where the stored bytes end and passes its check, and every file must come out at
// the size its record gives.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

struct TLegacyPackage;
struct TLegacyData;

// "The data of <name> is damaged".
QString LegacyDamagedMessage(const QString &name);
// "The data of <name> is not in the package" (a stub's files).
QString LegacyAbsentMessage(const QString &name);

// Hands the bytes to sink in pieces of at most 32 kB, in order. Raises the damaged message
// (naming the file as given) when the data fails a check, the absent message when it is not in
// the file; sink may raise too. What sink received before a raise must not be kept.
void ReadLegacyData(const TLegacyPackage &package, const TLegacyData &data, const QString &name,
    const std::function<void(QByteArrayView)> &sink);

// The same bytes, whole, in memory (embedded packages, small files).
QByteArray LegacyDataBytes(const TLegacyPackage &package, const TLegacyData &data, const QString &name);
