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

// The titles of the two kinds of box.
inline const QString kWarningTitle = QStringLiteral("Warnung");
inline const QString kErrorTitle = QStringLiteral("Fehler");
inline const QString kNoticeTitle = QStringLiteral("Hinweis");

// A box of type warning or error with the text and one OK button; a warning's detail, where
// given, says below the text which field it is about.
void warning(QWidget *parent, const QString &text, const QString &detail = {});
void error(QWidget *parent, const QString &text);
// A box that tells something worth knowing ("Hinweis"), with one OK button.
void notice(QWidget *parent, const QString &text);
// A "Hinweis" that asks: whether the user answered "Ja" (rather than "Nein" or closing it).
bool ask(QWidget *parent, const QString &text);

} // namespace gui
