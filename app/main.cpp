// Start of the program: application title, the command line, the two windows, the event loop.
#include "aboutfenster.h"
#include "hauptfenster.h"
#include "historyfile.h"
#include "installation.h"
#include "translations.h"
#include "version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// What --help prints, always in German like the program: its use, its options, and the history
// file this copy keeps.
QString helpText(const QString &history) {
    return QStringLiteral("Aufruf: loknumerator [Optionen]\n"
                          "Berechnet die Kontrollziffer von Loknummern der Deutschen Bahn und "
                          "führt eine Liste der berechneten Nummern.\n"
                          "\n"
                          "Optionen:\n"
                          "  -h, --help     Zeigt diese Hilfe an.\n"
                          "  -v, --version  Zeigt die Version an.\n"
                          "\n"
                          "Liste der Nummern: %1\n"
                          "Die Nummern im Terminal: loknummer --help\n")
        .arg(QDir::toNativeSeparators(history));
}

void print(FILE *stream, const QString &text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// The program's own options; Qt's (-style, -platform ...) are taken by QApplication first.
struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Zeigt diese Hilfe an.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Zeigt die Version an.")};
};

// Checks the arguments: the exit code when the program ends here, after printing the help, the
// version or what is wrong; nothing when it starts.
std::optional<int> answer(const QStringList &arguments, const QString &history) {
    const Options options;
    QCommandLineParser parser;
    parser.addOption(options.help);
    parser.addOption(options.version);
    const auto refuse = [](const QString &what) {
        print(stderr,
              QStringLiteral("loknumerator: %1\nMehr mit: loknumerator --help\n").arg(what));
        return 2;
    };
    if (!parser.parse(arguments))
        return refuse(
            parser.unknownOptionNames().isEmpty()
                ? parser.errorText()
                : QStringLiteral("Unbekannte Option: %1").arg(parser.unknownOptionNames().first()));
    if (parser.isSet(options.help)) {
        print(stdout, helpText(history));
        return 0;
    }
    if (parser.isSet(options.version)) {
        print(stdout, QStringLiteral("Loknumerator %1\n").arg(QString::fromLatin1(kVersion)));
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return refuse(
            QStringLiteral("Unerwartetes Argument: %1").arg(parser.positionalArguments().first()));
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication::setApplicationName(QStringLiteral("Loknumerator"));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    QApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));

    // --help and --version answer on standard output and end, as desktop programs do, also where
    // no window can be shown (a terminal without a display).
    const std::vector<std::string_view> given(argv + 1, argv + argc);
    if (std::any_of(given.begin(), given.end(), [](std::string_view a) {
            return a == "-h" || a == "--help" || a == "-v" || a == "--version";
        })) {
        const QCoreApplication core(argc, argv);
        return *answer(QCoreApplication::arguments(), HistoryFile::ofThisInstallation());
    }

    QApplication app(argc, argv);
    gui::installQtTranslations();
    const QString history = HistoryFile::ofThisInstallation();
    if (const std::optional<int> code = answer(QApplication::arguments(), history))
        return *code;

    // A system-wide copy keeps the history in the user's data folder, made when first needed.
    if (!kPortable)
        QDir().mkpath(QFileInfo(history).path());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/loknumerator/loknumerator.png")));

    TForm1 form1{HistoryFile(history)};
    TForm2 form2(&form1);
    form1.setAboutWindow(&form2);
    form1.show();
    return QApplication::exec();
}
