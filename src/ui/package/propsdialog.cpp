// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/package/propsdialog.h"

#include "app/document/changenames.h"
#include "app/document/projectnotify.h"
#include "app/package/dependencyedit.h"
#include "app/settings/localization.h"
#include "base/error.h"
#include "base/tables.h"
#include "base/texts.h"
#include "base/uidtext.h"
#include "sis/controller.h"
#include "ui/widgets/dialogparts.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/namesgrid.h"
#include "ui/widgets/palettecolours.h"
#include "ui/widgets/placement.h"
#include "ui/widgets/uidedit.h"

#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Edits a component's names, vendor names or target devices straight in the TSISController given
// to Prepare. The handlers write to the controller first, then call modified(), and where rows may
// have changed they refill the grid or the device list from it, so the controller stays the source
// of what is shown. Grid rows and list rows double as indexes into its languages and devices. A
// language typed into the grid instead of picked waits in m_typedRow and m_typedLanguage until the
// next Add or Edit of a name. m_controller is null until Prepare has run, hence the checks in the
// handlers.
QComboBox *languageBox(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    // Without this, Enter in the editable box would append the typed text as a new entry that has
    // no language number.
    box->setInsertPolicy(QComboBox::NoInsert);
    for (const TLanguageChoice &choice : LanguageChoices())
        box->addItem(choice.Text, choice.Number);
    // The candidates are offered in a list below and the text stays as typed: completing it in
    // place turned an exact code into the first name that starts like it ("GE", German, became
    // Georgian (KA)).
    box->completer()->setCompletionMode(QCompleter::PopupCompletion);
    // Matches anywhere in an entry, so a typed code finds its language too: KA offers Georgian
    // (KA).
    box->completer()->setFilterMode(Qt::MatchContains);
    return box;
}

// Shows the entry of a language number, or an empty field when the list has no such number.
void selectLanguage(QComboBox *box, quint32 language)
{
    const int index = box->findData(language);
    // Index -1 leaves the box without a current entry. The text is then cleared as well, so that
    // nothing left in the field is read as a language later.
    box->setCurrentIndex(index);
    if (index < 0)
        box->setEditText(QString());
}

// The picked entry's number, or the typed text read as a language.
quint32 boxLanguage(const QComboBox *box)
{
    // The index alone proves nothing in an editable box: after an entry is picked and its text
    // overtyped, currentIndex() can still point at that entry. Its number counts only while the
    // text is still the entry's own.
    if (box->currentIndex() >= 0 && box->currentText() == box->itemText(box->currentIndex()))
        return box->currentData().toUInt();
    return LanguageFromChoiceText(box->currentText());
}

// The drop-down of languages over a cell of the language column.
class TLanguageDelegate : public QStyledItemDelegate
{
public:
    using Picked = std::function<void(int row, quint32 language, const QString &typed)>;
    TLanguageDelegate(Picked picked, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_picked(std::move(picked))
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        QComboBox *box = languageBox(parent);
        box->setObjectName(QStringLiteral("GridLanguageBox"));
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The cell carries its language number under Qt::UserRole, so the displayed text does not
        // have to be parsed.
        selectLanguage(static_cast<QComboBox *>(editor), index.data(Qt::UserRole).toUInt());
    }
    // Leaves the model alone and reports to the callback instead. A picked entry arrives as its
    // number with an empty text; typed text arrives as language 0 with the text itself, so GE
    // typed in row 1 gives (1, 0, "GE"). The grid is refilled from the controller afterwards.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        const bool picked
            = box->currentIndex() >= 0 && box->currentText() == box->itemText(box->currentIndex());
        m_picked(
            index.row(), picked ? box->currentData().toUInt() : 0, picked ? QString() : box->currentText());
    }

private:
    Picked m_picked;
};

} // namespace

TPropsF::TPropsF(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PropsF"));
    setWindowTitle(QStringLiteral("Quillbox"));
    auto *layout = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    // The names page has index 0 and the devices page index 1. Prepare selects by these numbers,
    // so the two calls must keep their order.
    m_pages->addWidget(makeNamesPage());
    m_pages->addWidget(makeDevicesPage());
    layout->addWidget(m_pages, 1);
    layout->addWidget(OkButtonBox(this));
    const int width = fontMetrics().averageCharWidth();
    // The width follows the font but does not fall below 560: an average character of 6 pixels
    // gives 480 and so 560, one of 8 pixels gives 640.
    resize(qMax(560, 80 * width), 360);
    // Comes last, when the controls of both pages exist and have their object names.
    ApplyToControls(this);
}

// One page serves both package names and vendor names; m_vendorRow is a widget of its own so that
// Prepare can hide the vendor part as a whole.
QWidget *TPropsF::makeNamesPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    m_vendorRow = new QWidget(page);
    auto *vendor = new QGridLayout(m_vendorRow);
    vendor->setContentsMargins(0, 0, 0, 0);
    auto *vendorLabel = new QLabel(QStringLiteral("Vendor unique name:"), m_vendorRow);
    vendorLabel->setObjectName(QStringLiteral("VendorNameEdit"));
    m_vendorEdit = new QLineEdit(m_vendorRow);
    m_vendorEdit->setObjectName(QStringLiteral("VendorUniqueNameEdit"));
    m_vendorEdit->setMinimumWidth(300);
    vendorLabel->setBuddy(m_vendorEdit);
    auto *setLocal = new QPushButton(QStringLiteral("Set for local. names"), m_vendorRow);
    setLocal->setObjectName(QStringLiteral("SetToLocVendorNamesBtn"));
    setLocal->setMinimumWidth(150);
    // Push buttons in a QDialog are auto-default, so Enter in the vendor field could otherwise
    // press this button.
    setLocal->setAutoDefault(false);
    auto *namesLabel = new QLabel(QStringLiteral("Localizable vendor names:"), m_vendorRow);
    namesLabel->setObjectName(QStringLiteral("VendorNamesL"));
    vendor->addWidget(vendorLabel, 0, 0, 1, 2);
    vendor->addWidget(m_vendorEdit, 1, 0);
    vendor->addWidget(setLocal, 1, 1);
    vendor->addWidget(namesLabel, 2, 0, 1, 2);
    layout->addWidget(m_vendorRow);
    // textEdited reports the user's typing but not setText(), so filling the field in Prepare does
    // not count as a change. The text goes to the controller with each edit, not when the field is
    // left.
    connect(m_vendorEdit, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_controller && SetVendorUniqueName(*m_controller, text))
            modified();
    });
    connect(setLocal, &QPushButton::clicked, this, [this] {
        if (m_controller && SetLocalVendorNames(*m_controller)) {
            modified();
            fillNames();
        }
    });

    auto *tools = new QHBoxLayout;
    QToolButton *del = ImageToolButton(QStringLiteral("DelNameBtn"), QStringLiteral("Delete name"), 3, page);
    QToolButton *edit = ImageToolButton(QStringLiteral("EditNameBtn"), QStringLiteral("Edit name"), 2, page);
    QToolButton *add = ImageToolButton(QStringLiteral("AddNameBtn"), QStringLiteral("Add name"), 1, page);
    for (QToolButton *button : { del, edit, add })
        tools->addWidget(button);
    tools->addStretch(1);
    layout->addLayout(tools);
    connect(del, &QToolButton::clicked, this, &TPropsF::DeleteName);
    connect(edit, &QToolButton::clicked, this, &TPropsF::EditName);
    connect(add, &QToolButton::clicked, this, &TPropsF::AddName);

    m_names = new TNamesGrid(true, page);
    m_names->setObjectName(QStringLiteral("NamesGrid"));
    m_names->setAccessibleName(QStringLiteral("Names by language"));
    m_names->SetLanguageEditable(true);
    // The grid is passed as the delegate's parent because a view does not take ownership of a
    // delegate set on it.
    m_names->setItemDelegateForColumn(m_names->LanguageColumn(),
        new TLanguageDelegate(
            [this](int row, quint32 language, const QString &typed) { languagePicked(row, language, typed); },
            m_names));
    layout->addWidget(m_names, 1);
    // Opens the language list as soon as its cell becomes current, without a double click. Row -1
    // is reported when the grid has no current cell left. Because of this handler, code that sets
    // the current cell after a refill goes to the name column.
    connect(m_names, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (row >= 0 && column == m_names->LanguageColumn())
            m_names->editItem(m_names->item(row, column));
    });
    // The package is marked only when SetModeName returns true. An error is shown here, inside the
    // handler, since Qt does not support exceptions thrown through its signal delivery.
    connect(m_names, &TNamesGrid::NameEdited, this, [this](int row, const QString &text) {
        try {
            if (m_controller && SetModeName(*m_controller, m_mode, row, text))
                modified();
        } catch (const QuillboxError &error) {
            TDialogs::ShowError(this, error.message());
        }
    });
    return page;
}

// The device list and its tool bar stand on the left. The right side is a stack that
// showDeviceNames switches between a hint and the names of the selected device.
QWidget *TPropsF::makeDevicesPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout;
    auto *tools = new QHBoxLayout;
    m_deleteDevice = ImageToolButton(QStringLiteral("DelDependBtn"), QStringLiteral("Delete"), 3, page);
    m_editDevice = ImageToolButton(QStringLiteral("EditDependBtn"), QStringLiteral("Edit"), 2, page);
    QToolButton *add = ImageToolButton(QStringLiteral("AddDependBtn"), QStringLiteral("Add"), 1, page);
    for (QToolButton *button : { m_deleteDevice, m_editDevice, add })
        tools->addWidget(button);
    tools->addStretch(1);
    left->addLayout(tools);
    connect(m_deleteDevice, &QToolButton::clicked, this, &TPropsF::DeleteDevice);
    connect(m_editDevice, &QToolButton::clicked, this, &TPropsF::EditDevice);
    connect(add, &QToolButton::clicked, this, &TPropsF::AddDevice);

    m_devices = new QTreeWidget(page);
    m_devices->setObjectName(QStringLiteral("DevicesList"));
    m_devices->setAccessibleName(QStringLiteral("Target devices"));
    m_devices->setRootIsDecorated(false);
    m_devices->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_devices->setHeaderLabels(
        { CaptionText(22, QStringLiteral("Product ID")), CaptionText(23, QStringLiteral("Description")) });
    left->addWidget(m_devices, 1);
    layout->addLayout(left, 1);
    // Selecting a row by mouse or through setCurrentItem() both arrive here, so code that selects
    // a device need not refresh the names itself.
    connect(m_devices, &QTreeWidget::itemSelectionChanged, this, &TPropsF::showDeviceNames);
    connect(m_devices, &QTreeWidget::itemDoubleClicked, this, &TPropsF::EditDevice);

    m_deviceSide = new QStackedWidget(page);
    auto *hint = new QLabel(m_deviceSide);
    hint->setObjectName(QStringLiteral("SelectDependencyL"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    UseBaseBackground(hint);
    m_deviceNames = new TNamesGrid(false, m_deviceSide);
    m_deviceNames->setObjectName(QStringLiteral("DeviceNamesGrid"));
    m_deviceNames->setAccessibleName(QStringLiteral("Device names by language"));
    // The hint is index 0 of the stack and the grid index 1, as showDeviceNames expects.
    m_deviceSide->addWidget(hint);
    m_deviceSide->addWidget(m_deviceNames);
    layout->addWidget(m_deviceSide, 1);
    connect(m_deviceNames, &TNamesGrid::NameEdited, this, [this](int row, const QString &text) {
        const int device = currentDevice();
        if (!m_controller || device < 0)
            return;
        // A reference into the controller, so SetStrings changes the package itself. An edit in a
        // row beyond the stored names is ignored, and so is a text equal to the stored one, which
        // keeps the package from being marked for nothing.
        TSISStringArray &names = m_controller->Prerequisites.TargetDevices.Item(device).Names;
        if (row < names.Count() && names.Strings(row) != text) {
            names.SetStrings(row, text);
            modified();
        }
    });
    return page;
}

// Binds the dialog to a controller, which is kept by pointer and so must live as long as the
// dialog works on it. What an earlier run left is dropped: the changed flag, and a typed language
// whose row number would now point into another component.
void TPropsF::Prepare(TPropsMode mode, TSISController &controller)
{
    m_mode = mode;
    m_controller = &controller;
    m_changed = false;
    m_typedRow = -1;
    m_typedLanguage.clear();
    const bool devices = mode == TPropsMode::Devices;
    m_pages->setCurrentIndex(devices ? 1 : 0);
    m_vendorRow->setVisible(mode == TPropsMode::Vendors);
    if (devices) {
        fillDevices();
    } else {
        m_vendorEdit->setText(controller.Info.VendorUniqueName.Text);
        fillNames();
    }
    if (QScreen *screen = this->screen())
        CentreOn(*this, screen->availableGeometry());
}

bool TPropsF::Execute(TPropsMode mode, TSISController &controller)
{
    Prepare(mode, controller);
    // The result of exec() does not matter: however the dialog is closed, the edits are already in
    // the controller, and m_changed tells whether there were any.
    exec();
    return m_changed;
}

// Rebuilds the grid so that row i holds language i of the controller and its name in the current
// mode.
void TPropsF::fillNames()
{
    // Read before the refill, which may move the current cell.
    const int current = m_names->currentRow();
    QStringList names;
    const QList<quint32> languages = m_controller->SupportedLanguages.Codes();
    for (int i = 0; i < languages.size(); ++i)
        names.append(ModeName(*m_controller, m_mode, i));
    m_names->Fill(languages, names);
    // The name column is used whatever column was current before; going back to the language
    // column would open its editor after each refill. A row that no longer exists is not selected.
    if (current >= 0 && current < m_names->rowCount())
        m_names->setCurrentCell(current, m_names->NameColumn());
}

// Takes what the delegate read from a language cell. A picked number is applied at once. Language
// 0 means typed text, which is only remembered for nameEntry; a later typed text replaces an
// earlier one, also when it belongs to another row.
void TPropsF::languagePicked(int row, quint32 language, const QString &typed)
{
    if (!m_controller)
        return;
    if (language == 0) {
        m_typedRow = row;
        m_typedLanguage = typed;
        return;
    }
    try {
        if (SetRowLanguage(*m_controller, row, language))
            modified();
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(this, error.message());
    }
    // Queued because this runs from setModelData, while the cell's editor is still in use;
    // refilling the grid right here would replace the cell under it. It happens after an error as
    // well, which puts the stored language back into the cell.
    QMetaObject::invokeMethod(
        this, [this] { fillNames(); }, Qt::QueuedConnection);
}

// Add and Edit share this dialog: editing fills the fields from the current row, adding leaves
// them empty. The fields are written by ApplyNameEntry when the entry is confirmed.
void TPropsF::nameEntry(bool editing)
{
    if (!m_controller)
        return;
    // A language typed into the grid counts before the dialog opens.
    if (m_typedRow >= 0) {
        const quint32 typed = LanguageFromChoiceText(m_typedLanguage);
        if (typed != 0 && SetRowLanguage(*m_controller, m_typedRow, typed))
            modified();
        // Reset even when the text named no language, so that it is not tried again; the refill
        // then shows the languages as stored.
        m_typedRow = -1;
        fillNames();
    }
    // No current row counts as row 0. If there are no languages at all, the Count() check further
    // down fails and the fields stay empty.
    const int row = qMax(0, m_names->currentRow());
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("NameEntryF"));
    dialog.setWindowTitle(CaptionText(19, QStringLiteral("Localized name")));
    auto *form = new QGridLayout(&dialog);
    auto *languageLabel = new QLabel(QStringLiteral("Language:"), &dialog);
    languageLabel->setObjectName(QStringLiteral("LngCaptionL"));
    auto *nameLabel = new QLabel(QStringLiteral("Name:"), &dialog);
    nameLabel->setObjectName(QStringLiteral("NameCaptionL"));
    QComboBox *language = languageBox(&dialog);
    language->setObjectName(QStringLiteral("NameEntryLanguageBox"));
    // The field typed into is the list's own edit, which a screen reader names by itself.
    language->lineEdit()->setObjectName(QStringLiteral("NameEntryLanguageEdit"));
    language->lineEdit()->setAccessibleName(QStringLiteral("Language"));
    language->setMinimumWidth(160);
    auto *name = new QLineEdit(&dialog);
    name->setObjectName(QStringLiteral("NameEntryEdit"));
    name->setMinimumWidth(200);
    languageLabel->setBuddy(language);
    nameLabel->setBuddy(name);
    form->addWidget(languageLabel, 0, 0);
    form->addWidget(nameLabel, 0, 1);
    form->addWidget(language, 1, 0);
    form->addWidget(name, 1, 1);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *confirm = buttons->addButton(
        editing ? CaptionText(21, QStringLiteral("Set")) : CaptionText(20, QStringLiteral("Add")),
        QDialogButtonBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("NameEntryConfirmBtn"));
    confirm->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("CancelBtn"));
    form->addWidget(buttons, 2, 0, 1, 2);
    if (editing && row < m_controller->SupportedLanguages.Count()) {
        selectLanguage(language, m_controller->SupportedLanguages.Languages(row));
        name->setText(ModeName(*m_controller, m_mode, row));
    } else {
        selectLanguage(language, 0);
    }
    int written = -1;
    // Counted after a typed language was applied and before the dialog runs, so that growth can
    // only come from this entry: 2 before and 3 after names the undo step "Add language", while an
    // equal count passes no name.
    const int languages = m_controller->SupportedLanguages.Count();
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Closes the dialog only once the entry is written. After an error it stays open with the
    // input as typed, and written keeps its -1. The locals may be captured by reference because
    // exec() returns before they go out of scope.
    connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        try {
            written
                = ApplyNameEntry(*m_controller, m_mode, editing, row, boxLanguage(language), name->text());
            dialog.accept();
        } catch (const QuillboxError &error) {
            TDialogs::ShowError(&dialog, error.message());
        }
    });
    ApplyToControls(&dialog);
    if (dialog.exec() != QDialog::Accepted || written < 0)
        return;
    modified(m_controller->SupportedLanguages.Count() > languages
            ? ChangeName("ChangeAddLanguage", "Add language")
            : QString());
    fillNames();
    // Done after the refill, which by itself would return to the row that was current before the
    // dialog opened.
    m_names->setCurrentCell(written, m_names->NameColumn());
}

// The mode is not passed on, since a whole language row is deleted and not just the name shown.
// Without a current row, row 0 is taken. After an error the early return leaves the package
// unmarked and the grid as it was.
void TPropsF::DeleteName()
{
    if (!m_controller)
        return;
    const int row = m_names->currentRow();
    try {
        DeleteLanguageRow(*m_controller, row < 0 ? 0 : row);
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(this, error.message());
        return;
    }
    modified(ChangeName("ChangeDeleteLanguage", "Delete language"));
    fillNames();
}

// List row i is device i of the controller. currentDevice depends on this, so the list must not be
// sorted.
void TPropsF::fillDevices()
{
    m_devices->clear();
    auto &devices = m_controller->Prerequisites.TargetDevices;
    for (int i = 0; i < devices.Count(); ++i)
        new QTreeWidgetItem(
            m_devices, { UidText(devices.Item(i).UID), DependencyDisplayName(devices.Item(i)) });
    m_devices->header()->resizeSections(QHeaderView::ResizeToContents);
    // Called directly because the new rows start unselected: the hint has to replace the names of
    // a device that may be gone, and the Edit and Delete buttons go off.
    showDeviceNames();
}

// The selected row as an index into TargetDevices, or -1 when nothing is selected.
int TPropsF::currentDevice() const
{
    const QList<QTreeWidgetItem *> selected = m_devices->selectedItems();
    return selected.isEmpty() ? -1 : m_devices->indexOfTopLevelItem(selected.first());
}

void TPropsF::showDeviceNames()
{
    const int device = currentDevice();
    m_editDevice->setEnabled(device >= 0);
    m_deleteDevice->setEnabled(device >= 0);
    if (device < 0 || !m_controller) {
        m_deviceSide->setCurrentIndex(0);
        return;
    }
    const TSISDependency &item = m_controller->Prerequisites.TargetDevices.Item(device);
    m_deviceSide->setCurrentIndex(1);
    // Names and languages are paired by position in the grid, so they are checked first. If the
    // check throws, the grid is emptied, which also removes the names of the device selected
    // before.
    try {
        CheckDependencyNames(*m_controller, item);
    } catch (const QuillboxError &error) {
        m_deviceNames->Fill({}, {});
        TDialogs::ShowError(this, error.message());
        return;
    }
    m_deviceNames->Fill(m_controller->SupportedLanguages.Codes(), item.Names.ToList());
}

namespace {

// The known devices by name, each with its UID text as data; a name may also be typed.
QComboBox *deviceNameBox(QDialog *dialog)
{
    auto *name = new QComboBox(dialog);
    name->setObjectName(QStringLiteral("DeviceNameBox"));
    name->setEditable(true);
    name->lineEdit()->setObjectName(QStringLiteral("DeviceNameEdit"));
    name->lineEdit()->setAccessibleName(QStringLiteral("Device name"));
    name->setInsertPolicy(QComboBox::NoInsert);
    name->setMinimumWidth(180);
    for (const TableEntry &entry : DeviceTable())
        if (!entry.comment)
            name->addItem(entry.value, entry.key);
    return name;
}

} // namespace

// Add and Edit share this dialog. The UID field and the name box drive each other while it is
// open; the controller is written to on OK, by take. Editing without a selected device does
// nothing.
void TPropsF::deviceEntry(bool editing)
{
    const int device = currentDevice();
    if (!m_controller || (editing && device < 0))
        return;
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("DeviceEntryF"));
    dialog.setWindowTitle(CaptionText(25, QStringLiteral("Target device")));
    auto *form = new QGridLayout(&dialog);
    auto *uidLabel = new QLabel(QStringLiteral("Platform UID:"), &dialog);
    uidLabel->setObjectName(QStringLiteral("PlatformUIDL"));
    auto *nameLabel = new QLabel(QStringLiteral("Device name:"), &dialog);
    nameLabel->setObjectName(QStringLiteral("DeviceNameL"));
    auto *uid = new TUIDEdit(&dialog);
    uid->setObjectName(QStringLiteral("DeviceUidEdit"));
    uid->setMinimumWidth(110);
    QComboBox *name = deviceNameBox(&dialog);
    uidLabel->setBuddy(uid);
    nameLabel->setBuddy(name);
    form->addWidget(uidLabel, 0, 0);
    form->addWidget(nameLabel, 0, 1);
    form->addWidget(uid, 1, 0);
    form->addWidget(name, 1, 1);

    // True while one box is updating the other. Setting the UID from code can emit textChanged
    // too; without the flag, picking a name would run followUid, which could replace the pick, for
    // instance by the first of two names that share a UID.
    bool syncing = false;
    // Makes the name follow the UID: text that is no UID empties the name, a UID from the list
    // selects its entry, and another valid UID gets the text from ProposedDeviceName.
    const auto followUid = [&] {
        if (syncing)
            return;
        syncing = true;
        quint32 value = 0;
        if (!ParseDependencyUid(uid->text(), &value)) {
            name->setCurrentIndex(-1);
            name->setEditText(QString());
        } else {
            const int index = name->findData(uid->text());
            name->setCurrentIndex(index);
            if (index < 0)
                name->setEditText(ProposedDeviceName(value));
        }
        syncing = false;
    };
    connect(uid, &QLineEdit::textChanged, &dialog, followUid);
    // activated is emitted for a choice by the user and not for setCurrentIndex(), so followUid
    // does not lead back into this handler.
    connect(name, qOverload<int>(&QComboBox::activated), &dialog, [&](int index) {
        if (index < 0)
            return;
        syncing = true;
        bool ok = false;
        uid->SetUID(name->itemData(index).toString().toUInt(&ok, 16));
        syncing = false;
    });
    uid->SetUID(editing ? m_controller->Prerequisites.TargetDevices.Item(device).UID : 0x101F7961);
    // Run once directly, so that the name box is filled even if SetUID caused no textChanged. The
    // text must be settled before shownName is taken from it.
    followUid();
    // The names are rewritten only when the box shows another text than at the start (typed,
    // picked, or following a new UID): a device's own names are not the box's "Machine UID".
    const QString shownName = name->currentText();

    int written = -1;
    // Validates and writes the input. Adding sets written to the index returned for the new
    // device; editing sets it only when EditTargetDevice reports a change, so confirming untouched
    // values leaves -1 and the package is not marked.
    const auto take = [&] {
        quint32 value = 0;
        if (!ParseDependencyUid(uid->text(), &value)) {
            TDialogs::ShowError(&dialog, MessageText(11, QStringLiteral("UID value is wrong")));
            return false;
        }
        const QString typed = name->currentText();
        if (!editing)
            written = AddTargetDevice(*m_controller, value, typed);
        else if (EditTargetDevice(*m_controller, device, value, typed == shownName ? nullptr : &typed))
            written = device;
        return true;
    };
    form->addWidget(OkCancelButtonBox(&dialog, take), 2, 0, 1, 2);
    ApplyToControls(&dialog);
    if (dialog.exec() != QDialog::Accepted || written < 0)
        return;
    modified();
    fillDevices();
    // The refill dropped the selection; selecting the row again also brings back its names through
    // itemSelectionChanged.
    m_devices->setCurrentItem(m_devices->topLevelItem(written));
}

void TPropsF::DeleteDevice()
{
    const int device = currentDevice();
    if (!m_controller || device < 0)
        return;
    // No is the default button, so a hasty Enter keeps the device.
    if (TDialogs::Ask(this,
            MessageText(55, QStringLiteral("Are you sure you want do delete selected dependency?")),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    DeleteTargetDevice(*m_controller, device);
    modified();
    fillDevices();
    // Moves to the device above: deleting row 2 selects row 1, deleting row 0 selects the new row
    // 0. Once the list is empty, nothing is selected.
    const int select = qMax(0, device - 1);
    if (select < m_devices->topLevelItemCount())
        m_devices->setCurrentItem(m_devices->topLevelItem(select));
}

// To be called after a write has succeeded. It sets the flag that Execute returns and passes the
// change on to the project.
void TPropsF::modified(const QString &change)
{
    m_changed = true;
    ProjectNotify().MarkModified(change);
}
