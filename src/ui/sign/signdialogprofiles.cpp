// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The "Key pairs" page of the signing dialog: the profiles of the key-pair store and their edits.

#include "app/settings/localization.h"
#include "app/sign/signsession.h"
#include "base/error.h"
#include "base/texts.h"
#include "ui/sign/signdialog.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/filefilters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr Qt::Alignment kCentred = Qt::AlignHCenter | Qt::AlignVCenter;

QLineEdit *makeEdit(const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    return edit;
}

QLabel *makeLabel(const QString &name, const QString &caption, QWidget *buddy)
{
    auto *label = new QLabel(caption);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

QPushButton *makeProfileButton(const QString &name, const QString &caption, int width)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    button->setAutoDefault(false);
    if (width > 0)
        button->setMinimumWidth(width);
    return button;
}

QString hintText()
{
    return CaptionText(145, QStringLiteral("[To change the password, click here]"));
}

// Keys that leave the passphrase hint alone: moving on, confirming and modifiers.
bool movesOnly(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

void setItalic(QLineEdit *edit, bool italic)
{
    QFont font = edit->font();
    font.setItalic(italic);
    edit->setFont(font);
}

} // namespace

QWidget *TSignPkgF::makeKeyPairsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("SignKeyPairsTab"));
    auto *profiles = new QGroupBox(QStringLiteral("Available signing profiles"));
    profiles->setObjectName(QStringLiteral("SigProfilesGroup"));
    m_profileList = new QTreeWidget;
    m_profileList->setObjectName(QStringLiteral("SigProfilesList"));
    m_profileList->setAccessibleName(QStringLiteral("Signing profiles"));
    m_profileList->setRootIsDecorated(false);
    m_profileList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_profileList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_profileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_profileList->setColumnCount(2);
    m_profileList->setColumnWidth(0, 136);
    m_profileList->setColumnWidth(1, 140);
    m_profileList->headerItem()->setTextAlignment(1, kCentred);
    m_profileList->header()->setStretchLastSection(false);
    m_profileList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_profileList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // A click below the rows deselects, as the edits then make a new profile.
    m_profileList->viewport()->installEventFilter(this);
    auto *left = new QVBoxLayout(profiles);
    left->addWidget(m_profileList);

    auto *layout = new QHBoxLayout(page);
    layout->addWidget(profiles, 1);
    layout->addWidget(makeProfileEditGroup(), 1);

    connect(m_profileList, &QTreeWidget::itemSelectionChanged, this, &TSignPkgF::profileSelectionChanged);
    return page;
}

QWidget *TSignPkgF::makeProfileEditGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Add/Edit key pair"));
    group->setObjectName(QStringLiteral("SigProfileEditGroup"));
    m_certEdit = makeEdit(QStringLiteral("SigCertEdit"));
    m_keyEdit = makeEdit(QStringLiteral("SigKeyEdit"));
    m_passphraseEdit = makeEdit(QStringLiteral("SigPassphraseEdit"));
    // No length limit: a passphrase the store cannot keep is refused when it is added, not cut.
    m_passphraseEdit->setEchoMode(QLineEdit::Password);
    m_passphraseEdit->installEventFilter(this);
    m_nameEdit = makeEdit(QStringLiteral("SigProfileNameEdit"));
    m_showLetters = new QCheckBox(QStringLiteral("Show letters"));
    m_showLetters->setObjectName(QStringLiteral("SigShowLettersCB"));
    auto *browseCert = makeProfileButton(QStringLiteral("SigCertBrowseBtn"), QStringLiteral("Browse..."), 0);
    auto *browseKey = makeProfileButton(QStringLiteral("SigKeyBrowseBtn"), QStringLiteral("Browse..."), 0);
    m_addProfile = makeProfileButton(QStringLiteral("AddSigProfileBtn"), QStringLiteral("Add profile"), 110);
    m_clearProfile
        = makeProfileButton(QStringLiteral("UndoSigProfileChangesBtn"), QStringLiteral("Clear"), 100);
    m_deleteProfile = makeProfileButton(QStringLiteral("DeleteSigProfileBtn"), QStringLiteral("Delete"), 0);
    m_deleteProfile->setEnabled(false);

    auto *grid = new QGridLayout(group);
    grid->addWidget(
        makeLabel(QStringLiteral("SigCertL"), QStringLiteral("Certificate:"), m_certEdit), 0, 0, 1, 2);
    grid->addWidget(m_certEdit, 1, 0);
    grid->addWidget(browseCert, 1, 1);
    grid->addWidget(
        makeLabel(QStringLiteral("SigKeyL"), QStringLiteral("Private key:"), m_keyEdit), 2, 0, 1, 2);
    grid->addWidget(m_keyEdit, 3, 0);
    grid->addWidget(browseKey, 3, 1);
    grid->addWidget(makeLabel(QStringLiteral("SigPassphraseL"), QStringLiteral("Private key passphrase:"),
                        m_passphraseEdit),
        4, 0, 1, 2);
    grid->addWidget(m_passphraseEdit, 5, 0);
    grid->addWidget(m_showLetters, 5, 1);
    grid->addWidget(makeLabel(QStringLiteral("SigProfileNameL"), QStringLiteral("Profile name:"), m_nameEdit),
        6, 0, 1, 2);
    grid->addWidget(m_nameEdit, 7, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_addProfile);
    buttons->addWidget(m_clearProfile);
    buttons->addStretch();
    grid->addLayout(buttons, 8, 0, 1, 2);
    grid->addWidget(m_deleteProfile, 9, 0, Qt::AlignLeft);
    grid->setRowStretch(10, 1);

    connect(browseCert, &QPushButton::clicked, this, [this] {
        browse(
            m_certEdit, CaptionText(243, QStringLiteral("Certificates")), QStringLiteral("*.cer"), m_keyEdit);
    });
    connect(browseKey, &QPushButton::clicked, this, [this] {
        browse(m_keyEdit, CaptionText(244, QStringLiteral("Key files")), QStringLiteral("*.key"),
            m_passphraseEdit);
    });
    connect(m_showLetters, &QCheckBox::toggled, this, [this] { updatePassphraseEcho(); });
    connect(m_passphraseEdit, &QLineEdit::returnPressed, m_nameEdit, [this] { m_nameEdit->setFocus(); });
    connect(m_nameEdit, &QLineEdit::returnPressed, this, &TSignPkgF::addProfile);
    connect(m_addProfile, &QPushButton::clicked, this, &TSignPkgF::addProfile);
    connect(m_clearProfile, &QPushButton::clicked, this, &TSignPkgF::clearProfile);
    connect(m_deleteProfile, &QPushButton::clicked, this, &TSignPkgF::deleteProfile);
    return group;
}

bool TSignPkgF::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_passphraseEdit && event->type() == QEvent::KeyPress && m_hintShown
        && !movesOnly(*static_cast<QKeyEvent *>(event))) {
        // The first key typed over the hint starts a new passphrase.
        showPassphraseHint(false);
        m_passphraseEdit->clear();
    } else if (watched == m_profileList->viewport() && event->type() == QEvent::MouseButtonPress
        && !m_profileList->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        if (selectedProfile() >= 0)
            deselectProfile();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TSignPkgF::fillProfiles()
{
    m_profileList->blockSignals(true);
    m_profileList->clear();
    m_profileList->blockSignals(false);
    m_profileChoice->clear();
    for (int i = 0; i < m_session->Store().count(); ++i) {
        const QString name = m_session->Store()[i].ProfileName;
        auto *item = new QTreeWidgetItem(m_profileList, { name, m_session->ProfileValidity(i) });
        item->setTextAlignment(1, kCentred);
        m_profileChoice->addItem(name);
    }
    m_profileChoice->setCurrentIndex(-1);
    profileSelectionChanged();
    m_showLetters->setChecked(false);
}

int TSignPkgF::selectedProfile() const
{
    const QList<QTreeWidgetItem *> selected = m_profileList->selectedItems();
    return selected.isEmpty() ? -1 : m_profileList->indexOfTopLevelItem(selected.first());
}

void TSignPkgF::setProfileCaptions(bool selected)
{
    const QString add
        = NamedCaption(selected ? QStringLiteral("AddSigProfileBtn2") : QStringLiteral("AddSigProfileBtn"));
    const QString clear = NamedCaption(
        selected ? QStringLiteral("UndoSigProfileChangesBtn2") : QStringLiteral("UndoSigProfileChangesBtn"));
    m_addProfile->setText(add.isEmpty() ? m_addCaption : add);
    m_clearProfile->setText(clear.isEmpty() ? m_clearCaption : clear);
}

void TSignPkgF::profileSelectionChanged()
{
    const int index = selectedProfile();
    m_deleteProfile->setEnabled(index >= 0);
    setProfileCaptions(index >= 0);
    showProfile(index);
}

void TSignPkgF::showProfile(int index)
{
    const TProfileForm form = m_session->FormOf(index);
    m_certEdit->setText(form.certificate);
    m_keyEdit->setText(form.privateKey);
    m_nameEdit->setText(form.profileName);
    showPassphraseHint(index >= 0);
    if (index < 0)
        m_passphraseEdit->clear();
}

void TSignPkgF::showPassphraseHint(bool shown)
{
    m_hintShown = shown;
    setItalic(m_passphraseEdit, shown);
    m_showLetters->setEnabled(!shown);
    if (shown) {
        m_passphraseEdit->setText(hintText());
        m_passphraseEdit->setCursorPosition(0);
    }
    updatePassphraseEcho();
}

void TSignPkgF::updatePassphraseEcho()
{
    const bool clear = m_hintShown || m_showLetters->isChecked();
    m_passphraseEdit->setEchoMode(clear ? QLineEdit::Normal : QLineEdit::Password);
}

TProfileForm TSignPkgF::currentForm() const
{
    TProfileForm form;
    form.certificate = m_certEdit->text();
    form.privateKey = m_keyEdit->text();
    form.keepPassphrase = m_hintShown;
    if (!m_hintShown)
        form.passphrase = m_passphraseEdit->text();
    form.profileName = m_nameEdit->text();
    return form;
}

void TSignPkgF::addProfile()
{
    const TProfileForm form = currentForm();
    const TSignCheck check = m_session->CheckProfileForm(form);
    if (check.failed()) {
        TDialogs::ShowError(this, check.text);
        QLineEdit *edit = check.field == TSignField::Certificate ? m_certEdit
            : check.field == TSignField::PrivateKey              ? m_keyEdit
            : check.field == TSignField::Passphrase              ? m_passphraseEdit
                                                                 : m_nameEdit;
        edit->setFocus();
        return;
    }
    const int selected = selectedProfile();
    const QList<TKeyPair> before = m_session->Store().items();
    const int chosen = m_profileChoice->currentIndex();
    int index = -1;
    try {
        index = m_session->SaveProfile(selected, form);
    } catch (const QuillboxError &error) {
        // The store is read again for every change: another program may have changed it.
        if (m_session->Store().items() != before)
            refillProfiles(before, chosen, -1, selected < 0);
        TDialogs::ShowError(this, error.message());
        return;
    }
    // Lists and drop-down follow the store as saved, with the profiles other programs added; an
    // edited profile that was chosen for signing stays chosen. The certificate's validity is read
    // again, as it may have changed.
    refillProfiles(before, chosen, selected >= 0 && selected == chosen ? index : -1, false);
}

void TSignPkgF::refillProfiles(const QList<TKeyPair> &before, int chosen, int chosenNow, bool keepEdits)
{
    const TProfileForm typed = currentForm();
    const bool hinted = m_hintShown;
    if (chosenNow < 0 && chosen >= 0 && chosen < before.size())
        chosenNow = int(m_session->Store().items().indexOf(before.at(chosen)));
    fillProfiles();
    m_profileChoice->setCurrentIndex(chosenNow);
    if (keepEdits && !hinted) {
        m_certEdit->setText(typed.certificate);
        m_keyEdit->setText(typed.privateKey);
        m_passphraseEdit->setText(typed.passphrase);
        m_nameEdit->setText(typed.profileName);
    }
}

void TSignPkgF::clearProfile()
{
    showProfile(selectedProfile());
}

void TSignPkgF::deleteProfile()
{
    const int index = selectedProfile();
    if (index < 0)
        return;
    const QList<TKeyPair> before = m_session->Store().items();
    // Signing must not silently go to the profile that moved into the place of the one chosen.
    const int chosen = m_profileChoice->currentIndex() == index ? -1 : m_profileChoice->currentIndex();
    try {
        m_session->DeleteProfile(index);
    } catch (const QuillboxError &error) {
        if (m_session->Store().items() != before)
            refillProfiles(before, chosen, -1, false);
        TDialogs::ShowError(this, error.message());
        return;
    }
    refillProfiles(before, chosen, -1, false);
    m_certEdit->setFocus();
}

void TSignPkgF::deselectProfile()
{
    m_profileList->clearSelection();
    m_profileList->setCurrentItem(nullptr);
    profileSelectionChanged();
}

void TSignPkgF::browse(QLineEdit *edit, const QString &kind, const QString &pattern, QWidget *next)
{
    const QString current
        = edit->text().isEmpty() ? QString() : ResolveStorePath(m_session->StoreFolder(), edit->text());
    const QString folder = current.isEmpty() ? m_session->StoreFolder() : QFileInfo(current).absolutePath();
    const QString filters = kind + QStringLiteral(" (") + pattern + QStringLiteral(");;") + AllFilesFilter();
    const QString path = TDialogs::OpenFileName(this, folder, filters);
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        TDialogs::ShowError(this, MessageText(86, QStringLiteral("Key file not found")));
        return;
    }
    edit->setText(path);
    edit->setCursorPosition(int(path.size()));
    next->setFocus();
}
