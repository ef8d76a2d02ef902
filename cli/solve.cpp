// loknummer solve: every valid number that a pattern with unreadable digits can be.
#include "commands.h"
#include "messages.h"
#include "numberforms.h"
#include "output.h"

#include <CLI/CLI.hpp>

namespace cli {

namespace {

int runSolve(const std::vector<std::string> &words) {
    std::string text;
    long long found = 0;
    number::ParseError error;
    // A failed write ends the search at once (out() throws): its output could go nowhere.
    const bool ok = number::solve(
        joined(words),
        [&](const number::Number &n) {
            text += number::format(n) + '\n';
            ++found;
            if (text.size() > (1 << 16)) {
                out(text);
                text.clear();
            }
        },
        &error);
    if (!ok) {
        fail("kein Muster einer Loknummer: " + printable(number::describe(error)));
        return kWrong;
    }
    out(text);
    finishOutput();
    if (found == 0) {
        err("keine gültige Nummer passt\n");
        return kWrong;
    }
    return 0;
}

} // namespace

void addSolve(CLI::App &solve, int &exitCode) {
    takeWords(solve, "pattern", "Nummer mit ? für jede unbekannte Ziffer", runSolve, exitCode);
}

} // namespace cli
