// The one place where an error that no handler caught becomes the standard error box.
#include "errorboundary.h"

#include "dialogs.h"
#include "errors.h"
#include "errortexts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdlib>
#include <exception>

namespace gui {

namespace {

QString messageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const LokError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return reason::unknown();
    }
}

} // namespace

QString standardErrorText(const QString &message) {
    return asSentence(message) +
           QStringLiteral("\n\n%1: weiter, auf die Gefahr beschädigter Daten.\n"
                          "%2: das Programm beenden.")
               .arg(kGoOn, kEnd);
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
        // The text names the buttons, so they keep these names whatever Qt's translation says.
        box.button(QMessageBox::Ok)->setText(kGoOn);
        box.button(QMessageBox::Cancel)->setText(kEnd);
        if (execModal(&box) != QMessageBox::Ok)
            std::_Exit(0);
    }
}

} // namespace gui
