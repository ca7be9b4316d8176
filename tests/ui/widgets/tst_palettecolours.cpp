// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The colours the program draws beside the palette's roles: contrast as WCAG 2 measures it, a
// wished colour made readable on light and dark backgrounds while it keeps its hue, and labels
// and links that follow a palette changed while they are shown.

#include "support/contrast.h"
#include "support/screenshot.h"
#include "ui/widgets/linklabel.h"
#include "ui/widgets/palettecolours.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>
#include <QtTest>

using namespace uitest;

class TestPaletteColours : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void contrastRatio_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("the same") << QColor(0x35, 0x35, 0x38) << QColor(0x35, 0x35, 0x38) << 1.0;
        QTest::newRow("either order") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("grey 767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
        QTest::newRow("blue on dark grey") << QColor(0, 0, 255) << QColor(0x2B, 0x2B, 0x2E) << 1.65;
    }

    void contrastRatio()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        QVERIFY2(qAbs(ContrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(ContrastRatio(a, b))));
    }

    void readableOn_data()
    {
        QTest::addColumn<QColor>("wished");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<bool>("kept");
        const QColor white(Qt::white), darkGrey(0x2B, 0x2B, 0x2E), base(0x1E, 0x1E, 0x21);
        QTest::newRow("link blue on white") << QColor(0, 0, 255) << white << kTextContrast << true;
        QTest::newRow("link blue on dark grey") << QColor(0, 0, 255) << darkGrey << kTextContrast << false;
        QTest::newRow("offset blue on a dark base") << QColor(0, 0, 251) << base << kTextContrast << false;
        QTest::newRow("error red on light grey")
            << QColor(192, 0, 0) << QColor(0xEF, 0xEF, 0xEF) << kTextContrast << true;
        QTest::newRow("error red on dark grey") << QColor(192, 0, 0) << darkGrey << kTextContrast << false;
        QTest::newRow("heading blue on light grey")
            << QColor(123, 163, 217) << QColor(0xEF, 0xEF, 0xEF) << kTextContrast << false;
        QTest::newRow("frame blue on white, as a line")
            << QColor(123, 163, 217) << white << kLineContrast << false;
        QTest::newRow("grey on mid grey, nearly black")
            << QColor(0x80, 0x80, 0x80) << QColor(0x76, 0x76, 0x76) << kTextContrast << false;
    }

    // Where neither black nor white reaches the ratio, the better of the two.
    void readableOnOutOfReach()
    {
        QCOMPARE(ReadableOn(QColor(0x80, 0x80, 0x80), QColor(0x76, 0x76, 0x76), 7.0), QColor(Qt::black));
        QCOMPARE(ReadableOn(QColor(0, 0, 255), QColor(0x70, 0x70, 0x70), 7.0), QColor(Qt::white));
    }

    // The wish itself when it is readable; else a shade of the same hue that is, lighter on a dark
    // background and darker on a light one.
    void readableOn()
    {
        QFETCH(QColor, wished);
        QFETCH(QColor, background);
        QFETCH(double, minimum);
        QFETCH(bool, kept);
        const QColor readable = ReadableOn(wished, background, minimum);
        QVERIFY2(ContrastRatio(readable, background) >= minimum,
            qPrintable(QStringLiteral("%1 on %2").arg(readable.name(), background.name())));
        QCOMPARE(readable == wished, kept);
        if (kept || wished.hslSaturation() == 0)
            return;
        QVERIFY2(qAbs(readable.hslHue() - wished.hslHue()) <= 2, qPrintable(readable.name()));
        const bool darkBackground = background.lightness() < 128;
        QCOMPARE(readable.lightness() > wished.lightness(), darkBackground);
    }

    void rowSeparatorIsFaintButThere()
    {
        for (const QPalette &palette : { QApplication::style()->standardPalette(), DarkPalette() }) {
            const QColor line = RowSeparatorColour(palette);
            const double ratio = ContrastRatio(line, palette.color(QPalette::Base));
            QVERIFY2(ratio > 1.3 && ratio < kTextContrast, qPrintable(QString::number(ratio)));
        }
    }

    // A link in a window and one on a white (base) panel, a coloured label, and both after the
    // palette turns dark while they are shown and back again.
    void labelsFollowThePalette()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *link = new TLinkLabel(QStringLiteral("WindowLink"), QStringLiteral("Add image"));
        auto *panel = new QWidget;
        UseBaseBackground(panel);
        auto *panelLayout = new QVBoxLayout(panel);
        auto *panelLink = new TLinkLabel(QStringLiteral("PanelLink"), QStringLiteral("Add option"));
        panelLayout->addWidget(panelLink);
        auto *heading = new QLabel(QStringLiteral("Tasks"));
        heading->setObjectName(QStringLiteral("Heading"));
        SetReadableTextColour(heading, QColor(123, 163, 217));
        auto *disabled = new TLinkLabel(QStringLiteral("DisabledLink"), QStringLiteral("Delete image"));
        disabled->setEnabled(false);
        for (QWidget *widget : std::initializer_list<QWidget *> { link, panel, heading, disabled })
            layout->addWidget(widget);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QColor lightLink = TextColourOf(link);
        QCOMPARE(lightLink, window.palette().color(QPalette::Link)); // Qt's own blue, readable as it is
        QCOMPARE(BackgroundBehind(panelLink), panel->palette().color(QPalette::Base));
        QCOMPARE(FaintTexts(&window), QStringList());
        SaveScreenshot(&window, QStringLiteral("palettecolours-labels"));

        UnderDarkPalette([&] {
            QCOMPARE(BackgroundBehind(panelLink), DarkPalette().color(QPalette::Base));
            QCOMPARE(FaintTexts(&window), QStringList());
            QVERIFY(TextColourOf(link) != lightLink);
            QCOMPARE(disabled->palette().color(QPalette::Disabled, disabled->foregroundRole()),
                DarkPalette().color(QPalette::Disabled, QPalette::WindowText));
        });
        QCOMPARE(TextColourOf(link), lightLink);
        QCOMPARE(FaintTexts(&window), QStringList());
    }
};

QTEST_MAIN(TestPaletteColours)
#include "tst_palettecolours.moc"
