// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Bytes and errors as many tests need them: little-endian words, reproducible noise (data that
// does not compress), and the message of the QuillboxError an action raises.

#include <QByteArray>
#include <QString>
#include <functional>
#include <initializer_list>

// Each value as a 32-bit little-endian word; negative values in two's complement.
QByteArray Words(std::initializer_list<qint64> words);
// size bytes from a generator seeded with seed: the same bytes on every run.
QByteArray Noise(qsizetype size, quint32 seed);
// Writes the bytes as the whole file; stops the test program when that fails.
void WriteBytes(const QString &path, const QByteArray &bytes);
// The message of the QuillboxError the action raises; empty when it raises none.
QString MessageOf(const std::function<void()> &action);
