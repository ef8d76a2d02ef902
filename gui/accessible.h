// What assistive technology (a screen reader) is told of some controls: labels that are links,
// texts that change by themselves, a program's main window, and short news of what an action did.
#pragma once

class QLabel;
class QString;
class QUrl;
class QWidget;

namespace gui {

// Makes the label's caption one link to url, in the label's own font and in its palette's link
// colour (kept when the palette changes): reached with Tab, opened with Enter or a click, which
// emit the label's linkActivated(). Assistive technology is told it is a link, whose press
// action opens it.
void makeLink(QLabel *label, const QUrl &url);

// A label whose text changes by itself (a clock): assistive technology reads it as "name: text"
// when it asks, and is not told of each change, which a screen reader would read out.
void makeQuiet(QLabel *label, const QString &name);

// The window as assistive technology knows a program's main window: a frame whose name is its
// title and in which a screen reader finds the status bar. Its plain frames (QFrame) are the
// panels they are drawn as; Qt would present each as a window of its own, in which a screen
// reader loses the focus of the controls inside.
void makeMainWindow(QWidget *window);

// Tells assistive technology, once, a short text to be spoken now without the focus moving: what
// an action did that shows only in the window ("Liste geleert"). The text is not shown.
void announce(QWidget *window, const QString &text);

} // namespace gui
