// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/widgets/palettecolours.h"

#include <QEvent>
#include <QWidget>
#include <cmath>

namespace {

// Turns a wished colour into one that contrasts enough with its background, and keeps a widget's
// text in such a colour. The channels are linearised and weighed into a luminance, ContrastRatio
// compares two luminances, and ReadableOn moves the lightness until the ratio suffices. A filter
// object, a child of the widget, repeats this on palette, parent and polish events.
// SetReadableTextColour finds that object by its name and gives it the new wish instead of adding
// a second one.
double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) + 0.0722 * channel(rgb.blue());
}

const QString kKeeperName = QStringLiteral("ReadableTextColour");

// Sets the text role again from the wish whenever the palette the widget inherits changes.
class TReadableText : public QObject
{
public:
    TReadableText(QWidget *widget, std::function<QColor(const QPalette &)> wish)
        : QObject(widget)
        , m_widget(widget)
        , m_wish(std::move(wish))
    {
        setObjectName(kKeeperName);
        widget->installEventFilter(this);
        apply();
    }

    void SetWish(std::function<QColor(const QPalette &)> wish)
    {
        m_wish = std::move(wish);
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched == m_widget && !m_applying
            && (type == QEvent::PaletteChange || type == QEvent::ParentChange || type == QEvent::Polish))
            apply();
        // The event is only observed; the widget still handles it itself.
        return false;
    }

private:
    void apply()
    {
        // setPalette sends the widget a PaletteChange, which comes back through eventFilter;
        // without the flag apply would call itself endlessly.
        m_applying = true;
        // This palette already holds the text colour of an earlier run, so a wish that reads the
        // foreground role would see its own last result.
        QPalette palette = m_widget->palette();
        const QColor background = palette.color(m_widget->backgroundRole());
        const QColor text = ReadableOn(m_wish(palette), background);
        for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive })
            palette.setColor(group, m_widget->foregroundRole(), text);
        m_widget->setPalette(palette);
        m_applying = false;
    }

    QWidget *m_widget;
    std::function<QColor(const QPalette &)> m_wish;
    bool m_applying = false;
};

} // namespace

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor &wished, const QColor &background, double minimum)
{
    if (ContrastRatio(wished, background) >= minimum)
        return wished;
    // Near this luminance white and black contrast about equally: 1.05 / 0.23 is 4.57 and 0.23 /
    // 0.05 is 4.6. Below it there is more room towards white, above it towards black.
    const bool lighten = luminance(background) < 0.18;
    const QColor hsl = wished.toHsl();
    const float step = lighten ? 0.01f : -0.01f;
    // Starting at the wish's own lightness makes the first shade that passes the closest one, to
    // within a step of 0.01.
    for (float lightness = hsl.lightnessF(); lightness >= 0.f && lightness <= 1.f; lightness += step) {
        const QColor shade = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness, hsl.alphaF());
        if (ContrastRatio(shade, background) >= minimum)
            return shade.toRgb();
    }
    const QColor white(Qt::white), black(Qt::black);
    return ContrastRatio(white, background) >= ContrastRatio(black, background) ? white : black;
}

QColor LinkColour(const QPalette &palette, QPalette::ColorRole background)
{
    return ReadableOn(palette.color(QPalette::Link), palette.color(background));
}

QColor RowSeparatorColour(const QPalette &palette)
{
    const QColor base = palette.color(QPalette::Base).toRgb();
    const QColor text = palette.color(QPalette::Text).toRgb();
    // From a base of 255 to a text of 0 this gives 255 - 63 = 192.
    const auto mix = [](int from, int to) { return from + (to - from) / 4; };
    return QColor(
        mix(base.red(), text.red()), mix(base.green(), text.green()), mix(base.blue(), text.blue()));
}

void SetReadableTextColour(QWidget *widget, std::function<QColor(const QPalette &)> wish)
{
    // The class has no Q_OBJECT, so the cast relies on the name alone: no other direct child may
    // carry it.
    if (QObject *keeper = widget->findChild<QObject *>(kKeeperName, Qt::FindDirectChildrenOnly))
        static_cast<TReadableText *>(keeper)->SetWish(std::move(wish));
    else
        new TReadableText(widget, std::move(wish));
}

void SetReadableTextColour(QWidget *widget, const QColor &wished)
{
    SetReadableTextColour(widget, [wished](const QPalette &) { return wished; });
}

void UseBaseBackground(QWidget *widget)
{
    widget->setBackgroundRole(QPalette::Base);
    widget->setForegroundRole(QPalette::Text);
    widget->setAutoFillBackground(true);
}
