// Qt's own texts in German, the program's language.
#pragma once

class QTranslator;

namespace gui {

// Loads Qt's German translation, where the system has it, whatever the system's language: the
// labels and buttons of the file dialog, the edit menu of a text field, the standard buttons.
// The window is German, so its menus and dialogs are too. The program's own texts are its own
// and stay as they are. Returns the installed translator, or nullptr where there is none.
QTranslator *installQtTranslations();

} // namespace gui
