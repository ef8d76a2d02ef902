// Where the program's windows appear on the screen.
#include "placement.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace gui {

void centreOnScreen(QWidget *window) {
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QPoint place = area.center() - window->rect().center();
    // Never above or left of the area: the title bar stays on the screen.
    place.setX(std::max(place.x(), area.left()));
    place.setY(std::max(place.y(), area.top()));
    window->move(place);
}

} // namespace gui
