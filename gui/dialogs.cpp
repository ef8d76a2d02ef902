// The program's modal dialogs and message boxes.
#include "dialogs.h"

#include <QMessageBox>

namespace gui {

namespace {

ModalHandler &modalHandler() {
    static ModalHandler handler;
    return handler;
}

void messageBox(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
                const QString &detail = {}) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setInformativeText(detail);
    execModal(&box);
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

void warning(QWidget *parent, const QString &text, const QString &detail) {
    messageBox(parent, QMessageBox::Warning, kWarningTitle, text, detail);
}

void error(QWidget *parent, const QString &text) {
    messageBox(parent, QMessageBox::Critical, kErrorTitle, text);
}

void notice(QWidget *parent, const QString &text) {
    messageBox(parent, QMessageBox::Information, kNoticeTitle, text);
}

bool ask(QWidget *parent, const QString &text) {
    QMessageBox box(QMessageBox::Question, kNoticeTitle, text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(QMessageBox::Yes);
    return execModal(&box) == QMessageBox::Yes;
}

} // namespace gui
