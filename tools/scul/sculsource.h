// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The readable source of a UI language file and its compiled form.
//
// Source: UTF-8 lines; blank lines and lines starting with ";" are comments. Section lines
// "[Language]", "[ControlCaptions]", "[ControlHints]", "[CaptionTexts]" and "[MessageTexts]"
// start the parts; every other line is a key, "=" and a text. The text is taken exactly as
// written after "="; "[Language]" takes the keys Id, SortKey, FirstName, SecondName and
// ThirdText. Mistakes are reported with their line number.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct SculSource
{
    quint16 id = 0;
    quint16 sortKey = 0;
    QString firstName;
    QString secondName;
    QString thirdText;
    QStringList tables[4]; // control captions, control hints, caption texts, message texts
};

// Parses a source; on a mistake returns false with the message in *error.
bool ParseSculSource(const QString &text, SculSource *source, QString *error);
// The ".scul" bytes of a source.
QByteArray CompileScul(const SculSource &source);
// UTF-8 key=value text as UTF-16LE with a byte-order mark and CR LF line ends.
QByteArray Utf16IniBytes(const QString &text);
