// The one place where an error that no handler caught becomes the standard error box.
#include "errorboundary.h"

#include "dialogs.h"
#include "errors.h"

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
        return QStringLiteral("Unknown error");
    }
}

} // namespace

QString standardErrorText(const QString &message) {
    QString text = message;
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
        // The text names the buttons, so they keep these names in every language.
        box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancel"));
        if (execModal(&box) != QMessageBox::Ok)
            std::_Exit(0);
    }
}

} // namespace gui
