// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/settings/localization.h"

#include "app/settings/languagefile.h"
#include "app/settings/languageid.h"
#include "base/regularfile.h"
#include "base/texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLibraryInfo>
#include <QMetaProperty>
#include <QSet>
#include <QTranslator>
#include <algorithm>

namespace {

TUILocalization &current()
{
    static TUILocalization localization;
    return localization;
}

quint16 &currentId()
{
    static quint16 id = 0;
    return id;
}

// Qt's own texts in the UI language: the buttons of message boxes, the standard dialogs and the
// context menus of edit fields would otherwise stay English.
void installQtTranslation(quint16 id)
{
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (id == 0 || !QCoreApplication::instance())
        return;
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(LocaleOfLanguageId(id), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator.get()))
        installed = std::move(translator);
}

QString folded(const QString &key)
{
    return key.trimmed().toCaseFolded();
}

// Sets a writable property the object has; false when it has none.
bool setIfPresent(QObject *object, const char *name, const QString &text)
{
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfProperty(name);
    if (index < 0 || !meta->property(index).isWritable())
        return false;
    object->setProperty(name, text); // a refused value is ignored
    return true;
}

// Edit fields have a "text" property too, but it holds the user's data, not a caption.
bool holdsUserText(const QObject *object)
{
    return object->inherits("QLineEdit") || object->inherits("QTextEdit")
        || object->inherits("QPlainTextEdit") || object->inherits("QAbstractSpinBox")
        || object->inherits("QComboBox");
}

// A control that shows no caption of its own (an edit field, a list) is named by its caption for
// screen readers.
void applyCaption(QObject *object, const QString &caption)
{
    if (holdsUserText(object)) {
        setIfPresent(object, "accessibleName", caption);
        return;
    }
    if (setIfPresent(object, "text", caption) || setIfPresent(object, "title", caption))
        return;
    if (object->inherits("QDialog") || object->inherits("QMainWindow"))
        setIfPresent(object, "windowTitle", caption);
    else
        setIfPresent(object, "accessibleName", caption);
}

void applyTo(QObject *object, const TUILocalization &localization)
{
    const QString name = object->objectName();
    if (!name.isEmpty()) {
        const QString caption = ExpandHashCodes(localization.NamedCaption(name));
        if (!caption.isEmpty())
            applyCaption(object, caption);
        const QString hint = ExpandHashCodes(localization.NamedHint(name));
        if (!hint.isEmpty())
            setIfPresent(object, "toolTip", hint);
    }
    for (QObject *child : object->children())
        applyTo(child, localization);
}

} // namespace

void TTextTable::SetText(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    SetLines(lines);
}

void TTextTable::SetLines(const QStringList &lines)
{
    m_lines = lines;
    m_values.clear();
    for (const QString &line : m_lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = folded(line.left(eq));
        if (!m_values.contains(key))
            m_values.insert(key, line.mid(eq + 1));
    }
}

bool TTextTable::Contains(const QString &key) const
{
    return m_values.contains(folded(key));
}

QString TTextTable::Value(const QString &key) const
{
    return m_values.value(folded(key));
}

void TTextTable::Clear()
{
    m_lines.clear();
    m_values.clear();
}

QString TUILocalization::CaptionText(int number, bool *found) const
{
    const QString text = number < 0 ? QString() : CaptionTexts.Value(QString::number(number));
    if (found)
        *found = !text.trimmed().isEmpty();
    return text;
}

QString TUILocalization::MessageText(int number) const
{
    return number < 0 ? QString() : MessageTexts.Value(QString::number(number)).trimmed();
}

QString TUILocalization::NamedCaption(const QString &name) const
{
    return ControlCaptions.Value(name).trimmed();
}

QString TUILocalization::NamedHint(const QString &name) const
{
    return ControlHints.Value(name).trimmed();
}

void TUILocalization::Clear()
{
    ControlCaptions.Clear();
    ControlHints.Clear();
    CaptionTexts.Clear();
    MessageTexts.Clear();
}

QString TUILanguage::MenuCaption() const
{
    return QStringLiteral("%1 (%2)").arg(FirstName, SecondName);
}

void TLngCollection::ScanLanguages(const QString &folder)
{
    Clear();
    m_folder = folder;
    const QFileInfoList files
        = QDir(folder).entryInfoList({ QStringLiteral("*.scul") }, QDir::Files, QDir::Name);
    for (const QFileInfo &info : files) {
        QFile file;
        auto language = std::make_unique<TUILanguage>();
        if (!OpenRegularFile(file, info.filePath(), kLanguageFileBound).isEmpty()
            || !ReadLanguageHeader(file, *language))
            continue; // not a language file: left out silently
        language->Path = info.filePath();
        m_items.push_back(std::move(language));
    }
    std::stable_sort(
        m_items.begin(), m_items.end(), [](const auto &a, const auto &b) { return a->SortKey < b->SortKey; });
}

TUILanguage *TLngCollection::FindLanguage(quint16 id) const
{
    for (const auto &language : m_items)
        if (language->Id == id)
            return language.get();
    return nullptr;
}

TUILanguage *TLngCollection::FindForLocales(const QStringList &uiLanguages) const
{
    QSet<QLocale::Language> tried;
    for (const QString &name : uiLanguages) {
        const QLocale locale(name);
        // "C" and names Qt does not know say nothing about a language.
        if (locale.language() == QLocale::C || tried.contains(locale.language()))
            continue;
        tried.insert(locale.language());
        const quint16 wanted = WindowsLanguageId(locale);
        if (TUILanguage *exact = FindLanguage(wanted))
            return exact;
        for (const auto &language : m_items)
            if (LanguageServes(language->Id, wanted))
                return language.get();
    }
    return nullptr;
}

void TLngCollection::Clear()
{
    m_items.clear();
    m_folder.clear();
}

TLngCollection &LanguageCollection()
{
    static TLngCollection collection;
    return collection;
}

const TUILocalization &CurrentLocalization()
{
    return current();
}

quint16 CurrentLanguageId()
{
    return currentId();
}

void MakeCurrent(const TUILanguage &language)
{
    current() = language.Localization;
    currentId() = language.Id;
    installQtTranslation(language.Id);
    RefreshMessages();
}

void ResetLocalization()
{
    current().Clear();
    currentId() = 0;
    installQtTranslation(0);
    SetCaptionLookup({});
    SetMessageLookup({});
}

QString NamedCaption(const QString &name)
{
    return current().NamedCaption(name);
}

QString NamedHint(const QString &name)
{
    return current().NamedHint(name);
}

namespace {
bool isAsciiDigit(QChar ch)
{
    return ch.unicode() >= '0' && ch.unicode() <= '9';
}
} // namespace

QString ExpandHashCodes(const QString &text)
{
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar ch = text.at(i);
        if (ch != QLatin1Char('#')) {
            result += ch;
            ++i;
            continue;
        }
        if (i + 1 >= text.size() || !isAsciiDigit(text.at(i + 1)))
            return result + text.mid(i);
        char32_t code = 0;
        for (++i; i < text.size() && isAsciiDigit(text.at(i)); ++i)
            code = std::min<char32_t>(code * 10 + (text.at(i).unicode() - '0'), 0x110000);
        // Codes that name no character are dropped rather than inserted as garbage.
        if (code > 0 && code < 0x110000 && (code < 0xD800 || code > 0xDFFF))
            result += QString::fromUcs4(&code, 1);
    }
    return result;
}

void ApplyToControls(QObject *root)
{
    if (root)
        applyTo(root, current());
}

void RefreshMessages()
{
    // The model asks for its numbered texts when it raises them, so taking the messages of the
    // language means installing the current localization as the lookup of every numbered text.
    SetCaptionLookup([](int number, const QString &fallback) {
        bool found = false;
        const QString text = current().CaptionText(number, &found);
        return found ? text : fallback;
    });
    SetMessageLookup([](int number, const QString &fallback) {
        const QString text = current().MessageText(number);
        return text.isEmpty() ? fallback : text;
    });
}

TUILanguage *LanguageOrFallback(quint16 id)
{
    TUILanguage *language = LanguageCollection().FindLanguage(id);
    return language ? language : LanguageCollection().FindLanguage(kFallbackLanguageId);
}

TUILanguage *SelectUILanguage(TUILanguage &language, const QList<QObject *> &roots)
{
    if (!language.Loaded)
        LoadLanguage(language);
    MakeCurrent(language);
    // Texts that code composes (placeholders, list choices, counts) follow a language change
    // event, sent before the captions so that the language's captions are the last word.
    for (QObject *root : roots)
        if (root && QCoreApplication::instance()) {
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(root, &change);
        }
    // A language without a caption would leave the previous language's text on the control;
    // the fallback language's captions go first so that such controls show English.
    const TUILanguage *fallback = LanguageCollection().FindLanguage(kFallbackLanguageId);
    for (QObject *root : roots) {
        if (fallback && fallback != &language && fallback->Loaded && root)
            applyTo(root, fallback->Localization);
        ApplyToControls(root);
    }
    return &language;
}
