// Qt's own texts in the user's language.
#pragma once

class QTranslator;

namespace gui {

// Loads Qt's translation for the user's language, where the system has it: the labels and
// buttons of the file dialog, the edit menu of a text field, the standard buttons. The
// program's own texts are its own and stay as they are. Returns the installed translator, or
// nullptr where there is none.
QTranslator *installQtTranslations();

} // namespace gui
