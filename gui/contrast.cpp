// Texts readable on any palette.
#include "contrast.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVariant>
#include <QWidget>
#include <cmath>

namespace gui {

namespace {

// The contrast that a design colour too faint for its background is given.
constexpr double kAdjustedContrast = 5.0;

double luminance(const QColor &c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The widget's design colour, as its style sheet first had it: kept in a property, and taken
// out of the style sheet so that the palette decides.
constexpr const char *kDesignColour = "lokDesignTextColour";

QColor designColourOf(QWidget *widget) {
    if (const QVariant kept = widget->property(kDesignColour); kept.isValid())
        return kept.value<QColor>();
    static const QRegularExpression colour(
        QStringLiteral("(?<![-\\w])color\\s*:\\s*(#[0-9a-fA-F]{6})\\s*;?"));
    QString sheet = widget->styleSheet();
    const QRegularExpressionMatch match = colour.match(sheet);
    if (!match.hasMatch())
        return {};
    const QColor design(match.captured(1));
    widget->setProperty(kDesignColour, design);
    widget->setStyleSheet(sheet.remove(match.capturedStart(), match.capturedLength()).trimmed());
    return design;
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor &foreground, const QColor &background, double ratio) {
    if (contrastRatio(foreground, background) >= ratio)
        return foreground;
    // Towards white on a dark background, towards black on a light one, in small steps of
    // lightness: the first that is readable.
    const bool lighter = luminance(background) < 0.18;
    const QColor hsl = foreground.toHsl();
    for (int step = 1; step <= 100; ++step) {
        const double l = hsl.lightnessF() +
                         (lighter ? 1.0 - hsl.lightnessF() : -hsl.lightnessF()) * step / 100.0;
        const QColor candidate =
            QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), float(l)).toRgb();
        if (contrastRatio(candidate, background) >= ratio)
            return candidate;
    }
    return lighter ? QColor(Qt::white) : QColor(Qt::black);
}

QColor backgroundOf(const QWidget *widget) {
    if (qobject_cast<const QAbstractItemView *>(widget) || qobject_cast<const QLineEdit *>(widget))
        return widget->palette().color(QPalette::Base);
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(QPalette::Window);
    return widget->palette().color(QPalette::Window);
}

void keepTextsReadable(QWidget *window, const QList<const QWidget *> &keep) {
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        const QColor design = designColourOf(widget);
        if (!design.isValid())
            continue;
        // A colour that must be changed gets some room above the least contrast, which the
        // steps of lightness and the drawn text's rounding would otherwise eat.
        const QColor background = backgroundOf(widget);
        const QColor colour = keep.contains(widget) || contrastRatio(design, background) >= 4.5
                                  ? design
                                  : readableOn(design, background, kAdjustedContrast);
        QPalette palette = widget->palette();
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Link})
            palette.setColor(role, colour);
        widget->setPalette(palette);
    }
}

} // namespace gui
