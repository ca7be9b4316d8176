// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// A package of the older SIS format (EPOC release 3 to Symbian OS 8.1), read-only: the header,
// the languages, the package names, requisites, capabilities, the certificate and signature
// blocks, and the package-line records (files, options, conditions) in the order they are
// stored, with every file's data located but not read. Embedded packages are read with their
// container. Read raises QuillboxError naming what is damaged; oddities that do not stop the
// reading (a wrong checksum, an unknown record type) become warnings.

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace LegacyUid {
constexpr quint32 Sis = 0x10000419; // UID3 of every package of the format
constexpr quint32 Release5 = 0x1000006D;
constexpr quint32 Release6 = 0x10003A12;
} // namespace LegacyUid

enum class TLegacyLayout { R5, R6 };

namespace LegacyRecordKind {
enum : quint32 { SimpleFile = 0, LanguageFile = 1, Options = 2, If = 3, ElseIf = 4, Else = 5, EndIf = 6 };
}

namespace LegacyFileType {
enum : quint32 { File = 0, Text = 1, Component = 2, Run = 3, Null = 4, Mime = 5 };
}

namespace LegacyOption {
enum : quint16 {
    Unicode = 0x01,
    Distributable = 0x02,
    CompareToMajor = 0x04,
    NoCompress = 0x08,
    ShutdownApps = 0x10
};
}

// Details bits of run and MIME files.
namespace LegacyRunFlag {
enum : quint32 { SendEnd = 0x100, WaitEnd = 0x200 };
}

// Node types of conditions.
namespace LegacyNode {
enum : quint32 {
    And = 6,
    Or = 7,
    Exists = 8,
    DevCap = 9,
    AppCap = 10,
    Not = 11,
    String = 12,
    Variable = 13,
    Number = 14
};
}

struct TLegacyHeader
{
    quint32 uid1 = 0, uid2 = 0, uid3 = 0, uid4 = 0;
    quint16 checksum = 0;
    quint16 languageCount = 0, recordCount = 0, requisiteCount = 0;
    quint16 installLanguage = 0, installFiles = 0, installDrive = 0, capabilityCount = 0;
    quint32 installerVersion = 0;
    quint16 options = 0, type = 0, major = 0, minor = 0;
    quint32 variant = 0;
    quint32 languagesPointer = 0, filesPointer = 0, requisitesPointer = 0;
    quint32 certificatesPointer = 0, namesPointer = 0;
    // The release 6 extension; zero in release 5 packages.
    quint32 signaturePointer = 0, capabilitiesPointer = 0, spaceUsed = 0, maximumSpace = 0;
};

// The data of one file in one language slot.
struct TLegacyData
{
    quint32 storedLength = 0;
    quint32 pointer = 0;
    quint32 size = 0; // once inflated; the stored length where the format keeps no other
    bool compressed = false;
    bool present = false; // the bytes lie inside the file (stubs carry none)
};

// One node of a condition, in the tree the format stores in prefix order.
struct TLegacyExpression
{
    quint32 type = 0;
    qint32 value = 0; // a number, or a variable's code
    QString text; // a string literal
    std::vector<TLegacyExpression> operands;
};

struct TLegacyPackage;

struct TLegacyRecord
{
    quint32 kind = 0;
    int storedIndex = 0;
    quint32 offset = 0;

    // Files (kinds 0 and 1).
    quint32 fileType = 0;
    quint32 details = 0;
    QString source;
    QString destination;
    QString mimeType;
    QList<TLegacyData> data; // one per language slot of a language file, else one

    // Options (kind 2): per option, its texts in language-slot order.
    QList<QStringList> options;

    // IF and ELSEIF (kinds 3 and 4).
    std::optional<TLegacyExpression> condition; // none when it could not be read

    // Embedded packages (file type 2), one per data slot; null when it could not be read.
    std::vector<std::unique_ptr<TLegacyPackage>> components;

    bool IsFile() const
    {
        return kind == LegacyRecordKind::SimpleFile || kind == LegacyRecordKind::LanguageFile;
    }
};

struct TLegacyRequisite
{
    quint32 uid = 0;
    quint16 major = 0, minor = 0;
    quint32 variant = 0;
    QStringList names; // per language slot
};

struct TLegacyCapability
{
    qint32 key = 0;
    qint32 value = 0;
};

struct TLegacyCertificates
{
    quint32 offset = 0;
    // As stored: the month counts from 0, and a year before 2000 may lack its 1900.
    qint16 year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    qint32 count = 0;
    QList<QByteArray> certificates; // DER, the end entity first
};

struct TLegacyPackage
{
    // Reads the package that fills the device (random access, open for reading). The device
    // must stay open while the package's file data is read; the package does not own it.
    static std::unique_ptr<TLegacyPackage> Read(QIODevice &device);
    // Reads a package held in memory (an embedded package owns its bytes this way).
    static std::unique_ptr<TLegacyPackage> ReadBytes(const QByteArray &bytes);

    TLegacyLayout layout = TLegacyLayout::R6;
    TLegacyHeader header;
    qint64 size = 0; // of the whole package, in bytes
    bool wideStrings = true;
    QList<quint16> languages; // in the order stored (the reverse of the PKG's)
    QStringList names; // per language slot
    QList<TLegacyRequisite> requisites;
    QList<TLegacyCapability> capabilities;
    std::vector<TLegacyRecord> records; // in the order stored (the reverse of the PKG's)
    std::optional<TLegacyCertificates> certificates;
    qint64 signatureOffset = 0; // 0: unsigned; else the signature runs to the end
    quint16 computedChecksum = 0;
    bool checksumOk = false;
    bool uidChecksumOk = false;
    QStringList warnings;

    // The name in the first of the given languages found, else the name of slot 0.
    QString Name(const QList<quint16> &preferred = {}) const;
    bool Signed() const { return signatureOffset > 0 || certificates.has_value(); }
    // Some file data is not in the file: a stub made by makesis -s, or the copy the device
    // installer keeps.
    bool Stub() const;
    // The device the file data is read from.
    QIODevice &Device() const { return *device; }

    QIODevice *device = nullptr;
    std::unique_ptr<QByteArray> ownedBytes; // embedded packages: their inflated bytes
    std::unique_ptr<QIODevice> ownedDevice;
};

// True when the bytes (at least the first 12 of a file) are a package of the older format.
bool IsLegacySis(QByteArrayView firstBytes);

// Every package of the tree, depth first, the given one first: the component index of a package
// is its position here (the Text(c-i).txt names and the PKG scripts use it).
QList<const TLegacyPackage *> LegacyComponents(const TLegacyPackage &top);
