// Fixed-size forms that grow with the desktop's font: the whole design scaled by one factor.
#pragma once

#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;

namespace gui {

// Two controls that overlap by the form's design (a label drawn over a shape, say). Where the
// first is drawn on the second (a text on a coloured field), it must lie inside the second's
// border.
using Overlaps = QList<QPair<QString, QString>>;

// Scales the window and every widget in it from the form's design by factor: positions, sizes and
// the pixel font sizes in their style sheets. The design is what the window and its widgets hold
// at the first call. The window keeps a fixed size.
void scaleForm(QWidget *window, double factor);

// The controls of the window whose text is not whole: a label's or button's text as drawn in its
// font does not fit inside the part of the control its parent shows (wrapped where the label
// wraps), a group's title does not fit the group, two controls of one parent overlap but for
// those given, or a control drawn on another reaches beyond the other's border.
QList<QWidget *> controlsNotWhole(const QWidget *window, const Overlaps &byDesign,
                                  const Overlaps &drawnOn = {});

// The factor the desktop's font calls for: its size in pixels against the 12 pixels (9 points
// at 96 dpi) the forms were designed with, and never below 1. The font's family does not count.
double fontFactor();
// The largest factor at which a form of the design size fits, with a title bar, in the available
// area of the window's screen.
double screenFactor(const QWidget *window, const QSize &design);

// Scales the window by the desktop font's factor, or by the screen's where the form would not
// fit it, then has arrange() place what depends on the texts (labels that size themselves,
// wrapped lines, status panels). A text that still does not fit its control (in a font the
// desktop falls back to, say) is set a little smaller, step by step, until it does. At the
// desktop font the form was designed with, the factor is 1. Returns the factor.
double fitForm(QWidget *window, const std::function<void(double factor)> &arrange,
               const Overlaps &byDesign, const Overlaps &drawnOn = {});

} // namespace gui
