// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/editoperations.h"

#include "app/cli/editvalues.h"
#include "app/cli/signcommand.h"
#include "app/cli/targetpattern.h"
#include "app/contents/filecontents.h"
#include "app/contents/filecontentscopy.h"
#include "app/contents/filecontentse32.h"
#include "app/document/packagedocument.h"
#include "app/package/dependencyedit.h"
#include "app/package/driveletter.h"
#include "app/package/embedcheck.h"
#include "app/package/fileentryedit.h"
#include "app/package/fileentryposition.h"
#include "app/package/identityedit.h"
#include "app/sign/signsession.h"
#include "base/error.h"
#include "base/filenames.h"
#include "base/tables.h"
#include "base/texts.h"
#include "base/uidtext.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "sis/controller.h"
#include "sis/filedescription.h"
#include "sis/sisfile.h"

namespace {

using TApply = bool (TPackageEditor::*)(const TEditStep &);
using TCheck = QString (*)(const QStringList &words);

// One operation or modifier: its declaration, how its words are checked and what does it.
struct TOperationKind
{
    // The option as it is typed, and the key by which findKind() finds the row.
    const char *name;
    const char *valueName; // the words it takes, "" for a flag
    // The number of words the option takes: 0 for a flag such as --unsign, 2 for --add-file SOURCE
    // TARGET.
    int words;
    const char *help;
    // Returns an empty string when the words are good, else the message for the user.
    TCheck check; // null: any words
    TApply apply; // null for a modifier
    // Rows that are operations of their own leave it out and so keep null.
    const char *follows = nullptr; // a modifier: the operation it follows
};

QString needs(const QString &option, const QString &what)
{
    return QStringLiteral("%1 needs %2").arg(option, what);
}

// The check functions parse only to learn whether the words can be read, and drop the result; the
// step keeps the words and the editor's method reads them again. words.value(0) gives an empty
// string when there is no such word, where at(0) would be out of range.
QString checkUid(const QStringList &words)
{
    quint32 uid = 0;
    return ReadUid(words.value(0), &uid) ? QString() : needs(QStringLiteral("--set-uid"), UidWords());
}

QString checkVersion(const QStringList &words)
{
    std::array<qint32, 3> version {};
    return ReadVersion(words.value(0), &version)
        ? QString()
        : needs(QStringLiteral("--set-version"), QStringLiteral("MAJOR.MINOR.BUILD, three numbers"));
}

QString checkLanguageText(const QStringList &words)
{
    quint32 language = 0;
    QString text;
    return ReadLanguageText(words.value(0), &language, &text)
        ? QString()
        : QStringLiteral("LANG=TEXT needs a PKG language code (EN, FR, ...), a language number or all: %1")
              .arg(QuotedWord(words.value(0)));
}

QString checkNewLanguage(const QStringList &words)
{
    quint32 language = 0;
    QString text;
    const QString &word = words.value(0);
    // A word with '=' is read as a language and a name (FR=Jeu), one without it as a language
    // alone.
    const bool ok = word.contains(u'=') ? ReadLanguageText(word, &language, &text, false)
                                        : ReadLanguage(word, &language);
    // section() keeps what stands before the first '=', so for XX=Jeu the message quotes only XX.
    return ok ? QString()
              : QStringLiteral("%1 is no PKG language code (EN, FR, ...) or language number")
                    .arg(QuotedWord(word.section(u'=', 0, 0)));
}

QString checkType(const QStringList &words)
{
    return ReadInstallType(words.value(0)) >= 0
        ? QString()
        : needs(QStringLiteral("--set-type"), QStringLiteral("an install type: ") + InstallTypeListWords());
}

// "UID[:FROM~TO][:NAME]" of a target device, split.
struct TDeviceWords
{
    quint32 uid = 0;
    TVersionRange range;
    bool hasRange = false;
    QString name; // null: the device table's
};

// Splits the word at its colons and fills device as it goes, so the result is of use only when
// true is returned. Only the UID is required.
bool readDevice(const QString &word, TDeviceWords *device)
{
    const QStringList parts = word.split(u':');
    // A target device's UID is a platform's: 1 to 0x7FFFFFFF, as the device dialog takes it.
    if (!ReadUid(parts.value(0), &device->uid) || device->uid == 0 || device->uid > 0x7FFFFFFF)
        return false;
    // The range may be left empty to give a name alone: UID::Phone sets name to Phone and leaves
    // hasRange false.
    if (parts.size() > 1 && !parts.at(1).isEmpty()) {
        if (!ReadVersionRange(parts.at(1), &device->range))
            return false;
        device->hasRange = true;
    }
    // A name may hold colons itself, so all parts from the third on are joined again:
    // UID:RANGE:A:B gives the name A:B.
    if (parts.size() > 2)
        device->name = parts.mid(2).join(u':');
    return true;
}

QString checkDevice(const QStringList &words)
{
    TDeviceWords device;
    return readDevice(words.value(0), &device)
        ? QString()
        : needs(QStringLiteral("--add-device"),
            QStringLiteral(
                "UID[:FROM~TO[:NAME]], a UID from 1 to 0x7FFFFFFF and versions MAJOR.MINOR.BUILD"));
}

QString checkDeviceUid(const QStringList &words)
{
    quint32 uid = 0;
    return ReadUid(words.value(0), &uid) ? QString() : needs(QStringLiteral("--remove-device"), UidWords());
}

// "UID:FROM~TO:NAME" of a dependency.
struct TDependencyWords
{
    quint32 uid = 0;
    TVersionRange range;
    QString name;
};

// Unlike a device, a dependency needs all three parts, and a UID of 0 is refused. What follows the
// second colon is the name, further colons included.
bool readDependency(const QString &word, TDependencyWords *dependency)
{
    const QStringList parts = word.split(u':');
    if (parts.size() < 3 || !ReadUid(parts.at(0), &dependency->uid) || dependency->uid == 0
        || !ReadVersionRange(parts.at(1), &dependency->range))
        return false;
    dependency->name = parts.mid(2).join(u':');
    return true;
}

QString checkDependency(const QStringList &words)
{
    TDependencyWords dependency;
    return readDependency(words.value(0), &dependency)
        ? QString()
        : needs(QStringLiteral("--add-dependency"),
            QStringLiteral("UID:FROM~TO:NAME, versions MAJOR.MINOR.BUILD (-1 for any number)"));
}

QString checkDependencyUid(const QStringList &words)
{
    quint32 uid = 0;
    return ReadUid(words.value(0), &uid) ? QString()
                                         : needs(QStringLiteral("--remove-dependency"), UidWords());
}

QString checkDrive(const QStringList &words)
{
    QChar from, to;
    return ReadDriveChange(words.value(0), &from, &to)
        ? QString()
        : needs(QStringLiteral("--set-drive"), QStringLiteral("LETTER or FROM=TO, drives ! $ or a to z"));
}

QString checkCapabilities(const QStringList &words)
{
    quint32 capabilities = 0;
    QString unknown;
    // The list of capabilities is the second word; the first is TARGET, which can be tested only
    // against an open package, in matching().
    if (ReadCapabilities(words.value(1), &capabilities, &unknown))
        return {};
    return QStringLiteral("--set-capabilities: %1 is no capability (%2, or none)")
        .arg(QuotedWord(unknown), CapabilityNames().join(QStringLiteral(", ")));
}

QString checkUid3(const QStringList &words)
{
    quint32 uid = 0;
    return ReadUid(words.value(1), &uid) ? QString() : needs(QStringLiteral("--set-uid3"), UidWords());
}

QString checkRun(const QStringList &words)
{
    quint32 options = 0;
    return ReadRunKind(words.value(0), &options)
        ? QString()
        : needs(
            QStringLiteral("--run"), QStringLiteral("RI (at installation), RR (at removal) or RB (both)"));
}

// One row here drives an operation from end to end: EditOperationArguments() declares it,
// ReadEditSteps() checks its words, and Apply() calls its method. A new operation therefore needs
// a row, a method and, if its words can be wrong, a check. A modifier has no method and names the
// operation it follows. The list is static, so the pointers findKind() returns stay valid while
// the program runs.
const QList<TOperationKind> &operationKinds()
{
    using E = TPackageEditor;
    static const QList<TOperationKind> kinds = {
        { "--set-uid", "UID", 1, "Set the package UID (of the component).", checkUid, &E::SetUid },
        { "--set-version", "MAJOR.MINOR.BUILD", 1, "Set the version.", checkVersion, &E::SetVersion },
        { "--set-name", "LANG=TEXT", 1,
            "Set the package name of a supported language (a PKG language code such as EN or FR, or a "
            "language number), or of all of them.",
            checkLanguageText, &E::SetName },
        { "--set-vendor", "TEXT", 1, "Set the unique vendor name.", nullptr, &E::SetVendor },
        { "--set-vendor-name", "LANG=TEXT", 1, "Set the localised vendor name of a language, or of all.",
            checkLanguageText, &E::SetVendorName },
        { "--set-type", "TYPE", 1,
            "Set the install type: SA, SP, PU, SA,RU (an installation that upgrades the ROM), PA or PP.",
            checkType, &E::SetType },
        { "--add-language", "LANG[=NAME]", 1,
            "Support another language: every name, vendor name, device, dependency and option caption "
            "gets an entry for it, the package name NAME or the first one.",
            checkNewLanguage, &E::AddLanguage },
        { "--remove-language", "LANG", 1, "Stop supporting a language, with its entry in every list.",
            checkNewLanguage, &E::RemoveLanguage },
        { "--add-device", "UID[:FROM~TO[:NAME]]", 1,
            "Add a target device (a platform such as 0x101F7961, S60 3rd Edition), with a version range "
            "and a name for every language (the device table's by default).",
            checkDevice, &E::AddDevice },
        { "--remove-device", "UID", 1, "Remove the target device of that UID.", checkDeviceUid,
            &E::RemoveDevice },
        { "--add-dependency", "UID:FROM~TO:NAME", 1,
            "Add a dependency on the package of that UID, versions FROM to TO (TO left out: any later), "
            "named NAME in every language.",
            checkDependency, &E::AddDependency },
        { "--remove-dependency", "UID", 1, "Remove the dependency on that UID.", checkDependencyUid,
            &E::RemoveDependency },
        { "--add-file", "SOURCE TARGET", 2,
            "Add the host file SOURCE as TARGET (!:\\sys\\bin\\app.exe), first in the component's files, as "
            "the file entry dialog adds it.",
            nullptr, &E::AddFile },
        { "--run", "RI|RR|RB", 1,
            "After --add-file: the file is run at installation (RI), at removal (RR) or both (RB).", checkRun,
            nullptr, "--add-file" },
        { "--text", "", 0,
            "After --add-file: the file is shown as a text message during installation (its target may be "
            "empty).",
            nullptr, nullptr, "--add-file" },
        { "--replace-file", "TARGET SOURCE", 2,
            "Replace the contents of the files whose target matches TARGET with the host file SOURCE.",
            nullptr, &E::ReplaceFile },
        { "--remove-file", "TARGET", 1, "Remove the files whose target matches TARGET.", nullptr,
            &E::RemoveFile },
        { "--set-drive", "LETTER|FROM=TO", 1,
            "Put the drive LETTER into every target on !: (the drive the user picks), or TO into every "
            "target "
            "on FROM.",
            checkDrive, &E::SetDrive },
        { "--embed", "PACKAGE", 1, "Embed the package file first in the component.", nullptr, &E::Embed },
        { "--if-not-installed", "", 0,
            "After --embed: the package installs only when the device lacks it (not for partial upgrades).",
            nullptr, nullptr, "--embed" },
        { "--set-capabilities", "TARGET CAP,...", 2,
            "Set the capabilities of the executable whose target matches TARGET (names as --info lists them, "
            "comma-separated, or none); the entry's capabilities follow.",
            checkCapabilities, &E::SetCapabilities },
        { "--set-uid3", "TARGET UID", 2,
            "Set UID3 of the executable whose target matches TARGET; its secure ID and the targets in its "
            "private folder follow, as the file contents page does when asked.",
            checkUid3, &E::SetUid3 },
        { "--unsign", "", 0, "Remove every signature of the component and of the packages it embeds.",
            nullptr, &E::Unsign },
        { "--stub", "", 0,
            "Make the package a ROM stub: its file data goes (a package UID from 0x80000000 up is refused).",
            nullptr, &E::Stub },
        { "--sign-with", "PROFILE", 1,
            "Sign the component with a profile of the key-pair store; the last operation.", nullptr,
            &E::SignWith },
    };
    return kinds;
}

// Null for a name that is not in the table, which is how ReadEditSteps() tells the verb's own
// options, such as -o, from operations.
const TOperationKind *findKind(const QString &name)
{
    for (const TOperationKind &kind : operationKinds())
        if (name == QLatin1String(kind.name))
            return &kind;
    return nullptr;
}

// Applies a modifier's words to the step it follows.
void modify(TEditStep &step, const QString &option, const QStringList &words)
{
    // checkRun() has already accepted the word when this is reached, so the reader's result is not
    // tested and its options go straight into the step.
    if (option == QLatin1String("--run"))
        ReadRunKind(words.value(0), &step.runOptions);
    else if (option == QLatin1String("--text"))
        step.text = true;
    else if (option == QLatin1String("--if-not-installed"))
        step.ifNotInstalled = true;
}

bool modifierGiven(const TEditStep &step, const QString &option)
{
    // There is no separate record that --run was given; this relies on ReadRunKind() setting a
    // value other than 0 for each kind it accepts.
    if (option == QLatin1String("--run"))
        return step.runOptions != 0;
    if (option == QLatin1String("--text"))
        return step.text;
    return step.ifNotInstalled;
}

const QString kStubMessage = QStringLiteral("the package is a ROM stub: it holds no file data");

// Adds up the signatures of every controller in the tree under top, so that Unsign() can compare
// the totals before and after.
int signatureCount(TSISController &top)
{
    int count = 0;
    for (TSISController *controller : tree::SubtreeControllers(top))
        count += controller->Signatures.Count();
    return count;
}

// "French (FR)", or the code alone when the language names are not known.
QString languageShown(quint32 language)
{
    // A language with no PKG code is shown by LanguageDisplayName() instead, since there is
    // nothing to put in the brackets.
    const QString code = LanguageCode(language);
    const QString name = LanguageName(language);
    if (code.isEmpty())
        return LanguageDisplayName(language);
    return name.isEmpty() ? code : QStringLiteral("%1 (%2)").arg(name, code);
}

} // namespace

// Rebuilds the option with its words for messages, quoting the words as QuotedWord() does.
// Modifiers are kept in fields and not in words, so a step from --add-file a.exe TARGET --run RI
// is shown without --run.
QString TEditStep::Shown() const
{
    QString shown = option;
    for (const QString &word : words)
        shown += u' ' + QuotedWord(word);
    return shown;
}

// Turns each row of the table into an argument declaration, in the table's order. Modifiers are
// declared like operations; that they must follow one is tested later, in ReadEditSteps().
std::vector<TArgumentDecl> EditOperationArguments()
{
    std::vector<TArgumentDecl> arguments;
    for (const TOperationKind &kind : operationKinds()) {
        const QString name = QLatin1String(kind.name);
        TArgumentDecl argument = kind.words == 0
            ? Flag({ name }, QString::fromUtf8(kind.help))
            : Valued({ name }, QLatin1String(kind.valueName), QString::fromUtf8(kind.help),
                name.endsWith(QLatin1String("-file")) || name == QLatin1String("--embed") ? AnyFile()
                                                                                          : TCompletion {},
                TCount::Any);
        // Flag() takes no count, so a flag gets it here; without it an operation that is a flag
        // would not be declared as repeatable like the others.
        argument.count = TCount::Any;
        // A flag is declared with one word although its row says 0; ReadEditSteps() drops that
        // word again.
        argument.words = std::max(kind.words, 1);
        argument.group = QStringLiteral("OPERATION");
        arguments.push_back(argument);
    }
    return arguments;
}

// Walks the options in the order given and builds the steps, returning the first message or an
// empty string when all is well. A modifier does not become a step but changes the last one:
// --add-file a.exe T --run RI --unsign gives two steps, the first with runOptions set. On a
// message, steps may hold the part read so far and must not be used.
QString ReadEditSteps(const QList<TCommandCall::TGiven> &given, QList<TEditStep> &steps)
{
    for (const TCommandCall::TGiven &option : given) {
        const TOperationKind *kind = findKind(option.key);
        // This comes before the --sign-with test, so -o or --component may still stand after
        // --sign-with.
        if (!kind)
            continue; // the verb's own options
        // Tested for modifiers as well as operations, so whatever comes from the table after
        // --sign-with is refused here.
        if (!steps.isEmpty() && steps.last().option == QLatin1String("--sign-with"))
            return QStringLiteral("--sign-with must be the last operation: a later change would drop the "
                                  "signature");
        // The check runs before modify() or append(), so no step is ever built from words that
        // cannot be read.
        if (kind->check) {
            const QString message = kind->check(option.words);
            if (!message.isEmpty())
                return message;
        }
        if (kind->follows) {
            // Since modifiers are not appended, the last step is still the operation when a second
            // modifier follows it. In --add-file a T --unsign --text the last step is --unsign, so
            // --text is refused.
            if (steps.isEmpty() || steps.last().option != QLatin1String(kind->follows))
                return QStringLiteral("%1 must follow the %2 it belongs to").arg(option.key, kind->follows);
            if (modifierGiven(steps.last(), option.key))
                return QStringLiteral("%1 given twice for one %2").arg(option.key, kind->follows);
            modify(steps.last(), option.key, option.words);
            // Tested after each modifier, so the pair is refused whichever of --run and --text
            // came first.
            if (steps.last().text && steps.last().runOptions)
                return QStringLiteral(
                    "a file added with --add-file is run (--run) or shown (--text), not both");
            continue;
        }
        // The word stored for a flag is dropped, so that Shown() prints the option alone. The
        // fields for modifiers keep their defaults until a later option sets them.
        steps.append({ option.key, kind->words == 0 ? QStringList() : option.words });
    }
    // Calls that hold nothing but the verb's own options end here too, as those add no step.
    return steps.isEmpty() ? QStringLiteral("no operation given (quillbox --edit --help lists them)")
                           : QString();
}

// Picks the component by its number once and keeps it, so a package embedded by a later step does
// not change which component is edited. The number must be within the list already, as
// EditPackageFile() makes sure, because it is not tested here.
TPackageEditor::TPackageEditor(
    TPackageDocument &document, int component, const QString &workFolder, const QString &storePath)
    : m_document(document)
    , m_component(document.Components().at(component))
    , m_workFolder(workFolder)
    , m_storePath(storePath)
{
}

TSISPackageContents &TPackageEditor::contents() const
{
    return m_document.PackageOf(component()).Contents();
}

// Finds the step's row, calls its method and then deals with the signatures by what the method
// returned: false means that nothing changed and the signatures stay. A name without a method is
// passed over silently. After an exception the document may hold part of the step's changes, so it
// must not be saved.
void TPackageEditor::Apply(const TEditStep &step)
{
    const TOperationKind *kind = findKind(step.option);
    if (!kind || !kind->apply)
        return;
    bool changed = false;
    try {
        // apply is a pointer to a member function, so the step runs on this editor and can use its
        // component and notes.
        changed = (this->*kind->apply)(step);
    } catch (const QuillboxError &error) {
        // The step is put in front of the message, so that the user sees which operation failed:
        // --remove-file with its pattern, then ": no such target".
        throw QuillboxError(step.Shown() + QStringLiteral(": ") + error.message());
    }
    // What the window does on every change: the selected component's signatures (and those of the
    // packages holding it) covered what changed. A fresh signature is the one change that keeps
    // them, as the window keeps it.
    if (changed && step.option != QLatin1String("--sign-with")) {
        m_document.Notify().MarkModified();
        component().InvalidateSignatures(false);
    }
}

// Returns the component's own entries whose target fits the pattern; the result is never empty,
// since both ways of finding nothing throw. With withData, entries that are only removed on
// uninstall are left out, because they have no contents to replace or edit.
QList<TSISFileDescription *> TPackageEditor::matching(const QString &pattern, bool withData) const
{
    const TTargetPatterns patterns({ pattern });
    QList<TSISFileDescription *> entries;
    bool any = false;
    for (TSISFileDescription *entry : tree::ControllerEntries(component())) {
        const QString &target = entry->Target.Text;
        // Each entry is tried under two spellings, the target as stored and the path it is
        // extracted to, so !:\sys\bin\app.exe and sys/bin/app.exe name the same file.
        if (!patterns.Matches({ target, HostRelativePath(SanitisePath(target)) }))
            continue;
        // any records a match before the data test, which lets the two messages below tell a wrong
        // pattern from a right one that names only entries without data.
        any = true;
        if (!withData || entry->Operation != FileOperation::Null)
            entries.append(entry);
    }
    if (!any)
        throwError(QStringLiteral("no such target"));
    if (entries.isEmpty())
        throwError(QStringLiteral("the files it names are removed on uninstall and hold no data"));
    return entries;
}

// Steps that add, replace or edit file data call this first, so a ROM stub is refused before
// anything has changed. RemoveFile() and SetDrive() do without it, as they work on the entries
// alone.
void TPackageEditor::requireFileData() const
{
    if (HasNoFileData(m_document.PackageOf(component())))
        throwError(kStubMessage);
}

// --- identity

bool TPackageEditor::SetUid(const TEditStep &step)
{
    quint32 uid = 0;
    // ReadEditSteps() has put these words through the operation's check, so this method and the
    // later ones read them again without testing the result. A step built in another way would
    // need the same check first.
    ReadUid(step.words.value(0), &uid);
    return SetPackageUid(component().Info, uid);
}

bool TPackageEditor::SetVersion(const TEditStep &step)
{
    // 1.2.0 becomes the three texts 1, 2 and 0. The word is trimmed first so that no blanks stay
    // on the outer numbers.
    const QStringList numbers = step.words.value(0).trimmed().split(u'.');
    return TakeVersion(component().Info.Version, numbers.value(0), numbers.value(1), numbers.value(2));
}

namespace {

// The rows of the language (all of them for 0), or the refusal naming it.
QList<int> languageRows(TSISController &controller, quint32 language)
{
    // The result holds at least one row, because an unsupported language throws; callers can use
    // it without testing for an empty list.
    QList<int> rows;
    for (int row = 0; row < controller.SupportedLanguages.Count(); ++row)
        if (language == 0 || controller.SupportedLanguages.Languages(row) == language)
            rows.append(row);
    if (rows.isEmpty())
        throwError(QStringLiteral("the component does not support %1 (--add-language adds it)")
                       .arg(languageShown(language)));
    return rows;
}

// The edit name dialog on each row: its checks, and the row's name written when it differs.
bool setLanguageNames(TSISController &controller, TPropsMode mode, const QString &word)
{
    quint32 language = 0;
    QString text;
    ReadLanguageText(word, &language, &text);
    // One change in any row is enough to make the step a change, so the result is gathered over
    // all rows and not taken from the last.
    bool changed = false;
    for (int row : languageRows(controller, language)) {
        // The name is read before and after the entry is applied, so giving a language the name it
        // already has counts as no change and the signatures stay.
        const QString before = ModeName(controller, mode, row);
        ApplyNameEntry(controller, mode, true, row, controller.SupportedLanguages.Languages(row), text);
        changed |= ModeName(controller, mode, row) != before;
    }
    return changed;
}

} // namespace

bool TPackageEditor::SetName(const TEditStep &step)
{
    return setLanguageNames(component(), TPropsMode::Names, step.words.value(0));
}

bool TPackageEditor::SetVendor(const TEditStep &step)
{
    return SetVendorUniqueName(component(), step.words.value(0));
}

// Works like SetName(), with the mode selecting the localised vendor names; SetVendor() sets the
// single unique name instead.
bool TPackageEditor::SetVendorName(const TEditStep &step)
{
    return setLanguageNames(component(), TPropsMode::Vendors, step.words.value(0));
}

bool TPackageEditor::SetType(const TEditStep &step)
{
    // checkType() refuses words for which the reader gives a negative number, so what arrives here
    // is an index from 0 up.
    return SetInstallTypeIndex(component().Info, ReadInstallType(step.words.value(0)));
}

bool TPackageEditor::AddLanguage(const TEditStep &step)
{
    // value() returns a copy, which this reference keeps alive until the method ends.
    const QString &word = step.words.value(0);
    quint32 language = 0;
    QString name;
    if (word.contains(u'='))
        ReadLanguageText(word, &language, &name, false);
    else
        ReadLanguage(word, &language);
    TSISController &controller = component();
    // Refused before anything is added: with two rows for one language, languageRows() would
    // return both, and naming that language would write to each.
    if (controller.SupportedLanguages.IndexOf(language) >= 0)
        throwError(QStringLiteral("the component supports %1 already").arg(languageShown(language)));
    // The names dialog's "Add name": the new language's entry in every per-language list.
    ApplyNameEntry(controller, TPropsMode::Names, false, 0, language,
        word.contains(u'=') ? name : controller.PackageName());
    // This is always a change, as a language that was there already has been refused above.
    return true;
}

bool TPackageEditor::RemoveLanguage(const TEditStep &step)
{
    quint32 language = 0;
    ReadLanguage(step.words.value(0), &language);
    DeleteLanguageRow(component(), languageRows(component(), language).first());
    return true;
}

// --- targets

namespace {

// Target devices and dependencies are both lists of TSISDependency, so one search serves the two.
// The indexes come out in rising order, which removeByUid() needs.
QList<int> dependencyIndexes(const TSISCollectionOf<TSISDependency> &list, quint32 uid)
{
    QList<int> indexes;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Item(i).UID == uid)
            indexes.append(i);
    return indexes;
}

// Every item of the UID goes, the last first, as the dialog deletes one; none raises the message.
void removeByUid(TSISController &controller, const TSISCollectionOf<TSISDependency> &list,
    const QString &word, const QString &none, void (*remove)(TSISController &, int))
{
    quint32 uid = 0;
    ReadUid(word, &uid);
    const QList<int> indexes = dependencyIndexes(list, uid);
    if (indexes.isEmpty())
        throwError(none);
    // Deleting an item moves those behind it down by one. With matches at 1 and 3, deleting 1
    // first would put the other at 2 and the next call would hit the wrong item; from the end, the
    // indexes still to come stay right.
    for (qsizetype i = indexes.size() - 1; i >= 0; --i)
        remove(controller, indexes.at(i));
}

// Reads the dependency's current values, replaces the range alone and writes them back, so the UID
// set earlier is kept.
void takeRange(TSISDependency &dependency, const TVersionRange &range)
{
    TDependencyValues values = DependencyValues(dependency);
    values.From = range.From;
    values.IncludeTo = range.HasTo;
    // For a range without an upper end, IncludeTo is false and To is set to zeros, so no earlier
    // upper version stays behind in the values.
    values.To = range.HasTo ? range.To : std::array<qint32, 3> {};
    TakeDependencyValues(dependency, values);
}

} // namespace

bool TPackageEditor::AddDevice(const TEditStep &step)
{
    TDeviceWords device;
    readDevice(step.words.value(0), &device);
    TSISController &controller = component();
    // A second entry of the same UID is refused, not merged. The test comes before
    // AddTargetDevice(), so nothing has to be undone.
    if (!dependencyIndexes(controller.Prerequisites.TargetDevices, device.uid).isEmpty())
        throwError(QStringLiteral("the component targets %1 already (--remove-device it first to change it)")
                       .arg(UidText(device.uid)));
    // With the UID alone, as in --add-device 0x101F7961, the name comes from ProposedDeviceName()
    // and the range stays as AddTargetDevice() set it. A name in the word takes the place of the
    // proposed one.
    const int index = AddTargetDevice(
        controller, device.uid, device.name.isNull() ? ProposedDeviceName(device.uid) : device.name);
    // Without a range in the word, device.range holds only its defaults and must not be written
    // over the new entry.
    if (device.hasRange)
        takeRange(controller.Prerequisites.TargetDevices.Item(index), device.range);
    return true;
}

bool TPackageEditor::RemoveDevice(const TEditStep &step)
{
    // The list passed and the delete function must belong together, since the indexes found in the
    // one are used by the other.
    removeByUid(component(), component().Prerequisites.TargetDevices, step.words.value(0),
        QStringLiteral("no such target device"), DeleteTargetDevice);
    return true;
}

bool TPackageEditor::AddDependency(const TEditStep &step)
{
    TDependencyWords words;
    readDependency(step.words.value(0), &words);
    TSISController &controller = component();
    // Tested before the new entry is made, so a refusal leaves the list as it was.
    if (!dependencyIndexes(controller.Prerequisites.Dependencies, words.uid).isEmpty())
        throwError(QStringLiteral("the component depends on %1 already (--remove-dependency it first to "
                                  "change it)")
                       .arg(UidText(words.uid)));
    // The dependencies dialog: a new dependency named for every language, then its page's values.
    TSISDependency &dependency
        = controller.Prerequisites.Dependencies.Item(::AddDependency(controller, words.name));
    // The new entry was made from its name alone. Its UID is stored here, and takeRange() then
    // starts from the stored values, so it changes the versions without losing the UID.
    TDependencyValues values = DependencyValues(dependency);
    values.Uid = words.uid;
    TakeDependencyValues(dependency, values);
    takeRange(dependency, words.range);
    return true;
}

bool TPackageEditor::RemoveDependency(const TEditStep &step)
{
    removeByUid(component(), component().Prerequisites.Dependencies, step.words.value(0),
        QStringLiteral("no such dependency"), DeleteDependency);
    return true;
}

// --- files

bool TPackageEditor::AddFile(const TEditStep &step)
{
    requireFileData();
    const QString source = step.words.value(0);
    const QString target = step.words.value(1);
    TSISInstallBlock &block = component().InstallBlock;
    // The file entry dialog on a new entry: its node starts first in the component's files.
    TSISFileDescription entry;
    // Works out the place of the new entry from its target. It has to live until AddEditedEntry()
    // has been given its block and index.
    const TPositionTree tree(block, entry, target);
    TFileEntryValues values;
    values.Source = source;
    // ReadEditSteps() refuses --run together with --text, so at most one of the first two cases
    // applies. With --run RI the operation is Run and Options holds the run kind; with neither
    // modifier the file is simply installed.
    values.Operation = step.runOptions ? FileOperation::Run
        : step.text                    ? FileOperation::Text
                                       : FileOperation::Install;
    values.Options = step.runOptions;
    values.Target = target;
    // The values are checked on the local entry, so a refusal throws before the component has been
    // touched.
    const TEntryTake take = TakeFileEntryValues(entry, values, true);
    if (take.Result == TEntryResult::Invalid)
        throwError(take.Message);
    AddEditedEntry(contents(), block, entry, source, &tree.EntryBlock(), tree.EntryIndex());
    return true;
}

bool TPackageEditor::ReplaceFile(const TEditStep &step)
{
    requireFileData();
    const QString source = step.words.value(1);
    bool changed = false;
    // Every match gets the same source. If one of them is refused, those before it are already
    // replaced in memory, but the exception keeps EditPackageFile() from saving.
    for (TSISFileDescription *entry : matching(step.words.value(0), true)) {
        // The file entry dialog with nothing touched but a new source.
        TFileEntryValues values = EntryValues(*entry);
        // Starting from the entry's own values and changing only the source keeps its target,
        // operation and options as they were.
        values.Source = source;
        const TEntryTake take = TakeFileEntryValues(*entry, values, true);
        if (take.Result == TEntryResult::Invalid)
            throwError(entry->Target.Text + QStringLiteral(": ") + take.Message);
        // For any other result the contents are left alone, and if that holds for all matches, the
        // step counts as no change.
        if (take.Result == TEntryResult::Changed) {
            ReplaceEntryContents(contents(), *entry, source);
            changed = true;
        }
    }
    return changed;
}

bool TPackageEditor::RemoveFile(const TEditStep &step)
{
    // Entries without data are included here, because an entry that only removes a file on
    // uninstall can itself be removed.
    for (TSISFileDescription *entry : matching(step.words.value(0), false)) {
        // Copied before the deletion, so that the message does not have to read an entry that may
        // be gone.
        const QString target = entry->Target.Text;
        if (!contents().DeleteFileEntry(*entry))
            throwError(target + QStringLiteral(": the entry could not be removed"));
    }
    return true;
}

bool TPackageEditor::SetDrive(const TEditStep &step)
{
    QChar from, to;
    ReadDriveChange(step.words.value(0), &from, &to);
    // The entries are gathered first and changed in one call. --set-drive E takes the targets on
    // !:, so !:\sys\bin\app.exe moves to E:, while D=E takes only those on D: and leaves !: alone.
    QList<TSISFileDescription *> entries;
    for (TSISFileDescription *entry : tree::ControllerEntries(component()))
        if (TargetDrive(*entry) == from)
            entries.append(entry);
    return ChangeDriveLetter(entries, to);
}

bool TPackageEditor::Embed(const TEditStep &step)
{
    requireFileData();
    const QString path = step.words.value(0);
    // Looks at the file's header for two things: whether the file exists, and its UID3, which the
    // condition below is built from.
    const TPackageFileCheck check = CheckPackageFileHeader(path);
    if (!check.Exists)
        throwError(MessageText(70, QStringLiteral("Package not found")));
    // Refused before the condition goes in, so that no empty IF is left.
    const QString refusal = EmbedRefusal(path);
    if (!refusal.isEmpty())
        throwError(refusal);
    // The embedded package dialog left as it opens: the package first in the component.
    TSISInstallBlock *block = &component().InstallBlock;
    if (step.ifNotInstalled) {
        // With the condition, block becomes the one that belongs to it, so the package is embedded
        // inside the condition and not beside it. Where the condition is not offered, the package
        // is still embedded and the user gets a note.
        if (NotInstalledConditionOffered(path, check.Uid3))
            block = &AddNotInstalledCondition(*block, check.Uid3);
        else
            m_notes << step.Shown()
                    + QStringLiteral(": a partial upgrade is embedded without the condition, which it "
                                     "never gets");
    }
    // Index 0 puts the package first in whichever block was chosen.
    EmbedPackageFile(contents(), *block, 0, path);
    // The embedded package brings components of its own, so the document is told that its list is
    // out of date.
    m_document.ComponentsChanged();
    return true;
}

// Edits one executable through a copy in the work folder and reports whether it changed. The edit
// itself is passed in as a function, so that opening the file, putting it back and naming it in
// errors are the same for capabilities and UID3.
bool TPackageEditor::editExecutable(
    TSISFileDescription &entry, const std::function<bool(TE32Contents &)> &edit)
{
    try {
        TFileContentsCopy copy(contents(), entry, m_workFolder);
        // A file that is no E32 image takes this branch as well. Only a real E32 image without the
        // newer header gets past it, so the message below about old executables is not given for,
        // say, a text file.
        if (!IsE32Image(copy.Stream()) || HasSymbian9Header(copy.Stream())) {
            TFileContents file(copy.Stream(), &entry, true);
            TE32Contents image(file);
            // PutBack() runs only when the edit reports a change, so an executable that already
            // has the wanted values is not written back and its package keeps its signatures.
            return edit(image) && copy.PutBack();
        }
    } catch (const QuillboxError &error) {
        // Apply() later adds the step in front, so the user sees the operation, then the file,
        // then the reason. This matters when a pattern matches several files.
        throwError(entry.Target.Text + QStringLiteral(": ") + error.message());
    }
    // Stands outside the try block, because its message names the target itself and the handler
    // would add it a second time.
    throwError(QStringLiteral("%1 is an executable made before Symbian OS 9; it has no secure ID or "
                              "capabilities to set")
                   .arg(entry.Target.Text));
}

bool TPackageEditor::SetCapabilities(const TEditStep &step)
{
    requireFileData();
    quint32 capabilities = 0;
    ReadCapabilities(step.words.value(1), &capabilities);
    bool changed = false;
    // The results are joined with |=, which still calls editExecutable() for every entry; || would
    // stop editing after the first one that changed.
    for (TSISFileDescription *entry : matching(step.words.value(0), true))
        changed |= editExecutable(
            *entry, [capabilities](TE32Contents &image) { return image.SetCapabilities(capabilities); });
    return changed;
}

bool TPackageEditor::SetUid3(const TEditStep &step)
{
    requireFileData();
    quint32 uid = 0;
    ReadUid(step.words.value(1), &uid);
    const QList<TSISFileDescription *> entries = matching(step.words.value(0), true);
    // matching() throws when nothing fits, so past this test there is exactly one entry.
    if (entries.size() > 1)
        throwError(QStringLiteral("%1 files match; a UID3 belongs to one executable").arg(entries.size()));
    // The page's questions answered as it proposes: the secure ID follows, and so does the
    // executable's private folder.
    return editExecutable(*entries.first(), [uid](TE32Contents &image) {
        // When UID3 does not change, the edit stops here and the secure ID is left as it is.
        if (!image.SetUID3(uid))
            return false;
        // Skipped when the secure ID has the new value by now, so it is not set twice.
        if (image.SecureID() != uid)
            image.SetSecureID(uid, true);
        return true;
    });
}

// --- signatures and form

bool TPackageEditor::Unsign(const TEditStep &)
{
    // The count covers the whole package and not just the component, so signatures dropped from
    // packages that hold the component are noticed as well.
    TSISController &top = m_document.PackageOf(component()).Contents().Controller();
    const int before = signatureCount(top);
    component().InvalidateSignatures(true);
    // A package that had no signatures gives equal counts, and the step is then no change.
    return signatureCount(top) != before;
}

bool TPackageEditor::Stub(const TEditStep &)
{
    // Asking for a stub twice is no error: the second time nothing changes and the signatures
    // stay.
    if (m_document.IsStub())
        return false;
    const TStubCheck check = m_document.CheckStub();
    // Asked before MakeStub(), so a refusal leaves the file data in place.
    if (!check.refusal.isEmpty())
        throwError(check.refusal);
    // Warnings do not stop the step; they go to the notes, which EditCommand::run() prints when
    // the work is over.
    for (const QString &warning : check.warnings)
        m_notes << QStringLiteral("--stub: ") + warning;
    m_document.MakeStub();
    return true;
}

bool TPackageEditor::SignWith(const TEditStep &step)
{
    TSignSession session(m_storePath);
    // Damage in the store comes back as text and is not fatal by itself, so a profile that could
    // still be read can be used.
    const QString damage = session.LoadKeepingGood();
    const int profile = FindSigningProfile(session, step.words.value(0), damage);
    // Added only after the profile was looked up, so the note speaks of a profile that was really
    // found.
    if (!damage.isEmpty())
        m_notes << m_storePath + QStringLiteral(": ") + damage
                + QStringLiteral("; a profile read before the damage was used");
    // A damaged package signed still does not install; --sign refuses it too.
    const QStringList damaged = contents().CheckAllData();
    // This test and the next come before Sign(), so a refused signing leaves the component as it
    // was.
    if (!damaged.isEmpty())
        throwError(DamagedPackageMessage(damaged));
    // Signing would lose the parts of the package that could not be read, so it is refused with a
    // list of them.
    const QList<TUnreadPart> lost = PartsLostOnSigning(contents().Controller());
    if (!lost.isEmpty())
        throwError(UnreadLossMessage(lost));
    session.Sign(profile, component(), [] { return false; });
    // Apply() leaves the signatures alone for --sign-with; otherwise returning true here would
    // drop the one just made.
    return true;
}
