// loknummer: Loknumerator's command line. Computes, checks, converts (DB number and European
// Vehicle Number) and completes locomotive numbers; German throughout. Exit codes, the same for
// every command: 0 when all is right, 1 when a number is wrong or none, 2 for a usage error or
// input or output that cannot be read or written.
#include "commands.h"
#include "messages.h"
#include "numberforms.h"
#include "output.h"
#include "version.h"

#include <CLI/CLI.hpp>

#include <clocale>
#include <memory>
#include <string>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>
#endif

namespace cli {
namespace {

// Baureihe and Ordnungsnummer alone: the number with its check digit.
int runGroups(const std::vector<std::string> &groups) {
    const number::Parsed parsed = number::parseGroups(joined(groups));
    if (!parsed.number) {
        fail("keine Baureihe und Ordnungsnummer: " + printable(number::describe(parsed.error)));
        return kWrong;
    }
    out(number::format(*parsed.number) + '\n');
    return 0;
}

// The help in German: CLI11's labels (the options' group is named where they are made).
void germanHelp(CLI::App &app) {
    const auto formatter = std::make_shared<CLI::Formatter>();
    for (const auto &[label, german] :
         std::initializer_list<std::pair<const char *, const char *>>{{"Usage", "Aufruf"},
                                                                      {"Positionals", "Argumente"},
                                                                      {"Subcommands", "Befehle"},
                                                                      {"OPTIONS", "OPTIONEN"},
                                                                      {"SUBCOMMAND", "BEFEHL"},
                                                                      {"SUBCOMMANDS", "BEFEHLE"},
                                                                      {"REQUIRED", "nötig"},
                                                                      {"Needs", "braucht"},
                                                                      {"Excludes", "schließt aus"},
                                                                      {"Env", "Umgebung"}})
        formatter->label(label, german);
    app.formatter(formatter);
}

// A parser's error in German. CLI11 words them in English; their kind and the names they carry
// are what counts.
std::string germanError(const CLI::ParseError &e) {
    const std::string what = e.what();
    const auto after = [&what](const std::string &mark) {
        const std::size_t at = what.find(mark);
        return at == std::string::npos ? what : what.substr(at + mark.size());
    };
    const std::string subject = what.substr(0, what.find(':'));
    if (dynamic_cast<const CLI::ExtrasError *>(&e))
        return "nicht erwartet: " + printable(after(": "));
    if (dynamic_cast<const CLI::ValidationError *>(&e))
        return printable(what);
    if (dynamic_cast<const CLI::ConversionError *>(&e))
        return "kein gültiger Wert: " + printable(after(": "));
    if (dynamic_cast<const CLI::ArgumentMismatch *>(&e))
        return printable(subject) + ": es fehlt ein Wert, oder es sind zu viele";
    if (dynamic_cast<const CLI::RequiredError *>(&e))
        return "es fehlt: " + printable(subject);
    return "der Aufruf ist nicht zu verstehen: " + printable(what);
}

// What the parser ends with: the help or the version on standard output, or an error.
int parseEnded(const CLI::App &app, const CLI::ParseError &e) {
    if (dynamic_cast<const CLI::CallForHelp *>(&e)) {
        out(app.help());
        return 0;
    }
    if (dynamic_cast<const CLI::CallForAllHelp *>(&e)) {
        out(app.help("", CLI::AppFormatMode::All));
        return 0;
    }
    if (dynamic_cast<const CLI::CallForVersion *>(&e)) {
        out(std::string(e.what()) + '\n');
        return 0;
    }
    fail(germanError(e) + "\nHilfe: loknummer --help");
    return kUsage;
}

int run(int argc, char **argv) {
    CLI::App app{"Loknummern der Deutschen Bahn: Kontrollziffer berechnen, notierte Nummern "
                 "prüfen, in die 12-stellige EVN umrechnen, unleserliche Ziffern ergänzen.",
                 "loknummer"};
    // Options are -x and --name alone, on Windows too: "/Ordner/liste.txt" is a file.
    app.allow_windows_style_options(false);
    germanHelp(app);
    app.option_defaults()->group("Optionen");
    app.set_version_flag("--version", std::string("loknummer ") + kVersion, "Zeigt die Version");
    app.set_help_flag("-h,--help", "Diese Hilfe");
    app.require_subcommand(0, 1);
    app.footer(
        "Beispiele:\n  loknummer 103 245\n  loknummer check \"103 245-7\" Statistik.log\n"
        "  loknummer evn 103 245-7\n  loknummer solve \"103 2?5-7\"\n  loknummer explain 103 245\n"
        "  loknummer find --csv Forum.txt\n  loknummer foto Bilder/\n"
        "  loknummer merge Statistik.log Statistik.sync-conflict-*.log");
    std::vector<std::string> groups;
    app.add_option("groups", groups, "Baureihe und Ordnungsnummer: gibt die Loknummer aus");

    int exitCode = 0;
    addCommands(app, exitCode);

    try {
#ifdef _WIN32
        // The arguments as UTF-8, whatever the system's code page (umlauts, the en dash).
        (void)argc;
        (void)argv;
        int count = 0;
        wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
        std::vector<std::string> args;
        for (int i = count - 1; i > 0; --i) {
            const int size =
                WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
            std::string arg(std::size_t(size > 0 ? size - 1 : 0), '\0');
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), size, nullptr, nullptr);
            args.push_back(arg);
        }
        LocalFree(wide);
        app.parse(args);
#else
        app.parse(argc, argv);
#endif
    } catch (const CLI::ParseError &e) {
        return parseEnded(app, e);
    }
    if (!app.get_subcommands().empty())
        return exitCode;
    if (groups.empty()) {
        out(app.help());
        return kUsage;
    }
    return runGroups(groups);
}

#ifdef _WIN32
// The console's input code page as the program found it. Lines typed into the console are read
// as UTF-8 while it runs (its output goes as characters, whatever the code page); the console
// gets its own back when the program ends, by Ctrl+C or a closed window too.
UINT foundInputCodePage = 0;

void restoreConsole() {
    if (foundInputCodePage != 0)
        SetConsoleCP(foundInputCodePage);
}

BOOL WINAPI onConsoleEnd(DWORD) {
    restoreConsole();
    return FALSE;
}
#endif

} // namespace
} // namespace cli

int main(int argc, char **argv) {
#ifdef _WIN32
    cli::foundInputCodePage = GetConsoleCP();
    if (cli::foundInputCodePage == CP_UTF8)
        cli::foundInputCodePage = 0;
    if (cli::foundInputCodePage != 0) {
        SetConsoleCtrlHandler(cli::onConsoleEnd, TRUE);
        SetConsoleCP(CP_UTF8);
    }
    _setmode(_fileno(stdin), _O_BINARY);
    const int code = cli::runToTheEnd([&] { return cli::run(argc, argv); });
    cli::restoreConsole();
    return code;
#else
    // The system's reasons for file errors in the user's language; numbers as the program
    // writes them.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
#endif
    return cli::runToTheEnd([&] { return cli::run(argc, argv); });
}
