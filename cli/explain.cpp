// loknummer explain: the working of a check digit as a table.
#include "commands.h"
#include "io.h"
#include "messages.h"

#include <CLI/CLI.hpp>

namespace cli {

namespace {

int runExplain(const std::vector<std::string> &words) {
    const number::Parsed parsed = parseAny(joined(words));
    if (!parsed.number) {
        fail("keine Loknummer: " + printable(number::describe(parsed.error)));
        return kUsage;
    }
    const number::Working w = number::explain(*parsed.number);
    const auto row = [&](const char *title, const std::vector<int> &values) {
        std::printf("%-10s", title);
        for (int v : values)
            std::printf("%4d", v);
        std::printf("\n");
    };
    row("Ziffer", w.digits);
    row("Gewicht", w.weights);
    row("Produkt", w.products);
    row("Quersumme", w.digitSums);
    std::printf("Summe der Quersummen: %d\n", w.sum);
    std::printf("bis zum nächsten Vielfachen von 10 (%d): Kontrollziffer %d\n",
                (w.sum + 9) / 10 * 10, w.checkDigit);
    const number::Number right = corrected(*parsed.number);
    std::printf("%s\n", number::format(right).c_str());
    if (!number::isValid(*parsed.number)) {
        std::visit(
            [](const auto &x) {
                std::printf("Die angegebene Kontrollziffer %d ist falsch.\n", x.check);
            },
            *parsed.number);
        return kWrong;
    }
    return 0;
}

} // namespace

void addExplain(CLI::App &app, int &exitCode) {
    addCommand(app, "explain", "Zeigt die Rechnung der Kontrollziffer Schritt für Schritt",
               "number", "Loknummer, EVN oder Baureihe und Ordnungsnummer", runExplain, exitCode);
}

} // namespace cli
