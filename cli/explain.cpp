// loknummer explain: the working of a check digit as a table.
#include "commands.h"
#include "messages.h"
#include "numberforms.h"
#include "output.h"
#include "verdict.h"

#include <CLI/CLI.hpp>

namespace cli {

namespace {

// A value right-aligned in width columns.
std::string column(int value, std::size_t width) {
    const std::string digits = std::to_string(value);
    return std::string(width > digits.size() ? width - digits.size() : 0, ' ') + digits;
}

int runExplain(const std::vector<std::string> &words) {
    const number::Parsed parsed = parseAny(joined(words));
    if (!parsed.number) {
        fail("keine Loknummer: " + printable(number::describe(parsed.error)));
        return kWrong;
    }
    const number::Working w = number::explain(*parsed.number);
    std::string text;
    for (const auto &[title, values] : number::rowsOf(w)) {
        text += std::string(title) + std::string(10 - title.size(), ' ');
        for (int v : values)
            text += column(v, 4);
        text += '\n';
    }
    text += "Summe der Quersummen: " + std::to_string(w.sum) + '\n';
    text += "bis zum nächsten Vielfachen von 10 (" + std::to_string(w.nextTen) +
            "): Kontrollziffer " + std::to_string(w.checkDigit) + '\n';
    text += number::format(corrected(*parsed.number)) + '\n';
    const bool valid = number::isValid(*parsed.number);
    if (!valid)
        std::visit(
            [&text](const auto &x) {
                text +=
                    "Die angegebene Kontrollziffer " + std::to_string(x.check) + " ist falsch.\n";
            },
            *parsed.number);
    // The one error the check digit cannot show.
    for (const number::Number &swapped : number::zeroNineSwaps(*parsed.number))
        text += "Achtung: " + number::format(swapped) +
                " hat 0 und 9 vertauscht und dieselbe Kontrollziffer; die Kontrollziffer "
                "erkennt diese Verwechslung nicht.\n";
    out(text);
    finishOutput();
    return valid ? 0 : kWrong;
}

} // namespace

void addExplain(CLI::App &explain, int &exitCode) {
    takeWords(explain, "number", "Loknummer, EVN oder Baureihe und Ordnungsnummer", runExplain,
              exitCode);
}

} // namespace cli
