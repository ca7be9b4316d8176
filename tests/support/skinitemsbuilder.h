// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Skin items database files built in memory: tagged strings, item records, item and colour groups
// and the file around them.

#include <QByteArray>
#include <QString>
#include <optional>

namespace skinbuild {

QByteArray tagged(quint16 tag, const QByteArray &bytes);
// A tagged UTF-16 string (tag 0xF0FF).
QByteArray text(const QString &value);
// An item record; `before` goes in front of its strings, `colour` after them.
QByteArray record(quint32 minor, const QString &id, const QString &description, const QByteArray &before = {},
    std::optional<quint32> colour = std::nullopt);
QByteArray group(quint32 major, const QByteArray &records, const QByteArray &colourHeader = {});
QByteArray database(const QByteArray &items, const std::optional<QByteArray> &colours = std::nullopt);
QByteArray colourGroup(quint32 major, quint32 minor, const QByteArray &records,
    const QString &description = QStringLiteral("Text colours"));

} // namespace skinbuild
