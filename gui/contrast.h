// Texts readable on any palette: the design's colours where they are, adjusted where a desktop's
// dark or unusual palette would leave them without contrast.
#pragma once

#include <QColor>
#include <QList>

class QWidget;

namespace gui {

// The contrast of two colours as WCAG defines it, from 1 (none) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);
// foreground in its own hue and saturation, its lightness moved away from background's until
// the two have at least the contrast ratio asks for; unchanged where they have it already.
QColor readableOn(const QColor &foreground, const QColor &background, double ratio = 4.5);
// The colour a widget's own background is drawn in: Base for lists and fields, otherwise Window
// of the nearest of it and its parents that fills its background.
QColor backgroundOf(const QWidget *widget);

// Takes the text colours that the window's style sheets give ("color: #rrggbb") into the
// widgets' palettes, each made readable on its widget's background; call it before the form is
// scaled, and again when the palette changes. Texts without a colour of their own keep the
// palette's. The widgets in keep are drawn on a background of their own (a label over a
// coloured shape) and keep their colour.
void keepTextsReadable(QWidget *window, const QList<const QWidget *> &keep = {});

} // namespace gui
