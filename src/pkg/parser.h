// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// TPkgParser reads a PKG script into the intermediate description of a package (header, names,
// languages, dependencies, properties, options, logo and the tree of install blocks) and hands it
// back. Every failure raises QuillboxError with the reader's message, which names the offending
// text and usually its line.

#include "pkg/lexer.h"
#include "pkg/pkgtree.h"

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <memory>

class TPkgParser
{
public:
    TPkgParser();
    ~TPkgParser();

    // Reads the file; the result's BaseFolder is its folder (a host path ending with "/").
    TPkgScript ParseFile(const QString &fileName);
    // Reads the whole stream as the script; relative sources are taken from baseFolder.
    TPkgScript ParseStream(QIODevice &stream, const QString &baseFolder);

    // What the last parse had read when it failed (a failing statement leaves nothing behind).
    const TPkgScript &Unfinished() const { return m_result; }

    // The script's lines: a UTF-8 or UTF-16 byte-order mark selects that encoding, otherwise the
    // bytes are UTF-8, or Latin-1 when they are not valid UTF-8.
    static QStringList DecodeScript(const QByteArray &bytes);

private:
    void reset();
    void parseScript();
    void parseStatement();
    void finalChecks();

    void parseLanguages();
    void parseHeader();
    void parseHeaderType();
    void parseHeaderOptions();
    void parseDependency();
    void parseProperties();
    void parseLogo();
    void parseOptions();
    void parseFileRun(TPkgInstBlock &block);
    void parseFile(TPkgInstBlock &block);
    void parseEmbeddedPackage(TPkgInstBlock &block);
    bool startsEmbeddedPackages() const;
    void parseLanguageEmbeddedPackages(TPkgInstBlock &block);
    // The named package file: its header is checked, and its UID against expectedUid when given.
    TEmbeddedPkg readEmbeddedPackageFile(const QString &name, const quint32 *expectedUid);
    // The branch for the index-th language of a language block: the IF, then one ELSEIF each.
    TPkgElseIf &languageBranch(TPkgInstBlock &block, int index);
    void parseSignatureLine();
    QStringList readSources(int *braceLine);
    void readFileOptions(TPkgInstFile &file);
    void checkFileTarget(const QString &target, const QStringList &sources, quint8 operation, int line);
    QString sourceHostPath(const QString &source) const;

    bool readOperator(quint32 *code, QString *text);
    qint32 readInteger();
    void parseRelation(TCondExpression &node);
    void parseTerm(TCondExpression &node);
    void parseConditionWord(TCondExpression &node, const QString &word, int wordLine);
    void parseOptionTerm(TCondExpression &node, const QString &numberText, int wordLine);
    void parseSupportedLanguage(TCondExpression &node);
    void parseVersionCondition(TCondExpression &node);
    void readIfBranches(TPkgIfBlock &ifBlock);
    void ParseIfBlock(TPkgInstBlock &block);
    void ParseCondition(TCondExpression &node);

    TPkgScript m_result;
    TPkgLexer m_lex;
    int m_depth = 0; // nesting of conditions and blocks, bounded so hostile input cannot exhaust the stack
};
