// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The resource page: the UIDs of a compiled resource file, its resources, and the bytes of the
// selected one.

#include "app/contents/filecontents.h"
#include "base/error.h"
#include "ui/contents/filecontentspages.h"
#include "ui/contents/hexview.h"
#include "ui/widgets/uidedit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

// Fills the page once, in the constructor, from a model of the opened file: two UID edits on top,
// and below them the list of resources beside a hex view. Choosing a row in the list sends that
// resource's bytes to the hex view. UID3 is the one value that can be edited here, and it reaches
// the model when the window runs SaveOnClose.
TResourcePage::TResourcePage(TFileContents &file, QWidget *parent)
    : TContentsPage(parent)
    , m_file(file)
    , m_model(file)
{
    auto *layout = new QVBoxLayout(this);
    auto *uids = new QGroupBox(this);
    uids->setObjectName(QStringLiteral("ResourceUIDsL"));
    auto *uidLayout = new QHBoxLayout(uids);
    // Adds a label and its edit to the row, so the order of the calls is the order on screen. The
    // buddy link makes the & in the caption work: Alt+2 moves the focus to the UID2 edit.
    const auto uidEdit = [&](const char *labelName, const QString &caption, const char *name, quint32 value) {
        auto *label = new QLabel(caption, uids);
        label->setObjectName(QString::fromLatin1(labelName));
        auto *edit = new TUIDEdit(uids);
        edit->setObjectName(QString::fromLatin1(name));
        edit->SetUID(value);
        label->setBuddy(edit);
        uidLayout->addWidget(label);
        uidLayout->addWidget(edit);
        return edit;
    };
    m_uid2
        = uidEdit("ResourceUID2L", QStringLiteral("UID&2:"), "ResourceUID2Edit", m_model.Resources().UID2());
    m_uid3
        = uidEdit("ResourceUID3L", QStringLiteral("UID&3:"), "ResourceUID3Edit", m_model.Resources().UID3());
    m_uid2->setReadOnly(true);
    m_uid3->setReadOnly(!file.Editable());
    uidLayout->addStretch(1);
    layout->addWidget(uids);

    auto *body = new QHBoxLayout;
    auto *listColumn = new QVBoxLayout;
    auto *listLabel = new QLabel(QStringLiteral("List of resources"), this);
    listLabel->setObjectName(QStringLiteral("ResourceListL"));
    listColumn->addWidget(listLabel);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ResourceList"));
    m_list->setAccessibleName(QStringLiteral("Resources"));
    m_list->setMinimumWidth(150);
    m_list->setMaximumWidth(200);
    listLabel->setBuddy(m_list);
    // Rows are added in index order and must stay so, because the handler below passes the row
    // straight to ResourceData.
    for (int i = 0; i < m_model.Resources().Count(); ++i)
        m_list->addItem(m_model.ResourceCaption(i));
    listColumn->addWidget(m_list, 1);
    body->addLayout(listColumn);

    m_hex = new THexView(this);
    m_hex->setObjectName(QStringLiteral("ResourceHexView"));
    m_hex->setAccessibleName(QStringLiteral("Bytes of the resource"));
    m_hex->SetBytesPerLine(8);
    body->addWidget(m_hex, 1);
    layout->addLayout(body, 1);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        QByteArray bytes;
        try {
            // Qt reports row -1 when nothing is current; the bytes then stay empty and the hex
            // view is cleared.
            if (row >= 0)
                bytes = m_model.Resources().ResourceData(row);
        } catch (const QuillboxError &) {
            // the index was checked on loading; a read that still fails shows nothing
        }
        m_hex->SetBytes(bytes);
    });
    // Must follow the connect: this change of row is what loads the first resource into the hex
    // view.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

// Hands over the UID whether or not it was edited, and never keeps the window open.
bool TResourcePage::SaveOnClose()
{
    m_model.SetUID3(m_uid3->UID());
    return true;
}
