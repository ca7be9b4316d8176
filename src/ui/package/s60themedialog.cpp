// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/package/s60themedialog.h"

#include "app/settings/localization.h"
#include "base/error.h"
#include "base/texts.h"
#include "formats/aknskindesc.h"
#include "theme/themefiles.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/filefilters.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Collects the files of an S60 theme package: the skin, its two image files and, where the
// multi-image file calls for one, an index DLL. The read-only path fields are the dialog's state,
// and the caller reads them once Execute() has returned true. Browsing for a skin or dropping one
// ends in ChooseSkin, which looks up the image files and hands the multi-image file to ChooseMif;
// that decides whether the DLL row shows. updateInstallNames then shows the names the files get in
// the package, and setDllRowVisible recomputes the fixed window size.
constexpr int kClientWidth = 440;
constexpr int kHeightWithDll = 306;
constexpr int kHeightWithoutDll = 260;
// From the bottom of one path field to the top of the next, its label in between.
constexpr int kRowDistance = 30;

const QString kDefaultDllLabel = QStringLiteral("&Index DLL of the multi-image file (%s)");
// The name a chosen image file goes into the package under.
const QString kDefaultInstallName = QStringLiteral("Installed as %s");

// Gives the path of the first dropped URL if it is local, otherwise an empty string. Further files
// of the same drop are ignored. A folder passes here and is turned down by ChooseSkin.
QString droppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls() || data->urls().isEmpty() || !data->urls().first().isLocalFile())
        return {};
    return data->urls().first().toLocalFile();
}

} // namespace

TS60ThemeF::TS60ThemeF(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("S60ThemeF"));
    setWindowTitle(QStringLiteral("S60 theme package files"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    auto *description = new QLabel(QStringLiteral(
        "This mode allows you to create theme package for S60 platform. Choose theme skin file and "
        "corresponding image resources and press 'Create' button to pack them into installation package"));
    description->setObjectName(QStringLiteral("S60ThemeDescriptL"));
    description->setWordWrap(true);
    layout->addWidget(description);

    QLabel *unused = nullptr;
    QWidget *row = nullptr;
    m_skin = addPathRow(QStringLiteral("S60ThemeSknFilePath"), QStringLiteral("&Skin file name (*.skn)"),
        QStringLiteral("S60ThemeSknBrowseBtn"), &unused, &row);
    m_mif
        = addPathRow(QStringLiteral("S60ThemeMifFilePath"), QStringLiteral("Multi-&image file name (*.mif)"),
            QStringLiteral("S60ThemeMifBrowseBtn"), &unused, &row);
    // row still points at the row just built, so the label lands under the field it belongs to.
    m_mifName = addNameLabel(QStringLiteral("S60ThemeMifNameL"), row);
    m_mbm
        = addPathRow(QStringLiteral("S60ThemeMbmFilePath"), QStringLiteral("Multi-&bitmap file name (*.mbm)"),
            QStringLiteral("S60ThemeMbmBrowseBtn"), &unused, &row);
    m_mbmName = addNameLabel(QStringLiteral("S60ThemeMbmNameL"), row);
    // The caption's %s stays blank for now; ChooseMif puts in the DLL name when it shows the row.
    m_dll = addPathRow(QStringLiteral("S60ThemeMifIndexDllPath"),
        QString(kDefaultDllLabel).replace(QStringLiteral("%s"), QString()),
        QStringLiteral("S60ThemeDllBrowseBtn"), &m_dllLabel, &m_dllRow);
    m_dllLabel->setObjectName(QStringLiteral("S60ThemeMifIndexDllL"));
    m_skin->setAcceptDrops(true);
    // A read-only line edit takes no drops by itself, so eventFilter handles them for it.
    m_skin->installEventFilter(this);

    layout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_create = new QPushButton(QStringLiteral("Create"));
    m_create->setObjectName(QStringLiteral("S60ThemeCreateBtn"));
    m_create->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addWidget(m_create);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_create, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // addPathRow returns the field and not its button, so the buttons are looked up by object
    // name. That works because adding the rows to the layout has made them children of the dialog.
    const auto buttonsOf
        = [this](const char *name) { return findChild<QPushButton *>(QString::fromLatin1(name)); };
    connect(buttonsOf("S60ThemeSknBrowseBtn"), &QPushButton::clicked, this, &TS60ThemeF::browseSkin);
    connect(buttonsOf("S60ThemeMifBrowseBtn"), &QPushButton::clicked, this, &TS60ThemeF::browseMif);
    connect(buttonsOf("S60ThemeMbmBrowseBtn"), &QPushButton::clicked, this, &TS60ThemeF::browseMbm);
    connect(buttonsOf("S60ThemeDllBrowseBtn"), &QPushButton::clicked, this, &TS60ThemeF::browseDll);
    ApplyToControls(this);
    // Follows ApplyToControls, since the final captions affect the minimum size the window is
    // fixed to.
    setDllRowVisible(false);
}

// Appends to the dialog's QVBoxLayout, which must therefore be set already. Both out pointers are
// written unconditionally and must not be null.
QLineEdit *TS60ThemeF::addPathRow(
    const QString &name, const QString &label, const QString &buttonName, QLabel **labelOut, QWidget **rowOut)
{
    auto *row = new QWidget;
    auto *rowLayout = new QVBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    // The same 2 pixels are taken off the row's top margin below: a caption 16 high leaves 30 - 16
    // - 2 = 12, and margin, caption and spacing make 30 again. A caption higher than 28 gets no
    // margin.
    rowLayout->setSpacing(2);
    auto *caption = new QLabel(label);
    // Replaces the ending Path by L, so S60ThemeSknFilePath gives S60ThemeSknFileL. A field's name
    // has to end in these four letters.
    caption->setObjectName(name.left(name.size() - 4) + QLatin1Char('L'));
    auto *field = new QLineEdit;
    field->setObjectName(name);
    field->setReadOnly(true);
    caption->setBuddy(field);
    auto *button = new QPushButton(QStringLiteral("Browse..."));
    button->setObjectName(buttonName);
    auto *line = new QHBoxLayout;
    line->addWidget(field, 1);
    line->addWidget(button);
    rowLayout->addWidget(caption);
    rowLayout->addLayout(line);
    // The label takes what is left of the distance between two fields.
    row->setContentsMargins(0, std::max(0, kRowDistance - caption->sizeHint().height() - 2), 0, 0);
    static_cast<QVBoxLayout *>(layout())->addWidget(row);
    *labelOut = caption;
    *rowOut = row;
    return field;
}

QLabel *TS60ThemeF::addNameLabel(const QString &name, QWidget *row)
{
    auto *label = new QLabel(row);
    label->setObjectName(name);
    // File names are shown as they are, even if they contain characters that would pass for
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->hide();
    row->layout()->addWidget(label);
    return label;
}

// The names the package will give the chosen image files: those the skin gives them.
void TS60ThemeF::updateInstallNames()
{
    // Stays empty when the skin is missing or does not load, which hides both labels below.
    TThemeInstallNames names;
    if (QFileInfo(m_skin->text()).isFile()) {
        try {
            TAknSkinDesc skin;
            skin.LoadFromFile(m_skin->text());
            names = ThemeInstallNames(skin, m_mif->text(), m_mbm->text());
        } catch (const QuillboxError &) {
            // a skin that does not load names nothing; building says why
        }
    }
    QString text = NamedCaption(QStringLiteral("S60ThemeInstallName"));
    if (text.isEmpty())
        text = kDefaultInstallName;
    for (const auto &[label, installed] :
        { std::pair { m_mifName, names.Mif }, std::pair { m_mbmName, names.Mbm } }) {
        label->setText(QString(text).replace(QStringLiteral("%s"), installed));
        label->setVisible(!installed.isEmpty());
    }
    // Passes the state the row already has: the call is made for the window size, as the labels
    // may just have appeared or gone.
    setDllRowVisible(!m_dllRow->isHidden());
}

void TS60ThemeF::Prepare()
{
    for (QLineEdit *field : { m_skin, m_mif, m_mbm, m_dll })
        field->clear();
    updateInstallNames();
    setDllRowVisible(false);
    m_skin->setFocus();
}

bool TS60ThemeF::Execute()
{
    Prepare();
    return exec() == QDialog::Accepted;
}

QString TS60ThemeF::SkinPath() const
{
    return m_skin->text();
}

QString TS60ThemeF::MifPath() const
{
    return m_mif->text();
}

QString TS60ThemeF::MbmPath() const
{
    return m_mbm->text();
}

QString TS60ThemeF::DllPath() const
{
    // isHidden() is the row's own state. isVisible() would also be false once the dialog has
    // closed, which is when the caller asks.
    return m_dllRow->isHidden() ? QString() : m_dll->text();
}

bool TS60ThemeF::DllRowVisible() const
{
    return !m_dllRow->isHidden();
}

void TS60ThemeF::setDllRowVisible(bool visible)
{
    m_dllRow->setHidden(!visible);
    // Brings the layout up to date first; otherwise minimumSize() could still reflect the row's
    // former state.
    layout()->activate();
    // A fixed border: the designed size, or what the fonts of this desktop need.
    const int designed = visible ? kHeightWithDll : kHeightWithoutDll;
    // The larger value wins in each direction: with the row hidden, a minimum of 460 by 250 gives
    // 460 by 260.
    setFixedSize(QSize(kClientWidth, designed).expandedTo(layout()->minimumSize()));
}

// A path that is no file changes nothing. A skin that does not load stays in its field, and the
// image paths chosen before remain.
void TS60ThemeF::ChooseSkin(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        TDialogs::ShowError(this, QStringLiteral("Skin file not found"));
        return;
    }
    m_skin->setText(path);
    TThemeImageFiles found;
    try {
        found = FindThemeImageFiles(path);
    } catch (const QuillboxError &) {
        updateInstallNames();
        return; // a skin that does not load completes nothing; building says why
    }
    // Set before ChooseMif, because the install names worked out there depend on this field as
    // well. Both image fields are overwritten, with an empty path where nothing was found.
    m_mbm->setText(found.Mbm);
    ChooseMif(found.Mif); // and the names the files get
    focusFirstEmpty();
}

// An empty path is allowed: it clears the field and, like a file without an index DLL name,
// empties and hides the DLL row.
void TS60ThemeF::ChooseMif(const QString &path)
{
    m_mif->setText(path);
    updateInstallNames();
    const QString dllName = path.isEmpty() ? QString() : MifIndexDllName(path);
    if (dllName.isEmpty()) {
        m_dll->clear();
        setDllRowVisible(false);
        return;
    }
    // The row is shown even if this finds no file; the field is then empty, and focusFirstEmpty
    // can stop at it.
    m_dll->setText(FindMifIndexDll(path));
    QString label = NamedCaption(m_dll->objectName());
    if (label.isEmpty())
        label = kDefaultDllLabel;
    m_dllLabel->setText(QString(label).replace(QStringLiteral("%s"), dllName));
    setDllRowVisible(true);
}

void TS60ThemeF::focusFirstEmpty()
{
    for (QLineEdit *field : { m_skin, m_mif, m_mbm, m_dll }) {
        // isVisibleTo(this) passes over the DLL field while its row is hidden, and gives the right
        // answer even before the dialog itself is shown.
        if (field->text().isEmpty() && field->isVisibleTo(this)) {
            field->setFocus();
            return;
        }
    }
    m_create->setFocus();
}

// Starts in the folder of the file in near, or else in the skin's folder. With both fields empty,
// the folder passed on is empty.
QString TS60ThemeF::browse(const QString &title, const QString &filters, const QLineEdit *near) const
{
    QString folder;
    for (const QLineEdit *field : { near, static_cast<const QLineEdit *>(m_skin) })
        if (folder.isEmpty() && !field->text().isEmpty())
            folder = QFileInfo(field->text()).absolutePath();
    return TDialogs::OpenFileName(const_cast<TS60ThemeF *>(this), folder, filters, title);
}

namespace {

QString selectFile()
{
    return CaptionText(345, QStringLiteral("Select file"));
}

} // namespace

void TS60ThemeF::browseSkin()
{
    const QString path = browse(CaptionText(340, QStringLiteral("Select skin file")),
        FileFilter(341, QStringLiteral("Skin files"), QStringLiteral("*.skn")), m_skin);
    if (!path.isEmpty())
        ChooseSkin(path);
}

void TS60ThemeF::browseMif()
{
    const QString path = browse(
        selectFile(), FileFilter(342, QStringLiteral("Multi-image files"), QStringLiteral("*.mif")), m_mif);
    if (!path.isEmpty())
        ChooseMif(path);
}

void TS60ThemeF::browseMbm()
{
    const QString path = browse(
        selectFile(), FileFilter(343, QStringLiteral("Multi-bitmap files"), QStringLiteral("*.mbm")), m_mbm);
    if (!path.isEmpty()) {
        m_mbm->setText(path);
        updateInstallNames();
    }
}

void TS60ThemeF::browseDll()
{
    // near is the multi-image field here, so the search for the DLL starts beside that file.
    const QString path
        = browse(selectFile(), FileFilter(344, QStringLiteral("DLL files"), QStringLiteral("*.dll")), m_mif);
    if (!path.isEmpty())
        m_dll->setText(path);
}

// Both events of the skin field are consumed even when no local file is dragged, so the line edit
// does not handle them itself. A dropped file takes the same path as a browsed one, through
// ChooseSkin.
bool TS60ThemeF::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_skin && event->type() == QEvent::DragEnter) {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        if (!droppedFile(drag->mimeData()).isEmpty())
            drag->acceptProposedAction();
        return true;
    }
    if (watched == m_skin && event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        const QString path = droppedFile(drop->mimeData());
        if (!path.isEmpty()) {
            drop->acceptProposedAction();
            ChooseSkin(path);
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
