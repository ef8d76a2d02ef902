// One copy of the program's main window, offscreen, whose steps a durability test follows:
//   lok_durabilityhelper trace HISTORY EXPORT   calculates 103 245, clears the list, takes the
//                                               clear back and exports the list to EXPORT
//   lok_durabilityhelper calculate HISTORY      calculates 103 245, then waits until its
//                                               standard input ends
// After each step, once the window shows its result, it writes "shown STEP" to standard output
// in one write (which a system-call trace shows in its place). Ends with 0 when no box appeared.
#include "controls.h"
#include "hauptfenster.h"
#include "historyfile.h"
#include "modalrecorder.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <unistd.h>

namespace {

void shown(const char *step) {
    char line[64];
    const int length = std::snprintf(line, sizeof line, "shown %s\n", step);
    [[maybe_unused]] const ssize_t written = ::write(1, line, std::size_t(length));
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3)
        return 2;
    ModalRecorder boxes;
    TForm1 window{HistoryFile(args[2])};
    window.show();
    support::control<QLineEdit>(&window, "Edit1")->setText(QStringLiteral("103"));
    support::control<QLineEdit>(&window, "Edit2")->setText(QStringLiteral("245"));
    support::control<QPushButton>(&window, "ButtonRECH")->click();
    QApplication::processEvents();
    shown("Berechnen");
    if (args[1] == QLatin1String("calculate")) {
        char rest[256];
        while (::read(0, rest, sizeof rest) > 0) {
        }
    } else if (args.size() == 4) {
        window.findChild<QAction *>(QStringLiteral("MenuItem3"))->trigger();
        shown("Leeren");
        window.findChild<QAction *>(QStringLiteral("MenuItem6"))->trigger();
        shown("Rueckgaengig");
        boxes.fileNames = QStringList{args[3]};
        support::control<QPushButton>(&window, "Button2")->click();
        shown("Exportieren");
    }
    for (const QString &text : boxes.texts())
        std::fprintf(stderr, "box %s\n", qPrintable(text));
    return boxes.boxes.isEmpty() ? 0 : 1;
}
