// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Shell completions for bash, zsh and fish: the verbs first, then each verb's options, the values
// they take and its file arguments, completing to the extensions the declaration names (in any
// case, as packages from Windows come as .SIS as often as .sis) and to folders.

#include "app/cli/command.h"
#include "app/cli/commandline.h"
#include "clidocs.h"

namespace {

// "-?" stays out of the completions: a shell would take it for a pattern, and -h says the same.
QStringList completedNames(const TArgumentDecl &option)
{
    QStringList names = option.names;
    // The list is a copy, so the declaration keeps "-?" and bashVerb, which reads option->names
    // for its case arms, still sees it.
    names.removeAll(QStringLiteral("-?"));
    return names;
}

QList<const TArgumentDecl *> optionsOf(const TCommandDecl &decl)
{
    QList<const TArgumentDecl *> options;
    for (const TArgumentDecl &argument : decl.arguments)
        if (argument.IsOption())
            options << &argument;
    for (const TArgumentDecl &argument : GlobalOptions())
        options << &argument;
    return options;
}

// What the positional arguments of a verb complete to: the first one's kind (the verbs whose
// arguments differ, FILE DIR, are completed as files and folders alike).
TCompletion positionalCompletion(const TCommandDecl &decl)
{
    const QList<const TArgumentDecl *> positionals = decl.Positionals();
    // A verb without positionals gets a value-initialised TCompletion, and its kind then decides
    // what the callers write.
    return positionals.isEmpty() ? TCompletion {} : positionals.first()->completion;
}

// For bash and zsh, where nothing can be escaped inside single quotes: the quote is closed, an
// escaped one is added and the quote is opened again, so it's becomes 'it'\''s'. Fish has
// fishQuoted.
QString singleQuoted(QString text)
{
    text.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + text + u'\'';
}

// The first sentence of a help text, for the shells that show one beside each choice.
QString firstSentence(const QString &help)
{
    // Line breaks become spaces here, so a sentence that ends at the end of a line is still found
    // by ". ", and the result fits on one line of a script.
    const QString text = help.simplified();
    const qsizetype stop = text.indexOf(QStringLiteral(". "));
    // The full stop is kept: in "Sign it. Then go." the stop is at 7 and the first 8 characters
    // are taken. Text without ". " is returned whole; an abbreviation followed by a space ends the
    // sentence too.
    return stop < 0 ? text : text.left(stop + 1);
}

// --- bash ---

// "*.[sS][iI][sS]": a glob of the extension in any case.
QString anyCaseGlob(const QString &extension)
{
    QString glob = QStringLiteral("*.");
    // Characters that are not letters stand as they are: "r01" gives *.[rR]01.
    for (const QChar c : extension)
        glob += c.isLetter() ? QStringLiteral("[%1%2]").arg(c.toLower()).arg(c.toUpper()) : QString(c);
    return glob;
}

// The shell text that completes one value. It serves both as the body of a case arm and as a plain
// statement, and it ends in return so that nothing after it in _quillbox adds to the answer. For a
// Word that leaves COMPREPLY empty, as _quillbox cleared it at the start.
QString bashAction(const TCompletion &completion)
{
    switch (completion.kind) {
    case TCompletion::Word:
        return QStringLiteral("return");
    case TCompletion::Folders:
        return QStringLiteral("_quillbox_folders; return");
    case TCompletion::Files:
        break;
    }
    QStringList globs;
    // The quotes hand the pattern itself to _quillbox_files; bare, bash would expand it against
    // the current folder first. With no extensions the function gets no arguments and offers files
    // of every kind.
    for (const QString &extension : completion.extensions)
        globs << singleQuoted(anyCaseGlob(extension));
    return QStringLiteral("_quillbox_files ") + globs.join(u' ') + QStringLiteral("; return");
}

// One arm of the case on ${COMP_WORDS[1]}. A single-dash verb is matched in lower and upper case,
// as -x|-X, while a "--" verb is matched as declared.
QString bashVerb(const TCommandDecl &decl)
{
    QString out = QStringLiteral("    %1)\n        case $prev in\n")
                      .arg(decl.name.startsWith(QLatin1String("--"))
                              ? decl.name
                              : QStringLiteral("%1|%2").arg(decl.name, decl.name.toUpper()));
    QStringList words;
    // One pass fills two things: the words offered after a dash, and an arm on $prev for each
    // option that takes a value.
    for (const TArgumentDecl *option : optionsOf(decl)) {
        words += completedNames(*option);
        if (option->TakesValue())
            out += QStringLiteral("        %1) %2 ;;\n")
                       .arg(option->names.join(u'|'), bashAction(option->completion));
    }
    out += QStringLiteral("        esac\n");
    // This test comes after the case on $prev, so a word that is the value of an option is
    // completed as that value, even if it starts with a dash. What falls through both is a
    // positional argument.
    out += QStringLiteral("        if [[ $cur == -* ]]; then _quillbox_words %1; return; fi\n")
               .arg(singleQuoted(words.join(u' ')));
    out += QStringLiteral("        %1\n        ;;\n").arg(bashAction(positionalCompletion(decl)));
    return out;
}

// --- zsh ---

QString zshEscaped(QString text)
{
    // Backslashes go first; later, the ones added for colons and quotes would be doubled as well.
    // Brackets turn into parentheses because the help stands between brackets in an _arguments
    // spec, and colons are escaped because they part its fields: "a:b" becomes "a\:b".
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'[', u'(');
    text.replace(u']', u')');
    text.replace(u':', QStringLiteral("\\:"));
    text.replace(u'\'', QStringLiteral("'\\''"));
    return text;
}

QString zshAction(const TCompletion &completion)
{
    switch (completion.kind) {
    case TCompletion::Word:
        // An action of a single space makes _arguments show the value's name and offer no matches.
        return QStringLiteral(" ");
    case TCompletion::Folders:
        return QStringLiteral("_files -/");
    case TCompletion::Files:
        break;
    }
    if (completion.extensions.isEmpty())
        return QStringLiteral("_files");
    // For sis and sisx this gives "*.(#i)(sis|sisx)(-.)": (#i) ignores case from there on, and
    // (-.) keeps plain files, links to them included.
    return QStringLiteral("_files -g \"*.(#i)(%1)(-.)\"").arg(completion.extensions.join(u'|'));
}

// Builds one spec for _arguments: the names, the help in brackets and, for an option with a value,
// the value's name and action between colons.
QString zshOption(const TArgumentDecl &option)
{
    const QStringList names = completedNames(option);
    const QString help = u'[' + zshEscaped(firstSentence(option.help)) + u']';
    QString value;
    if (option.TakesValue())
        value = u':' + zshEscaped(option.valueName) + u':' + zshAction(option.completion);
    const QString repeat = option.Repeatable() ? QStringLiteral("*") : QString();
    // A value joined or in the next word: -j4, -j 4, --include=x, --include x.
    const auto form = [&](const QString &name) {
        if (!option.TakesValue())
            return name;
        // The sign tells _arguments how a value may be joined: "=" after a long name, "+" for one
        // that follows directly.
        return name + (name.startsWith(QLatin1String("--")) ? u'=' : u'+');
    };
    // A single name needs no braces, so the whole spec stays in one pair of quotes.
    if (names.size() == 1)
        return u'\'' + repeat + form(names.first()) + help + value + u'\'';
    const QString exclusion = option.Repeatable() ? QString() : u'(' + names.join(u' ') + u')';
    QStringList forms;
    for (const QString &name : names)
        forms << form(name);
    // The braces stand outside the quotes so that zsh expands them into one spec for each name, as
    // in '(-h --help)'{-h,--help}'[...]'. The list in parentheses keeps the other name from being
    // offered once one is typed.
    return u'\'' + exclusion + u'\'' + u'{' + forms.join(u',') + u'}' + u'\'' + repeat + help + value + u'\'';
}

QString zshVerb(const TCommandDecl &decl)
{
    QString out = QStringLiteral("    (%1)\n      _arguments -s \\\n")
                      .arg(decl.name.startsWith(QLatin1String("--"))
                              ? decl.name
                              : QStringLiteral("%1|%2").arg(decl.name, decl.name.toUpper()));
    QStringList lines;
    for (const TArgumentDecl *option : optionsOf(decl))
        lines << zshOption(*option);
    // The prefix carries the count: ":FILE:" is required, "::FILE:" optional and "*:FILE:" takes
    // all the remaining arguments.
    for (const TArgumentDecl *positional : decl.Positionals()) {
        const QString prefix = positional->Repeatable()
            ? QStringLiteral("*")
            : (positional->count == TCount::Optional ? QStringLiteral("::") : QStringLiteral(":"));
        const QString separator = positional->Repeatable() ? QStringLiteral(":") : QString();
        lines << u'\'' + prefix + separator + zshEscaped(positional->valueName) + u':'
                + zshAction(positional->completion) + u'\'';
    }
    // The lines are one shell command, so all but the last end in a backslash; one after the last
    // would draw the closing ";;" into the command.
    for (qsizetype i = 0; i < lines.size(); ++i)
        out += QStringLiteral("        ") + lines.at(i)
            + (i + 1 < lines.size() ? QStringLiteral(" \\\n") : QStringLiteral("\n"));
    return out + QStringLiteral("      ;;\n");
}

// --- fish ---

QString fishQuoted(QString text)
{
    // Fish does know escapes inside single quotes, for the backslash and the quote, so it's
    // becomes 'it\'s'. Backslashes go first, or those added for quotes would be doubled.
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + text + u'\'';
}

// The values of an option or argument: no files but those asked for (fish completes files for an
// option's value unless told not to).
QString fishValues(const TCompletion &completion)
{
    // The results begin with a space, as callers append them straight to a complete line.
    switch (completion.kind) {
    case TCompletion::Word:
        return QStringLiteral(" -f");
    case TCompletion::Folders:
        return QStringLiteral(" -f -a '(__fish_complete_directories)'");
    case TCompletion::Files:
        break;
    }
    // -F brings files back, which the script's general "complete -c quillbox -f" has turned off.
    if (completion.extensions.isEmpty())
        return QStringLiteral(" -F");
    QStringList suffixes;
    for (const QString &extension : completion.extensions)
        suffixes << u'.' + extension;
    // The single quotes keep the command from running when the script is loaded; fish runs it at
    // completion time. For sis and sisx the function is given ".sis .sisx".
    return QStringLiteral(" -f -a '(__quillbox_files %1)'").arg(suffixes.join(u' '));
}

// -s j, -l include, -o xcsis: fish's short, long and old-style (single-dash word) options.
QString fishNames(const TArgumentDecl &option)
{
    QStringList parts;
    // The leading dash is dropped without a check, so the names passed in must have one.
    // FishCompletion passes verbs through here as well.
    for (const QString &name : completedNames(option)) {
        if (name.startsWith(QLatin1String("--")))
            parts << QStringLiteral("-l ") + name.mid(2);
        else if (name.size() == 2)
            parts << QStringLiteral("-s ") + name.mid(1);
        else
            parts << QStringLiteral("-o ") + name.mid(1);
    }
    return parts.join(u' ');
}

QString fishVerb(const TCommandDecl &decl)
{
    // Fish has no case arms here: the lines are independent, so each carries the condition that
    // ties it to its verb.
    const QString condition = QStringLiteral("-n '__quillbox_verb_is %1'").arg(decl.name);
    QString out;
    for (const TArgumentDecl *option : optionsOf(decl)) {
        // The three texts go in through one arg() call, which fills the places in a single pass;
        // with chained calls a "%2" or the like in a help text could be taken for a place.
        out += QStringLiteral("complete -c quillbox %1 %2 -d %3")
                   .arg(condition, fishNames(*option), fishQuoted(firstSentence(option->help)));
        if (option->TakesValue())
            out += QStringLiteral(" -r") + fishValues(option->completion);
        out += u'\n';
    }
    const TCompletion positional = positionalCompletion(decl);
    // A Word needs no line of its own, since files are already off for the whole command.
    if (positional.kind != TCompletion::Word)
        out += QStringLiteral("complete -c quillbox %1%2\n").arg(condition, fishValues(positional));
    return out;
}

QString verbDescriptions()
{
    QStringList lines;
    // Summaries must stay on one line, because ZshCompletion splits the result at line breaks.
    for (const auto &command : Commands())
        lines << command->name() + u':' + zshEscaped(command->decl().summary);
    return lines.join(u'\n');
}

} // namespace

QString BashCompletion()
{
    QStringList verbs;
    for (const auto &command : Commands())
        verbs << command->name();
    // The global options can stand in the first word too, so they are offered beside the verbs.
    for (const TArgumentDecl &option : GlobalOptions())
        verbs += completedNames(option);
    // The helpers read cur from _quillbox, whose locals are visible to the functions it calls.
    // mapfile takes one match per line, so names with spaces stay whole, and -O with the present
    // count appends the matches of the next glob instead of overwriting the earlier ones.
    QString out = QStringLiteral(
        "# bash completion for quillbox, written from its declarations     -*- shell-script -*-\n\n"
        "_quillbox_words()\n{\n"
        "    mapfile -t COMPREPLY < <(compgen -W \"$1\" -- \"$cur\")\n}\n\n"
        "# Files of the extensions (globs), and folders to look into.\n"
        "_quillbox_files()\n{\n"
        "    local glob\n    COMPREPLY=()\n"
        "    if (( $# == 0 )); then\n"
        "        mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
        "    else\n"
        "        for glob in \"$@\"; do\n"
        "            mapfile -t -O \"${#COMPREPLY[@]}\" COMPREPLY < <(compgen -f -X \"!$glob\" -- \"$cur\")\n"
        "        done\n"
        "        mapfile -t -O \"${#COMPREPLY[@]}\" COMPREPLY < <(compgen -d -- \"$cur\")\n"
        "    fi\n"
        "    compopt -o filenames 2>/dev/null\n}\n\n"
        "_quillbox_folders()\n{\n"
        "    mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")\n"
        "    compopt -o filenames 2>/dev/null\n}\n\n"
        "_quillbox()\n{\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
        "    COMPREPLY=()\n"
        "    # --opt=value: bash splits the word at the \"=\".\n"
        "    if [[ $cur == = ]]; then cur=; fi\n"
        "    if [[ $prev == = ]] && (( COMP_CWORD >= 2 )); then prev=${COMP_WORDS[COMP_CWORD-2]}; fi\n"
        "    if (( COMP_CWORD == 1 )); then\n");
    out += QStringLiteral("        if [[ $cur == -* ]]; then _quillbox_words %1; return; fi\n")
               .arg(singleQuoted(verbs.join(u' ')));
    // Both ways through the first-word block return, so the case that follows runs from the second
    // word on, when ${COMP_WORDS[1]} is complete.
    out += QStringLiteral("        %1\n    fi\n    case ${COMP_WORDS[1]} in\n")
               .arg(bashAction(positionalCompletion(WindowCallDecl())));
    for (const auto &command : Commands())
        out += bashVerb(command->decl());
    out += QStringLiteral("    esac\n}\n\ncomplete -F _quillbox quillbox\n");
    return out;
}

QString ZshCompletion()
{
    QString out = QStringLiteral(
        "#compdef quillbox\n# zsh completion for quillbox, written from its declarations.\n\n"
        "_quillbox() {\n"
        "  local -a verbs\n"
        "  verbs=(\n");
    for (const QString &line : verbDescriptions().split(u'\n'))
        out += QStringLiteral("    %1\n").arg(singleQuoted(line));
    // The verb is saved before the shift removes the word ahead of it, and CURRENT has to drop
    // along with words, or _arguments would count positions one too far. The names after compadd
    // are written out here, not taken from GlobalOptions().
    out += QStringLiteral("  )\n"
                          "  if (( CURRENT == 2 )); then\n"
                          "    if [[ $PREFIX == -* ]]; then\n"
                          "      _describe -t commands 'quillbox command' verbs\n"
                          "      compadd -- -h --help -V --version\n"
                          "    else\n"
                          "      %1\n"
                          "    fi\n"
                          "    return\n"
                          "  fi\n"
                          "  # The verb stands for the command from here on.\n"
                          "  local verb=${words[2]}\n"
                          "  shift words\n"
                          "  (( CURRENT-- ))\n"
                          "  case $verb in\n")
               .arg(zshAction(positionalCompletion(WindowCallDecl())));
    for (const auto &command : Commands())
        out += zshVerb(command->decl());
    // Zsh loads a #compdef file as the body of the function on first use, so the file must also
    // call the function it has just defined; otherwise the first completion would offer nothing.
    out += QStringLiteral("  esac\n}\n\n_quillbox \"$@\"\n");
    return out;
}

QString FishCompletion()
{
    // commandline -opc gives the finished words before the cursor, so a count of 1 means that just
    // the command name is there and a verb may still come.
    QString out = QStringLiteral("# fish completion for quillbox, written from its declarations.\n\n"
                                 "# The verb typed so far (the word after quillbox), -x in any case.\n"
                                 "function __quillbox_verb_is\n"
                                 "    set -l words (commandline -opc)\n"
                                 "    test (count $words) -ge 2; or return 1\n"
                                 "    if test \"$argv[1]\" = -x\n"
                                 "        test (string lower -- $words[2]) = -x\n"
                                 "    else\n"
                                 "        test \"$words[2]\" = \"$argv[1]\"\n"
                                 "    end\n"
                                 "end\n\n"
                                 "function __quillbox_no_verb\n"
                                 "    test (count (commandline -opc)) -eq 1\n"
                                 "end\n\n"
                                 "# Files of the extensions, in any case, and folders to look into.\n"
                                 "function __quillbox_files\n"
                                 "    set -l token (commandline -ct)\n"
                                 "    for path in $token*\n"
                                 "        if test -d \"$path\"\n"
                                 "            echo $path/\n"
                                 "        else\n"
                                 "            for suffix in $argv\n"
                                 "                if string match -qi -- \"*$suffix\" $path\n"
                                 "                    echo $path\n"
                                 "                end\n"
                                 "            end\n"
                                 "        end\n"
                                 "    end\n"
                                 "end\n\n"
                                 "complete -c quillbox -f\n");
    // Verbs start with a dash, so fish has to know them as options. Wrapping the name in a Flag
    // lets fishNames choose between -s, -l and -o.
    for (const auto &command : Commands())
        out += QStringLiteral("complete -c quillbox -n __quillbox_no_verb %1 -d %2\n")
                   .arg(fishNames(Flag({ command->name() }, {})), fishQuoted(command->decl().summary));
    for (const TArgumentDecl &option : GlobalOptions())
        out += QStringLiteral("complete -c quillbox -n __quillbox_no_verb %1 -d %2\n")
                   .arg(fishNames(option), fishQuoted(firstSentence(option.help)));
    // No space stands before the place, since fishValues brings its own.
    out += QStringLiteral("complete -c quillbox -n __quillbox_no_verb%1\n")
               .arg(fishValues(positionalCompletion(WindowCallDecl())));
    for (const auto &command : Commands())
        out += u'\n' + fishVerb(command->decl());
    return out;
}
