// Where the program's windows appear on the screen.
#pragma once

class QWidget;

namespace gui {

// Moves a window to the middle of its screen (also where no window manager places it).
void centreOnScreen(QWidget *window);

} // namespace gui
