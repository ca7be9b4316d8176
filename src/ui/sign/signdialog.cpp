// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/sign/signdialog.h"

#include "app/settings/folders.h"
#include "app/settings/localization.h"
#include "app/sign/signsession.h"
#include "base/error.h"
#include "base/texts.h"
#include "sis/contents.h"
#include "ui/main/progress.h"
#include "ui/widgets/dialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr Qt::Alignment kCentred = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// The number of widths sets the number of columns. The header texts come later, from
// applyLanguage, and the last column is not stretched so that the caller can choose which one
// grows.
QTreeWidget *makeList(const QString &name, const QList<int> &widths)
{
    auto *list = new QTreeWidget;
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setColumnCount(int(widths.size()));
    for (int i = 0; i < widths.size(); ++i)
        list->setColumnWidth(i, widths.at(i));
    list->header()->setStretchLastSection(false);
    return list;
}

QPushButton *makeButton(const QString &name, const QString &caption, int width)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    // Enter in the edits has its own meaning here; no button takes it.
    button->setAutoDefault(false);
    // A width of zero or less leaves the button at its natural size.
    if (width > 0)
        button->setFixedWidth(width);
    return button;
}

// Removes the mnemonic mark so that a caption can be quoted in running text: "&Add signature"
// becomes "Add signature".
QString plainCaption(const QPushButton *button)
{
    return QString(button->text()).remove(QLatin1Char('&'));
}

// The damage found (one message per file), the first few of it named.
QString damagedSigningQuestion(const QStringList &damage)
{
    constexpr int kNamed = 8;
    // Up to eight messages are listed as they are. With nine, the first eight are listed and a
    // line giving the total of 9 follows.
    QString text = damage.mid(0, kNamed).join(u'\n');
    if (damage.size() > kNamed)
        text += u'\n' + MessageText(240, QStringLiteral("(%1 damaged files in all)")).arg(damage.size());
    return text + QStringLiteral("\n\n")
        + MessageText(241,
            QStringLiteral("A package whose file data is damaged does not install, signed or not. "
                           "Sign it anyway?"));
}

} // namespace

TSignPkgF::TSignPkgF(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SignPkgF"));
    setWindowTitle(QStringLiteral("Sign package"));
    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("SignPkgPages"));
    m_packagePage = makePackagePage();
    m_keyPairsPage = makeKeyPairsPage();
    // The tabs have no titles yet; applyLanguage sets them each time the dialog is prepared.
    m_pages->addTab(m_packagePage, QString());
    m_pages->addTab(m_keyPairsPage, QString());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_pages);
    // A fixed border: the size it is designed for, or what the fonts of this desktop need.
    setFixedSize(sizeHint().expandedTo(QSize(600, 400)));
}

TSignPkgF::~TSignPkgF() = default;

// The widgets are created without a parent: the layouts hand them to the group boxes and the page,
// and addTab later takes over the page. The menu belongs to no layout and so gets the dialog as
// its parent.
QWidget *TSignPkgF::makePackagePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("SignPackageTab"));

    auto *components = new QGroupBox(QStringLiteral("Components and their signatures"));
    components->setObjectName(QStringLiteral("SignComponentsGroup"));
    components->setFixedWidth(350);
    m_componentList = makeList(QStringLiteral("SignComponentsList"), { 265, 70 });
    m_componentList->setAccessibleName(QStringLiteral("Components"));
    m_componentList->headerItem()->setTextAlignment(1, kRight);
    m_componentList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // With this policy the list emits customContextMenuRequested, which showComponentMenu answers.
    m_componentList->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *signaturesLabel = new QLabel(QStringLiteral("Signatures of selected component:"));
    signaturesLabel->setObjectName(QStringLiteral("SignSignaturesL"));
    m_signatureList = makeList(QStringLiteral("SignSignaturesList"), { 40, 140, 155 });
    m_signatureList->setAccessibleName(QStringLiteral("Signatures"));
    signaturesLabel->setBuddy(m_signatureList);
    m_signatureList->headerItem()->setTextAlignment(0, kCentred);
    m_signatureList->headerItem()->setTextAlignment(2, kCentred);
    m_signatureList->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_signatureList->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    auto *left = new QVBoxLayout(components);
    left->addWidget(m_componentList, 3);
    left->addWidget(signaturesLabel);
    left->addWidget(m_signatureList, 2);

    auto *tasks = new QGroupBox(QStringLiteral("Signing tasks"));
    tasks->setObjectName(QStringLiteral("SignTasksGroup"));
    m_helpText = new QLabel;
    m_helpText->setObjectName(QStringLiteral("SignHelpL"));
    m_helpText->setWordWrap(true);
    m_helpText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The designed 170 pixels, or more where the desktop's font needs it.
    m_helpText->setMinimumHeight(170);
    auto *profilesLabel = new QLabel(QStringLiteral("&Signing profiles:"));
    profilesLabel->setObjectName(QStringLiteral("SignProfilesL"));
    m_profileChoice = new QComboBox;
    m_profileChoice->setObjectName(QStringLiteral("SignProfilesCombo"));
    profilesLabel->setBuddy(m_profileChoice);
    m_addSignature = makeButton(QStringLiteral("AddSignatureBtn"), QStringLiteral("Add signature"), 105);
    m_deleteSignature
        = makeButton(QStringLiteral("DeleteSignatureBtn"), QStringLiteral("Delete signature"), 105);
    m_deleteSignature->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_addSignature);
    buttons->addWidget(m_deleteSignature);
    buttons->addStretch();
    auto *right = new QVBoxLayout(tasks);
    right->addWidget(m_helpText);
    right->addWidget(profilesLabel);
    right->addWidget(m_profileChoice);
    right->addLayout(buttons);
    right->addStretch();

    auto *layout = new QHBoxLayout(page);
    layout->addWidget(components);
    layout->addWidget(tasks, 1);

    m_componentMenu = new QMenu(this);
    m_componentMenu->setObjectName(QStringLiteral("SignComponentMenu"));
    m_capabilitiesAction = m_componentMenu->addAction(QStringLiteral("Capabilities"));
    m_capabilitiesAction->setObjectName(QStringLiteral("SignCapabilitiesMenuItem"));

    // The signature list follows the current component: any change of row, by the user or by code,
    // refills it.
    connect(m_componentList, &QTreeWidget::currentItemChanged, this, [this] { fillSignatures(); });
    connect(m_componentList, &QWidget::customContextMenuRequested, this, &TSignPkgF::showComponentMenu);
    connect(m_capabilitiesAction, &QAction::triggered, this, &TSignPkgF::showCapabilities);
    connect(m_signatureList, &QTreeWidget::itemSelectionChanged, this,
        [this] { m_deleteSignature->setEnabled(!m_signatureList->selectedItems().isEmpty()); });
    // The widget context limits the Delete key to the time when the signature list itself has the
    // focus, so it does nothing to signatures while another control is in use.
    auto *deleteKey
        = new QShortcut(QKeySequence(Qt::Key_Delete), m_signatureList, nullptr, nullptr, Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, [this] {
        // The shortcut is not disabled along with the button, so it checks the button's state
        // itself.
        if (m_deleteSignature->isEnabled())
            deleteSignature();
    });
    connect(m_addSignature, &QPushButton::clicked, this, &TSignPkgF::addSignature);
    connect(m_deleteSignature, &QPushButton::clicked, this, &TSignPkgF::deleteSignature);
    return page;
}

// What exec returns is dropped. Signing and deleting are carried out while the dialog is open, so
// the answer comes from the session and not from the way the dialog was closed.
int TSignPkgF::Execute(TSISPackageContents &contents)
{
    Prepare(contents);
    exec();
    return Result();
}

// Keeps the address of the contents, which must outlive the use of the dialog. The session has to
// exist before the profiles are loaded, and a new one is made for each call so that Result does
// not carry over from the last package.
void TSignPkgF::Prepare(TSISPackageContents &contents)
{
    m_contents = &contents;
    // The outcome of the data check and the user's answer to it belong to one package; left
    // standing, they would let the next one be signed unchecked.
    m_dataChecked = false;
    m_damage.clear();
    m_damageAccepted = false;
    m_session
        = std::make_unique<TSignSession>(m_storePath.isEmpty() ? AppFolders().KeyPairStore : m_storePath);
    m_pages->setCurrentWidget(m_packagePage);
    fillComponents();
    applyLanguage();
    try {
        m_session->Load();
    } catch (const QuillboxError &error) {
        // The profiles read before the damage are shown all the same.
        TDialogs::ShowError(this, error.message());
    }
    fillProfiles();
}

// Before the first Prepare there is no session, and the result is then 2.
int TSignPkgF::Result() const
{
    return m_session ? m_session->Result() : 2;
}

// The order matters: the two profile buttons get their basic captions back, ApplyToControls goes
// over the controls, and only then are button texts read for the saved captions and the help text.
void TSignPkgF::applyLanguage()
{
    // The buttons may still show the captions of a selected profile from the last time.
    m_addProfile->setText(QStringLiteral("Add profile"));
    m_clearProfile->setText(QStringLiteral("Clear"));
    ApplyToControls(this);
    m_componentList->setHeaderLabels(
        { CaptionText(60, QStringLiteral("Component")), CaptionText(61, QStringLiteral("Signatures")) });
    m_signatureList->setHeaderLabels(
        { CaptionText(62, QStringLiteral("#")), CaptionText(63, QStringLiteral("Signature algorithm")),
            CaptionText(64, QStringLiteral("Cert. validity period")) });
    m_profileList->setHeaderLabels({ CaptionText(65, QStringLiteral("Profile name")),
        CaptionText(66, QStringLiteral("Cert. validity period")) });
    // Saved after ApplyToControls, so these hold the captions as it left them and not the English
    // ones set above.
    m_addCaption = m_addProfile->text();
    m_clearCaption = m_clearProfile->text();
    m_pages->setTabText(0, CaptionText(240, QStringLiteral("Package")));
    m_pages->setTabText(1, CaptionText(241, QStringLiteral("Key pairs")));
    const QString signing = CaptionText(242,
        QStringLiteral("Select the component you would like to sign in the list from the left side of the "
                       "window, then choose a profile with a certificate against which the selected "
                       "component will be signed and press \"%1\" to do signing. When it's done you will "
                       "see a newly added signature in the list under the list of components."));
    const QString deleting = CaptionText(245,
        QStringLiteral("To delete current signatures of the component select them in the list and press "
                       "\"%1\". This must be done before signing."));
    // The help text quotes the two buttons as they are now labelled, so it must be composed after
    // their captions are final.
    m_helpText->setText(signing.arg(plainCaption(m_addSignature)) + QStringLiteral("\n\n")
        + deleting.arg(plainCaption(m_deleteSignature)));
}

void TSignPkgF::fillComponents()
{
    m_componentList->clear();
    m_components.clear();
    for (const TComponentRow &row : ComponentRows(m_contents->Controller())) {
        auto *item = new QTreeWidgetItem(m_componentList, { row.caption, QString::number(row.signatures) });
        item->setTextAlignment(1, kRight);
        // Row i of the list stands for entry i of m_components. currentComponent relies on this,
        // so the two must be filled in step and never sorted or shortened separately.
        m_components << row.controller;
    }
    m_componentList->setCurrentItem(m_componentList->topLevelItem(0));
    // When the current row changes, the signal has already filled the signatures. This call covers
    // a package without rows, where topLevelItem(0) is null and there may be no change to signal.
    fillSignatures();
}

// Rewrites only the count column, so the current component stays selected and no signal refills
// the signatures. It counts on ComponentRows giving the same order as in fillComponents; should
// the lengths differ, the shorter one sets the limit.
void TSignPkgF::refreshComponentCounts()
{
    const QList<TComponentRow> rows = ComponentRows(m_contents->Controller());
    for (int i = 0; i < rows.size() && i < m_componentList->topLevelItemCount(); ++i)
        m_componentList->topLevelItem(i)->setText(1, QString::number(rows.at(i).signatures));
}

// Null when no row is current: indexOfTopLevelItem then gives -1, which the range test turns away.
TSISController *TSignPkgF::currentComponent() const
{
    const int row = m_componentList->indexOfTopLevelItem(m_componentList->currentItem());
    return row >= 0 && row < m_components.size() ? m_components.at(row) : nullptr;
}

void TSignPkgF::fillSignatures()
{
    m_signatureList->clear();
    if (TSISController *component = currentComponent()) {
        for (const TSignatureRow &row : SignatureRows(*component)) {
            auto *item = new QTreeWidgetItem(m_signatureList, { row.count, row.algorithm, row.validity });
            item->setTextAlignment(0, kCentred);
            item->setTextAlignment(2, kCentred);
        }
    }
    m_signatureList->setCurrentItem(m_signatureList->topLevelItem(0));
    // Set directly as well as through the selection signal, because an empty list that stays empty
    // emits none.
    m_deleteSignature->setEnabled(!m_signatureList->selectedItems().isEmpty());
}

// The data is checked once for each Prepare, at the first attempt to sign. Yes is remembered and
// later signatures are added without asking; after No the next attempt asks again, from the stored
// list and without a second check.
bool TSignPkgF::confirmDamagedData()
{
    if (!m_dataChecked) {
        // The guard lives only in this block, so it is gone before the question below is asked.
        TLongWork work(
            this, m_contents, MessageText(242, QStringLiteral("Checking the file data of the package")));
        m_damage = m_contents->CheckAllData();
        // Set after the check has returned, so a check ended by an exception is made again next
        // time.
        m_dataChecked = true;
    }
    if (m_damage.isEmpty() || m_damageAccepted)
        return true;
    m_damageAccepted = TDialogs::Ask(this, damagedSigningQuestion(m_damage),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Warning)
        == QMessageBox::Yes;
    return m_damageAccepted;
}

// Sign calls this through the callback from addSignature, while the TWaitCursor there is alive.
bool TSignPkgF::askEmbedded()
{
    // The question is no long work: the pointer is the usual one while it is asked.
    QGuiApplication::restoreOverrideCursor();
    const QString question = MessageText(103,
        QStringLiteral(
            "Some embedded components of the selected component are not signed. Sign them as well?"));
    const bool yes = TDialogs::Ask(this, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
    // Override cursors form a stack. The entry popped above is put back because the TWaitCursor in
    // addSignature will pop one when it ends; without this the two would no longer match.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    return yes;
}

// The session's own check comes first and the reading of all file data second, so a missing choice
// is reported without that wait. The dereference of component further down relies on the check
// having failed for null.
void TSignPkgF::addSignature()
{
    TSISController *component = currentComponent();
    const int profile = m_profileChoice->currentIndex();
    const TSignCheck check = m_session->CheckAddSignature(profile, component);
    if (check.failed()) {
        // A problem with the profiles is shown as information and leads to the key pairs page; any
        // other one is an error and the page stays.
        if (check.field == TSignField::Profiles) {
            TDialogs::ShowInfo(this, check.text);
            m_pages->setCurrentWidget(m_keyPairsPage);
        } else {
            TDialogs::ShowError(this, check.text);
        }
        return;
    }
    if (!confirmDamagedData())
        return;
    // The message is kept and shown after the block, when the wait cursor is gone and the lists
    // are up to date.
    QString failure;
    {
        TWaitCursor wait;
        // Stays off while Sign runs, which includes the time the question about embedded
        // components is open.
        m_addSignature->setEnabled(false);
        try {
            m_session->Sign(profile, *component, [this] { return askEmbedded(); });
        } catch (const QuillboxError &error) {
            failure = error.message();
        }
        m_addSignature->setEnabled(true);
    }
    // Embedded components signed before a failure keep their signatures: the counts are shown anyway.
    refreshComponentCounts();
    fillSignatures();
    if (!failure.isEmpty())
        TDialogs::ShowError(this, failure);
}

void TSignPkgF::deleteSignature()
{
    TSISController *component = currentComponent();
    const int index = m_signatureList->indexOfTopLevelItem(m_signatureList->currentItem());
    // A row can be current without being selected, so the selection is tested too; otherwise a
    // signature that is not highlighted could be deleted.
    if (!component || index < 0 || m_signatureList->selectedItems().isEmpty())
        return;
    // The index is the row in the signature list and is used for both the question and the
    // deletion, so the list must keep the order of SignatureRows.
    const QString question = DeleteSignatureQuestion(*component, index);
    if (TDialogs::Ask(this, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    m_session->DeleteSignatures(*component, index);
    refreshComponentCounts();
    fillSignatures();
}

void TSignPkgF::showComponentMenu(const QPoint &position)
{
    QTreeWidgetItem *item = m_componentList->itemAt(position);
    if (!item)
        return;
    // The clicked row becomes current before the menu opens, because showCapabilities works on the
    // current component and not on the position of the click.
    m_componentList->setCurrentItem(item);
    // The position is relative to the viewport, which begins below the header, so it is the
    // viewport that maps it to the screen.
    m_componentMenu->popup(m_componentList->viewport()->mapToGlobal(position));
}

void TSignPkgF::showCapabilities()
{
    if (TSISController *component = currentComponent())
        TDialogs::ShowInfo(this, CapabilitiesMessage(*component));
}
