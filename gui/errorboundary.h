// The one place where an error that no handler caught becomes the standard error box.
#pragma once

#include <QString>
#include <functional>

namespace gui {

// The standard error box's two buttons: going on, and ending the program.
inline const QString kGoOn = QStringLiteral("OK");
inline const QString kEnd = QStringLiteral("Abbrechen");

// The text of the standard error box for an error message: the message, and what each button
// does.
QString standardErrorText(const QString &message);

// Runs an event handler. An exception it lets out is shown in the standard error box, whose
// OK goes on and whose Cancel (or closing it) ends the program at once with exit code 0.
void guarded(const std::function<void()> &handler) noexcept;

// A slot that runs object->method() through guarded, whatever the signal's arguments.
template <class Object, class Method> auto guard(Object *object, Method method) {
    return [object, method](auto &&...) { guarded([object, method] { (object->*method)(); }); };
}

} // namespace gui
