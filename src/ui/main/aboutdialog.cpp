// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/main/aboutdialog.h"

#include "app/cli/command.h"
#include "app/settings/localization.h"
#include "ui/main/programicon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

// Builds a dialog of fixed size from an icon, three lines of text and an OK button, and keeps it
// wide enough for the caption in its title bar. The layout follows its contents, so the width is
// steered through the minimum width of the name label, which is worked out once at the end of
// construction and again at each show. The version line is cut out of the program's version text
// by a pattern. The OK button and the loss of activation both end the dialog through accept().
TAboutF::TAboutF(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutF"));
    setWindowTitle(QStringLiteral("About Quillbox"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    auto *name = m_name = new QLabel(QStringLiteral("Quillbox"), this);
    name->setObjectName(QStringLiteral("AppNameText"));
    QFont big = name->font();
    big.setPointSize(12);
    big.setBold(true);
    name->setFont(big);
    auto *version = new QLabel(VersionLine(), this);
    version->setObjectName(QStringLiteral("AppVersionText"));
    QFont bold = version->font();
    bold.setPointSize(11);
    bold.setBold(true);
    version->setFont(bold);
    auto *licence = new QLabel(
        QStringLiteral("Licensed under the GNU General Public License, version 3 or later"), this);
    licence->setObjectName(QStringLiteral("AppLicenceText"));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("AppIcon"));
    icon->setPixmap(ProgramIcon().pixmap(QSize(kIconSize, kIconSize), devicePixelRatio()));
    auto *lines = new QVBoxLayout;
    lines->setSpacing(10);
    lines->setContentsMargins(0, 0, 12, 0); // the box's own right margin is the button's, 4
    lines->addWidget(name);
    lines->addWidget(version);
    lines->addWidget(licence);
    lines->addStretch();
    auto *top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(lines, 1);
    layout->addLayout(top);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    layout->setContentsMargins(16, 12, 4, 4);
    // The user cannot resize the dialog; it grows only when a child asks for more, as the name
    // label does.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Reads the layout's margins and sets m_name's width, so it must come after both exist.
    fitCaption();
}

void TAboutF::fitCaption()
{
    // Title bars use a larger, often bold font, and need room for an icon and three buttons.
    QFont title = font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.25);
    const int needed = QFontMetrics(title).horizontalAdvance(windowTitle()) + 160;
    const QMargins margins = layout()->contentsMargins();
    // Takes off what already stands beside the label. A caption 130 pixels wide needs 290; less
    // the margins 16 and 4, the icon's 64 and the spacing of 16, the label gets at least 190.
    m_name->setMinimumWidth(std::max(0, needed - margins.left() - margins.right() - kIconSize - 16));
}

void TAboutF::showEvent(QShowEvent *event)
{
    fitCaption(); // the UI language may have changed the caption
    QDialog::showEvent(event);
}

QString TAboutF::VersionLine() const
{
    QString caption = NamedCaption(QStringLiteral("AppVerLabel"));
    if (caption.isEmpty())
        caption = QStringLiteral("Version:");
    // "Quillbox 1.2.3 (build 4)" becomes "1.2.3 build 4".
    static const QRegularExpression form(QStringLiteral("(\\d+)\\.(\\d+)\\.(\\d+)\\D*(\\d+)"));
    // The match is not anchored, so the name before the number is skipped. Text that does not fit
    // the form leaves the version empty, which shows as "n/a".
    const QRegularExpressionMatch m = form.match(VersionText());
    const QString version = m.hasMatch()
        ? QStringLiteral("%1.%2.%3 build %4").arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4))
        : QString();
    return caption + QLatin1Char(' ') + (version.isEmpty() ? QStringLiteral("n/a") : version);
}

void TAboutF::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The event comes on gaining activation as well as on losing it, hence the check of
    // isActiveWindow().
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        accept();
}
