// Where the program's windows appear on the screen.
#include "placement.h"

#include <QScreen>
#include <QWidget>

namespace gui {

void centreOnScreen(QWidget *window) {
    if (const QScreen *screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

} // namespace gui
