// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// UI languages: the collection of language files in the languages folder, the one current
// localization that every text lookup uses, and applying its captions and hints to Qt objects.
// Loading a damaged language file raises QuillboxError; the texts in effect then stay.

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Lines of a key, "=" and a text; keys match without regard to case, the first line wins.
class TTextTable
{
public:
    void SetText(const QString &text); // lines separated by CR LF
    void SetLines(const QStringList &lines);
    const QStringList &Lines() const { return m_lines; }
    bool Contains(const QString &key) const;
    QString Value(const QString &key) const; // empty when absent
    void Clear();

private:
    QStringList m_lines;
    QHash<QString, QString> m_values; // folded key -> text
};

class TUILocalization
{
public:
    TTextTable ControlCaptions; // by control name
    TTextTable ControlHints; // by control name
    TTextTable CaptionTexts; // by decimal number
    TTextTable MessageTexts; // by decimal number

    // The caption text as stored; found only when it is not blank. Negative numbers never are.
    QString CaptionText(int number, bool *found) const;
    QString MessageText(int number) const; // trimmed, empty when absent
    QString NamedCaption(const QString &name) const; // trimmed
    QString NamedHint(const QString &name) const; // trimmed
    void Clear();
};

struct TUILanguage
{
    quint16 Id = 0; // a Windows language identifier, such as 2057
    quint16 SortKey = 0;
    QString FirstName;
    QString SecondName;
    QString ThirdText; // kept, not shown
    QString Path;
    bool Loaded = false;
    TUILocalization Localization;

    QString MenuCaption() const; // "%s (%s)" with the two names
};

class TLngCollection
{
public:
    // Lists the "*.scul" files of the folder, keeps those with a valid header, sorted by sort key.
    void ScanLanguages(const QString &folder);
    TUILanguage *FindLanguage(quint16 id) const;
    // The language to start with when the user has chosen none: for each of the system's UI
    // languages in order of preference (locale names as QLocale::uiLanguages() gives them), the
    // language of that identifier, else one that serves it (LanguageServes); null when none
    // does. Later names of a language already tried are only Qt's fallbacks for it and are
    // passed over, so that "pt-PT" does not end in Brazilian Portuguese through "pt".
    TUILanguage *FindForLocales(const QStringList &uiLanguages) const;
    const std::vector<std::unique_ptr<TUILanguage>> &Items() const { return m_items; }
    const QString &Folder() const { return m_folder; }
    void Clear();

private:
    std::vector<std::unique_ptr<TUILanguage>> m_items;
    QString m_folder;
};

// The one collection and the one current localization of the program.
TLngCollection &LanguageCollection();
const TUILocalization &CurrentLocalization();
quint16 CurrentLanguageId(); // 0 while no language is current

// Makes a loaded language current and installs it for the numbered texts of base/texts.h, and
// Qt's own translation of its language (message box buttons, standard dialogs) when the system
// has one.
void MakeCurrent(const TUILanguage &language);
// Forgets the current language: every text is English again.
void ResetLocalization();

QString NamedCaption(const QString &name);
QString NamedHint(const QString &name);

// Replaces every "#" followed by decimal digits with the character of that code; a "#" without a
// digit after it ends the replacing.
QString ExpandHashCodes(const QString &text);

// Sets the caption and hint of the root and of every object below it from the control name
// (objectName): the caption goes to "text", "title" or, for windows, "windowTitle", and for
// controls without a caption of their own (edit fields, lists) to "accessibleName"; the hint to
// "toolTip". Edit fields keep their contents. Empty texts change nothing.
void ApplyToControls(QObject *root);

// Takes the translatable messages of the model from the current language.
void RefreshMessages();

// The language of the collection to use for an identifier: the one with that identifier, else
// the fallback (2057), else none.
TUILanguage *LanguageOrFallback(quint16 id);

// Start-up and language switching: loads the language when needed, makes it current, applies it
// to the roots (over the fallback language's captions) and to the messages and returns it.
// Each root first gets a QEvent::LanguageChange, which widgets pass on to their children, so
// that texts composed in code are made again in the new language. Raises when the file is damaged.
TUILanguage *SelectUILanguage(TUILanguage &language, const QList<QObject *> &roots);

inline constexpr quint16 kFallbackLanguageId = 2057;
