// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The statements of the PKG reader: the trees it builds and the messages (with their lines) it
// raises, the header fields, text decoding and the message formatting.

#include "base/texts.h"
#include "pkg/messages.h"
#include "pkgfixture.h"

#include <QtTest>

namespace {

QString h()
{
    return PkgFixture::header();
}

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// Joins the numbers in stored order, so a row checks the order of the languages as well as their
// values: EN, IF, GE gives "1,24,3".
QString languagesText(const TPkgLanguages &languages)
{
    QStringList parts;
    for (quint32 language : languages)
        parts.append(QString::number(language));
    return parts.join(QLatin1Char(','));
}

} // namespace

// Most tests come as a pair: a _data slot fills a table, and the slot of the same name runs once
// per row with a new PkgFixture. The fixture's parse() returns the error message, or an empty
// string on success, and script() then gives the parsed result. Messages are compared whole, so a
// changed wording or a shifted line fails the row.
class TestPkgParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row holds a script and the one message it must end with. Rows built on h() reach the
    // body statements; the others spell out their own header to test the header itself or to use
    // several languages.
    void errors_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("message");
        // Header and lexical rules.
        QTest::newRow("no header") << S("&EN\n%{\"V\"}\n") << S("SIS package must have at least one name");
        // With no % statement there are zero vendor names for one language, so the absence shows
        // up as a count mismatch.
        QTest::newRow("no vendor names")
            << S("&EN\n#{\"P\"},(1),1,0,0\n")
            << S("Amount of localizable vendor names does not match the amount of "
                 "supported languages");
        QTest::newRow("more names than languages")
            << S("&EN\n#{\"P\",\"Q\"},(1),1,0,0\n%{\"V\"}\n")
            << S("Amount of package names does not match the amount of supported languages");
        QTest::newRow("version stops after minor names the next line")
            << S("#{\"P\"},(1),1,0\n%{\"V\"}\n") << S("Error: expected , at line 2");
        QTest::newRow("version at end of script") << S("#{\"P\"},(1),") << S("Package version not found");
        QTest::newRow("version word")
            << S("#{\"P\"},(1),1,x,0\n") << S("Version number x at line 1 is invalid");
        QTest::newRow("uid not after comma")
            << S("#{\"P\"} (1),1,0,0\n") << S("Package UID not found at line 1");
        QTest::newRow("uid without parenthesis")
            << S("#{\"P\"},1,1,0,0\n") << S("Package UID not found at line 1");
        QTest::newRow("uid not a number")
            << S("#{\"P\"},(zz),1,0,0\n") << S("Invalid package UID value at line 1");
        // The type word is turned to upper case before it is looked up, so the message shows ZZ
        // for zz.
        QTest::newRow("unknown install type")
            << S("#{\"P\"},(1),1,0,0,TYPE=zz\n") << S("Unknown installation type: ZZ");
        // RU stands before TYPE here and is still refused, so the check has to wait until the
        // whole option list is read and the type is known.
        QTest::newRow("RU only for SA, SP and PU")
            << S("#{\"P\"},(1),1,0,0,RU,TYPE=PA\n")
            << S("The header option RU is only for install types SA, SP and PU (line 1)");
        QTest::newRow("NR not for PP")
            << S("#{\"P\"},(1),1,0,0,TYPE=PP,NR\n")
            << S("The header option NR is not for install types PA and PP (line 1)");
        QTest::newRow("unknown header option")
            << S("&EN\n#{\"P\"},(1),1,0,0,TYPE=SA,NR,ZZ\n") << S("Unknown package option \"ZZ\" at line 2");
        // Package names need commas between them, while the sources in a file statement's braces
        // are separated by blanks alone. The row "brace list with commas" covers that opposite
        // rule.
        QTest::newRow("names without commas")
            << S("#{\"P\" \"Q\"},(1),1,0,0\n") << S("Error: expected } at line 1");
        QTest::newRow("unclosed quote") << h() + S("\"a.txt\"-\"!:\\a.txt\"\n\"b.txt\n")
                                        << S("Error: unexpected end of string at line 6");
        // The signing line itself is accepted, so the first failure is the missing package name.
        // The next two rows break the signing line instead.
        QTest::newRow("languages then signing line")
            << S("&EN\n*\"key\",\"cert\"\n") << S("SIS package must have at least one name");
        // Nothing follows the final line end, so the reported line stays at 2. Compare the row
        // where the version stops after the minor number: there a further statement moves the
        // report on.
        QTest::newRow("signing line without certificate")
            << S("&EN\n*\"key\"\n") << S("Error: expected , at line 2");
        QTest::newRow("signing line with other word")
            << S("&EN\n*\"key\",\"cert\",PASS=\"pw\"\n") << S("Error: expected KEY at line 2");
        // 150 is 0x96, inside the C1 control range 0x80 to 0x9F. Codes for printable characters
        // and for the blank, such as <97> and <32>, are accepted by the tree rows.
        QTest::newRow("character code of a C1 control")
            << S("&EN\n#{\"P\"<150>},(1),1,0,0\n") << S("Invalid character code <150> at line 2");
        // A comma does not carry the language list over to an IF on the next line: that IF opens a
        // conditional block, and the lone comma is no condition. On the same line, IF after a
        // comma is read as a language, as a header field row shows.
        QTest::newRow("IF on the next line is a block")
            << S("&EN,\nIF ,\n") << S("Error: expected conditional statement at line 2");
        QTest::newRow("unknown dialect") << S("&EN(x)\n") << S("Unknown dialect ID at line 1");
        // Dependencies and properties.
        QTest::newRow("dependency uid")
            << h() + S("(zz),1,0,0,{\"D\"}\n") << S("Invalid dependency UID at line 5");
        QTest::newRow("dependency without close")
            << h() + S("[0x1,1,0,0,{\"D\"}\n") << S("Error: expected ] at line 5");
        // Versions compare from the major number down. 2 is above 1, so the range is reversed even
        // though the minor and build numbers rise from 0 to 9.
        QTest::newRow("version range reversed")
            << h() + S("(0x10),2,0,0 ~ 1,9,9,{\"D\"}\n")
            << S("Invalid version range at line 5: the upper bound is below the lower one");
        // Major and minor are equal here, so the build decides: 5 is above 4. This row fails if
        // the comparison stops before the build.
        QTest::newRow("version range, build lower")
            << h() + S("[0x10],2,1,5~2,1,4,{\"D\"}\n")
            << S("Invalid version range at line 5: the upper bound is below the lower one");
        // After the build either ~ or a comma may follow; when neither does, the message asks only
        // for the comma.
        QTest::newRow("neither ~ nor , after the build")
            << h() + S("(0x10),1,0,0 2,{\"D\"}\n") << S("Error: expected , at line 5");
        // The brackets in the message repeat the kind of dependency: round for a package, square
        // for a device as in the next row. The UID 0x5 is printed as 0x05.
        QTest::newRow("dependency names")
            << h() + S("(0x5),1,0,0,{\"D\",\"E\"}\n")
            << S("Amount of names of dependency (0x05) does not match the amount of "
                 "supported languages");
        QTest::newRow("device names")
            << h() + S("[0x101F7961],0,0,0,{\"D\",\"E\"}\n")
            << S("Amount of names of dependency [0x101F7961] does not match the amount of "
                 "supported languages");
        // The first pair is valid, so the message has to quote just the failing pair, with the
        // blank before it dropped.
        QTest::newRow("property key word") << h() + S("+(1=2, a=4)\n") << S("Invalid PKG property: a=4");
        QTest::newRow("property without =") << h() + S("+(1=2, 7)\n") << S("Invalid PKG property: 7");
        QTest::newRow("property without close") << h() + S("+(1=2\n") << S("Error: expected ) at line 5");
        QTest::newRow("options without close")
            << h() + S("!({\"A\"},{\"B\"}\n\"a.txt\"-\"!:\\a.txt\"\n") << S("Error: expected ) at line 6");
        // Files.
        QTest::newRow("source missing")
            << h() + S("\"missing\\File.txt\"-\"!:\\x.txt\"\n") << S("File not found: missing\\File.txt");
        // Sub exists in the fixture's folder, but a source has to be a file, so a folder gives the
        // same message as a missing name.
        QTest::newRow("folder as source") << h() + S("\"Sub\"-\"!:\\x.txt\"\n") << S("File not found: Sub");
        QTest::newRow("no dash") << h() + S("\"a.txt\" \"!:\\x.txt\"\n") << S("Error: expected - at line 5");
        QTest::newRow("unknown install option")
            << h() + S("\"a.txt\"-\"!:\\a.txt\", FX\n") << S("Unknown install option \"FX\" at line 5");
        // An empty target is refused for an ordinary file but accepted for a text file, which the
        // tree row with TA shows.
        QTest::newRow("empty target with FF")
            << h() + S("\"a.txt\"-\"\",FF\n") << S("Invalid destination path \"\" at line 5");
        // An asterisk in the name is allowed when files are to be removed (FN); with FF the same
        // target is refused.
        QTest::newRow("asterisk with FILE")
            << h() + S("\"\"-\"!:\\sys\\bin\\*.tmp\",FF\n")
            << S("Invalid destination path \"!:\\sys\\bin\\*.tmp\" at line 5");
        QTest::newRow("target without drive") << h() + S("\"a.txt\"-\"\\sys\\a.txt\"\n")
                                              << S("Invalid destination path \"\\sys\\a.txt\" at line 5");
        QTest::newRow("target named on its own line")
            << h() + S("\"a.txt\"-\"!:\\<sid>\\a.txt\", FR, RB\n\"b.txt\"-\"!:\\b.txt\"\n")
            << S("Invalid destination path \"!:\\<sid>\\a.txt\" at line 5");
        QTest::newRow("second colon") << h() + S("\"a.txt\"-\"c:\\a:b.txt\"\n")
                                      << S("Invalid destination path \"c:\\a:b.txt\" at line 5");
        // The mime type word has to come before the run options. In the opposite order, FM
        // followed by RI, the statement is accepted.
        QTest::newRow("run option before FM")
            << h() + S("\"a.txt\"-\"!:\\a.txt\",RI,FM,\"text/plain\"\n")
            << S("Error: expected FILEMIME, mime-type[, run-options] at line 5");
        // MF is accepted only ahead of an operation word; the tree row with MODIFIABLE,FR,RI shows
        // the order that works.
        QTest::newRow("MF after an operation word") << h() + S("\"a.txt\"-\"!:\\a.txt\",FF,MF\n")
                                                    << S("Incompatible install option \"MF\" at line 5");
        // VR goes with a plain file only. This row and the next try both orders, and in each the
        // message names the later word, since the clash is found when that word is read.
        QTest::newRow("VR with a run word") << h() + S("\"a.txt\"-\"!:\\a.txt\",VR,FR\n")
                                            << S("Incompatible install option \"FR\" at line 5");
        QTest::newRow("run word with VR") << h() + S("\"a.txt\"-\"!:\\a.txt\",FR,VERIFY\n")
                                          << S("Incompatible install option \"VERIFY\" at line 5");
        QTest::newRow("VR with a text word") << h() + S("\"a.txt\"-\"!:\\a.txt\",VR,FT\n")
                                             << S("Incompatible install option \"FT\" at line 5");
        QTest::newRow("null word with VR")
            << h() + S("\"\"-\"!:\\a.txt\",FN,VR\n") << S("Incompatible install option \"VR\" at line 5");
        QTest::newRow("VR with a run option") << h() + S("\"a.txt\"-\"!:\\a.txt\",VR,RI\n")
                                              << S("Incompatible install option \"RI\" at line 5");
        QTest::newRow("FM without mime type")
            << h() + S("\"a.txt\"-\"!:\\a.txt\",FM\n") << S("Error: expected , at line 5");
        QTest::newRow("brace list count names the brace line")
            << S("&EN,FR\n#{\"P\",\"Q\"},(1),1,0,0\n%{\"V\",\"W\"}\n{\n\"a.txt\"\n}-\"!:\\x.txt\"\n")
            << S("Amount of names of language dependent file at line 4 does not match the amount of "
                 "supported "
                 "languages");
        QTest::newRow("brace list of three for two languages")
            << S("&EN,FR\n#{\"P\",\"Q\"},(1),1,0,0\n%{\"V\",\"W\"}\n{\"a.txt\" \"b.txt\" "
                 "\"c.txt\"}-\"!:\\x\"\n")
            << S("Amount of names of language dependent file at line 4 does not match the amount of "
                 "supported "
                 "languages");
        QTest::newRow("empty brace list")
            << h() + S("\n{}-\"!:\\x.txt\"\n") << S("Error: expected \" at line 6");
        QTest::newRow("brace list with commas")
            << h() + S("{\"a.txt\",\"b.txt\"}-\"!:\\x.txt\"\n") << S("Error: expected } at line 5");
        // Logo.
        QTest::newRow("logo missing")
            << h() + S("=\"logo.gif\",\"image/gif\"\n") << S("File not found: logo.gif");
        QTest::newRow("logo target without drive") << h() + S("=\"a.txt\",\"image/gif\",\"\\logo.gif\"\n")
                                                   << S("Invalid destination path \"\\logo.gif\" at line 5");
        // Embedded packages.
        QTest::newRow("embedded missing")
            << h() + S("@\"none.sis\",(0x12345678)\n") << S("File not found: none.sis");
        QTest::newRow("embedded short")
            << h() + S("@\"short.sis\",(0x12345678)\n") << S("SIS package @short.sis is not supported");
        QTest::newRow("embedded not a package")
            << h() + S("@\"notsis.sis\",(0x12345678)\n") << S("SIS package @notsis.sis is not supported");
        // An older package is recognised as such, so the message adds the reason, unlike the two
        // rows before it.
        QTest::newRow("embedded package of the older format")
            << h() + S("@\"older.sis\",(0x12345678)\n")
            << S("SIS package @older.sis is not supported: The package is of the older SIS format (EPOC to "
                 "Symbian OS 8.1), which a Symbian 9 package cannot embed");
        QTest::newRow("embedded checksum")
            << h() + S("@\"badsum.sis\",(0x12345678)\n") << S("SIS package @badsum.sis is corrupted");
        QTest::newRow("embedded uid differs")
            << h() + S("@\".\\inner.sis\",(0x12345679)\n")
            << S("UID 0x12345679 specified for package @inner.sis differs from "
                 "real package UID (0x12345678)");
        // The specified UID is padded with blanks to eight places, so 1A is printed after six
        // blanks.
        QTest::newRow("embedded uid padded with blanks")
            << h() + S("@\"inner.sis\",(0x1A)\n")
            << S("UID 0x      1A specified for package @inner.sis "
                 "differs from real package UID (0x12345678)");
        QTest::newRow("embedded without uid")
            << h() + S("@\"inner.sis\"\n") << S("Error: expected , at line 5");
    }

    // An empty string from parse() would mean the script was accepted, so a row also fails when
    // its error is no longer raised.
    void errors()
    {
        QFETCH(QString, script);
        QFETCH(QString, message);
        PkgFixture fixture;
        QCOMPARE(fixture.parse(script), message);
    }

    // Each body is parsed after h() and the main block is compared as text: F[source>target
    // op=operation opt=option bits]. The source is shown by its file name alone, which keeps rows
    // independent of the temporary folder. The op values seen are 0 for MF alone, 1 for a plain
    // file, 2 for a run or mime file, 4 for a text file and 8 for FN.
    void trees_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("tree");
        QTest::newRow("plain file") << S("\"a.txt\"-\"!:\\a.txt\"") << S("F[a.txt>!:\\a.txt op=1 opt=0x0]");
        // The leading blanks go from both strings, but the blank before the closing quote stays.
        // That is why two blanks stand before op= in the expected text.
        QTest::newRow("blanks at the front of strings dropped")
            << S("\"  a.txt\"-\" !:\\a b.txt \"") << S("F[a.txt>!:\\a b.txt  op=1 opt=0x0]");
        QTest::newRow("blanks and comments")
            << S("; note\n  \"a.txt\" - \"!:\\a.txt\" ; why\n;end") << S("F[a.txt>!:\\a.txt op=1 opt=0x0]");
        QTest::newRow("FILENULL with wildcard")
            << S("\"\"-\"!:\\sys\\bin\\*.tmp\",FN") << S("F[>!:\\sys\\bin\\*.tmp op=8 opt=0x8000]");
        QTest::newRow("text file, empty target") << S("\"a.txt\"-\"\",TA") << S("F[a.txt> op=4 opt=0x800]");
        QTest::newRow("FR RI") << S("\"a.txt\"-\"!:\\a.exe\",FR,RI") << S("F[a.txt>!:\\a.exe op=2 opt=0x2]");
        // 0xA is 0x8 for the mime type plus 0x2 for RI. The next row gives the same value without
        // RI, so 0x2 is also the default when no run option follows FM.
        QTest::newRow("FM then RI") << S("\"a.txt\"-\"!:\\a.txt\",FM,\"text/plain\",RI")
                                    << S("F[a.txt>!:\\a.txt op=2 opt=0xA mime=text/plain]");
        QTest::newRow("FM alone") << S("\"a.txt\"-\"!:\\a.txt\",FILEMIME,\"text/plain\"")
                                  << S("F[a.txt>!:\\a.txt op=2 opt=0xA mime=text/plain]");
        // A run option without FR is enough to change the operation from 1 to 2.
        QTest::newRow("only RI") << S("\"a.txt\"-\"!:\\a.txt\",RI") << S("F[a.txt>!:\\a.txt op=2 opt=0x2]");
        // 0x16 is 0x10 + 0x4 + 0x2, where 0x2 and 0x4 are the bits that RI and RR set in other
        // rows. Option words are read in either case and with blanks around them.
        QTest::newRow("RB RW lower case")
            << S("\"a.txt\"-\"!:\\a.txt\", rb , rw") << S("F[a.txt>!:\\a.txt op=2 opt=0x16]");
        // RI first sets operation 2 and bit 0x2. The text word then changes the operation to 4 and
        // clears that bit, and TC adds none of its own.
        QTest::newRow("text word replaces run bits")
            << S("\"a.txt\"-\"\",RI,TC") << S("F[a.txt> op=4 opt=0x0]");
        // The SDK compiler's encoding of the shared words.
        QTest::newRow("TC sets no bit") << S("\"a.txt\"-\"\",FT,TC") << S("F[a.txt> op=4 opt=0x0]");
        // 0x82 is 0x80 for RA plus the 0x2 that RI sets.
        QTest::newRow("RA runs at install")
            << S("\"a.txt\"-\"!:\\a.exe\",FR,RA") << S("F[a.txt>!:\\a.exe op=2 opt=0x82]");
        // An explicit RR replaces the default 0x2 of FM instead of adding to it: 0x8 + 0x4 gives
        // 0xC.
        QTest::newRow("FM with RR only") << S("\"a.txt\"-\"!:\\a.txt\",FM,\"text/plain\",RR")
                                         << S("F[a.txt>!:\\a.txt op=2 opt=0xC mime=text/plain]");
        QTest::newRow("MF alone") << S("\"a.txt\"-\"!:\\cfg.ini\", MF")
                                  << S("F[a.txt>!:\\cfg.ini op=0 opt=0x0]");
        // MF leaves no trace once an operation word follows; the result equals that of FR,RI.
        QTest::newRow("MF then an operation")
            << S("\"a.txt\"-\"!:\\a.exe\",MODIFIABLE,FR,RI") << S("F[a.txt>!:\\a.exe op=2 opt=0x2]");
        QTest::newRow("VR") << S("\"a.txt\"-\"!:\\data\\a.dat\", VR")
                            << S("F[a.txt>!:\\data\\a.dat op=1 opt=0x8000]");
        QTest::newRow("VR with FF") << S("\"a.txt\"-\"!:\\a.dat\",VERIFY,FF")
                                    << S("F[a.txt>!:\\a.dat op=1 opt=0x8000]");
        // Verify on restore is set by itself for \sys\ and \resource\ right after the drive.
        QTest::newRow("sys folder verified") << S("\"a.txt\"-\"c:\\sys\\bin\\a.exe\",FR,RI")
                                             << S("F[a.txt>c:\\sys\\bin\\a.exe op=2 opt=0x8002]");
        QTest::newRow("resource folder verified") << S("\"a.txt\"-\"!:\\resource\\apps\\a.rsc\"")
                                                  << S("F[a.txt>!:\\resource\\apps\\a.rsc op=1 opt=0x8000]");
        QTest::newRow("upper-case SYS not verified")
            << S("\"a.txt\"-\"c:\\SYS\\bin\\a.exe\"") << S("F[a.txt>c:\\SYS\\bin\\a.exe op=1 opt=0x0]");
        QTest::newRow("deeper sys not verified")
            << S("\"a.txt\"-\"c:\\data\\sys\\a.txt\"") << S("F[a.txt>c:\\data\\sys\\a.txt op=1 opt=0x0]");
        // Slashes become backslashes before the target is checked. In the other order the check
        // would refuse them, since a slash is one of the characters a target may not hold.
        QTest::newRow("slash in a target")
            << S("\"a.txt\"-\"c:/data/x.txt\"") << S("F[a.txt>c:\\data\\x.txt op=1 opt=0x0]");
        QTest::newRow("no-break space is a blank")
            << S("\"a.txt\"\u00A0-\u00A0\"!:\\a.txt\"") << S("F[a.txt>!:\\a.txt op=1 opt=0x0]");
        // <0x21> is "!", <32> a blank and <0x62> "b", so the parts join to !:\a b.txt. Codes may
        // be decimal or hexadecimal and may stand before, between or next to each other.
        QTest::newRow("character codes around and between parts")
            << S("\"a.txt\"-<0x21>\":\\a\"<32><0x62>\".txt\"") << S("F[a.txt>!:\\a b.txt op=1 opt=0x0]");
        // A code may stand before the first quoted part of any string, so a statement may begin with one.
        QTest::newRow("file statement beginning with a code")
            << S("<97>\".txt\"-\"!:\\a.txt\"") << S("F[a.txt>!:\\a.txt op=1 opt=0x0]");
        // One source for one language gives a plain file entry, with no IF chain around it.
        QTest::newRow("language sources beginning with codes")
            << S("{<97>\".txt\"}-\"!:\\a.txt\"") << S("F[a.txt>!:\\a.txt op=1 opt=0x0]");
        // The language list is empty, and the code on the next line has to end it. If the list
        // took the "<" for itself, the file statement would be lost.
        QTest::newRow("languages statement ends before such a statement")
            << S("&\n<0x61>\".txt\"-\"!:\\a.txt\"") << S("F[a.txt>!:\\a.txt op=1 opt=0x0]");
        // Since x is not a number, <x> starts no string; it is skipped without an error and the
        // next statement is read as usual.
        QTest::newRow("less-than that is no code")
            << S("<x>\n\"a.txt\"-\"!:\\a.txt\"") << S("F[a.txt>!:\\a.txt op=1 opt=0x0]");
        QTest::newRow("signing line with password")
            << S("*\"k.key\",\"c.cer\",KEY=\"pw\"\n\"a.txt\"-\"!:\\a.txt\"")
            << S("F[a.txt>!:\\a.txt op=1 opt=0x0]");
        // With an empty source and FF, \*.tmp is refused because its asterisk stands before the
        // last dot. This target has no dot, so its asterisk passes.
        QTest::newRow("empty source: only the part up to the last dot")
            << S("\"\"-\"c:\\logs\\*\"") << S("F[>c:\\logs\\* op=1 opt=0x0]");
        QTest::newRow("network share target")
            << S("\"a.txt\"-\"\\\\server\\a.txt\"") << S("F[a.txt>\\\\server\\a.txt op=1 opt=0x0]");
        // The result carries the spelling found on disk, Mixed.TXT, not the one written in the
        // script.
        QTest::newRow("source found ignoring case")
            << S("\"SUB\\mixed.txt\"-\"!:\\m.txt\"") << S("F[Mixed.TXT>!:\\m.txt op=1 opt=0x0]");
        QTest::newRow("deeper source ignoring case")
            << S("\"sub\\DEEPER\\file.bin\"-\"!:\\m.bin\"") << S("F[File.Bin>!:\\m.bin op=1 opt=0x0]");
        QTest::newRow("embedded package")
            << S("@\"inner.sis\",(0x12345678)") << S("@[inner.sis uid=0x12345678]");
        QTest::newRow("signing line skipped")
            << S("*\"key\",\"cert\"\n\"a.txt\"-\"!:\\a.txt\"") << S("F[a.txt>!:\\a.txt op=1 opt=0x0]");
        QTest::newRow("signing line with blank skipped")
            << S("*\"key\", \"cert\"\n\"a.txt\"-\"!:\\a.txt\"") << S("F[a.txt>!:\\a.txt op=1 opt=0x0]");
        // ELSE and ENDIF without an open IF are passed over instead of ending the parse with an
        // error.
        QTest::newRow("stray keywords skipped")
            << S("ELSE\nENDIF\n\"a.txt\"-\"!:\\a.txt\"") << S("F[a.txt>!:\\a.txt op=1 opt=0x0]");
        // The block keeps files and packages in separate lists, so the description shows both
        // files first although the package stands between them in the script.
        QTest::newRow("run of files and packages")
            << S("\"a.txt\"-\"!:\\a.txt\"\n@\"inner.sis\",(0x12345678)\n\"b.txt\"-\"!:\\b.txt\"")
            << S("F[a.txt>!:\\a.txt op=1 opt=0x0] F[b.txt>!:\\b.txt op=1 opt=0x0] @[inner.sis "
                 "uid=0x12345678]");
    }

    // The parse result is compared first: a failing QCOMPARE leaves the slot, so the tree of a
    // failed parse is not looked at. The added line end closes the last statement.
    void trees()
    {
        QFETCH(QString, body);
        QFETCH(QString, tree);
        PkgFixture fixture;
        QCOMPARE(fixture.parse(h() + body + QLatin1Char('\n')), QString());
        QCOMPARE(DescribeBlock(fixture.script().MainBlock), tree);
    }

    // One target with a source per language becomes a chain of conditions, one branch per language
    // in header order. The last number in each condition is the language, here 1, 2 and 3 for EN,
    // FR and GE.
    void languageDependentFiles()
    {
        PkgFixture fixture;
        // The first list breaks over two lines to show that a line end separates names as a blank
        // does. The second uses FN, which yields a single unconditional entry.
        const QString script = S("&EN,FR,GE\n#{\"P\",\"Q\",\"R\"},(1),1,0,0\n%{\"V\",\"W\",\"X\"}\n"
                                 "{\"a.txt\" \"b.txt\"\n \"c.txt\"}-\"!:\\x.txt\"\n{\"a.txt\" \"b.txt\" "
                                 "\"c.txt\"}-\"!:\\x.tmp\",FN\n");
        QCOMPARE(fixture.parse(script), QString());
        // The reference points into the fixture, so the fixture has to outlive it.
        const TPkgInstBlock &block = fixture.script().MainBlock;
        // The FN entry comes first because the block's own files are described before its
        // conditions, though the script has it second. Of its three sources only the first, a.txt,
        // is kept.
        QCOMPARE(DescribeBlock(block),
            S("F[a.txt>!:\\x.tmp op=8 opt=0x0] IF(1 (15 4096) (16 1)){F[a.txt>!:\\x.txt op=1 opt=0x0]}"
              "ELSEIF(1 (15 4096) (16 2)){F[b.txt>!:\\x.txt op=1 opt=0x0]}"
              "ELSEIF(1 (15 4096) (16 3)){F[c.txt>!:\\x.txt op=1 opt=0x0]}"));
    }

    // Every row must parse without error, so each needs as many package and vendor names as
    // languages. QTest requires the exact column type, hence the u suffix on the UIDs. In the
    // flags NR is 2 and RU is 4.
    void headerFields_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("languages");
        QTest::addColumn<quint32>("uid");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("flags");
        const QString names2 = S("#{\"P\",\"Q\"},(0x10000001),1,0,0\n%{\"V\",\"W\"}\n");
        QTest::newRow("codes with comma")
            << S("&EN,FR\n") + names2 << S("1,2") << 0x10000001u << S("1.0.0") << 0 << 0;
        QTest::newRow("codes with blank")
            << S("&EN FR\n") + names2 << S("1,2") << 0x10000001u << S("1.0.0") << 0 << 0;
        // Several & statements add to one list, and the codes are read in either case.
        QTest::newRow("two statements")
            << S("&EN\n&fr\n") + names2 << S("1,2") << 0x10000001u << S("1.0.0") << 0 << 0;
        QTest::newRow("number with zero")
            << S("&01\n#{\"P\"},(1),1,0,0\n%{\"V\"}") << S("1") << 1u << S("1.0.0") << 0 << 0;
        // EN is language 1 and dialect 3 turns it into 4.
        QTest::newRow("dialect") << S("&EN(3)\n#{\"P\"},(1),1,0,0\n%{\"V\"}") << S("4") << 1u << S("1.0.0")
                                 << 0 << 0;
        QTest::newRow("IF after a comma is a language")
            << S("&EN, IF, GE\n#{\"P\",\"Q\",\"R\"},(1),1,0,0\n%{\"V\",\"W\",\"X\"}") << S("1,24,3") << 1u
            << S("1.0.0") << 0 << 0;
        QTest::newRow("three digits")
            << S("&102\n#{\"P\"},(1),1,0,0\n%{\"V\"}") << S("102") << 1u << S("1.0.0") << 0 << 0;
        QTest::newRow("no languages means English")
            << S("#{\"P\"},(1),1,0,0\n%{\"V\"}") << S("1") << 1u << S("1.0.0") << 0 << 0;
        // The UID lies above 0x7FFFFFFF, so reading it as a signed 32-bit number would fail here.
        // The flags are NR 2 + RU 4 = 6.
        QTest::newRow("type and options") << S("#{\"P\"},(0xE1234567),1,0,0,TYPE=SA,NR,RU\n%{\"V\"}")
                                          << S("1") << 0xE1234567u << S("1.0.0") << 0 << 6;
        // No TYPE is needed before an option: the first word after the build may already be one.
        QTest::newRow("option right after build counts")
            << S("#{\"P\"},(0xE1234567),1,0,0,NR\n%{\"V\"}") << S("1") << 0xE1234567u << S("1.0.0") << 0 << 2;
        // 7 is NR 2 + RU 4 + 1, the last bit coming from SH, IU and H together; repeating a bit
        // changes nothing because the flags are combined, not summed.
        QTest::newRow("options in any order around TYPE")
            << S("#{\"P\"},(1),1,2,3, NR, TYPE=SP, RU, SH, IU, H\n%{\"V\"}") << S("1") << 1u << S("1.2.3")
            << 1 << 7;
        QTest::newRow("type of earlier systems builds an application")
            << S("#{\"P\"},(1),1,0,0,TYPE=SISCONFIG\n%{\"V\"}") << S("1") << 1u << S("1.0.0") << 0 << 0;
        QTest::newRow("SY") << S("#{\"P\"},(1),1,0,0,TYPE=SY\n%{\"V\"}") << S("1") << 1u << S("1.0.0") << 0
                            << 0;
        QTest::newRow("NC and SH") << S("#{\"P\"},(1),1,0,0,TYPE=SP,NC,SH\n%{\"V\"}") << S("1") << 1u
                                   << S("1.0.0") << 1 << 1;
        QTest::newRow("long type word") << S("#{\"P\"},(1),1,0,0, TYPE = partialupgrade\n%{\"V\"}") << S("1")
                                        << 1u << S("1.0.0") << 2 << 0;
        QTest::newRow("PA") << S("#{\"P\"},(1),1,0,0,TYPE=PA\n%{\"V\"}") << S("1") << 1u << S("1.0.0") << 3
                            << 0;
        QTest::newRow("PIPATCH") << S("#{\"P\"},(1),1,0,0,TYPE=PIPATCH\n%{\"V\"}") << S("1") << 1u
                                 << S("1.0.0") << 4 << 0;
        // An asterisk in a version stands for -1, in each of the three places.
        QTest::newRow("asterisks") << S("#{\"P\"},(1),*,*,*\n%{\"V\"}") << S("1") << 1u << S("-1.-1.-1") << 0
                                   << 0;
        // 268435457 is 0x10000001, $10 is hexadecimal 16, the plus sign is accepted and -3 stays
        // negative.
        QTest::newRow("decimal and dollar") << S("#{\"P\"},(268435457),$10,+2,-3\n%{\"V\"}") << S("1")
                                            << 0x10000001u << S("16.2.-3") << 0 << 0;
    }

    // The enumeration and flags are cast to int so that they match the table's columns and a
    // failure prints numbers.
    void headerFields()
    {
        QFETCH(QString, script);
        QFETCH(QString, languages);
        QFETCH(quint32, uid);
        QFETCH(QString, version);
        QFETCH(int, type);
        QFETCH(int, flags);
        PkgFixture fixture;
        QCOMPARE(fixture.parse(script), QString());
        const TPkgScript &parser = fixture.script();
        QCOMPARE(languagesText(parser.Languages), languages);
        QCOMPARE(parser.PackageUid, uid);
        QCOMPARE(QStringLiteral("%1.%2.%3")
                     .arg(parser.Version.Major)
                     .arg(parser.Version.Minor)
                     .arg(parser.Version.Build),
            version);
        QCOMPARE(int(parser.InstallType), type);
        QCOMPARE(int(parser.InstallFlags), flags);
    }

    // One script holds each remaining kind of statement once or twice, with two names wherever a
    // name per language is needed.
    void otherStatements()
    {
        PkgFixture fixture;
        const QString script = S("&EN,FR\n#{\" P \",\"Q\"},(1),1,0,0\n%{\"V\",\"W\"}\n: \" Unique \" \n"
                                 "+(1=2, 3 = 4)\n+()\n!({\"A\",\"B\"},{\"C\",\"D\"})\n"
                                 "[0x101F7961],0,0,0,{\"S60\",\"S60\"}\n(0x10000002),1,*,3,{\"D\",\"E\"}\n"
                                 "=\"a.txt\",\"image/gif\",\"!:\\logo.gif\"\n");
        QCOMPARE(fixture.parse(script), QString());
        const TPkgScript &p = fixture.script();
        // Blanks after the opening quote are dropped, blanks before the closing one kept.
        QCOMPARE(p.PackageNames, QStringList({ S("P "), S("Q") }));
        QCOMPARE(p.UniqueVendor, S("Unique "));
        // The empty +() is valid and adds no entry, so only the pairs 1=2 and 3=4 are stored.
        QCOMPARE(p.Properties.size(), size_t(2));
        QCOMPARE(p.Properties[1].Key, 3);
        QCOMPARE(p.Properties[1].Value, 4);
        // Each brace group is one option holding a name per language, so four names make two
        // options.
        QCOMPARE(p.Options.size(), size_t(2));
        QCOMPARE(p.Options[1].Names, QStringList({ S("C"), S("D") }));
        // Devices and packages share one list in script order; Kind, set by square or round
        // brackets, tells them apart.
        QCOMPARE(p.Dependencies.size(), size_t(2));
        QCOMPARE(int(p.Dependencies[0].Kind), int(TDependency::TargetDevice));
        QCOMPARE(p.Dependencies[0].Uid, 0x101F7961u);
        QCOMPARE(int(p.Dependencies[1].Kind), int(TDependency::Package));
        QCOMPARE(p.Dependencies[1].Version.Minor, -1);
        QCOMPARE(p.Dependencies[1].Version.Build, 3);
        // The check has to come before the lines that dereference Logo; a failing QVERIFY leaves
        // the slot.
        QVERIFY(p.Logo);
        QCOMPARE(p.Logo->TargetName, S("!:\\logo.gif"));
        QCOMPARE(p.Logo->MimeType, S("image/gif"));
        QCOMPARE(int(p.Logo->Operation), 3);
        // 10 is 0xA, the same bits that FM gives a file when no run option follows.
        QCOMPARE(p.Logo->InstallOptions, 10u);
        QVERIFY(p.Logo->SourceName.endsWith(S("/a.txt")));
        // The index counts from zero: with EN and FR, index 1 is FR, language 2, and index 2 is
        // already out of bounds.
        QCOMPARE(p.LanguageAt(1), 2u);
        try {
            p.LanguageAt(2);
            // Reached only when LanguageAt returns normally; without it a missing exception would
            // let the test pass.
            QFAIL("no exception");
        } catch (const QuillboxError &error) {
            QCOMPARE(error.message(), S("Language index is out of bounds (2)"));
        }
    }

    // A failing options statement empties the whole list, including option A from the earlier,
    // valid statement. Dependencies behave differently: the valid 0x10 stays and only the failing
    // 0x11 is left out. The options have to be checked before the second parse replaces the
    // fixture's script.
    void failedOptionsAreAllRemoved()
    {
        PkgFixture fixture;
        QVERIFY(!fixture.parse(h() + S("!({\"A\"})\n!({\"B\"}\n")).isEmpty());
        QCOMPARE(fixture.script().Options.size(), size_t(0));
        QVERIFY(!fixture.parse(h() + S("(0x10),1,0,0,{\"D\"}\n(0x11),1,0,0,\"E\"\n")).isEmpty());
        QCOMPARE(fixture.script().Dependencies.size(), size_t(1)); // the failing one is not kept
    }

    void textDecoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QString script = S("&EN\r\n#{\"P\u00e9\"},(1),1,0,0\r\n%{\"V\"}\r\n\"missing\"-\"!:\\x\"\r\n");
        QByteArray utf16le("\xFF\xFE", 2);
        QByteArray utf16be("\xFE\xFF", 2);
        for (QChar c : script) {
            utf16le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
            utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        }
        const QString missing = S("File not found: missing");
        QTest::newRow("UTF-16LE with mark") << utf16le << missing;
        QTest::newRow("UTF-16BE with mark") << utf16be << missing;
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + script.toUtf8() << missing;
        QTest::newRow("Latin-1") << script.toLatin1() << missing;
        // Old Mac line ends count as lines too.
        QTest::newRow("CR line ends")
            << QByteArray("&EN\r#{\"P\"},(1),1,0\r%{\"V\"}\r") << S("Error: expected , at line 3");
        QTest::newRow("mixed line ends")
            << QByteArray("&EN\n\r\n#{\"P\"},(1),1,0\r\n\n%{\"V\"}") << S("Error: expected , at line 5");
    }

    void textDecoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        PkgFixture fixture;
        QCOMPARE(fixture.parseBytes(bytes), message);
        // Only the rows with the missing source carry the accented name; the line end rows use a
        // plain P.
        if (message.startsWith(S("File not found")))
            QCOMPARE(fixture.script().PackageNames, QStringList(S("P\u00e9")));
    }

    // An 8-bit script whose last byte would open a UTF-8 sequence keeps that character.
    void lastEightBitCharacterIsKept()
    {
        // E9 announces a three-byte UTF-8 sequence that never comes, and a decoder waiting for the
        // rest would drop it. The result also shows that line ends are removed and CR LF leaves no
        // empty line.
        QCOMPARE(TPkgParser::DecodeScript(QByteArray("&EN\r\n; Caf\xE9")),
            QStringList({ S("&EN"), S("; Caf\u00e9") }));
    }

    // Sources are looked up from the folder of the script, not from the working folder: mixed.txt
    // is found beside the script in Sub, and ..\A.TXT one level up.
    void parseFileTakesTheScriptsFolder()
    {
        PkgFixture fixture;
        QFile file(fixture.folder() + S("Sub/app.pkg"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write((h() + S("\"mixed.txt\"-\"!:\\m.txt\"\n\"..\\A.TXT\"-\"!:\\a.txt\"\n")).toUtf8());
        // Closing writes the buffered bytes out before ParseFile opens the same file.
        file.close();
        const TPkgScript parser = TPkgParser().ParseFile(file.fileName());
        QCOMPARE(parser.BaseFolder, fixture.folder() + S("Sub/"));
        QCOMPARE(parser.MainBlock.Files.size(), size_t(2));
        QCOMPARE(parser.MainBlock.Files[0].SourceName, fixture.folder() + S("Sub/Mixed.TXT"));
        // The path may still contain "..", so only the file's existence is checked, not its
        // spelling.
        QVERIFY(QFileInfo(parser.MainBlock.Files[1].SourceName).exists());
        try {
            TPkgParser().ParseFile(fixture.folder() + S("none.pkg"));
            QFAIL("no exception");
        } catch (const QuillboxError &error) {
            QVERIFY(error.message().contains(S("none.pkg")));
        }
    }

    // Translations come from language files: their conversions are filled from the arguments in
    // order, and conversions without an argument stay as text instead of reading garbage.
    void translatedMessagesAreFormattedSafely()
    {
        // The lookup is shared by the whole process. This one replaces a single message and hands
        // back the fallback for other numbers, so unrelated messages keep their text.
        SetMessageLookup([](int number, const QString &fallback) {
            return number == PkgMessage::FileNotFound ? S("Fichier %s%s%d%n%08x introuvable") : fallback;
        });
        PkgFixture fixture;
        const QString message = fixture.parse(h() + S("\"x.txt\"-\"!:\\x\"\n"));
        // The lookup is reset before the comparisons, because a failing QCOMPARE leaves the slot
        // and the French text would remain for later messages.
        SetMessageLookup({});
        // There is one argument, so the first %s takes x.txt and the four conversions after it
        // stay as written.
        QCOMPARE(message, S("Fichier x.txt%s%d%n%08x introuvable"));
        // %-4s pads "ab" on the right, %4d pads 7 on the left, %X takes a 64-bit value and %% uses
        // up no argument. %5 has no conversion letter and stays text.
        QCOMPARE(FormatMessage(S("%-4s|%4d|%X|%%|%5"), { S("ab"), 7, qint64(0xABCDEF) }),
            S("ab  |   7|ABCDEF|%|%5"));
    }
};

// Runs the slots with a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestPkgParser)
#include "tst_pkgparser.moc"
