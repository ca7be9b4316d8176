#pragma once

// TPkgParser reads one PKG script into the intermediate description of a package (header, names,
// languages, dependencies, properties, options, logo and the tree of install blocks). It serves one
// parse. Every failure raises QuillboxError with the reader's message, which names the offending
// text and usually its line; the fields then hold what was read before the failure.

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

    // Reads the file; BaseFolder becomes its folder (a host path ending with "/").
    void ParseFile(const QString &fileName);
    // Reads the whole stream as the script; relative sources are taken from baseFolder.
    void ParseStream(QIODevice &stream, const QString &baseFolder);

    int LanguageCount() const { return int(Languages.size()); }
    quint32 LanguageAt(int index) const;

    // The script's lines: a UTF-8 or UTF-16 byte-order mark selects that encoding, otherwise the
    // bytes are UTF-8, or Latin-1 when they are not valid UTF-8.
    static QStringList DecodeScript(const QByteArray &bytes);

    QStringList Script;
    QString BaseFolder;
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

    // Conditional blocks and conditions (also used on their own by tests).
    void ParseIfBlock(TPkgInstBlock &block);
    void ParseCondition(TCondExpression &node);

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
    QStringList readSources(int *braceLine);
    void readFileOptions(const QString &target, TPkgInstFile &file);
    void checkFileTarget(const QString &target, const QStringList &sources, quint8 operation, int line);
    QString sourceHostPath(const QString &source) const;

    bool readOperator(quint32 *code, QString *text);
    qint32 readInteger();
    // "(" UID ",": the UID's text as written; raises on a bad UID.
    QString readUidArgument(qint32 *uid);
    // An operator and an integer compared with left; raises on a bad operator.
    void readComparison(TCondExpression &node, TCondExpression left);
    // The comparison when an operator follows, else left alone.
    void readOptionalComparison(TCondExpression &node, TCondExpression left);
    void parseConditionPrimitive(TCondExpression &node, const QString &word, int wordLine);
    void parseVersionCondition(TCondExpression &node);
    void parseAppPropCondition(TCondExpression &node);
    void parseOptionCondition(TCondExpression &node, const QString &word, int wordLine);
    void readIfBranches(TPkgIfBlock &ifBlock);

    TPkgLexer m_lex;
    int m_depth = 0; // nesting of conditions and blocks, bounded so hostile input cannot exhaust the stack
};
