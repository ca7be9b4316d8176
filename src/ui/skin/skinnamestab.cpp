// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/skin/skinnamestab.h"

#include "app/settings/localization.h"
#include "app/skin/skinsession.h"
#include "base/error.h"
#include "base/texts.h"
#include "ui/widgets/dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds the tab's two boxes from the session's skin and carries the edits back to it. The
// constructor fills the fields once; after that Generate changes the folder at once, while the
// name, a typed path and the two file names wait for SaveOnClose. The changes to folder and file
// names go through the session, and the path field is then set again from the skin. Editable()
// decides in the constructor which fields accept input, so they do not follow a later change of
// it.
QString menuCaption(const QString &name, const QString &english)
{
    const QString caption = NamedCaption(name);
    // The & that marks an access key is dropped for running text: &Tools becomes Tools.
    return QString(caption.isEmpty() ? english : caption).remove(u'&');
}

// The help text of the tab; it names the menu command and the button by their captions.
QString helpText(bool editable)
{
    QString text = CaptionText(254,
        QStringLiteral(
            "Modification of name, relative installation path and names of resource files is available"));
    // With the English texts this adds "(press Tools->Edit package in the main menu of Quillbox)".
    // The full stop follows after this part, so neither caption should end with one.
    if (!editable)
        text += u' '
            + CaptionText(255, QStringLiteral("(press %1 in the main menu of Quillbox)"))
                  .arg(menuCaption(QStringLiteral("ToolsMenu"), QStringLiteral("Tools"))
                      + QStringLiteral("->")
                      + menuCaption(QStringLiteral("EditPkgMenuItem"), QStringLiteral("Edit package")));
    return text + QStringLiteral(". ")
        + CaptionText(256,
            QStringLiteral("Installation path is a folder where files of the skin are copied to during "
                           "installation. Use %1 button to change it if necessary"))
              .arg(menuCaption(QStringLiteral("SkinRandPathBtn"), QStringLiteral("Generate")));
}

// The widgets take the grid's parent widget as theirs, so the grid must already belong to a box.
// The edit is made read-only, not disabled, so its text can still be selected and copied.
QLineEdit *addRow(QGridLayout *grid, int row, const QString &labelName, const QString &caption,
    const QString &editName, const QString &value, bool editable)
{
    auto *label = new QLabel(caption, grid->parentWidget());
    label->setObjectName(labelName);
    auto *edit = new QLineEdit(value, grid->parentWidget());
    edit->setObjectName(editName);
    edit->setReadOnly(!editable);
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

} // namespace

TSkinNamesTab::TSkinNamesTab(TSkinSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("SkinNamesTab"));
    const bool editable = session.Editable();
    TAknSkinDesc &skin = session.Skin();

    auto *info = new QGroupBox(QStringLiteral("Skin information"), this);
    info->setObjectName(QStringLiteral("SkinBox1"));
    auto *infoLayout = new QVBoxLayout(info);
    m_help = new QLabel(helpText(editable), info);
    m_help->setObjectName(QStringLiteral("SkinHelpL"));
    m_help->setWordWrap(true);
    infoLayout->addWidget(m_help);
    auto *grid = new QGridLayout;
    // This comes before the addRow calls, because a grid outside any layout has no parent widget
    // to give them.
    infoLayout->addLayout(grid);
    m_name = addRow(grid, 0, QStringLiteral("SkinNameL"), QStringLiteral("Skin &name:"),
        QStringLiteral("SkinNameEdit"), skin.Name(), editable);
    m_name->setMaxLength(TAknSkinDesc::kMaxNameLength);
    m_path = addRow(grid, 1, QStringLiteral("SkinPathL"), QStringLiteral("Relative installation &path:"),
        QStringLiteral("SkinPathEdit"), skin.InstallFolder(), editable);
    m_generate = new QPushButton(QStringLiteral("Generate"), info);
    m_generate->setObjectName(QStringLiteral("SkinRandPathBtn"));
    m_generate->setEnabled(editable);
    // In a dialog, Enter in one of the edits could press an auto-default button, and that would
    // replace the folder.
    m_generate->setAutoDefault(false);
    grid->addWidget(m_generate, 1, 2);
    connect(m_generate, &QPushButton::clicked, this, &TSkinNamesTab::Generate);
    auto *copyrightLabel = new QLabel(QStringLiteral("Copyright:"), info);
    copyrightLabel->setObjectName(QStringLiteral("CopyrightL"));
    grid->addWidget(copyrightLabel, 2, 0, Qt::AlignTop);
    m_copyright = new QPlainTextEdit(skin.Copyright(), info);
    m_copyright->setObjectName(QStringLiteral("CopyrightMemo"));
    m_copyright->setReadOnly(true);
    // Five text lines in the edit's font; a longer text scrolls.
    m_copyright->setMaximumHeight(m_copyright->fontMetrics().lineSpacing() * 5);
    grid->addWidget(m_copyright, 2, 1, 1, 2);

    auto *files = new QGroupBox(QStringLiteral("Resource files"), this);
    files->setObjectName(QStringLiteral("SkinBox2"));
    auto *filesGrid = new QGridLayout(files);
    m_mbm = addRow(filesGrid, 0, QStringLiteral("MbmFileNameL"), QStringLiteral("Multi-&bitmap file name:"),
        QStringLiteral("MbmFileNameEdit"), skin.MBMFileName, editable);
    m_mif = addRow(filesGrid, 1, QStringLiteral("MifFileNameL"), QStringLiteral("Multi-&image file name:"),
        QStringLiteral("MifFileNameEdit"), skin.MIFFileName, editable);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addWidget(files);
    layout->addStretch(1);
}

void TSkinNamesTab::Generate()
{
    if (!m_session.Editable())
        return;
    try {
        m_session.GenerateInstallFolder();
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(this, error.message());
    }
    // Outside the try block, so that the field shows the folder the skin really has after a
    // failure too. A typed path that was not yet taken is overwritten.
    m_path->setText(m_session.Skin().InstallFolder());
}

// Returns false in every case, so that SaveOnClose can show the problem and refuse in one
// statement.
bool TSkinNamesTab::refuse(const QString &message)
{
    TDialogs::ShowError(this, message);
    m_path->setFocus();
    m_path->selectAll();
    return false;
}

bool TSkinNamesTab::SaveOnClose()
{
    TAknSkinDesc &skin = m_session.Skin();
    // The path is checked before anything is taken, so that a refused close loses nothing.
    QString folder;
    const QString problem = CheckSkinInstallPath(m_path->text(), folder);
    if (!problem.isEmpty()) {
        // A blank field gets the skin's present folder back, but the close is still refused, so
        // the user sees the restored path before trying again.
        if (m_path->text().trimmed().isEmpty())
            m_path->setText(skin.InstallFolder());
        return refuse(problem);
    }
    bool changed = false;
    // An empty name is no error: the old one returns to the field and the close goes on.
    if (m_name->text().isEmpty()) {
        m_name->setText(skin.Name());
    } else if (m_name->text() != skin.Name()) {
        skin.SetName(m_name->text());
        changed = true;
    }
    // A folder that differs just in letter case counts as unchanged: typing skins for Skins does
    // not call ChangeInstallFolder.
    if (folder.compare(skin.InstallFolder(), Qt::CaseInsensitive) != 0
        && m_session.ChangeInstallFolder(folder))
        changed = true;
    // Shows what the skin now holds, which need not be what was typed, for instance when just the
    // letter case differed.
    m_path->setText(skin.InstallFolder());
    // The package's entries take the new names too, so that its pictures stay.
    if (m_session.RenameImageFile(false, m_mbm->text()))
        changed = true;
    if (m_session.RenameImageFile(true, m_mif->text()))
        changed = true;
    // One save covers all the edits above, and without a change this step is left out.
    if (changed)
        m_session.SaveSkin();
    return true;
}
