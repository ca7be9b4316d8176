// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The signing dialog: the components of the open package with their signatures, signing one with
// a profile of the key-pair store, deleting signatures, and the profiles themselves. It edits the
// package contents it is given in place (never owning them) and tells whether they changed.
// Every failure is shown in a message box; the dialog stays open.

#include <QDialog>
#include <QStringList>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QWidget;
class TSISController;
class TSISPackageContents;
class TSignSession;
struct TKeyPair;
struct TProfileForm;

class TSignPkgF : public QDialog
{
    Q_OBJECT
public:
    explicit TSignPkgF(QWidget *parent = nullptr);
    ~TSignPkgF() override;

    // Fills the lists, loads the key-pair store and shows the dialog modally: 1 when a signature
    // was added or deleted, else 2.
    int Execute(TSISPackageContents &contents);
    // What Execute does before showing the dialog.
    void Prepare(TSISPackageContents &contents);
    int Result() const;

    // The key-pair store file; the program's own (AppFolders) unless set.
    void SetStorePath(const QString &path) { m_storePath = path; }

    QAction *CapabilitiesAction() const { return m_capabilitiesAction; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makePackagePage();
    QWidget *makeKeyPairsPage();
    QWidget *makeProfileEditGroup();
    void applyLanguage();

    // Package page.
    void fillComponents();
    void refreshComponentCounts();
    void fillSignatures();
    TSISController *currentComponent() const;
    void addSignature();
    bool confirmDamagedData();
    bool askEmbedded();
    void deleteSignature();
    void showComponentMenu(const QPoint &position);
    void showCapabilities();

    // Key pairs page.
    void fillProfiles();
    int selectedProfile() const;
    void profileSelectionChanged();
    void showProfile(int index);
    void showPassphraseHint(bool shown);
    void updatePassphraseEcho();
    void setProfileCaptions(bool selected);
    TProfileForm currentForm() const;
    void addProfile();
    void clearProfile();
    void deleteProfile();
    void deselectProfile();
    // Fills the profile lists from the session's store after a change. The drop-down keeps the
    // profile that was chosen among before (or takes chosenNow); keepEdits keeps what the edits
    // hold for a new profile.
    void refillProfiles(const QList<TKeyPair> &before, int chosen, int chosenNow, bool keepEdits);
    void browse(QLineEdit *edit, const QString &kind, const QString &pattern, QWidget *next);

    TSISPackageContents *m_contents = nullptr;
    std::unique_ptr<TSignSession> m_session;
    QString m_storePath;
    QList<TSISController *> m_components;
    bool m_hintShown = false;
    // The check of the package's file data, made once per opening, and whether the user chose to
    // sign a damaged package all the same.
    bool m_dataChecked = false;
    QStringList m_damage;
    bool m_damageAccepted = false;

    QTabWidget *m_pages;
    QWidget *m_packagePage;
    QWidget *m_keyPairsPage;
    QTreeWidget *m_componentList;
    QTreeWidget *m_signatureList;
    QLabel *m_helpText;
    QComboBox *m_profileChoice;
    QPushButton *m_addSignature;
    QPushButton *m_deleteSignature;
    QMenu *m_componentMenu;
    QAction *m_capabilitiesAction;

    QTreeWidget *m_profileList;
    QLineEdit *m_certEdit;
    QLineEdit *m_keyEdit;
    QLineEdit *m_passphraseEdit;
    QCheckBox *m_showLetters;
    QLineEdit *m_nameEdit;
    QPushButton *m_addProfile;
    QPushButton *m_clearProfile;
    QPushButton *m_deleteProfile;
    QString m_addCaption;
    QString m_clearCaption;
};
