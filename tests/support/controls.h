// Finds a window's control by its object name, the name the form gives it.
#pragma once

#include <QWidget>
#include <QtGlobal>

namespace support {

// The control of type T named name in window; a missing control ends the test run.
template <class T> T *control(const QWidget *window, const char *name) {
    T *c = window->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

} // namespace support
