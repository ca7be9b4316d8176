// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "legacy/legacypkg.h"

#include "base/uidtext.h"
#include "legacy/legacyexpression.h"
#include "legacy/legacyextract.h"
#include "legacy/legacypackage.h"
#include "legacy/legacytables.h"

#include <algorithm>

namespace {

// PKG text is made for one component by TWriter, which appends line after line: the header,
// requisites, capabilities, a note on signing, then the records. Stored lists run opposite to PKG
// order, so languages, names, options and records are turned round on the way out, and lists
// indexed by language slot must be turned along with the languages to stay matched. File sources
// come from the extraction plan and not from the package, which makes the script name the files as
// they are extracted. What has no PKG form becomes a line starting with ";" ahead of the line it
// concerns.
template <class T> QList<T> reversed(QList<T> list)
{
    std::reverse(list.begin(), list.end());
    return list;
}

// Each text is quoted before joining, so a separator inside a text stays within its quotes. An
// empty list gives an empty string.
QString quotedList(const QStringList &texts, const QString &separator)
{
    QStringList quoted;
    for (const QString &text : texts)
        quoted << LegacyPkgString(text);
    return quoted.join(separator);
}

// A language without a code is written as its number, which keeps its place in the list: the texts
// of other lines are matched to languages by position.
QString languageToken(quint16 language)
{
    const QString code = LegacyLanguageCode(language);
    return code.isEmpty() ? QString::number(language) : code;
}

class TWriter
{
public:
    // Keeps references to the plan and the package, so both must outlive the writer. The index is
    // not checked here and must lie within the plan's components.
    TWriter(const TLegacyPlan &plan, int component)
        : m_plan(plan)
        , m_package(*plan.components[component])
    {
    }

    // Meant for one call per writer, since the lines gather in a member and a second call would
    // append them again.
    QStringList Lines()
    {
        header();
        // The names are filled in last, so a percent sign with a digit in a name is not taken for
        // a placeholder.
        for (const TLegacyRequisite &requisite : reversed(m_package.requisites))
            m_lines << QStringLiteral("(%1),%2,%3,%4,{%5}")
                           .arg(UidText(requisite.uid))
                           .arg(requisite.major)
                           .arg(requisite.minor)
                           .arg(requisite.variant)
                           .arg(quotedList(reversed(requisite.names), QStringLiteral(",")));
        capabilities();
        if (m_package.Signed())
            m_lines << QStringLiteral("; package was signed");
        for (auto it = m_package.records.rbegin(); it != m_package.records.rend(); ++it)
            record(*it);
        return m_lines;
    }

private:
    void header()
    {
        const TLegacyHeader &h = m_package.header;
        m_lines << QStringLiteral("; Older SIS format, %1 layout, installer version %2")
                       .arg(m_package.layout == TLegacyLayout::R6 ? QStringLiteral("release 6")
                                                                  : QStringLiteral("release 5"))
                       .arg(h.installerVersion);
        QStringList languages;
        for (const quint16 language : reversed(m_package.languages))
            languages << languageToken(language);
        m_lines << u'&' + languages.join(u',');
        // Built here but appended at the end of the method, so that the notes found on the way
        // stand above it.
        QString line = QStringLiteral("#{%1},(%2),%3,%4,%5")
                           .arg(quotedList(reversed(m_package.names), QStringLiteral(",")), UidText(h.uid1))
                           .arg(h.major)
                           .arg(h.minor)
                           .arg(h.variant);
        const QString type = LegacyTypeToken(h.type);
        // Type 0 is left out of the line. Another type is either written as TYPE= or, when it has
        // no token, mentioned in a note further down.
        if (h.type != 0 && !type.isEmpty())
            line += QStringLiteral(",TYPE=") + type;
        if (h.options & LegacyOption::NoCompress)
            line += QStringLiteral(",NC");
        if (h.options & LegacyOption::ShutdownApps)
            line += QStringLiteral(",SH");
        // The Unicode option is written for the release 5 layout alone; in a release 6 package the
        // bit leaves no trace in the line.
        if (m_package.layout == TLegacyLayout::R5 && (h.options & LegacyOption::Unicode))
            line += QStringLiteral(",IU");
        if (h.type != 0 && type.isEmpty())
            m_lines
                << QStringLiteral("; type %1 (%2) has no PKG form").arg(h.type).arg(LegacyTypeName(h.type));
        if (h.options & LegacyOption::Distributable)
            m_lines << QStringLiteral(
                "; the package is distributable (ID), an option makesis 2.0 does not accept");
        m_lines << line;
    }

    void capabilities()
    {
        if (m_package.capabilities.isEmpty())
            return;
        QStringList pairs;
        // Stored pairs 3=4 and 1=2 come out as +(1=2,3=4).
        for (const TLegacyCapability &capability : reversed(m_package.capabilities))
            pairs << QStringLiteral("%1=%2").arg(capability.key).arg(capability.value);
        m_lines << QStringLiteral("+(%1)").arg(pairs.join(u','));
    }

    void condition(const QString &keyword, const TLegacyRecord &record)
    {
        // The line is still written, with 0 as its condition, because leaving out an IF would
        // leave its ELSE and ENDIF without a partner.
        if (!record.condition) {
            m_lines << QStringLiteral("; the condition of this line could not be read");
            m_lines << keyword + QStringLiteral(" 0");
            return;
        }
        // Starts at false because LegacyConditionText only ever sets it. The text is made before
        // anything is appended, so the note can go above the line.
        bool unknown = false;
        const QString text = LegacyConditionText(*record.condition, &unknown);
        if (unknown)
            m_lines << QStringLiteral("; a variable without a name is written as its number");
        m_lines << keyword + u' ' + text;
    }

    void record(const TLegacyRecord &record)
    {
        switch (record.kind) {
        case LegacyRecordKind::Options: {
            QStringList options;
            // Both levels are turned round: the options, and the language texts within each.
            // Stored as (b1, a1), (b2, a2), they are written as {"a2","b2"},{"a1","b1"}.
            for (const QStringList &texts : reversed(record.options))
                options << u'{' + quotedList(reversed(texts), QStringLiteral(",")) + u'}';
            m_lines << QStringLiteral("!(%1)").arg(options.join(u','));
            return;
        }
        case LegacyRecordKind::If:
            return condition(QStringLiteral("IF"), record);
        case LegacyRecordKind::ElseIf:
            return condition(QStringLiteral("ELSEIF"), record);
        case LegacyRecordKind::Else:
            m_lines << QStringLiteral("ELSE");
            return;
        case LegacyRecordKind::EndIf:
            m_lines << QStringLiteral("ENDIF");
            return;
        default:
            file(record);
        }
    }

    QString sources(const TLegacyRecord &record, bool component) const
    {
        // The plan is keyed by the record's address, so the record must be the one inside the
        // planned package; a copy would find no sources.
        const QStringList names = reversed(m_plan.sources.value(&record));
        QStringList quoted;
        for (const QString &name : names)
            quoted << (component ? QStringLiteral("@") : QString()) + LegacyPkgString(name);
        // A language file keeps its braces even with one source, and its sources are separated by
        // spaces, not commas: {"a.txt" "b.txt"}.
        if (record.kind == LegacyRecordKind::LanguageFile)
            return u'{' + quoted.join(u' ') + u'}';
        // A simple file has one slot. When the plan holds no source for it, an empty literal keeps
        // the line's form.
        return quoted.value(0, QStringLiteral("\"\""));
    }

    // The two bits are independent, so details of 0x300 give ",RS,RW". They lie above the low
    // byte, which is the part printed for a run option without a PKG form.
    static QString runFlags(quint32 details)
    {
        QString flags;
        if (details & LegacyRunFlag::SendEnd)
            flags += QStringLiteral(",RS");
        if (details & LegacyRunFlag::WaitEnd)
            flags += QStringLiteral(",RW");
        return flags;
    }

    void file(const TLegacyRecord &record)
    {
        // For an embedded package details holds a UID, not flags, and the line has no destination,
        // so it is finished here.
        if (record.fileType == LegacyFileType::Component) {
            m_lines << sources(record, true) + QStringLiteral(",(%1)").arg(UidText(record.details));
            return;
        }
        QString line = sources(record, false) + u'-' + LegacyPkgString(record.destination);
        switch (record.fileType) {
        case LegacyFileType::File:
            break;
        case LegacyFileType::Text:
            // This may append a note of its own. The file's line is appended after the switch, so
            // the note still comes first.
            line += textOptions(record);
            break;
        case LegacyFileType::Run:
            line += QStringLiteral(",FR,") + LegacyRunOption(record.details) + runFlags(record.details);
            if (LegacyRunOption(record.details).isEmpty())
                m_lines << QStringLiteral("; the run option %1 has no PKG form").arg(record.details & 0xFF);
            break;
        case LegacyFileType::Null:
            line += QStringLiteral(",FN");
            break;
        case LegacyFileType::Mime:
            line += QStringLiteral(",FM,") + LegacyPkgString(record.mimeType) + runFlags(record.details);
            break;
        default:
            // The line then goes out without an option, which is the form of a plain file.
            m_lines << QStringLiteral("; file type %1 (%2) has no PKG form; written as a plain file")
                           .arg(record.fileType)
                           .arg(LegacyFileTypeName(record.fileType));
        }
        m_lines << line;
    }

    // makesis clears the destination of a text file that has a text option, so a destination is
    // kept only by leaving the option out.
    QString textOptions(const TLegacyRecord &record)
    {
        const QString option = LegacyTextOption(record.details);
        // Details of 0 with a destination is the one case where leaving the option out keeps the
        // destination, so it returns before the notes below.
        if (!record.destination.isEmpty() && record.details == 0)
            return QStringLiteral(",FT");
        if (option.isEmpty())
            m_lines << QStringLiteral("; the text option %1 has no PKG form").arg(record.details);
        else if (!record.destination.isEmpty())
            m_lines << QStringLiteral("; makesis drops the destination of a text file with a text option");
        return option.isEmpty() ? QStringLiteral(",FT") : QStringLiteral(",FT,") + option;
    }

    const TLegacyPlan &m_plan;
    const TLegacyPackage &m_package;
    QStringList m_lines;
};

} // namespace

QStringList LegacyPkgLines(const TLegacyPlan &plan, int component)
{
    return TWriter(plan, component).Lines();
}

QString LegacyPkgText(const TLegacyPlan &plan, int component)
{
    // The join puts line ends between the lines only, so the last line gets its own.
    return LegacyPkgLines(plan, component).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString LegacyPkgText(const TLegacyPackage &top, int component)
{
    // Planned with the default options, so the sources are those of a default extraction: package
    // files are named and there are no subfolders.
    const TLegacyPlan plan = PlanLegacyExtraction(top);
    // The index has to be checked before the writer is made, since the writer uses it unchecked.
    // An index out of range gives an empty text.
    if (component < 0 || component >= plan.components.size())
        return {};
    return LegacyPkgText(plan, component);
}
