// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Writes SIS packages byte by byte, independently of the package model, so that tests can make
// exact packages in memory: embedded packages, shared file data, language blocks, logos, stubs,
// checksum fields, stored controllers and damaged variants.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace sisbuild {

// Raw field pieces: with or without the type word, always padded to 4 bytes.
QByteArray Field(quint32 type, const QByteArray &content);
QByteArray Item(const QByteArray &content);
QByteArray String(const QString &text, bool withType = true);
QByteArray Array(quint32 elementType, const QList<QByteArray> &itemContents);
QByteArray Zlib(const QByteArray &bytes);

struct Expression
{
    quint32 op = 16;
    qint32 value = 0;
    QString text;
    std::shared_ptr<Expression> left;
    std::shared_ptr<Expression> right;
};
Expression LanguageIs(quint32 language);
Expression OptionSelected(int option);
Expression Else();

struct File
{
    QString target;
    QString mime;
    quint32 operation = 1;
    quint32 options = 0;
    quint32 fileIndex = 0;
    quint32 capabilities = 0;
    // Used instead of the controller's data when fileIndex is past it (large generated packages).
    QByteArray digest = {};
    quint64 length = 0;
    quint64 uncompressedLength = 0;
};

struct FileData
{
    QByteArray bytes;
    bool compressed = true;
    // Damaged variants: stored bytes and declared size written as given.
    std::optional<QByteArray> stored = {};
    std::optional<quint64> declaredSize = {};
    // The stored length the Compressed field declares (8-byte form), and its entry with it; the
    // stored bytes follow as they are. Only a package cut short is read with such a length.
    std::optional<quint64> declaredLength = {};
};

// A target device or a package dependency, from version 1.0.0 on.
struct Dependency
{
    quint32 uid = 0;
    QStringList names;
};

struct Controller;
struct If;

struct Block
{
    std::vector<File> files;
    std::vector<Controller> embedded;
    std::vector<If> ifs;
};

struct ElseIf
{
    Expression expression;
    Block block;
};

struct If
{
    Expression expression;
    Block block;
    std::vector<ElseIf> elseIfs;
};

struct Controller
{
    quint32 uid = 0xE0000001;
    QString vendor = QStringLiteral("Vendor");
    QStringList names = { QStringLiteral("Package") };
    QStringList vendorNames = {}; // empty: the vendor once per name
    std::vector<Dependency> devices = {};
    std::vector<Dependency> dependencies = {};
    std::vector<QStringList> options = {}; // the captions of each option
    QList<quint32> languages = { 1 };
    quint8 installType = 0;
    Block block;
    std::unique_ptr<File> logo;
    std::vector<FileData> data; // this controller's data unit
    bool signedChain = false; // one dummy signature chain

    Controller() = default;
    Controller(const Controller &other);
    Controller &operator=(const Controller &other);
    Controller(Controller &&) = default;
    Controller &operator=(Controller &&) = default;
};

struct Options
{
    bool compressController = true;
    bool checksumFields = false; // with made-up values
    bool computedChecksums = false; // with the CRC-16 values a save writes
    quint32 uid2 = 0;
    bool wrongUidChecksum = false;
    bool dataUnits = true; // false: a Data field without units, as in a package that lost them
};

// The Controller field with its type word; DataIndex values are numbered depth-first.
QByteArray ControllerField(const Controller &top);
// Header and Contents field.
QByteArray Package(const Controller &top, const Options &options = {});
// Controller-only stub: the Controller field and nothing else.
QByteArray Stub(const Controller &top);

} // namespace sisbuild
