// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The intermediate description a PKG script is read into: install blocks with their file entries,
// embedded packages and conditional branches, and the header items (dependencies, properties,
// options). Every object owns what it holds; the package builder turns the tree into a package.

#include "pkg/condexpression.h"
#include "sis/packagecodes.h" // FileOperation, FileOption

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct TPkgVersion
{
    qint32 Major = 0;
    qint32 Minor = 0;
    qint32 Build = 0;
};

using TPkgLanguages = QList<quint32>;

struct TDependency
{
    enum Kinds : quint8 { TargetDevice = 0, Package = 1 };
    quint8 Kind = Package;
    quint32 Uid = 0;
    TPkgVersion Version; // from
    TPkgVersion To; // after "~"
    bool HasTo = false;
    QStringList Names;
};

// False when "to" lies below "from" (major, then minor, then build; a -1 in "from" matches
// anything from there on).
bool IsValidVersionRange(const TPkgVersion &from, const TPkgVersion &to);
using TDependencies = std::vector<TDependency>;

struct TPkgProperty
{
    qint32 Key = 0;
    qint32 Value = 0;
};
using TPkgProperties = std::vector<TPkgProperty>;

struct TPkgOption
{
    QStringList Names;
};
using TOptionsList = std::vector<TPkgOption>;

struct TPkgInstFile
{
    QString SourceName; // host path of the file to package, or empty
    QString TargetName; // device path, or empty
    quint32 InstallOptions = 0; // FileOption bits
    quint8 Operation = FileOperation::Install;
    QString MimeType;
};

// Whether the SDK compiler marks an entry with this target "verify on restore" by itself: the
// target has "\sys\" or "\resource\" right after its drive.
bool VerifiedOnRestore(const QString &target);

struct TEmbeddedPkg
{
    QString FileName; // host path of the package file
    quint32 Uid = 0;
};
using TEmbeddedPackages = std::vector<TEmbeddedPkg>;

class TPkgIfBlock;
class TPkgElseIf;
using TPkgIfArray = std::vector<std::unique_ptr<TPkgIfBlock>>;
using TPkgElseIfArray = std::vector<std::unique_ptr<TPkgElseIf>>;

class TPkgInstBlock
{
public:
    TPkgInstBlock();
    ~TPkgInstBlock();
    TPkgInstBlock(TPkgInstBlock &&) noexcept;
    TPkgInstBlock &operator=(TPkgInstBlock &&) noexcept;

    std::vector<TPkgInstFile> Files;
    TEmbeddedPackages EmbeddedPackages;
    TPkgIfArray IfBlocks;
};

// A branch: ELSEIF, or ELSE (whose condition is NOT 0).
class TPkgElseIf
{
public:
    TPkgElseIf();
    virtual ~TPkgElseIf();

    bool IsElse() const;

    std::unique_ptr<TCondExpression> Condition;
    TPkgInstBlock Block;
};

// The IF branch with the ELSEIF and ELSE branches that follow it.
class TPkgIfBlock : public TPkgElseIf
{
public:
    TPkgElseIf &AddElse();

    TPkgElseIfArray ElseIfs;
};

// What a PKG script says: the header items, the logo and the tree of install blocks. The
// reader hands one back for every script it reads; the package builder takes it from there.
struct TPkgScript
{
    int LanguageCount() const { return int(Languages.size()); }
    // Raises "Language index is out of bounds (%d)" for an index outside the list.
    quint32 LanguageAt(int index) const;

    QStringList Script; // the script's lines, as decoded
    QString BaseFolder; // host folder relative sources are taken from, ending with "/"
    TPkgLanguages Languages;
    quint32 PackageUid = 0;
    QString UniqueVendor;
    QStringList PackageNames;
    QStringList VendorNames;
    TPkgVersion Version { 1, 0, 0 };
    quint8 InstallType = 0;
    quint8 InstallFlags = 0;
    TDependencies Dependencies;
    TPkgProperties Properties;
    std::unique_ptr<TPkgInstFile> Logo;
    TOptionsList Options;
    TPkgInstBlock MainBlock;
};

// A one-line readable form of a block for tests and diagnostics, for example
// F[a.txt>!:\a.txt op=1 opt=0x0] IF(1 (15 4096) (16 1)){F[...]}ELSE{...}. Sources show only
// their file name.
QString DescribeBlock(const TPkgInstBlock &block);
