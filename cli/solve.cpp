// loknummer solve: every valid number that a pattern with unreadable digits can be.
#include "commands.h"
#include "io.h"
#include "messages.h"

#include <CLI/CLI.hpp>

namespace cli {

namespace {

int runSolve(const std::vector<std::string> &words) {
    std::string out;
    long long found = 0;
    number::ParseError error;
    const bool ok = number::solve(
        joined(words),
        [&](const number::Number &n) {
            out += number::format(n) + '\n';
            ++found;
            if (out.size() > (1 << 16)) {
                std::fwrite(out.data(), 1, out.size(), stdout);
                out.clear();
            }
        },
        &error);
    if (!ok) {
        fail("kein Muster einer Loknummer: " + printable(number::describe(error)));
        return kUsage;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    if (found == 0) {
        std::fprintf(stderr, "keine gültige Nummer passt\n");
        return kWrong;
    }
    return 0;
}

} // namespace

void addSolve(CLI::App &app, int &exitCode) {
    addCommand(app, "solve",
               "Ergänzt unleserliche Ziffern (?) zu allen gültigen Nummern, aufsteigend", "pattern",
               "Nummer mit ? für jede unbekannte Ziffer", runSolve, exitCode);
}

} // namespace cli
