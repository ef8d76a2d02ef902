// A text field's edit menu as the desktop draws menus.
#pragma once

class QLineEdit;

namespace gui {

// The field's right-click menu (Qt's own: undo, cut, copy, paste...) in the desktop's menu font
// and palette. Qt makes it a child of the field, so that the field's style sheet, its large
// font, would reach it too; it becomes the window's instead.
void useDesktopMenu(QLineEdit *field);

} // namespace gui
