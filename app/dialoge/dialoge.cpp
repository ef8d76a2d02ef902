// Modal boxes of the program, and the one place where an error becomes the standard error box.
#include "dialoge.h"

#include "errors.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <cstdlib>
#include <exception>

namespace dialoge {

namespace {

// Shows the program's modal boxes and turns exceptions into a box the user must answer. The plain
// boxes and the one in guarded both go through execModal, which gives the dialog to the handler
// kept in a function-local static, or runs it normally while that handler is empty. guarded builds
// its text with messageOf and standardErrorText, and the answer decides whether the process lives
// on.
ModalHandler &modalHandler() {
    static ModalHandler handler;
    return handler;
}

void messageBox(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                const QString &text) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    execModal(&box);
}

QString messageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const LokError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace

void setModalHandler(ModalHandler handler) {
    modalHandler() = std::move(handler);
}

int execModal(QDialog *dialog) {
    if (const ModalHandler &handler = modalHandler())
        return handler(dialog);
    return dialog->exec();
}

void centreOnScreen(QWidget *window) {
    // The window's own centre is subtracted to get its top-left corner: with 1920x1040 available
    // from 0,0 and a 309x286 window, (959,519) minus (154,142) gives (805,377).
    if (const QScreen *screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

void warning(QWidget *parent, const QString &text) {
    messageBox(parent, QMessageBox::Warning, QStringLiteral("Warning"), text);
}

void error(QWidget *parent, const QString &text) {
    messageBox(parent, QMessageBox::Critical, QStringLiteral("Error"), text);
}

QString standardErrorText(const QString &message) {
    QString text = message;
    // "Disk full" gains a full stop, "Disk full." stays as it is.
    if (!text.endsWith(u'.'))
        text += u'.';
    return text + QStringLiteral("\n\nPress OK to ignore and risk data corruption.\n"
                                 "Press Cancel to kill the program.");
}

void guarded(const std::function<void()> &handler) noexcept {
    try {
        handler();
        return;
    } catch (...) {
        const QString text = standardErrorText(messageOf(std::current_exception()));
        QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text,
                        QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
        box.setEscapeButton(QMessageBox::Cancel);
        // An installed handler's result counts too: anything but Ok ends the process, without
        // running destructors or atexit handlers.
        if (execModal(&box) != QMessageBox::Ok)
            std::_Exit(0);
    }
}

} // namespace dialoge
