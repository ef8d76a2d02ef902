// What assistive technology (a screen reader) is told of some controls: labels that are links,
// and texts that change by themselves.
#pragma once

class QLabel;
class QString;
class QUrl;

namespace gui {

// Makes the label's caption one link to url, in the label's own font and in its palette's link
// colour (kept when the palette changes): reached with Tab, opened with Enter or a click, which
// emit the label's linkActivated(). Assistive technology is told it is a link, whose press
// action opens it.
void makeLink(QLabel *label, const QUrl &url);

// A label whose text changes by itself (a clock): assistive technology reads it as "name: text"
// when it asks, and is not told of each change, which a screen reader would read out.
void makeQuiet(QLabel *label, const QString &name);

} // namespace gui
