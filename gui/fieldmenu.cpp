// A text field's edit menu as the desktop draws menus.
#include "fieldmenu.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>

namespace gui {

namespace {

// An event filter, owned by the field it watches, replaces the field's context menu with Qt's
// standard one, reparented to the window.
class DesktopMenu : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::ContextMenu)
            return QObject::eventFilter(watched, event);
        auto *field = static_cast<QLineEdit *>(watched);
        QMenu *menu = field->createStandardContextMenu();
        // Without the flags, setParent would clear the popup window type and embed the menu in the
        // window.
        menu->setParent(field->window(), menu->windowFlags());
        // popup() returns at once, so the menu must delete itself on closing.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
};

} // namespace

void useDesktopMenu(QLineEdit *field) {
    field->installEventFilter(new DesktopMenu(field));
}

} // namespace gui
