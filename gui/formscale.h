// Fixed-size forms that grow with the desktop's font: the whole design scaled by one factor.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class QWidget;

namespace gui {

// Two controls that overlap by the form's design (a label drawn over a shape, say).
using Overlaps = QList<QPair<QString, QString>>;

// Scales the window and every widget in it from the form's design by factor: positions, sizes and
// the pixel font sizes in their style sheets. The design is what the window and its widgets hold
// at the first call. The window keeps a fixed size.
void scaleForm(QWidget *window, double factor);

// Whether every text of the window is whole: each label's and button's text as drawn in its font
// fits inside the part of the control its parent shows (wrapped where the label wraps), each
// group's title fits the group, and no two controls of one parent overlap but those given.
bool textsAreWhole(const QWidget *window, const Overlaps &byDesign);

// Scales the window by the smallest factor, from 1 in steps of 1/20, at which every text is
// whole after arrange() has placed what depends on the texts (labels that size themselves, wrapped
// lines, status panels). At the desktop font the form was designed with the factor is 1; a larger
// desktop font gives a larger factor. Returns the factor.
double fitForm(QWidget *window, const std::function<void(double factor)> &arrange,
               const Overlaps &byDesign);

} // namespace gui
