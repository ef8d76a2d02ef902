// Start of the program: application title, the two windows, the event loop.
#include "aboutfenster.h"
#include "hauptfenster.h"
#include "historyfile.h"
#include "translations.h"
#include "version.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[]) {
    QApplication::setApplicationName(QStringLiteral("Loknumerator"));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    QApplication app(argc, argv);
    gui::installQtTranslations();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/loknumerator/loknumerator.png")));

    TForm1 form1(HistoryFile(HistoryFile::besideExecutable()));
    TForm2 form2(&form1);
    form1.setAboutWindow(&form2);
    form1.show();
    return QApplication::exec();
}
