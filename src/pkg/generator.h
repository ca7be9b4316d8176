// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Writes the PKG script of one component of a package. File sources are the names extraction
// gives the files, so that a component's extracted files and its script, put in one folder, read
// back as the same component. The generator raises nothing: missing names give empty texts.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class TSISController;
class TSISExpression;
class TSISFileDescription;
class TSISIf;
class TSISInstallBlock;

class TExtractionPlan;

struct TPkgGeneratorSettings
{
    bool StubPackage = false; // every source is empty
    bool ExtractToSubfolders = true; // embedded components' sources lie in a folder of their own
    // When set: sources and embedded package files are named where this extraction writes them.
    const TExtractionPlan *Plan = nullptr;
};

class TPkgGenerator
{
public:
    explicit TPkgGenerator(TPkgGeneratorSettings settings = {});

    // Appends the script of the controller, one text item after another.
    void GeneratePkg(TSISController &controller, QStringList &lines);

private:
    void BlockLines(TSISInstallBlock &block, QStringList &lines);
    void IfLines(TSISIf &branch, bool inOwnBlock, QStringList &lines);
    QString sourceName(TSISFileDescription &entry, TSISController &controller);

    TPkgGeneratorSettings m_settings;
    // The used names of the component: by file index, and every name in lower case.
    QHash<quint32, QString> m_namesByIndex;
    QSet<QString> m_usedNames;
    int m_indent = 0;
};

// The items joined into one text with a CR LF after every item.
QString JoinPkgLines(const QStringList &lines);

// The whole script of a controller as text.
QString GeneratePkgText(TSISController &controller, TPkgGeneratorSettings settings = {});

// The PKG text of a condition, with one pair of enclosing parentheses removed; "ELSE" for NOT 0.
QString ConditionText(const TSISExpression &expression);

// The option words of a file entry ("FR, RI", "FT, TC", "FN", ...); empty for plain files.
QString FileOptionsText(const TSISFileDescription &entry);

// The host path, relative to the extraction folder, that extraction gives an entry's file.
QString PkgSourceName(const TSISFileDescription &entry);
