// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/package/newfromfolderdialog.h"

#include "app/settings/localization.h"
#include "base/tables.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/placement.h"
#include "ui/widgets/uidedit.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 486;
constexpr int kHeight = 410;

QLabel *namedLabel(const char *name, const QString &text, QWidget *buddy = nullptr)
{
    auto *label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QPushButton *namedButton(const char *name, const QString &text)
{
    auto *button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

// A heading followed by a line across the page.
void addHeading(QVBoxLayout *layout, QLabel *heading)
{
    auto *row = new QHBoxLayout;
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    row->addWidget(heading);
    row->addWidget(line, 1);
    layout->addLayout(row);
}

QLabel *helpText(const char *name, const QString &text, int height)
{
    QLabel *label = namedLabel(name, text);
    label->setWordWrap(true);
    label->setMinimumHeight(height);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

TNewFromFolderF::TNewFromFolderF(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("NewFromFolderF"));
    setWindowTitle(QStringLiteral("Create new package"));
    auto *layout = new QVBoxLayout(this);
    m_pages = new QStackedWidget;
    layout->addWidget(m_pages, 1);
    m_pages->addWidget(createParametersPage());
    m_pages->addWidget(createFilesPage());
    addButtonRow(*layout);
    ApplyToControls(this);
    layout->activate();
    setFixedSize(QSize(kWidth, kHeight).expandedTo(layout->minimumSize()));
}

QWidget *TNewFromFolderF::createParametersPage()
{
    auto *parameters = new QWidget;
    auto *first = new QVBoxLayout(parameters);
    first->setContentsMargins(0, 0, 0, 0);
    addHeading(first, namedLabel("NewPkgInitParamsL", QStringLiteral("Package initial parameters")));
    auto *grid = new QGridLayout;
    m_uid = new TUIDEdit;
    m_uid->setObjectName(QStringLiteral("NewPkgUIDEdit"));
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("NewPkgNameEdit"));
    // Room for a name of some length, as package names are.
    m_name->setMinimumWidth(m_name->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 28);
    m_installType = new QComboBox;
    m_installType->setObjectName(QStringLiteral("NewPkgInstTypeBox"));
    m_installType->addItems(InstallTypeCaptions());
    grid->addWidget(namedLabel("NewPkgUIDL", QStringLiteral("Package &UID:"), m_uid), 0, 0);
    grid->addWidget(namedLabel("NewPkgNameL", QStringLiteral("Package &name:"), m_name), 0, 1);
    grid->addWidget(namedLabel("NewPkgInstTypeL", QStringLiteral("&Install type:"), m_installType), 0, 2);
    grid->addWidget(m_uid, 1, 0);
    grid->addWidget(m_name, 1, 1);
    grid->addWidget(m_installType, 1, 2);
    grid->setColumnStretch(1, 1);
    first->addLayout(grid);
    QPushButton *browse = namedButton("BrowseBtn", QStringLiteral("Browse..."));
    addHeading(first, namedLabel("NewPkgSourcePathL", QStringLiteral("Source &directory"), browse));
    first->addWidget(helpText("NewPkgSourcePathHelpL",
        QStringLiteral("Choose the directory where unpacked files of a previous package are located. Those "
                       "files will be included in the package being created. On-device installation path "
                       "and names of the files will be equal to their names in the directory you will "
                       "specify"),
        50));
    m_folder = new QLineEdit;
    m_folder->setObjectName(QStringLiteral("NewPkgSourcePathField"));
    m_folder->setReadOnly(true);
    m_folder->setMinimumWidth(330);
    first->addWidget(namedLabel("NewPkgSourcePathEdit", QStringLiteral("Location of the &files:"), m_folder));
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    first->addLayout(folderRow);
    first->addStretch(1);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString folder = TDialogs::FolderName(this, m_folder->text());
        if (!folder.isEmpty())
            ChooseFolder(folder);
    });
    return parameters;
}

QWidget *TNewFromFolderF::createFilesPage()
{
    auto *files = new QWidget;
    auto *second = new QVBoxLayout(files);
    second->setContentsMargins(0, 0, 0, 0);
    addHeading(second, namedLabel("NewPkgFilesL", QStringLiteral("Files of package")));
    second->addWidget(helpText("NewPkgFilesHelpL",
        QStringLiteral("Check the files to be included in package. Use Refresh list button to reload the "
                       "list of files in the chosen folder"),
        28));
    m_files = new QListWidget;
    m_files->setObjectName(QStringLiteral("NewPkgFilesList"));
    m_files->setMinimumHeight(248);
    second->addWidget(m_files, 1);
    auto *listButtons = new QHBoxLayout;
    listButtons->setSpacing(10);
    listButtons->addStretch(1);
    QPushButton *refresh = namedButton("NewPkgRefreshFListBtn", QStringLiteral("Refresh list"));
    QPushButton *selectAll = namedButton("NewPkgSelectAllBtn", QStringLiteral("Select all"));
    QPushButton *deselectAll = namedButton("NewPkgDeselectAllBtn", QStringLiteral("Deselect all"));
    refresh->setMinimumWidth(100);
    selectAll->setMinimumWidth(90);
    deselectAll->setMinimumWidth(90);
    for (QPushButton *button : { refresh, selectAll, deselectAll })
        listButtons->addWidget(button);
    second->addLayout(listButtons);
    connect(refresh, &QPushButton::clicked, this, &TNewFromFolderF::RefreshList);
    connect(selectAll, &QPushButton::clicked, this, [this] { SetAllChecked(true); });
    connect(deselectAll, &QPushButton::clicked, this, [this] { SetAllChecked(false); });
    return files;
}

void TNewFromFolderF::addButtonRow(QVBoxLayout &layout)
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout.addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_back = namedButton("NewPkgBackBtn", QStringLiteral("< Back"));
    m_next = namedButton("NewPkgNextBtn", QStringLiteral("Next >"));
    m_next->setDefault(true);
    QPushButton *cancel = namedButton("CancelBtn", QStringLiteral("Cancel"));
    for (QPushButton *button : { m_back, m_next, cancel })
        buttons->addWidget(button);
    layout.addLayout(buttons);

    connect(m_back, &QPushButton::clicked, this, &TNewFromFolderF::back);
    connect(m_next, &QPushButton::clicked, this, &TNewFromFolderF::next);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TNewFromFolderF::Prepare(TFileListStruct &list)
{
    m_list = &list;
    list.Files.clear();
    m_uid->SetUID(list.UID);
    m_name->setText(list.PackageName);
    m_installType->setCurrentIndex(
        list.InstallTypeIndex < m_installType->count() ? list.InstallTypeIndex : 0);
    m_folder->setText(QDir::toNativeSeparators(list.SourceFolder));
    m_files->clear();
    m_back->setEnabled(false);
    m_next->setEnabled(false);
    showPage(0);
    m_uid->setFocus();
}

bool TNewFromFolderF::Execute(TFileListStruct &list)
{
    Prepare(list);
    if (parentWidget())
        CentreOnOwner(*this);
    return exec() == QDialog::Accepted;
}

int TNewFromFolderF::Page() const
{
    return m_pages->currentIndex();
}

void TNewFromFolderF::ChooseFolder(const QString &folder)
{
    m_list->SourceFolder = QDir::fromNativeSeparators(folder);
    m_folder->setText(QDir::toNativeSeparators(folder));
    m_next->setEnabled(true);
    RefreshList();
    SetAllChecked(true);
}

void TNewFromFolderF::RefreshList()
{
    m_files->clear();
    m_list->Files = ScanSourceFolder(m_list->SourceFolder);
    if (!m_list->SourceFolder.endsWith(u'/'))
        m_list->SourceFolder += u'/';
    for (const QString &path : std::as_const(m_list->Files)) {
        auto *item
            = new QListWidgetItem(QDir::toNativeSeparators(FileListItemText(path, m_list->SourceFolder)));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        m_files->addItem(item);
    }
}

void TNewFromFolderF::SetAllChecked(bool checked)
{
    for (int i = 0; i < m_files->count(); ++i)
        m_files->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TNewFromFolderF::showPage(int page)
{
    m_pages->setCurrentIndex(page);
    m_installType->setVisible(page == 0);
    const QString key = m_next->objectName() + (page == 1 ? QStringLiteral("2") : QString());
    const QString caption = NamedCaption(key);
    m_next->setText(!caption.isEmpty() ? caption
            : page == 1                ? QStringLiteral("Finish")
                                       : QStringLiteral("Next >"));
}

void TNewFromFolderF::next()
{
    if (Page() == 0) {
        showPage(1);
        m_back->setEnabled(true);
        return;
    }
    finish();
}

void TNewFromFolderF::back()
{
    showPage(0);
    m_back->setEnabled(false);
}

void TNewFromFolderF::finish()
{
    m_list->UID = m_uid->UID();
    m_list->PackageName = m_name->text();
    m_list->InstallTypeIndex = quint8(std::max(0, m_installType->currentIndex()));
    for (int i = int(m_list->Files.size()) - 1; i >= 0; --i)
        if (i >= m_files->count() || m_files->item(i)->checkState() != Qt::Checked)
            m_list->Files.removeAt(i);
    accept();
}
