// The program's modal dialogs and message boxes.
#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace gui {

// Every modal dialog of the program is run through execModal. Tests install a handler that
// answers in the user's place; without one the dialog runs as usual.
using ModalHandler = std::function<int(QDialog *)>;
void setModalHandler(ModalHandler handler);
int execModal(QDialog *dialog);

// A box of type warning ("Warning") or error ("Error") with the text and one OK button.
void warning(QWidget *parent, const QString &text);
void error(QWidget *parent, const QString &text);

} // namespace gui
