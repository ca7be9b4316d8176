// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/main/summarypanel.h"

#include "app/contents/packageicon.h"
#include "app/inspect/summary.h"
#include "app/package/identityedit.h"
#include "app/settings/folders.h"
#include "app/settings/localization.h"
#include "base/error.h"
#include "base/savefile.h"
#include "base/tables.h"
#include "base/texts.h"
#include "base/uidtext.h"
#include "sign/signatureverify.h"
#include "sis/controller.h"
#include "sis/packagecodes.h"
#include "ui/sign/certdialog.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/filefilters.h"
#include "ui/widgets/palettecolours.h"
#include "ui/widgets/textlabel.h"
#include "ui/widgets/uidedit.h"
#include "x509/x509.h"

#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTime>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

struct TFieldName
{
    const char *value;
    const char *caption;
};

// Left column rows 0-6, right column rows 0-4, in the order of the summary texts.
const TFieldName kLeftFields[] = {
    { "PkgUIDValue", "PkgUIDLabel" },
    { "VendorNameValue", "VendorNameLabel" },
    { "PkgNameValue", "PkgNameLabel" },
    { "VersionValue", "VersionLabel" },
    { "CreationDateValue", "CreationDateLabel" },
    { "CreationTimeValue", "CreationTimeLabel" },
    { "InstallTypeValue", "InstallTypeLabel" },
};
const TFieldName kRightFields[] = {
    { "TargetDevicesValue", "TargetDevicesLabel" },
    { "DependenciesValue", "DependenciesLabel" },
    { "OptionsValue", "OptionsLabel" },
    { "LanguagesValue", "LanguagesLabel" },
    { "SigningStatusValue", "SigningStatusLabel" },
};

// The fields whose values a dialog edits: their editor is read-only text with a "..." button.
const QStringList kDialogFields = { QStringLiteral("VendorNameValue"), QStringLiteral("PkgNameValue"),
    QStringLiteral("VersionValue"), QStringLiteral("TargetDevicesValue"), QStringLiteral("DependenciesValue"),
    QStringLiteral("OptionsValue") };
// The fields edited in place.
const QStringList kEditorFields = { QStringLiteral("PkgUIDValue"), QStringLiteral("CreationDateValue"),
    QStringLiteral("CreationTimeValue"), QStringLiteral("InstallTypeValue") };

QString nameText(const TRDNSequence &name)
{
    const QString cn = FindCommonName(name);
    return cn.isEmpty() ? JoinNameValues(name) : cn;
}

const QString kCertTitle = QStringLiteral("Certificate chains (select certificate in the list and click on "
                                          "the right mouse button to see options):");

} // namespace

bool ParseCreationDate(const QString &text, int *day, int *month, int *year)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2})-(\\d{1,2})-(\\d{1,4})\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    *day = m.captured(1).toInt();
    *month = m.captured(2).toInt();
    *year = m.captured(3).toInt();
    return QDate(*year, *month, *day).isValid();
}

bool ParseCreationTime(const QString &text, int *hours, int *minutes, int *seconds)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2}):(\\d{1,2})\\s*(\\(UTC\\))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    *hours = m.captured(1).toInt();
    *minutes = m.captured(2).toInt();
    *seconds = m.captured(3).toInt();
    return QTime(*hours, *minutes, *seconds).isValid();
}

TSummaryPanel::TSummaryPanel(QWidget *parent)
    : QWidget(parent)
    , m_left(new TLabels(this))
    , m_right(new TLabels(this))
    , m_icon(new QLabel(this))
    , m_devicesText(new QLabel(this))
    , m_languagesText(new QLabel(this))
    , m_certPanel(new QWidget(this))
    , m_certTitle(new QLabel(m_certPanel))
    , m_certList(new QTreeWidget(m_certPanel))
    , m_uidEditor(new TUIDEdit(this))
    , m_textEditor(new QLineEdit(this))
    , m_typeEditor(new QComboBox(this))
    , m_dialogEditor(new TPropEdit(this))
{
    setObjectName(QStringLiteral("InfoPanel"));
    // White in a light palette, as the information view always was, and dark in a dark one.
    UseBaseBackground(this);
    m_left->setObjectName(QStringLiteral("SummaryLeft"));
    m_right->setObjectName(QStringLiteral("SummaryRight"));
    buildFields();
    buildCertificates();
    for (QLabel *text : { m_devicesText, m_languagesText }) {
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    m_icon->setObjectName(QStringLiteral("AppIconPicture"));
    m_icon->setFixedSize(kIconSize, kIconSize);
    m_icon->hide();
    m_devicesText->setObjectName(QStringLiteral("DevicesText"));
    m_languagesText->setObjectName(QStringLiteral("LanguagesText"));
    m_uidEditor->setObjectName(QStringLiteral("UIDEditor"));
    m_textEditor->setObjectName(QStringLiteral("FieldEditor"));
    m_typeEditor->setObjectName(QStringLiteral("InstallTypeEditor"));
    m_typeEditor->addItems(InstallTypeCaptions());
    m_dialogEditor->setObjectName(QStringLiteral("DialogFieldEditor"));
    m_dialogEditor->setReadOnly(true);
    m_dialogEditor->Button()->setObjectName(QStringLiteral("DialogFieldButton"));
    for (QWidget *editor :
        std::initializer_list<QWidget *> { m_uidEditor, m_textEditor, m_typeEditor, m_dialogEditor })
        editor->hide();
    const auto requestDialog = [this] {
        if (m_editing)
            Q_EMIT DialogRequested(m_editing->objectName());
    };
    connect(m_dialogEditor->Button(), &QPushButton::clicked, this, requestDialog);
    // Enter in the field opens its dialog as the button does.
    connect(m_dialogEditor, &QLineEdit::returnPressed, this, requestDialog);
    connect(m_uidEditor, &QLineEdit::editingFinished, this, [this] { CommitEdit(); });
    connect(m_textEditor, &QLineEdit::editingFinished, this, [this] { CommitEdit(); });
    connect(m_typeEditor, &QComboBox::activated, this, [this](int index) {
        commitInstallType(index);
        closeEditor();
    });
    ShowController(nullptr);
}

void TSummaryPanel::buildFields()
{
    const TControllerSummary english = SummarizeController(*std::make_unique<TSISController>());
    auto add = [this](TLabels *column, const TFieldName &name, const QString &caption) {
        TTextLabel *label = column->AddLabel(QString::fromLatin1(name.value), caption);
        label->TitleLabel()->setObjectName(QString::fromLatin1(name.caption));
        label->SetBorderColor(QColor::fromRgb(kTitleBlue));
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        connect(label, &TTextLabel::Clicked, this, [this, label] { startEdit(label); });
        // From the keyboard a field that a dialog edits opens the dialog at once.
        connect(label, &TTextLabel::Activated, this, [this, label] {
            if (m_editMode && m_controller && kDialogFields.contains(label->objectName()))
                Q_EMIT DialogRequested(label->objectName());
            else
                startEdit(label);
        });
    };
    m_left->BeginUpdate();
    m_right->BeginUpdate();
    for (int i = 0; i < 7; ++i)
        add(m_left, kLeftFields[i], english.left.at(i).label);
    for (int i = 0; i < 5; ++i)
        add(m_right, kRightFields[i], english.right.at(i).label);
    m_left->EndUpdate();
    m_right->EndUpdate();
    // Tab goes through the fields in reading order: down the left column, then down the right.
    QWidget *previous = nullptr;
    for (TLabels *column : { m_left, m_right })
        for (TTextLabel *label : column->Labels()) {
            if (previous)
                setTabOrder(previous, label);
            previous = label;
        }
}

void TSummaryPanel::buildCertificates()
{
    m_certPanel->setObjectName(QStringLiteral("CertPanel"));
    m_certTitle->setObjectName(QStringLiteral("CertChainsLabel"));
    m_certTitle->setText(kCertTitle);
    m_certTitle->setWordWrap(true);
    m_certList->setObjectName(QStringLiteral("CertList"));
    m_certList->setAccessibleName(QStringLiteral("Certificate chains"));
    m_certTitle->setBuddy(m_certList);
    m_certList->setRootIsDecorated(false);
    m_certList->setColumnCount(4);
    m_certList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_certList->header()->setSectionResizeMode(QHeaderView::Stretch);
    auto *layout = new QVBoxLayout(m_certPanel);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->addWidget(m_certTitle);
    layout->addWidget(m_certList);
    connect(m_certList, &QWidget::customContextMenuRequested, this, &TSummaryPanel::certificateMenu);
    connect(m_certList, &QTreeWidget::itemDoubleClicked, this, [this] { openCertificate(); });
}

TTextLabel *TSummaryPanel::Field(const QString &name) const
{
    return findChild<TTextLabel *>(name);
}

QString TSummaryPanel::fieldCaption(const QString &name) const
{
    TTextLabel *label = Field(name);
    return label ? label->TitleLabel()->text() : name;
}

void TSummaryPanel::StartEditing(const QString &field)
{
    if (TTextLabel *label = Field(field))
        startEdit(label);
}

void TSummaryPanel::ShowController(TSISController *controller)
{
    closeEditor();
    m_controller = controller;
    m_left->BeginUpdate();
    m_right->BeginUpdate();
    m_certList->clear();
    m_certList->setHeaderLabels(
        { CaptionText(4, QStringLiteral("Issued by")), CaptionText(5, QStringLiteral("Issued to")),
            CaptionText(6, QStringLiteral("Validity")), CaptionText(231, QStringLiteral("Signature")) });
    if (!controller) {
        m_left->ClearTexts();
        m_right->ClearTexts();
        m_devicesText->clear();
        m_languagesText->clear();
        m_certPanel->hide();
    } else {
        const TControllerSummary summary = SummarizeController(*controller);
        for (int i = 0; i < summary.left.size() && i < m_left->Labels().size(); ++i)
            m_left->Labels().at(i)->setText(summary.left.at(i).text);
        for (int i = 0; i < summary.right.size() && i < m_right->Labels().size(); ++i)
            m_right->Labels().at(i)->setText(summary.right.at(i).text);
        m_devicesText->setText(summary.devicesText);
        m_languagesText->setText(summary.languagesText);
        // The same verdicts as the signing status and `quillbox --verify`.
        const QList<TSignatureCheck> checks = VerifyControllerSignatures(*controller);
        for (int i = 0; i < controller->Signatures.Count(); ++i) {
            const auto &certificate = controller->Signatures.Item(i).CertificateChain.Certificate;
            QStringList row { QString(), QString(), QString() };
            if (certificate) {
                const TCertificate &c = certificate->certificate;
                row = { nameText(c.issuer), nameText(c.subject), FormatValidityPeriod(c.validity) };
            }
            row << SigningVerdictCaption(
                CombinedVerdict({ TSignatureCheck { checks.value(i).verdict, {}, {} } }));
            auto *item = new QTreeWidgetItem(row);
            item->setToolTip(3, checks.value(i).reason);
            m_certList->addTopLevelItem(item);
        }
        m_certPanel->setVisible(controller->Signatures.Count() > 0);
    }
    showIcon(controller);
    m_left->EndUpdate();
    m_right->EndUpdate();
    layoutColumns();
}

void TSummaryPanel::showIcon(TSISController *controller)
{
    TSISPackageContents *contents = controller ? controller->OwningContents() : nullptr;
    const TPackageIcon icon = contents
        ? ComponentIcon(*contents, *controller, AppFolders().TempFolder, kIconSize * devicePixelRatio())
        : TPackageIcon();
    QPixmap picture = QPixmap::fromImage(icon.Picture.Image);
    picture.setDevicePixelRatio(devicePixelRatio());
    m_icon->setPixmap(picture);
    m_icon->setToolTip(icon.Target);
    m_icon->setVisible(icon.Picture.Drawn());
}

void TSummaryPanel::HideCertificates()
{
    m_certPanel->hide();
    layoutColumns();
}

void TSummaryPanel::Relayout()
{
    m_left->Relayout();
    m_right->Relayout();
    layoutColumns();
}

void TSummaryPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutColumns();
}

// The right column is half the width plus 10 pixels; the lists and the certificates follow below.
void TSummaryPanel::layoutColumns()
{
    // The icon stands left of the fields, which move over for it.
    const int iconWidth = m_icon->isVisibleTo(this) ? kIconSize + 16 : 0;
    m_icon->move(8, 8);
    const int rightWidth = (width() - iconWidth) / 2 + 10;
    m_left->setGeometry(iconWidth, 0, width() - iconWidth - rightWidth, m_left->minimumHeight());
    m_right->setGeometry(width() - rightWidth, 0, rightWidth, m_right->minimumHeight());
    int y
        = std::max({ m_left->minimumHeight(), m_right->minimumHeight(), iconWidth ? kIconSize + 12 : 0 }) + 4;
    for (QLabel *text : { m_devicesText, m_languagesText }) {
        text->setVisible(!text->text().isEmpty());
        if (text->text().isEmpty())
            continue;
        const int h = text->heightForWidth(width() - 16);
        text->setGeometry(8, y, width() - 16, h);
        y += h + 6;
    }
    m_certPanel->setGeometry(0, y, width(), std::max(80, height() - y));
}

void TSummaryPanel::SetEditMode(bool editMode)
{
    if (!editMode)
        CommitEdit();
    m_editMode = editMode;
    for (TLabels *column : { m_left, m_right }) {
        column->SetLabelBorders(editMode);
        for (TTextLabel *label : column->Labels()) {
            label->setCursor(editMode ? Qt::PointingHandCursor : Qt::ArrowCursor);
            const bool editable
                = kDialogFields.contains(label->objectName()) || kEditorFields.contains(label->objectName());
            label->setFocusPolicy(editMode && editable ? Qt::StrongFocus : Qt::NoFocus);
        }
    }
}

void TSummaryPanel::startEdit(TTextLabel *label)
{
    if (!m_editMode || !m_controller || label == m_editing)
        return;
    if (!CommitEdit())
        return;
    const QString name = label->objectName();
    QWidget *editor = nullptr;
    if (name == QLatin1String("PkgUIDValue")) {
        m_uidEditor->SetUID(m_controller->Info.UID());
        editor = m_uidEditor;
    } else if (name == QLatin1String("CreationDateValue") || name == QLatin1String("CreationTimeValue")) {
        m_textEditor->setText(label->text());
        editor = m_textEditor;
    } else if (kDialogFields.contains(name)) {
        m_dialogEditor->setText(label->text());
        editor = m_dialogEditor;
    } else if (name == QLatin1String("InstallTypeValue")) {
        for (int i = 0; i < m_typeEditor->count(); ++i)
            m_typeEditor->setItemText(i, InstallTypeCaption(i)); // the language may have changed
        m_typeEditor->setCurrentIndex(
            InstallTypeIndex(m_controller->Info.InstallType, m_controller->Info.InstallFlags));
        editor = m_typeEditor;
    }
    if (!editor)
        return;
    m_editing = label;
    // Named and labelled by the field's caption, for screen readers, while it edits the field.
    label->TitleLabel()->setBuddy(editor);
    QString caption = label->TitleLabel()->text().trimmed();
    if (caption.endsWith(u':'))
        caption = caption.chopped(1).trimmed();
    editor->setAccessibleName(caption);
    m_dialogEditor->Button()->setAccessibleName(caption + QStringLiteral("..."));
    editor->setParent(label->parentWidget());
    editor->setGeometry(label->geometry());
    editor->show();
    editor->raise();
    editor->setFocus();
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->selectAll();
}

void TSummaryPanel::closeEditor()
{
    if (m_editing)
        m_editing->TitleLabel()->setBuddy(m_editing);
    // The keyboard goes on from the field whose editor closes.
    const QWidget *focused = focusWidget();
    const bool editorFocused = focused && focused->isVisible()
        && (focused == m_uidEditor || focused == m_textEditor || focused == m_typeEditor
            || focused == m_dialogEditor || m_dialogEditor->isAncestorOf(focused));
    if (m_editing && editorFocused && m_editing->focusPolicy() != Qt::NoFocus)
        m_editing->setFocus();
    m_editing = nullptr;
    for (QWidget *editor :
        std::initializer_list<QWidget *> { m_uidEditor, m_textEditor, m_typeEditor, m_dialogEditor })
        editor->hide();
}

bool TSummaryPanel::CommitEdit()
{
    if (!m_editing || !m_controller)
        return true;
    const QString name = m_editing->objectName();
    bool ok = true;
    if (name == QLatin1String("PkgUIDValue"))
        ok = commitUid();
    else if (name == QLatin1String("CreationDateValue"))
        ok = commitDate();
    else if (name == QLatin1String("CreationTimeValue"))
        ok = commitTime();
    else if (name == QLatin1String("InstallTypeValue"))
        commitInstallType(m_typeEditor->currentIndex());
    closeEditor();
    return ok;
}

bool TSummaryPanel::commitUid()
{
    const quint32 uid = m_uidEditor->UID();
    TTextLabel *label = m_editing;
    closeEditor(); // before the message box takes the focus
    try {
        if (!SetPackageUid(m_controller->Info, uid))
            return true;
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(this, error.message());
        label->setText(UidText(m_controller->Info.UID()));
        return false;
    }
    Q_EMIT Changed(fieldCaption(QStringLiteral("PkgUIDValue")));
    return true;
}

bool TSummaryPanel::commitDate()
{
    int day = 0, month = 0, year = 0;
    const QString text = m_textEditor->text();
    const bool edited = m_editing && text != m_editing->text();
    closeEditor();
    if (!edited)
        return true; // a stored value the field would refuse stays, and nothing is said
    TSISDate &date = m_controller->Info.CreationDate;
    if (!ParseCreationDate(text, &day, &month, &year)) {
        TDialogs::ShowError(this,
            MessageText(228, QStringLiteral("The creation date must be a real date written DD-MM-YYYY")));
        return false;
    }
    if (date.Day == day && date.Month + 1 == month && date.Year == year)
        return true;
    date = TSISDate { quint16(year), quint8(month - 1), quint8(day) };
    Q_EMIT Changed(fieldCaption(QStringLiteral("CreationDateValue")));
    return true;
}

bool TSummaryPanel::commitTime()
{
    int hours = 0, minutes = 0, seconds = 0;
    const QString text = m_textEditor->text();
    const bool edited = m_editing && text != m_editing->text();
    closeEditor();
    if (!edited)
        return true; // a stored value the field would refuse stays, and nothing is said
    TSISTime &time = m_controller->Info.CreationTime;
    if (!ParseCreationTime(text, &hours, &minutes, &seconds)) {
        TDialogs::ShowError(
            this, MessageText(229, QStringLiteral("The creation time must be a real time written HH:MM:SS")));
        return false;
    }
    if (time.Hours == hours && time.Minutes == minutes && time.Seconds == seconds)
        return true;
    time = TSISTime { quint8(hours), quint8(minutes), quint8(seconds) };
    Q_EMIT Changed(fieldCaption(QStringLiteral("CreationTimeValue")));
    return true;
}

void TSummaryPanel::commitInstallType(int index)
{
    if (m_controller && SetInstallTypeIndex(m_controller->Info, index))
        Q_EMIT Changed(fieldCaption(QStringLiteral("InstallTypeValue")));
}

void TSummaryPanel::certificateMenu(const QPoint &at)
{
    if (!m_certList->currentItem())
        return;
    QMenu menu(this);
    QAction *open = menu.addAction(QStringLiteral("Open"), this, &TSummaryPanel::openCertificate);
    open->setObjectName(QStringLiteral("CertOpenMenuItem"));
    QAction *save = menu.addAction(QStringLiteral("Save as..."), this, &TSummaryPanel::saveCertificateAs);
    save->setObjectName(QStringLiteral("CertSaveMenuItem"));
    ApplyToControls(&menu);
    menu.exec(m_certList->viewport()->mapToGlobal(at));
}

void TSummaryPanel::openCertificate()
{
    const int row = m_certList->indexOfTopLevelItem(m_certList->currentItem());
    if (!m_controller || row < 0 || row >= m_controller->Signatures.Count())
        return;
    const auto certificate = m_controller->Signatures.Item(row).CertificateChain.Certificate;
    if (!certificate || TDialogs::Unattended())
        return;
    TCertF dialog(this);
    dialog.Open(certificate);
}

void TSummaryPanel::saveCertificateAs()
{
    const int row = m_certList->indexOfTopLevelItem(m_certList->currentItem());
    if (!m_controller || row < 0 || row >= m_controller->Signatures.Count())
        return;
    int filter = 0;
    const QString path = TDialogs::SaveFileName(this, QString(),
        FileFilter(232, QStringLiteral("Certificate"), QStringLiteral("*.cer")), &filter,
        { { { QStringLiteral("cer") }, QStringLiteral("cer") } });
    if (path.isEmpty())
        return;
    try {
        SaveCertificate(row, path);
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(this, error.message());
    }
}

void TSummaryPanel::SaveCertificate(int chain, const QString &path)
{
    if (!m_controller || chain < 0 || chain >= m_controller->Signatures.Count())
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throwError(file.errorString());
    file.write(m_controller->Signatures.Item(chain).CertificateChain.Data);
    if (!CommitSaveFile(file))
        throwError(kWriteErrorMessage);
}
