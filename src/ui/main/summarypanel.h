// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The information view: the component's application icon, the summary fields of one component
// in two columns beside it, the device and language lists, and the certificate panel. In edit mode a click on
// the UID, the creation date or time, or the install type places an editor over the value; committing stores
// the value in the component and raises Changed. Wrong values are reported and the old one comes back.

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class TLabels;
class TSISController;
class TTextLabel;
class TPropEdit;
class TUIDEdit;

class TSummaryPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TSummaryPanel(QWidget *parent = nullptr);

    // Shows the component; null empties every field and hides the certificate panel.
    void ShowController(TSISController *controller);
    TSISController *Controller() const { return m_controller; }
    void SetEditMode(bool editMode);
    // Stores the value of the open editor (if any) and closes it; false when the value was wrong.
    bool CommitEdit();
    // Hides the certificate panel (the signatures went).
    void HideCertificates();
    // Lays the fields out anew (after their captions changed).
    void Relayout();
    // In edit mode, what a click on the field does: its editor, or its dialog.
    void StartEditing(const QString &field);

    // The value label of a field by its control name ("PkgUIDValue", ...).
    TTextLabel *Field(const QString &name) const;
    QTreeWidget *CertificateList() const { return m_certList; }
    // The application icon ("AppIconPicture"), hidden when the component has none.
    QLabel *ApplicationIcon() const { return m_icon; }
    static constexpr int kIconSize = 64;

    // Saves the certificate bytes of a chain of the shown component; raises on write errors.
    void SaveCertificate(int chain, const QString &path);

Q_SIGNALS:
    // A value of the component was changed through an editor: the caption of its field.
    void Changed(const QString &field);
    // The "..." of a field that a dialog edits was pressed: the field's value name.
    void DialogRequested(const QString &field);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildFields();
    void buildCertificates();
    void showIcon(TSISController *controller);
    void layoutColumns();
    void startEdit(TTextLabel *label);
    QString fieldCaption(const QString &name) const;
    void closeEditor();
    bool commitUid();
    bool commitDate();
    bool commitTime();
    void commitInstallType(int index);
    void certificateMenu(const QPoint &at);
    void openCertificate();
    void saveCertificateAs();

    TSISController *m_controller = nullptr;
    bool m_editMode = false;
    TLabels *m_left;
    TLabels *m_right;
    QLabel *m_icon;
    QLabel *m_devicesText;
    QLabel *m_languagesText;
    QWidget *m_certPanel;
    QLabel *m_certTitle;
    QTreeWidget *m_certList;
    TUIDEdit *m_uidEditor;
    QLineEdit *m_textEditor;
    QComboBox *m_typeEditor;
    TPropEdit *m_dialogEditor;
    TTextLabel *m_editing = nullptr;
};

// Reads the shown forms of creation date "DD-MM-YYYY" and time "HH:MM:SS (UTC)" (the suffix may be
// left out). False for text that is not a real date or time.
bool ParseCreationDate(const QString &text, int *day, int *month, int *year);
bool ParseCreationTime(const QString &text, int *hours, int *minutes, int *seconds);

// The border colour of the summary labels and the title bar's blue.
inline constexpr unsigned kTitleBlue = 0x7BA3D9;
