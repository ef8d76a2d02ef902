// Start of the program: application title, the command line, the two windows, the event loop.
#include "aboutfenster.h"
#include "hauptfenster.h"
#include "historyfile.h"
#include "installation.h"
#include "textoutput.h"
#include "translations.h"
#include "version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QIcon>
#include <cstdio>
#include <optional>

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

// As the command line writes: UTF-8 to a file or a pipe, the characters to a Windows console.
void print(FILE *stream, const QString &text) {
    text::writeText(stream, text.toStdString());
    std::fflush(stream);
}

// The options of Qt's that QApplication takes off the command line (QGuiApplication's and
// QApplication's, as their documentation lists them): known here, so that the command line is
// checked before any window system is needed.
const char *const kQtOptionsWithValue[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",
    "style",       "stylesheet",         "qmljsdebugger"};
const char *const kQtFlags[] = {"reverse", "widgetcount"};

// The argument as the user gave it, dashes and all, of the option named name.
QString asGiven(const QStringList &arguments, const QString &name) {
    for (const QString &argument : arguments.mid(1)) {
        if (argument == QLatin1String("--"))
            break;
        const QString option = argument.section(u'=', 0, 0);
        if (option.startsWith(u'-') &&
            QStringView(option).mid(option.startsWith(QLatin1String("--")) ? 2 : 1) == name)
            return option;
    }
    return name;
}

// The program's own options, -h/--help and -v/--version, beside Qt's (-style fusion, say), and
// what the program says to them. Qt's options take one dash, as Qt spells them.
class CommandLine {
public:
    explicit CommandLine(const QStringList &arguments)
        : m_arguments(arguments) {
        m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        m_parser.addOption(m_help);
        m_parser.addOption(m_version);
        for (const char *name : kQtOptionsWithValue)
            m_parser.addOption({QString::fromLatin1(name), {}, QStringLiteral("value")});
        for (const char *name : kQtFlags)
            m_parser.addOption(QCommandLineOption(QString::fromLatin1(name)));
        m_parsed = m_parser.parse(arguments);
    }

    // Whether the program only answers in the terminal and ends: for help, the version, or a
    // command line it does not take.
    bool endsHere() const {
        return m_parser.isSet(m_help) || m_parser.isSet(m_version) || !m_parsed ||
               !m_parser.positionalArguments().isEmpty();
    }

    // The exit code when the program ends here, after printing the help, the version or what is
    // wrong with the arguments; nothing when it starts.
    std::optional<int> answer(const QString &history) const {
        if (m_parser.isSet(m_help)) {
            print(stdout, helpText(history));
            return 0;
        }
        if (m_parser.isSet(m_version)) {
            print(stdout, QStringLiteral("Loknumerator %1\n").arg(QString::fromLatin1(kVersion)));
            return 0;
        }
        const QStringList unknown = m_parser.unknownOptionNames();
        if (!m_parsed)
            return refuse(unknown.isEmpty() ? m_parser.errorText()
                                            : QStringLiteral("Unbekannte Option: %1")
                                                  .arg(asGiven(m_arguments, unknown.first())));
        if (!m_parser.positionalArguments().isEmpty())
            return refuse(QStringLiteral("Unerwartetes Argument: %1")
                              .arg(m_parser.positionalArguments().first()));
        return std::nullopt;
    }

private:
    static int refuse(const QString &what) {
        print(stderr,
              QStringLiteral("loknumerator: %1\nMehr mit: loknumerator --help\n").arg(what));
        return 2;
    }

    const QCommandLineOption m_help{{QStringLiteral("h"), QStringLiteral("help")}};
    const QCommandLineOption m_version{{QStringLiteral("v"), QStringLiteral("version")}};
    const QStringList m_arguments;
    QCommandLineParser m_parser;
    bool m_parsed = false;
};

// A relative XDG_DATA_HOME names no folder: the user's data folder is then the default one, not
// one relative to wherever the program was started.
void ignoreRelativeDataHome() {
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!dataHome.isEmpty() && QDir::isRelativePath(dataHome))
        qunsetenv("XDG_DATA_HOME");
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication::setApplicationName(QStringLiteral("Loknumerator"));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    QApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
    ignoreRelativeDataHome();

    // --help, --version and a command line the program does not take answer on the terminal
    // and end, as desktop programs do, also where no window can be shown (a terminal without a
    // display): no QApplication is made for them.
    QStringList given;
    for (int i = 0; i < argc; ++i)
        given.append(QString::fromLocal8Bit(argv[i]));
    if (CommandLine(given).endsHere()) {
        const QCoreApplication core(argc, argv);
        gui::installQtTranslations();
        return CommandLine(QCoreApplication::arguments())
            .answer(HistoryFile::ofThisInstallation())
            .value_or(2);
    }

    QApplication app(argc, argv);
    gui::installQtTranslations();

    const HistoryFile::Place history = HistoryFile::settleForThisInstallation();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/loknumerator/loknumerator.png")));

    TForm1 form1{HistoryFile(history.path)};
    TForm2 form2(&form1);
    form1.setAboutWindow(&form2);
    form1.show();
    if (!history.movedFrom.isEmpty())
        form1.tellHistoryMoved(history.movedFrom, history.path);
    return QApplication::exec();
}
