// One copy of the program's main window, offscreen, that calculates numbers as fast as it can:
//   lok_sharinghelper HISTORY BAUREIHE COUNT
// calculates BAUREIHE 000 to COUNT - 1 on the history at HISTORY, then prints the longest click
// in milliseconds and every box the window showed, and ends with 0 when it showed none.
#include "controls.h"
#include "hauptfenster.h"
#include "historyfile.h"
#include "modalrecorder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 4)
        return 2;
    const QString baureihe = args[2];
    const int count = args[3].toInt();
    ModalRecorder boxes;
    TForm1 window{HistoryFile(args[1])};
    window.show();
    auto *edit1 = support::control<QLineEdit>(&window, "Edit1");
    auto *edit2 = support::control<QLineEdit>(&window, "Edit2");
    auto *button = support::control<QPushButton>(&window, "ButtonRECH");
    qint64 longest = 0;
    for (int i = 0; i < count; ++i) {
        edit1->setText(baureihe);
        edit2->setText(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
        QElapsedTimer clicked;
        clicked.start();
        button->click();
        longest = std::max(longest, clicked.elapsed());
        QApplication::processEvents();
    }
    std::printf("longest %lld\n", static_cast<long long>(longest));
    for (const QString &text : boxes.texts())
        std::printf("box %s\n", qPrintable(text));
    return boxes.boxes.isEmpty() ? 0 : 1;
}
