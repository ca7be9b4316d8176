// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Numbered messages of the PKG reader and a formatter for them. The texts may come from a UI
// language file, so they are never handed to printf: the formatter fills the conversions in order
// from typed arguments and leaves any conversion without an argument as it stands.

#include <QString>
#include <initializer_list>
#include <variant>

namespace PkgMessage {
enum Id : int {
    Expected = 130,
    UnknownLanguage = 131,
    UnknownDialect = 132,
    UidNotFound = 133,
    InvalidUid = 134,
    UnknownInstallType = 135,
    UnknownHeaderOption = 136,
    UnexpectedEndOfString = 137,
    InvalidDependencyUid = 138,
    InvalidProperty = 139,
    FileNotFound = 140,
    UnknownInstallOption = 141,
    InvalidDestination = 142,
    UnknownPrimitive = 143,
    InvalidOperator = 144,
    InvalidInteger = 145,
    InvalidOptionNumber = 146,
    EndifNotFound = 147,
    ConditionalStatement = 148,
    IncorrectVersion = 149,
    PackageNotSupported = 150,
    PackageCorrupted = 151,
    PackageUidDiffers = 152,
    NoPackageName = 153,
    PackageNamesCount = 154,
    VendorNamesCount = 155,
    DependencyNamesCount = 156,
    LanguageFilesCount = 157,
};
}

using MessageArg = std::variant<QString, qint64>;

// printf-like: %s, %d, %u, %x/%X (upper-case digits), optional flag "-" or "0" and a width; "%%".
QString FormatMessage(const QString &format, std::initializer_list<MessageArg> args);

// The built-in English text of a numbered message (empty for an unknown number).
QString PkgMessageFallback(int id);

// The (possibly translated) text of a numbered message, formatted.
QString PkgMessageText(int id, std::initializer_list<MessageArg> args = {});

// Raises the numbered message.
[[noreturn]] void throwPkgError(int id, std::initializer_list<MessageArg> args = {});
