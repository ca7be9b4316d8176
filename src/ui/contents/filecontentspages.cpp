// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The page factory of the file contents window, and its two simplest pages: text and bytes.

#include "ui/contents/filecontentspages.h"

#include "app/settings/localization.h"
#include "app/settings/options.h"
#include "base/textcodec.h"
#include "ui/contents/hexview.h"
#include "ui/skin/skinpage.h"
#include "ui/widgets/dialogparts.h"
#include "ui/widgets/palettecolours.h"
#include "ui/widgets/uidedit.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TContentsPage *CreateContentsPage(TContentPage kind, TFileContents &file, QWidget *parent)
{
    switch (kind) {
    case TContentPage::Text:
        return new TTextPage(file, parent);
    case TContentPage::E32Header:
        return new TE32Page(file, parent);
    case TContentPage::MifImages:
        return new TImageListPage(file, TImageListContents::Mif, parent);
    case TContentPage::MbmImages:
        return new TImageListPage(file, TImageListContents::Mbm, parent);
    case TContentPage::Resource:
        return new TResourcePage(file, parent);
    case TContentPage::Skin:
        return new TSkinPage(OpenSkinSession(file, parent), parent);
    case TContentPage::Hex:
        break;
    }
    return new THexPage(file, QString(), parent);
}

TContentsPage *CreateUnreadablePage(TFileContents &file, const QString &message, QWidget *parent)
{
    return new THexPage(file, message, parent);
}

TTextPage::TTextPage(TFileContents &file, QWidget *parent)
    : TContentsPage(parent)
    , m_text(new QPlainTextEdit(this))
{
    m_text->setObjectName(QStringLiteral("TextView"));
    m_text->setAccessibleName(QStringLiteral("Text of the file"));
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    file.Stream().seek(0);
    m_text->setPlainText(DecodeText(file.Stream().readAll()));
    m_text->moveCursor(QTextCursor::Start);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
    setFocusProxy(m_text);
}

THexPage::THexPage(TFileContents &file, const QString &message, QWidget *parent)
    : TContentsPage(parent)
    , m_hex(new THexView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    if (!message.isEmpty()) {
        auto *error = new QLabel(message, this);
        error->setObjectName(QStringLiteral("LoadErrorL"));
        error->setWordWrap(true);
        error->setTextInteractionFlags(Qt::TextSelectableByMouse);
        SetReadableTextColour(error, QColor(192, 0, 0));
        QFont bold = error->font();
        bold.setBold(true);
        error->setFont(bold);
        layout->addWidget(error);
    }
    m_hex->setObjectName(QStringLiteral("HexView"));
    m_hex->setAccessibleName(QStringLiteral("Bytes of the file"));
    m_hex->SetDevice(&file.Stream());
    layout->addWidget(m_hex, 1);
    setFocusProxy(m_hex);
}

int THexPage::PreferredWidth() const
{
    return std::max(570, m_hex->sizeHint().width() + 8);
}

bool QueryUid(QWidget *parent, const QString &caption, const QString &prompt, quint32 &value)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("UidQueryDialog"));
    dialog.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(prompt, &dialog);
    label->setObjectName(QStringLiteral("UidQueryPromptL"));
    layout->addWidget(label);
    auto *edit = new TUIDEdit(&dialog);
    edit->setObjectName(QStringLiteral("UidQueryEdit"));
    edit->SetUID(value);
    label->setBuddy(edit);
    layout->addWidget(edit);
    layout->addWidget(OkCancelButtonBox(&dialog));
    edit->setFocus();
    edit->selectAll();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = edit->UID();
    return true;
}
