// Modal boxes of the program, and the one place where an error becomes the standard error box.
#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace dialoge {

// Every modal dialog of the program is run through execModal. Tests install a handler that
// answers in the user's place; without one the dialog runs as usual.
using ModalHandler = std::function<int(QDialog *)>;
void setModalHandler(ModalHandler handler);
int execModal(QDialog *dialog);

// Moves a window to the middle of its screen (also where no window manager places it).
void centreOnScreen(QWidget *window);

// A box of type warning ("Warning") or error ("Error") with the text and one OK button.
void warning(QWidget *parent, const QString &text);
void error(QWidget *parent, const QString &text);

// The text of the standard error box for an error message.
QString standardErrorText(const QString &message);

// Runs an event handler. An exception it lets out is shown in the standard error box, whose
// OK goes on and whose Cancel (or closing it) ends the program at once with exit code 0.
void guarded(const std::function<void()> &handler) noexcept;

// A slot that runs object->method() through guarded, whatever the signal's arguments.
template <class Object, class Method> auto guard(Object *object, Method method) {
    return [object, method](auto &&...) { guarded([object, method] { (object->*method)(); }); };
}

} // namespace dialoge
