// Where the program's windows appear on the screen.
#pragma once

class QWidget;

namespace gui {

// Moves a window to the middle of its screen's available area (also where no window manager
// places it), and never above or left of that area.
void centreOnScreen(QWidget *window);

} // namespace gui
