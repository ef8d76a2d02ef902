// The command line loknummer as a user runs it: outputs and exit codes for each command, a batch
// from standard input with a line of bad bytes, files that cannot be read. The same table runs
// against the Windows build under Wine (LOKNUMMER_EXE and LOKNUMMER_RUNNER).
#include "historylist.h"
#include "systemreason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

namespace {

struct Run {
    QByteArray out;
    QByteArray err;
    int code = -1;
};

// Where the program's standard output or input goes: to the test, to a full device, or nowhere
// (the stream closed before the program starts).
enum class Stream { Test, Full, Closed, Folder };

// What a console shows of a Unix command line run in a terminal of its own (script's), in
// folder, with environment. Now and then on a busy machine a run under Wine shows nothing at all
// in the terminal; such a run is made once more, so that Wine's empty console is not taken for
// the program's output.
QByteArray consoleShows(const QString &script, const QString &command, const QString &folder,
                        const QProcessEnvironment &environment) {
    QByteArray shown;
    for (int attempt = 0; attempt < 2 && shown.trimmed().isEmpty(); ++attempt) {
        QProcess p;
        p.setWorkingDirectory(folder);
        p.setProcessEnvironment(environment);
        p.start(script, {QStringLiteral("-qfc"), command, QStringLiteral("/dev/null")});
        if (!p.waitForFinished(60000))
            return {};
        shown = p.readAllStandardOutput();
    }
    return shown;
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void commands_data();
    void commands();
    void completionAndManualNameEveryCommand();
    void batchFromStandardInput();
    void historyFileAsItIs();
    void unreadableFiles();
    void outputThatCannotBeWritten_data();
    void outputThatCannotBeWritten();
    void inputThatCannotBeRead_data();
    void inputThatCannotBeRead();
    void longLinesAreCountedNotHeld();
    void sameLinesAsTheWindow_data();
    void sameLinesAsTheWindow();
    void inputThatCouldDisguiseItselfIsEscaped_data();
    void inputThatCouldDisguiseItselfIsEscaped();
    void numberBeforeFileOfTheSameName();
    void germanThroughout_data();
    void germanThroughout();
    void umlautsInAWindowsConsole();
    void consoleCodePageStaysAsFound();
    void windowsReasonsInTheUsersLanguage();
    void csvToAFileStartsWithAByteOrderMark_data();
    void csvToAFileStartsWithAByteOrderMark();
    void findInAnyText_data();
    void findInAnyText();
    void photos();
    void startsWithoutQt();
    void photosWithoutTheReader_data();
    void photosWithoutTheReader();

private:
    Run run(const QStringList &arguments, const QByteArray &input = {},
            Stream output = Stream::Test, Stream input_ = Stream::Test);
    Run runOnce(const QStringList &arguments, const QByteArray &input, Stream output,
                Stream input_);
    bool underWine() const { return !m_runner.isEmpty(); }
    bool readsPhotos() const {
        return !underWine() ||
               QFileInfo(m_program).dir().exists(QStringLiteral("loknummer-foto.exe"));
    }
    QString m_program;
    QString m_runner;
    QTemporaryDir m_dir;
};

// A failed run of the Windows build under Wine that printed nothing of the program's own (the
// program never fails without saying why) is Wine's, not the program's: under the whole suite's
// load Wine has ended such runs with a code the arguments cannot give. It is made once more, and
// the first run is named in the log.
Run TestCli::run(const QStringList &arguments, const QByteArray &input, Stream output,
                 Stream input_) {
    Run r = runOnce(arguments, input, output, input_);
    const auto programSaidNothing = [](const Run &result) {
        for (const QByteArray &line : (result.out + result.err).split('\n'))
            if (!line.trimmed().isEmpty() && !line.startsWith("wine"))
                return false;
        return true;
    };
    if (underWine() && r.code != 0 && programSaidNothing(r)) {
        qWarning("run again under Wine: %s gave code %d and only \"%s\"",
                 qPrintable(arguments.join(u' ')), r.code, r.err.constData());
        r = runOnce(arguments, input, output, input_);
    }
    return r;
}

Run TestCli::runOnce(const QStringList &arguments, const QByteArray &input, Stream output,
                     Stream input_) {
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    QStringList command =
        m_runner.isEmpty() ? QStringList{m_program} : QStringList{m_runner, m_program};
    command += arguments;
    // Closed streams through the shell, which closes them before it starts the program.
    QString redirect;
    if (output == Stream::Full)
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
    else if (output == Stream::Closed)
        redirect += QStringLiteral(" >&-");
    if (input_ == Stream::Closed)
        redirect += QStringLiteral(" <&-");
    else if (input_ == Stream::Folder)
        p.setStandardInputFile(m_dir.path());
    if (!redirect.isEmpty())
        command = QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                              QStringLiteral("exec \"$@\"") + redirect, QStringLiteral("sh")} +
                  command;
    p.start(command.first(), command.mid(1));
    if (!p.waitForStarted(10000))
        return {};
    if (input_ == Stream::Test) {
        p.write(input);
        p.closeWriteChannel();
    }
    p.waitForFinished(60000);
    // A Windows console ends its lines with CR LF.
    return {p.readAllStandardOutput().replace("\r\n", "\n"),
            p.readAllStandardError().replace("\r\n", "\n"),
            p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1};
}

void TestCli::initTestCase() {
    m_program = qEnvironmentVariable(
        "LOKNUMMER_EXE",
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("loknummer")));
    m_runner = qEnvironmentVariable("LOKNUMMER_RUNNER");
    const bool ci = qEnvironmentVariable("CI") == QLatin1String("true");
    for (const QString &needed : {m_program, m_runner}) {
        if (!needed.isEmpty() && !QFileInfo(needed).isExecutable() && !QFileInfo::exists(needed)) {
            const QString why =
                needed + QStringLiteral(" is missing (./test.sh builds and installs it)");
            if (ci)
                QFAIL(qPrintable(why));
            QSKIP(qPrintable(why));
        }
    }
    if (!m_runner.isEmpty())
        run({QStringLiteral("--version")}); // Wine's first start sets up its prefix
}

void TestCli::commands_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("err");

    QTest::newRow("two groups") << QStringList{"103", "245"} << QByteArray("103 245-7\n") << 0
                                << QByteArray();
    QTest::newRow("six digits") << QStringList{"103245"} << QByteArray("103 245-7\n") << 0
                                << QByteArray();
    QTest::newRow("groups with leading zeros")
        << QStringList{"000", "005"} << QByteArray("000 005-9\n") << 0 << QByteArray();
    // One table of exit codes for every command: 1 for input that is no valid number.
    QTest::newRow("groups too short") << QStringList{"10", "245"} << QByteArray() << 1
                                      << QByteArray("keine Baureihe und Ordnungsnummer");
    QTest::newRow("EVN of no number")
        << QStringList{"evn", "10x 245-7"} << QByteArray() << 1 << QByteArray("keine Loknummer");
    QTest::newRow("explain no number")
        << QStringList{"explain", "10x"} << QByteArray() << 1 << QByteArray("keine Loknummer");
    QTest::newRow("check without items") << QStringList{"check"} << QByteArray() << 2
                                         << QByteArray("es fehlt: Nummern, Dateien oder -");
    QTest::newRow("check right, wrong, none")
        << QStringList{"check", "103 245-7", "103 245-8", "10x 245-7", "103 245"}
        << QByteArray("103 245-7\tgültig\n103 245-8\tfalsch (richtig: 103 245-7); meinten Sie: "
                      "103 245-7, 103 240-8, 103 235-8, 103 645-8, 102 245-8, 193 245-8, "
                      "003 245-8\n"
                      "10x 245-7\tkeine Loknummer: \"x\" an Stelle 3 ist keine Ziffer\n"
                      "103 245\tkeine Loknummer: die Kontrollziffer fehlt\n")
        << 1 << QByteArray("4 geprüft: 1 gültig, 1 falsch, 2 keine Loknummer");
    QTest::newRow("check all right, every form")
        << QStringList{"check",
                       "1032457",
                       "103.245-7",
                       QString::fromUtf8("103 245\u20137"),
                       "91 80 6103 245-7 D-DB",
                       "918061032457"}
        << QByteArray("103 245-7\tgültig\n103 245-7\tgültig\n103 245-7\tgültig\n"
                      "91 80 6103 245-7 D-DB\tgültig\n91 80 6103 245-7\tgültig\n")
        << 0 << QByteArray("5 geprüft: 5 gültig");
    // Checks a check digit cannot make: a type code the class cannot have, a digit after 80
    // that the conversion does not give, and the numbers a wrong one most likely was.
    QTest::newRow("check a type code the class cannot have")
        << QStringList{"check", "94 80 0253 011-1", "92 80 1253 011-1"}
        << QByteArray("94 80 0253 011-1\tgültig, aber unplausibel: Typ 94 (Elektrotriebzug) "
                      "passt nicht zu einer Baureihe, die mit 2 beginnt (dort 92 oder 98)\n"
                      "92 80 1253 011-1\tgültig\n")
        << 1 << QByteArray("2 geprüft: 1 gültig, 0 falsch, 0 keine Loknummer, 1 unplausibel");
    QTest::newRow("check the digit after 80")
        << QStringList{"check", "91 80 5103 245-9"}
        << QByteArray("91 80 5103 245-9\tgültig, aber unplausibel: nach 80 gehört bei Typ 91 "
                      "(Elektrolokomotive) die 6, nicht die 5\n")
        << 1 << QByteArray("1 unplausibel");
    QTest::newRow("check a swap of adjacent digits among the candidates")
        << QStringList{"check", "130 245-7"}
        << QByteArray("130 245-7\tfalsch (richtig: 130 245-4); meinten Sie: 130 245-4, "
                      "130 244-7, 130 215-7, 130 545-7, 137 245-7, 103 245-7, 160 245-7, "
                      "830 245-7\n")
        << 1 << QByteArray("1 falsch");
    QTest::newRow("EVN back of an implausible one")
        << QStringList{"evn", "94 80 0253 011-1"} << QByteArray("253 011-1\n") << 1
        << QByteArray("94 80 0253 011-1 ist gültig, aber unplausibel: Typ 94");
    QTest::newRow("EVN with a type the class cannot have")
        << QStringList{"evn", "253 011-1", "--type", "94"} << QByteArray("94 80 0253 011-1\n") << 1
        << QByteArray("gültig, aber unplausibel");
    QTest::newRow("explain warns of a swap of 0 and 9")
        << QStringList{"explain", "109", "245"}
        << QByteArray("Ziffer       1   0   9   2   4   5\n"
                      "Gewicht      1   2   1   2   1   2\n"
                      "Produkt      1   0   9   4   4  10\n"
                      "Quersumme    1   0   9   4   4   1\n"
                      "Summe der Quersummen: 19\n"
                      "bis zum nächsten Vielfachen von 10 (20): Kontrollziffer 1\n"
                      "109 245-1\n"
                      "Achtung: 190 245-1 hat 0 und 9 vertauscht und dieselbe Kontrollziffer; die "
                      "Kontrollziffer erkennt diese Verwechslung nicht.\n")
        << 0 << QByteArray();
    QTest::newRow("EVN with the usual type")
        << QStringList{"evn", "103", "245-7"} << QByteArray("91 80 6103 245-7\n") << 0
        << QByteArray("Typ 91 (Elektrolokomotive) angenommen");
    QTest::newRow("EVN with a type") << QStringList{"evn", "103 245-7", "--type", "97"}
                                     << QByteArray("97 80 8103 245-7\n") << 0 << QByteArray();
    QTest::newRow("EVN of a diesel railcar")
        << QStringList{"evn", "642 582-1"} << QByteArray("95 80 0642 582-0\n") << 0
        << QByteArray("Typ 95 (Dieseltriebzug) angenommen");
    QTest::newRow("EVN back") << QStringList{"evn", "95 80 0642 582-0"} << QByteArray("642 582-1\n")
                              << 0 << QByteArray();
    QTest::newRow("EVN of groups alone")
        << QStringList{"evn", "218", "001"} << QByteArray("92 80 1218 001-6\n") << 0
        << QByteArray("Typ 92 (Diesellokomotive) angenommen");
    QTest::newRow("EVN type not clear") << QStringList{"evn", "403 001-1"} << QByteArray() << 2
                                        << QByteArray("bitte mit --type angeben");
    QTest::newRow("EVN of a wrong number")
        << QStringList{"evn", "103 245-8"} << QByteArray() << 1
        << QByteArray("103 245-8 ist falsch (richtig: 103 245-7)");
    QTest::newRow("EVN type out of range")
        << QStringList{"evn", "103 245-7", "--type", "42"} << QByteArray() << 2 << QByteArray("42");
    QTest::newRow("solve one digit")
        << QStringList{"solve", "103 2?5-7"} << QByteArray("103 245-7\n") << 0 << QByteArray();
    QTest::newRow("solve the check digit")
        << QStringList{"solve", "103 245-?"} << QByteArray("103 245-7\n") << 0 << QByteArray();
    QTest::newRow("solve two digits")
        << QStringList{"solve", "103 ??5-7"}
        << QByteArray(
               "103 085-7\n103 165-7\n103 245-7\n103 325-7\n103 405-7\n103 575-7\n103 655-7\n"
               "103 735-7\n103 815-7\n103 995-7\n")
        << 0 << QByteArray();
    QTest::newRow("solve a wrong pattern") << QStringList{"solve", "103 2x5-7"} << QByteArray() << 1
                                           << QByteArray("kein Muster einer Loknummer");
    QTest::newRow("explain") << QStringList{"explain", "103", "245"}
                             << QByteArray(
                                    "Ziffer       1   0   3   2   4   5\n"
                                    "Gewicht      1   2   1   2   1   2\n"
                                    "Produkt      1   0   3   4   4  10\n"
                                    "Quersumme    1   0   3   4   4   1\n"
                                    "Summe der Quersummen: 13\n"
                                    "bis zum nächsten Vielfachen von 10 (20): Kontrollziffer 7\n"
                                    "103 245-7\n")
                             << 0 << QByteArray();
    QTest::newRow("version") << QStringList{"--version"} << QByteArray("loknummer 1.1.0\n") << 0
                             << QByteArray();
    QTest::newRow("no arguments") << QStringList{} << QByteArray("Aufruf: loknummer") << 2
                                  << QByteArray();
    // Options are -x and --name alone, on Windows too.
    QTest::newRow("a path that begins with a slash")
        << QStringList{"check", "/Ordner/liste.txt", "103 245-7"}
        << QByteArray("103 245-7\tgültig\n") << 2
        << QByteArray("/Ordner/liste.txt kann nicht gelesen werden");
    QTest::newRow("no Windows-style option") << QStringList{"evn", "103 245-7", "/type", "97"}
                                             << QByteArray() << 1 << QByteArray("keine Loknummer");
    QTest::newRow("unknown option")
        << QStringList{"--frobnicate"} << QByteArray() << 2 << QByteArray("frobnicate");
}

void TestCli::commands() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, out);
    QFETCH(int, code);
    QFETCH(QByteArray, err);
    const Run r = run(arguments);
    QCOMPARE(r.code, code);
    if (arguments.isEmpty())
        QVERIFY2(r.out.contains(out), r.out.constData());
    else
        QCOMPARE(r.out, out);
    QVERIFY2(r.err.contains(err), r.err.constData());
    if (out.isEmpty() && code == 0)
        QVERIFY(r.err.isEmpty());
}

// A line of bytes that are not UTF-8 in the middle of a batch: read as Windows-1252, as the
// window reads it, reported, and the run goes on.
// The commands that the help lists, each with its options, are those that bash completes and the
// manual page describes: a command added to the program is added to both, or this fails.
void TestCli::completionAndManualNameEveryCommand() {
    // The names of a help's section ("Befehle:", "Optionen:"), its lines up to a blank one; of
    // options their long names.
    const auto section = [](const QByteArray &help, const QByteArray &title) {
        QStringList names;
        const QList<QByteArray> lines = help.split('\n');
        for (qsizetype i = lines.indexOf(title) + 1; i > 0 && i < lines.size(); ++i) {
            const QByteArray first = lines[i].trimmed().split(' ').first();
            if (first.isEmpty())
                break;
            names.append(QString::fromUtf8(first.split(',').last()));
        }
        names.sort();
        return names;
    };
    const auto complete = [](const QStringList &words) {
        QProcess bash;
        const QStringList arguments{
            QStringLiteral("-c"),
            QStringLiteral("source \"$1\"; shift; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); "
                           "_loknummer; printf '%s\\n' \"${COMPREPLY[@]}\""),
            QStringLiteral("bash"), QStringLiteral(LOK_CLI_DIR "/completion.bash")};
        bash.start(QStringLiteral("bash"), arguments + words);
        bash.waitForFinished(10000);
        QStringList completed;
        for (const QByteArray &word : bash.readAllStandardOutput().split('\n'))
            if (!word.isEmpty() && !(word.startsWith('-') && !word.startsWith("--")))
                completed.append(QString::fromUtf8(word));
        completed.sort();
        return completed;
    };
    QFile manual(QStringLiteral(LOK_CLI_DIR "/loknummer.1"));
    QVERIFY(manual.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(manual.readAll());
    // Under BEFEHLE each command as ".TP", ".B name"; in the synopsis as ".B loknummer name".
    const QString described =
        page.section(QStringLiteral("\n.SH BEFEHLE\n"), 1).section(QStringLiteral("\n.SH "), 0, 0);
    QStringList inManual;
    QStringList inSynopsis;
    for (const QRegularExpressionMatch &m :
         QRegularExpression(QStringLiteral("^\\.TP\n\\.B (\\S+)$"),
                            QRegularExpression::MultilineOption)
             .globalMatch(described))
        inManual.append(m.captured(1));
    for (const QRegularExpressionMatch &m :
         QRegularExpression(QStringLiteral("^\\.B loknummer (\\S+)$"),
                            QRegularExpression::MultilineOption)
             .globalMatch(page))
        inSynopsis.append(m.captured(1));
    inManual.sort();
    inSynopsis.sort();

    const Run help = run({QStringLiteral("--help")});
    QCOMPARE(help.code, 0);
    const QStringList commands = section(help.out, "Befehle:");
    QVERIFY(commands.contains(QStringLiteral("check")));
    QStringList firstWords =
        commands + QStringList{QStringLiteral("--help"), QStringLiteral("--version")};
    firstWords.sort();
    QCOMPARE(complete({QStringLiteral("loknummer"), QString()}), firstWords);
    QCOMPARE(inManual, commands);
    QCOMPARE(inSynopsis, commands);
    for (const QString &command : commands) {
        const Run commandHelp = run({command, QStringLiteral("--help")});
        QCOMPARE(commandHelp.code, 0);
        const QStringList options = section(commandHelp.out, "Optionen:");
        QCOMPARE(complete({QStringLiteral("loknummer"), command, QStringLiteral("--")}), options);
        for (const QString &option : options)
            QVERIFY2(page.contains(QString(option).replace(u'-', QStringLiteral("\\-"))),
                     qPrintable(command + u' ' + option));
    }
}

void TestCli::batchFromStandardInput() {
    const Run r = run({QStringLiteral("check"), QStringLiteral("-")},
                      "103 245-7\r\n\xff\xfe kaputt\r\n\r\n218 001-6\r\n110 001-4\n");
    QCOMPARE(r.out, QByteArray("103 245-7\tgültig\n"
                               "ÿþ kaputt\tkeine Loknummer: \"ÿ\" an Stelle 1 "
                               "ist keine Ziffer\n"
                               "218 001-6\tgültig\n"
                               "110 001-4\tfalsch (richtig: 110 001-5); meinten Sie: 110 001-5, "
                               "110 006-4, 110 011-4, 110 501-4, 111 001-4, 160 001-4, "
                               "210 001-4\n"));
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("4 geprüft: 2 gültig, 1 falsch, 1 keine Loknummer"), r.err.constData());
}

// The program's own history, with its byte order mark, a blank and a hand-written line.
void TestCli::historyFileAsItIs() {
    QFile f(m_dir.filePath(QStringLiteral("Statistik.log")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("\xef\xbb\xbf"
            "\r\n103 245-7\r\nBw B\xc3\xa4ren\r\n218 001-6");
    f.close();
    const Run r = run({QStringLiteral("check"), QStringLiteral("Statistik.log")});
    QCOMPARE(r.out,
             QByteArray("103 245-7\tgültig\n"
                        "Bw B\xc3\xa4ren\tkeine Loknummer: \"B\" an Stelle 1 ist keine Ziffer\n"
                        "218 001-6\tgültig\n"));
    QCOMPARE(r.code, 1);
}

// A folder, and a file that is not there: a clear message, exit code 2, the other items checked.
void TestCli::unreadableFiles() {
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("Ordner")));
    const Run r = run({QStringLiteral("check"), QStringLiteral("Ordner"),
                       QStringLiteral("fehlt.txt"), QStringLiteral("103 245-7")});
    QVERIFY2(r.code == 2, qPrintable(QStringLiteral("code %1, standard error: %2")
                                         .arg(r.code)
                                         .arg(QString::fromUtf8(r.err))));
    QCOMPARE(r.out, QByteArray("103 245-7\tgültig\n"));
    QVERIFY2(r.err.contains("Ordner kann nicht gelesen werden: ist ein Ordner"), r.err.constData());
    QVERIFY2(r.err.contains("fehlt.txt kann nicht gelesen werden"), r.err.constData());
}

// Output that goes nowhere: the first failed write is reported with the system's reason, the
// work stops (solve would run for minutes), and the exit code is 2, for every command.
void TestCli::outputThatCannotBeWritten_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("closed");
    const QList<QStringList> commands{{"103", "245"},
                                      {"check", "103245-7"},
                                      {"evn", "103 245-7"},
                                      {"explain", "103 245"},
                                      {"solve", "?? 80 ???? ??"
                                                "?-?"},
                                      {"--help"}};
    for (const QStringList &arguments : commands) {
        QTest::addRow("%s, full", qPrintable(arguments.join(u' '))) << arguments << false;
        QTest::addRow("%s, closed", qPrintable(arguments.join(u' '))) << arguments << true;
    }
}

void TestCli::outputThatCannotBeWritten() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, closed);
    const Run r = run(arguments, {}, closed ? Stream::Closed : Stream::Full);
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains("loknummer: Ausgabe kann nicht geschrieben werden: "),
             r.err.constData());
    if (!underWine())
        QVERIFY2(r.err.contains(support::systemReason(closed ? EBADF : ENOSPC).toUtf8()),
                 r.err.constData());
}

// Standard input that cannot be read is named with its reason, not only counted.
void TestCli::inputThatCannotBeRead_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("closed");
    for (const char *command : {"check", "find"}) {
        QTest::addRow("%s, closed", command) << QString::fromLatin1(command) << true;
        QTest::addRow("%s, a folder", command) << QString::fromLatin1(command) << false;
    }
}

void TestCli::inputThatCannotBeRead() {
    QFETCH(QString, command);
    QFETCH(bool, closed);
    const Run r = run({command, QStringLiteral("-")}, {}, Stream::Test,
                      closed ? Stream::Closed : Stream::Folder);
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains("Die Standardeingabe kann nicht gelesen werden: "), r.err.constData());
    if (!underWine())
        QVERIFY2(r.err.contains(closed ? support::systemReason(EBADF).toUtf8()
                                       : QByteArray("ist ein Ordner")),
                 r.err.constData());
}

// A line longer than any number is reported by its beginning and its length and not held: the
// lines around it are checked as usual (the memory this takes is in the benchmark).
void TestCli::longLinesAreCountedNotHeld() {
    QFile f(m_dir.filePath(QStringLiteral("lang.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("103 245-7\r" + QByteArray(3 * 1024 * 1024, '\0') + "\r218 001-6\r" +
            QByteArray(1000, '1') + "\r\n110 001-5");
    f.close();
    const Run r = run({QStringLiteral("check"), QStringLiteral("lang.txt")});
    QCOMPARE(r.out, "103 245-7\tgültig\n" + QByteArray("\\x00").repeated(32) +
                        "…\tkeine Loknummer: die Zeile ist 3145728 Bytes lang\n"
                        "218 001-6\tgültig\n" +
                        QByteArray(32, '1') +
                        "…\tkeine Loknummer: die Zeile ist 1000 Bytes lang\n"
                        "110 001-5\tgültig\n");
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("5 geprüft: 3 gültig, 0 falsch, 2 keine Loknummer"), r.err.constData());
}

// A file reads as the window reads it: the lines that check reports are the window's entries, in
// the file's order (blank ones aside).
void TestCli::sameLinesAsTheWindow_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("lines");
    const auto unicode = [](const QString &text, QStringConverter::Encoding encoding) {
        return QByteArray(QStringEncoder(encoding, QStringEncoder::Flag::WriteBom)(text));
    };
    const QString notes = QString::fromUtf8("103 245-7\r\nBw Büren\r\n218 001-6\r\n");
    const QStringList noted = QString::fromUtf8("103 245-7|Bw Büren|218 001-6").split(u'|');
    QTest::newRow("CR alone") << QByteArray("103 245-7\r218 001-6\r\r110 001-5")
                              << QStringList{"103 245-7", "218 001-6", "110 001-5"};
    QTest::newRow("UTF-8 with byte order mark") << "\xef\xbb\xbf" + notes.toUtf8() << noted;
    QTest::newRow("UTF-16 LE (Notepad's Unicode)")
        << unicode(notes, QStringConverter::Utf16LE) << noted;
    QTest::newRow("UTF-16 BE") << unicode(notes, QStringConverter::Utf16BE) << noted;
    QTest::newRow("UTF-32 LE") << unicode(notes, QStringConverter::Utf32LE) << noted;
    QTest::newRow("UTF-16 LE without a mark")
        << QByteArray(QStringEncoder(QStringConverter::Utf16LE)(notes)) << noted;
    QTest::newRow("UTF-16 with a line of 8 bits appended")
        << unicode(notes, QStringConverter::Utf16LE) + "123 456-6\r\n"
        << noted + QStringList{"123 456-6"};
    QTest::newRow("Windows-1252 notes") << QByteArray("103 245-7\r\nBw B\xfcren\r\nK\x80 \x81\r\n")
                                        << QStringList{"103 245-7", QString::fromUtf8("Bw Büren"),
                                                       QString::fromUtf8("K€ \\xC2\\x81")};
    QTest::newRow("DOS end-of-file mark and a crash's NUL bytes")
        << "103 245-7\r\n218 001-6\x1a\r\n" + QByteArray(600, '\0')
        << QStringList{"103 245-7", "218 001-6\\x1A"};
}

void TestCli::sameLinesAsTheWindow() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, lines);
    QFile f(m_dir.filePath(QStringLiteral("Notizen.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    const Run r = run({QStringLiteral("check"), QStringLiteral("Notizen.txt")});
    QStringList reported;
    for (const QByteArray &line : r.out.split('\n'))
        if (!line.isEmpty())
            reported.append(QString::fromUtf8(line.left(line.indexOf('\t'))));
    QCOMPARE(reported, lines);

    const HistoryList window = HistoryList::fromFileContent(content);
    QStringList entries;
    for (qsizetype i = 0; i < window.size(); ++i)
        if (!window.text(i).trimmed().isEmpty())
            entries.append(window.text(i));
    // What check escapes for the terminal, the window shows as it is.
    for (QString &line : reported)
        line.replace(QStringLiteral("\\xC2\\x81"), QString(QChar(0x81)))
            .replace(QStringLiteral("\\x1A"), QStringLiteral("\x1a"));
    QCOMPARE(reported, entries);
}

// Wherever a command repeats what it was given (a line, an argument, a file's name), a character
// that turns the text after it around is written as its code and a control character as its
// bytes: a line cannot pass for a number it is not, nor rewrite the terminal.
void TestCli::inputThatCouldDisguiseItselfIsEscaped_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    const QStringList fromInput{QStringLiteral("check"), QStringLiteral("-")};
    for (const char *code :
         {"200E", "200F", "202A", "202B", "202C", "202D", "202E", "2066", "2067", "2068", "2069"}) {
        const QByteArray character =
            QString(QChar(QString::fromLatin1(code).toUShort(nullptr, 16))).toUtf8();
        const QByteArray escaped = "\\u" + QByteArray(code);
        QTest::addRow("U+%s before a number turned around", code)
            << fromInput << character + "7-542 301\n"
            << escaped + "7-542 301\tkeine Loknummer: \"" + escaped +
                   "\" an Stelle 1 ist keine Ziffer\n"
            << QByteArray("1 keine Loknummer");
    }
    QTest::newRow("after a number, as an argument")
        << QStringList{"check", QString::fromUtf8("103 245-7\u200E")} << QByteArray()
        << QByteArray("103 245-7\\u200E\tkeine Loknummer: \"\\u200E\" an Stelle 10 ist keine "
                      "Ziffer\n")
        << QByteArray();
    QTest::newRow("around a group, beside a right number")
        << fromInput
        << QByteArray("103 \xe2\x81\xa7"
                      "245\xe2\x81\xa9-7\n103 245-7\n")
        << QByteArray("103 \\u2067245\\u2069-7\tkeine Loknummer: \"\\u2067\" an Stelle 5 ist "
                      "keine Ziffer\n103 245-7\tgültig\n")
        << QByteArray("2 geprüft: 1 gültig");
    QTest::newRow("an escape sequence and a C1 control")
        << fromInput
        << QByteArray("\x1b[2J103 245-7\n\xc2\x9b"
                      "1m\n")
        << QByteArray("\\x1B[2J103 245-7\tkeine Loknummer: \"\\x1B\" an Stelle 1 ist keine "
                      "Ziffer\n\\xC2\\x9B1m\tkeine Loknummer: \"\\xC2\\x9B\" an Stelle 1 ist "
                      "keine Ziffer\n")
        << QByteArray("2 keine Loknummer");
    // The file \u202E103.txt holds 103 245-7.
    const QString file = QString::fromUtf8("\u202E103.txt");
    QTest::newRow("find names the files")
        << QStringList{"find", file, file} << QByteArray()
        << QByteArray("\\u202E103.txt:1\t103 245-7\tgültig\n\\u202E103.txt:1\t103 245-7\tgültig\n")
        << QByteArray("2 gefunden");
    QTest::newRow("find names a file it cannot read")
        << QStringList{"find", QString::fromUtf8("\u202E\x1b"
                                                 "fehlt.txt")}
        << QByteArray() << QByteArray()
        << QByteArray("\\u202E\\x1Bfehlt.txt kann nicht gelesen werden");
    QTest::newRow("check names a file it cannot read")
        << QStringList{"check", QString::fromUtf8("\u202E"
                                                  "fehlt.txt")}
        << QByteArray() << QByteArray() << QByteArray("\\u202Efehlt.txt kann nicht gelesen werden");
    QTest::newRow("foto names a file that is no photo")
        << QStringList{"foto", file} << QByteArray() << QByteArray()
        << QByteArray("\\u202E103.txt kann nicht gelesen werden");
    QTest::newRow("a value of an option")
        << QStringList{"evn", "103 245-7", "--type",
                       QString::fromUtf8("\u202E"
                                         "42")}
        << QByteArray() << QByteArray() << QByteArray("nicht \"\\u202E42\"");
    QTest::newRow("an option that is none")
        << QStringList{QString::fromUtf8("--\u202E"
                                         "x")}
        << QByteArray() << QByteArray() << QByteArray("nicht erwartet: --\\u202Ex");
}

void TestCli::inputThatCouldDisguiseItselfIsEscaped() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    if (arguments.first() == QLatin1String("foto") && !readsPhotos())
        QSKIP("this loknummer.exe reads no photos");
    QFile f(m_dir.filePath(QString::fromUtf8("\u202E103.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("103 245-7\n");
    f.close();
    const Run r = run(arguments, input);
    QCOMPARE(r.out, out);
    QVERIFY2(r.err.contains(err), r.err.constData());
    // Nor anywhere else: no format character, no control character but the line's own tab and
    // line break.
    for (const QChar c : QString::fromUtf8(r.out + r.err))
        QVERIFY2(c == u'\t' || c == u'\n' ||
                     (c.category() != QChar::Other_Format && c.category() != QChar::Other_Control),
                 qPrintable(QStringLiteral("U+%1 in %2")
                                .arg(c.unicode(), 4, 16, QLatin1Char('0'))
                                .arg(QString::fromUtf8(r.out + r.err))));
}

// An argument that reads as a number is that number, even where a file has its name; -f reads
// the file.
void TestCli::numberBeforeFileOfTheSameName() {
    QFile f(m_dir.filePath(QStringLiteral("1032457")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("218 001-6\n");
    f.close();
    Run r = run({QStringLiteral("check"), QStringLiteral("1032457")});
    QCOMPARE(r.out, QByteArray("103 245-7\tgültig\n"));
    QCOMPARE(r.code, 0);
    r = run({QStringLiteral("check"), QStringLiteral("-f"), QStringLiteral("1032457")});
    QCOMPARE(r.out, QByteArray("218 001-6\tgültig\n"));
    QCOMPARE(r.code, 0);
}

// The parser's errors, the help's frame and the system's reasons are German; nothing of
// CLI11's English is left.
void TestCli::germanThroughout_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("help") << QStringList{"--help"} << QByteArray("Aufruf: loknummer [OPTIONEN]");
    QTest::newRow("help of a command")
        << QStringList{"evn", "--help"} << QByteArray("Optionen:\n  -h,--help");
    QTest::newRow("unknown option")
        << QStringList{"--frobnicate"} << QByteArray("nicht erwartet: --frobnicate");
    QTest::newRow("type out of range")
        << QStringList{"evn", "103 245-7", "--type", "89"}
        << QByteArray("--type: ein Typcode ist eine Zahl von 90 bis 99, nicht \"89\"");
    QTest::newRow("type missing") << QStringList{"evn", "103 245-7", "--type"}
                                  << QByteArray("--type: es fehlt ein Wert");
    QTest::newRow("a value for a flag") << QStringList{"find", "--csv=vielleicht"}
                                        << QByteArray("kein gültiger Wert: --csv = vielleicht");
    QTest::newRow("a file that is not there")
        << QStringList{"check", "fehlt.txt"}
        << ("fehlt.txt kann nicht gelesen werden: " + support::systemReason(ENOENT).toUtf8());
}

void TestCli::germanThroughout() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);
    if (underWine() && arguments.first() == QLatin1String("check"))
        QSKIP("Windows words the reason in its own language");
    const Run r = run(arguments);
    const QByteArray all = r.out + r.err;
    QVERIFY2(all.contains(expected), all.constData());
    for (const char *english : {"Usage", "Options:", "Subcommands", "REQUIRED", "Positionals",
                                "Run with", "is required", "not expected", "Display program"})
        QVERIFY2(!all.contains(english), all.constData());
}

// In a Windows console the umlauts come out as umlauts, not as their UTF-8 bytes read as
// Windows-1252; redirected, the output stays UTF-8.
void TestCli::umlautsInAWindowsConsole() {
    if (!underWine())
        QSKIP("a Windows console is for the Windows build under Wine");
    const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
    if (script.isEmpty())
        QSKIP("script (util-linux) is needed for a console");
    const QByteArray shown =
        consoleShows(script, QStringLiteral("%1 %2 check 103245-7").arg(m_runner, m_program),
                     m_dir.path(), QProcessEnvironment::systemEnvironment());
    // The console shows the tab as blanks.
    QVERIFY2(shown.contains("g\xc3\xbcltig"), shown.constData());
    QVERIFY2(!shown.contains("g\xc3\x83\xc2\xbc"), shown.constData());
}

// The console's code page is the one it had before the program ran (the program's output goes
// to it as characters whatever it is).
void TestCli::consoleCodePageStaysAsFound() {
    if (!underWine())
        QSKIP("a Windows console is for the Windows build under Wine");
    const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
    if (script.isEmpty())
        QSKIP("script (util-linux) is needed for a console");
    const QString copy = m_dir.filePath(QStringLiteral("loknummer.exe"));
    if (!QFileInfo::exists(copy))
        QVERIFY(QFile::copy(m_program, copy));
    QFile batch(m_dir.filePath(QStringLiteral("codepage.bat")));
    QVERIFY(batch.open(QIODevice::WriteOnly));
    batch.write("@echo off\r\nchcp > vorher.txt\r\nloknummer.exe 103 245\r\n"
                "loknummer.exe check fehlt.txt\r\nchcp > nachher.txt\r\n");
    batch.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    const QByteArray shown = consoleShows(script, m_runner + QStringLiteral(" cmd /c codepage.bat"),
                                          m_dir.path(), environment);
    QVERIFY2(shown.contains("103 245-7"), shown.constData());
    QFile before(m_dir.filePath(QStringLiteral("vorher.txt")));
    QFile after(m_dir.filePath(QStringLiteral("nachher.txt")));
    QVERIFY(before.open(QIODevice::ReadOnly));
    QVERIFY(after.open(QIODevice::ReadOnly));
    const QByteArray found = before.readAll().trimmed();
    QVERIFY2(!found.isEmpty() && !found.contains("65001"), found.constData());
    QCOMPARE(after.readAll().trimmed(), found);
}

// On Windows the reasons are Windows' own, in the user's language (not the C library's
// English), and a file that another program holds open is named as such.
void TestCli::windowsReasonsInTheUsersLanguage() {
    if (!underWine())
        QSKIP("Windows' reasons are for the Windows build under Wine");
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    p.setProcessEnvironment(environment);
    p.start(m_runner, {m_program, QStringLiteral("check"), QStringLiteral("fehlt.txt")});
    QVERIFY(p.waitForFinished(60000));
    const QByteArray said = p.readAllStandardError();
    QCOMPARE(p.exitCode(), 2);
    // Wine's German for ERROR_FILE_NOT_FOUND.
    QVERIFY2(said.contains("fehlt.txt kann nicht gelesen werden: Datei nicht gefunden"),
             said.constData());

    // A file that another Windows program holds open without sharing it.
    const QString holder = qEnvironmentVariable("LOK_HOLDOPEN_EXE");
    if (!QFileInfo::exists(holder))
        QSKIP("lok_holdopen.exe is missing (the Windows build in build-windows-gui makes it)");
    const QString copy = m_dir.filePath(QStringLiteral("loknummer.exe"));
    if (!QFileInfo::exists(copy))
        QVERIFY(QFile::copy(m_program, copy));
    p.start(m_runner, {holder, QStringLiteral("offen.txt"), QStringLiteral("loknummer.exe"),
                       QStringLiteral("check"), QStringLiteral("offen.txt")});
    QVERIFY(p.waitForFinished(60000));
    const QByteArray busy = p.readAllStandardError();
    QCOMPARE(p.exitCode(), 2);
    QVERIFY2(busy.contains("offen.txt kann nicht gelesen werden: Die Datei wird von einem anderen "
                           "Programm verwendet"),
             busy.constData());
}

// A CSV that goes into a file starts with UTF-8's byte order mark, so that a German Excel
// reads its umlauts; one that goes to a pipe, or is appended to a file, has none. The help says
// so.
void TestCli::csvToAFileStartsWithAByteOrderMark_data() {
    QTest::addColumn<bool>("append");
    QTest::newRow("a new file") << false;
    QTest::newRow("appended to a file") << true;
}

void TestCli::csvToAFileStartsWithAByteOrderMark() {
    QFETCH(bool, append);
    const QString path = m_dir.filePath(QStringLiteral("liste.csv"));
    QFile::remove(path);
    const QByteArray before = append ? QByteArray("alt\n") : QByteArray();
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    p.setStandardOutputFile(path, append ? QIODevice::Append : QIODevice::Truncate);
    const QStringList arguments{QStringLiteral("find"), QStringLiteral("--csv"),
                                QStringLiteral("-")};
    if (underWine())
        p.start(m_runner, QStringList{m_program} + arguments);
    else
        p.start(m_program, arguments);
    QVERIFY(p.waitForStarted(10000));
    p.write("Gesehen in K\xc3\xb6ln: 103 245-7\n");
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(60000));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll().replace("\r\n", "\n");
    const QByteArray csv("Zeile;Nummer;EVN;Befund\n1;103 245-7;91 80 6103 245-7;g\xc3\xbcltig\n");
    QCOMPARE(written, before + (append ? QByteArray() : QByteArray("\xef\xbb\xbf")) + csv);
    // To a pipe: no mark.
    const Run piped = run(arguments, "103 245-7\n");
    QVERIFY2(piped.out.startsWith("Zeile;"), piped.out.constData());
    const Run help = run({QStringLiteral("find"), QStringLiteral("--help")});
    QVERIFY2(help.out.contains("in eine Datei mit UTF-8-Byte-Order-Mark"), help.out.constData());
}

// Numbers in a forum post: each with its line (blank lines counted, as an editor numbers them),
// its normal form and the verdict; dates, phone numbers and digits run together are not taken.
void TestCli::findInAnyText_data() {
    QTest::addColumn<bool>("csv");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("text")
        << false
        << QByteArray("1\t103 245-7\tgültig\n"
                      "2\t218 001-5\tfalsch (richtig: 218 001-6); meinten Sie: 218 001-6, "
                      "218 006-5, 218 011-5, 218 501-5, 219 001-5, 268 001-5, 128 001-5, "
                      "318 001-5\n"
                      "3\t91 80 6103 245-7 D-DB\tgültig\n"
                      "3\t94 80 0253 011-1\tgültig, aber unplausibel: Typ 94 (Elektrotriebzug) "
                      "passt nicht zu einer Baureihe, die mit 2 beginnt (dort 92 oder 98)\n"
                      "6\t103 245-7\tgültig\n6\t110 001-5\tgültig\n");
    QTest::newRow("CSV") << true
                         << QByteArray("Zeile;Nummer;EVN;Befund\n"
                                       "1;103 245-7;91 80 6103 245-7;gültig\n"
                                       "2;218 001-5;;\"falsch (richtig: 218 001-6); meinten Sie: "
                                       "218 001-6, 218 006-5, 218 011-5, 218 501-5, 219 001-5, "
                                       "268 001-5, 128 001-5, 318 001-5\"\n"
                                       "3;103 245-7;91 80 6103 245-7 D-DB;gültig\n"
                                       "3;253 011-1;94 80 0253 011-1;gültig, aber unplausibel: "
                                       "Typ 94 (Elektrotriebzug) passt nicht zu einer Baureihe, "
                                       "die mit 2 beginnt (dort 92 oder 98)\n"
                                       "6;103 245-7;91 80 6103 245-7;gültig\n"
                                       "6;110 001-5;91 80 6110 001-5;gültig\n");
}

void TestCli::findInAnyText() {
    QFETCH(bool, csv);
    QFETCH(QByteArray, out);
    const QByteArray post = "Am 20.06.2018 sah ich in K\xc3\xb6ln 103 245-7,\n"
                            "dazu 218 001-5 (Tel. 0171-1032457, Fax 0221/1032457).\n"
                            "EVN 91 80 6103 245-7 D-DB; 94 80 0253 011-1\n"
                            " \t\n"
                            "Zug 12345678901234 um 10:32:45\n"
                            "103.245-7 und 1100015\n";
    QStringList arguments{QStringLiteral("find")};
    if (csv)
        arguments.append(QStringLiteral("--csv"));
    const Run r = run(arguments, post);
    QCOMPARE(r.out, out);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("6 gefunden, davon 2 falsch oder unplausibel"), r.err.constData());
}

// Photos: a line for each number in the order of the files, a folder's photos by name; exit 0
// with a sure number, 1 without one, 2 for a file that is no photo, the others still read; the
// same on Windows. A Windows build without the text recogniser (no loknummer-foto.exe beside
// it: the command line's own zip) says so.
void TestCli::photos() {
    if (underWine() && !readsPhotos()) {
        const Run r = run({QStringLiteral("foto"), QStringLiteral("IMG_0001.jpg")});
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains("liest keine Fotos"), r.err.constData());
        return;
    }
    const QDir dir(m_dir.path());
    QVERIFY(dir.mkpath(QStringLiteral("Fotos")));
    for (const auto &[from, to] :
         {std::pair{"0001-moderate.jpg", "Fotos/b.jpg"}, std::pair{"0002-clear.jpg", "Fotos/a.jpg"},
          std::pair{"0000-wrong.jpg", "falsch.jpg"}})
        QVERIFY(QFile::copy(QStringLiteral(LOK_PHOTOS_DIR "/") + QLatin1String(from),
                            dir.filePath(QLatin1String(to))));
    QFile text(dir.filePath(QStringLiteral("kaputt.jpg")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("103 245-7\n");
    text.close();
    QVERIFY(dir.mkpath(QStringLiteral("leer")));
    // A photo without a number is named, so that its number can be typed by hand.
    QVERIFY(QFile::copy(QStringLiteral(LOK_PHOTOS_DIR "/no-number.png"),
                        dir.filePath(QStringLiteral("Fotos/c.png"))));

    Run r = run({QStringLiteral("foto"), QStringLiteral("Fotos"), QStringLiteral("falsch.jpg")});
    QCOMPARE(r.code, 0);
    const QByteArray sure("Fotos/a.jpg\t163 779-2\tsicher\n"
                          "Fotos/b.jpg\t91 80 6156 023-4\tsicher\n"
                          "Fotos/c.png\t-\tkeine Nummer gefunden\n");
    QVERIFY2(r.out.startsWith(sure + "falsch.jpg\t283 311-0\tunsicher: Kontrollziffer falsch, "
                                     "vielleicht "),
             r.out.constData());
    QCOMPARE(r.out.count('\n'), 4);
    QVERIFY2(r.err.contains("4 Fotos gelesen: 2 sicher, 1 unsicher, 1 ohne Nummer"),
             r.err.constData());

    r = run({QStringLiteral("foto"), QStringLiteral("falsch.jpg")});
    QCOMPARE(r.code, 1);

    const QByteArray csv("Datei;Nummer;EVN;Befund\n"
                         "Fotos/a.jpg;163 779-2;91 80 6163 779-2;sicher\n"
                         "Fotos/b.jpg;156 023-4;91 80 6156 023-4;sicher\n"
                         "Fotos/c.png;;;keine Nummer gefunden\n");
    r = run({QStringLiteral("foto"), QStringLiteral("--csv"), QStringLiteral("Fotos")});
    QCOMPARE(r.out, csv);
    QCOMPARE(r.code, 0);
    // However many read at once, the lines come in the order of the files.
    for (const char *readers : {"1", "3"}) {
        r = run({QStringLiteral("foto"), QStringLiteral("-j"), QLatin1String(readers),
                 QStringLiteral("--csv"), QStringLiteral("Fotos")});
        QCOMPARE(r.out, csv);
        QCOMPARE(r.code, 0);
    }
    for (const char *readers : {"0", "-2", "viele", "10000"}) {
        r = run({QStringLiteral("foto"), QStringLiteral("--jobs=") + QLatin1String(readers),
                 QStringLiteral("Fotos")});
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains("die Zahl der Leser ist eine ganze Zahl von 1 bis 9999"),
                 r.err.constData());
        QVERIFY(r.out.isEmpty());
    }

    r = run({QStringLiteral("foto"), QStringLiteral("kaputt.jpg"), QStringLiteral("Fotos/a.jpg")});
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QByteArray("Fotos/a.jpg\t163 779-2\tsicher\n"));
    QVERIFY2(r.err.contains("kaputt.jpg kann nicht gelesen werden"), r.err.constData());
    QVERIFY2(r.err.contains("1 Foto gelesen: 1 sicher, 0 unsicher, 1 nicht lesbar"),
             r.err.constData());

    for (const QStringList &args : {QStringList{QStringLiteral("foto")},
                                    QStringList{QStringLiteral("foto"), QStringLiteral("leer")}}) {
        r = run(args);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.startsWith("loknummer: "), r.err.constData());
        QVERIFY(r.out.isEmpty());
    }
}

// loknummer loads the C++ runtime alone, not Qt, which would take longer than its work on a
// file of thousands of numbers (as the dynamic loader lists what it loads).
void TestCli::startsWithoutQt() {
    if (underWine())
        QSKIP("the list of what is loaded is the Linux loader's");
    QProcess p;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    p.setProcessEnvironment(environment);
    p.start(m_program, {QStringLiteral("103"), QStringLiteral("245")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.readAllStandardOutput(), QByteArray("103 245-7\n"));
    const QByteArray loaded = p.readAllStandardError();
    QVERIFY2(loaded.contains("libstdc++"), loaded.constData());
    QVERIFY2(!loaded.contains("libQt6"), loaded.constData());
}

void TestCli::photosWithoutTheReader_data() {
    QTest::addColumn<QStringList>("copied");
    QTest::addColumn<QString>("missing");
    QTest::newRow("no loknummer-foto") << QStringList() << QStringLiteral("loknummer-foto");
    QTest::newRow("no module") << QStringList{QStringLiteral("loknummer-foto")}
                               << QStringLiteral("lokrecogniser.so");
}

// loknummer alone starts without Qt and the photo reader: in a folder that lacks the program
// that reads photos, or its module, "foto" says which is missing and ends with 2; other
// commands work as ever, and the photo stays as it was.
void TestCli::photosWithoutTheReader() {
    if (!readsPhotos())
        QSKIP("this Windows build reads no photos");
    QFETCH(QStringList, copied);
    QFETCH(QString, missing);
    if (underWine() && !copied.isEmpty())
        QSKIP("on Windows the recogniser is linked into loknummer-foto.exe: no module to miss");
    const QString suffix = underWine() ? QStringLiteral(".exe") : QString();
    const QTemporaryDir folder;
    const QDir from = QFileInfo(m_program).dir();
    for (const QString &name : QStringList{QStringLiteral("loknummer")} + copied)
        QVERIFY(
            QFile::copy(from.filePath(name + suffix), QDir(folder.path()).filePath(name + suffix)));
    const QString program = QDir(folder.path()).filePath(QStringLiteral("loknummer") + suffix);
    const auto start = [&](QProcess &p, const QStringList &arguments) {
        if (underWine())
            p.start(m_runner, QStringList{program} + arguments);
        else
            p.start(program, arguments);
    };
    const QString photo = QStringLiteral(LOK_PHOTOS_DIR "/0002-clear.jpg");
    const QByteArray before = [&photo] {
        QFile f(photo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QProcess p;
    start(p, {QStringLiteral("foto"), photo});
    QVERIFY(p.waitForFinished(60000));
    const QByteArray err = p.readAllStandardError();
    QCOMPARE(p.exitCode(), 2);
    QVERIFY2(err.startsWith("loknummer: "), err.constData());
    QVERIFY2(err.contains(missing.toUtf8() + " fehlt"), err.constData());
    QVERIFY(p.readAllStandardOutput().isEmpty());
    QFile f(photo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    start(p, {QStringLiteral("103"), QStringLiteral("245")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.readAllStandardOutput().replace("\r\n", "\n"), QByteArray("103 245-7\n"));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
