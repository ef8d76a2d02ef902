// loknummer explain: the working of a check digit as a table.
#include "commands.h"
#include "messages.h"
#include "numberforms.h"
#include "output.h"
#include "verdict.h"

#include <CLI/CLI.hpp>

namespace cli {

namespace {

int runExplain(const std::vector<std::string> &words) {
    const number::Parsed parsed = number::parseAny(joined(words));
    if (!parsed.number) {
        fail("keine Loknummer: " + printable(number::describe(parsed.error)));
        return kWrong;
    }
    out(number::workingText(*parsed.number));
    finishOutput();
    return number::isValid(*parsed.number) ? 0 : kWrong;
}

} // namespace

void addExplain(CLI::App &explain, int &exitCode) {
    takeWords(explain, "number", "Loknummer, EVN oder Baureihe und Ordnungsnummer", runExplain,
              exitCode);
}

} // namespace cli
