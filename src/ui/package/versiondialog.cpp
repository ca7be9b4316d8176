// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/package/versiondialog.h"

#include "app/package/identityedit.h"
#include "app/settings/localization.h"
#include "base/texts.h"
#include "sis/version.h"
#include "ui/widgets/dialogparts.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/placement.h"
#include "ui/widgets/spinedit.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// All three spin boxes are built alike, so index 0 is major, 1 is minor and 2 is build in Prepare,
// Take and eventFilter as well.
TPkgVerF::TPkgVerF(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PkgVerF"));
    setWindowTitle(QStringLiteral("Package version"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Package version"), this);
    group->setObjectName(QStringLiteral("VerGroupBox"));
    auto *grid = new QGridLayout(group);
    grid->setHorizontalSpacing(30);
    const char *names[3] = { "MajorVerL", "MinorVerL", "BuildVerL" };
    const char *captions[3] = { "&Major version", "Mi&nor version", "&Build" };
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(QString::fromLatin1(captions[i]), group);
        label->setObjectName(QString::fromLatin1(names[i]));
        // The full int range is passed so that Prepare can show the stored number: QSpinBox's
        // default range of 0 to 99 would turn a build of 150 into 99.
        m_edits[i] = MakeVersionSpin(group, INT_MIN, INT_MAX);
        m_edits[i]->setObjectName(QStringLiteral("VersionEdit%1").arg(i));
        m_edits[i]->setMinimumWidth(70);
        label->setBuddy(m_edits[i]);
        // Key presses reach the line edit inside the spin box before the dialog, so the filter
        // sits there, and eventFilter compares with the same pointers.
        SpinLineEdit(m_edits[i])->installEventFilter(this);
        grid->addWidget(label, 0, i);
        grid->addWidget(m_edits[i], 1, i);
    }
    layout->addWidget(group);
    // The handler returns true whatever Take returned, because false from Take means that nothing
    // changed and not that the values were refused.
    QDialogButtonBox *buttons = OkCancelButtonBox(this, [this] {
        Take();
        return true;
    });
    for (QAbstractButton *button : buttons->buttons())
        button->setMinimumWidth(80);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ApplyToControls(this);
}

// Keeps the address of the caller's version, not a copy. Take writes through it, so the version
// must live until the dialog is done with it.
void TPkgVerF::Prepare(TSISVersion &version)
{
    m_version = &version;
    m_changed = false;
    m_edits[0]->setValue(version.Major);
    m_edits[1]->setValue(version.Minor);
    m_edits[2]->setValue(version.Build);
    CentreOnOwner(*this);
}

// The code from exec is ignored: Escape or a close answered with Yes can store a change too, so
// m_changed is what counts.
bool TPkgVerF::Execute(TSISVersion &version)
{
    Prepare(version);
    exec();
    return m_changed;
}

bool TPkgVerF::Take()
{
    if (!m_version)
        return false;
    // TakeVersion stands before m_changed so that it runs on each call; the other way round, ||
    // would skip it once a change had been recorded. An earlier true survives a later Take that
    // changes nothing.
    m_changed = TakeVersion(*m_version, SpinLineEdit(m_edits[0])->text(), SpinLineEdit(m_edits[1])->text(),
                    SpinLineEdit(m_edits[2])->text())
        || m_changed;
    return m_changed;
}

void TPkgVerF::keyPressEvent(QKeyEvent *event)
{
    // Escape keeps what was typed, as OK does.
    if (event->key() == Qt::Key_Escape) {
        Take();
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TPkgVerF::closeEvent(QCloseEvent *event)
{
    // After OK or Escape the result is Accepted and the values are taken, so a close event that
    // follows asks nothing. Otherwise the question comes even when nothing was edited; No is its
    // default, and both answers let the dialog close.
    if (result() != QDialog::Accepted && isVisible()
        && TDialogs::Ask(this, MessageText(74, QStringLiteral("Save changes?")),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes)
        Take();
    QDialog::closeEvent(event);
}

bool TPkgVerF::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested first because the cast to QKeyEvent holds only for key events. The outer
    // edits have a null neighbour: for i = 0 there is no previous edit, for i = 2 no next one. A
    // key that MoveBetweenEdits used is swallowed.
    if (event->type() == QEvent::KeyPress)
        for (int i = 0; i < 3; ++i)
            if (watched == SpinLineEdit(m_edits[i])
                && MoveBetweenEdits(static_cast<QKeyEvent *>(event), SpinLineEdit(m_edits[i]),
                    i > 0 ? m_edits[i - 1] : nullptr, i < 2 ? m_edits[i + 1] : nullptr))
                return true;
    return QDialog::eventFilter(watched, event);
}
