// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/contents/filecontentswindow.h"

#include "app/settings/localization.h"
#include "base/error.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/palettecolours.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Shows one file in a modal window. The public show functions all go through build, which wraps
// the stream in m_file, makes the page and lays out the window, and then block in exec until done
// lets the dialog close. Their results are read from m_file after that, so it lives as long as the
// window. Use a window for one such call: build installs the window's layout, and a widget takes
// only one.
TFileContF::TFileContF(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FileContF"));
}

TFileContF::~TFileContF() = default;

bool TFileContF::ShowFileContents(QIODevice &stream, TSISFileDescription *entry, bool editable)
{
    // Without an entry there is nothing to choose a page by, so the file is shown as plain bytes.
    return ShowFileContents(stream, entry, editable, entry ? ContentPageFor(*entry) : TContentPage::Hex);
}

bool TFileContF::ShowFileContents(
    QIODevice &stream, TSISFileDescription *entry, bool editable, TContentPage kind)
{
    build(stream, entry, editable, kind);
    exec();
    return m_file->Modified();
}

void TFileContF::ShowReadOnlyFile(QIODevice &stream, const QString &target, TContentPage kind)
{
    // Passing false for editable also makes done skip the save step.
    build(stream, nullptr, false, kind, nullptr, {}, target);
    exec();
}

bool TFileContF::ShowFileContents(QIODevice &stream, TSISFileDescription &entry, bool editable,
    TSISPackageContents *package, const QString &tempFolder)
{
    build(stream, &entry, editable, ContentPageFor(entry), package, tempFolder);
    exec();
    return m_file->Modified();
}

void TFileContF::build(QIODevice &stream, TSISFileDescription *entry, bool editable, TContentPage kind,
    TSISPackageContents *package, const QString &tempFolder, const QString &looseName)
{
    m_file = std::make_unique<TFileContents>(stream, entry, editable);
    // The package and the name are set before the page is made, so that the page can use them
    // while it is being constructed.
    m_file->SetPackage(package, tempFolder);
    m_file->SetFileName(looseName);
    m_kind = kind;
    try {
        m_page = CreateContentsPage(kind, *m_file, this);
    } catch (const QuillboxError &error) {
        // Besides keeping the message for LoadError, a non-empty text here stops done from calling
        // SaveOnClose on the replacement page.
        m_loadError = error.message();
        m_page = CreateUnreadablePage(*m_file, error.message(), this);
    }
    UseBaseBackground(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_page, 1);
    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("BottomPanel"));
    bottom->setMinimumHeight(40);
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(8, 4, 8, 4);
    bottomLayout->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Close"), bottom);
    close->setObjectName(QStringLiteral("CloseBtn"));
    close->setMinimumSize(90, 32);
    // Otherwise QDialog could treat Enter in one of the page's fields as a click on Close.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    bottomLayout->addWidget(close);
    layout->addWidget(bottom);

    const QString name = m_file->FileName();
    // A file named a.rsc gives "a.rsc - Quillbox", an empty name just "Quillbox".
    setWindowTitle((name.isEmpty() ? QString() : name + QStringLiteral(" - ")) + QStringLiteral("Quillbox"));
    ApplyToControls(this);
    resize(std::max(m_page->PreferredWidth(), m_page->sizeHint().width()), 500);
}

// The Close button, Esc and the title bar's close button all end here, so saving is done in this
// one place.
void TFileContF::done(int result)
{
    if (!m_closing && m_file && m_page && m_file->Editable() && m_loadError.isEmpty()) {
        // Stays set after a save, so that a second call of done, for example while SaveOnClose
        // shows a message, does not save again. It is reset when the page refuses, so the next
        // attempt to close saves anew.
        m_closing = true;
        try {
            if (!m_page->SaveOnClose()) {
                m_closing = false;
                // Returning without QDialog::done keeps exec running and the window open.
                return;
            }
        } catch (const QuillboxError &error) {
            // An error is shown and the window still closes; only a false result keeps it open.
            TDialogs::ShowError(this, error.message());
        }
    }
    if (m_page) {
        // Asked before Closed, after which the page may have dropped its temporary files.
        m_packageChanged = m_page->PackageChanged();
        m_page->Closed();
    }
    QDialog::done(result);
}
