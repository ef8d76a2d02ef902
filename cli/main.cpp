// loknummer: Loknumerator's command line. Computes, checks, converts (DB number and European
// Vehicle Number) and completes locomotive numbers; German messages, exit code 0 when all is
// right, 1 when a number is wrong or none, 2 for a usage error or a file that cannot be read.
#include "commands.h"
#include "io.h"
#include "messages.h"
#include "version.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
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
        return kUsage;
    }
    std::printf("%s\n", number::format(*parsed.number).c_str());
    return 0;
}

} // namespace
} // namespace cli

int main(int argc, char **argv) {
#ifdef _WIN32
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    CLI::App app{"Loknummern der Deutschen Bahn: Kontrollziffer berechnen, notierte Nummern "
                 "prüfen, in die 12-stellige EVN umrechnen, unleserliche Ziffern ergänzen.",
                 "loknummer"};
    app.set_version_flag("--version", std::string("loknummer ") + kVersion);
    app.set_help_flag("-h,--help", "Diese Hilfe");
    app.require_subcommand(0, 1);
    app.footer(
        "Beispiele:\n  loknummer 103 245\n  loknummer check \"103 245-7\" Statistik.log\n"
        "  loknummer evn 103 245-7\n  loknummer solve \"103 2?5-7\"\n  loknummer explain 103 245");
    std::vector<std::string> groups;
    app.add_option("groups", groups, "Baureihe und Ordnungsnummer: gibt die Loknummer aus");

    int exitCode = 0;
    cli::addCheck(app, exitCode);
    cli::addEvn(app, exitCode);
    cli::addSolve(app, exitCode);
    cli::addExplain(app, exitCode);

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
        return app.exit(e) == 0 ? 0 : cli::kUsage;
    }
    if (app.get_subcommands().size() > 0)
        return exitCode;
    if (groups.empty()) {
        std::cout << app.help();
        return cli::kUsage;
    }
    return cli::runGroups(groups);
}
