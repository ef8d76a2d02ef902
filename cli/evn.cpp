// loknummer evn: a DB number to its European Vehicle Number, and back.
#include "commands.h"
#include "numberforms.h"
#include "output.h"
#include "verdict.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <memory>

namespace cli {

namespace {

int runEvn(const std::vector<std::string> &words, int type) {
    using Kind = number::Conversion::Kind;
    const number::Conversion c = number::convert(number::parseAny(joined(words)), type);
    if (!c.assumed.empty())
        err(c.assumed + '\n');
    if (!c.text.empty())
        out(c.text + '\n');
    if (!c.problem.empty())
        fail(printable(c.problem));
    switch (c.kind) {
    case Kind::Converted:
        return 0;
    case Kind::TypeNeeded:
        return kUsage;
    case Kind::Doubtful:
    case Kind::NoNumber:
        break;
    }
    return kWrong;
}

} // namespace

void addEvn(CLI::App &evn, int &exitCode) {
    auto type = std::make_shared<int>(0);
    takeWords(
        evn, "number", "Loknummer oder EVN",
        [type](const std::vector<std::string> &words) { return runEvn(words, *type); }, exitCode);
    evn.add_option("--type", *type, "Typcode der EVN (90 bis 99), etwa 91 Elektrolokomotive")
        ->type_name("TYP")
        ->check(CLI::Validator(
            [](std::string &value) {
                const bool digits = value.size() == 2 &&
                                    std::isdigit(static_cast<unsigned char>(value[0])) &&
                                    std::isdigit(static_cast<unsigned char>(value[1]));
                return digits && value[0] == '9'
                           ? std::string()
                           : "ein Typcode ist eine Zahl von 90 bis 99, nicht \"" +
                                 printable(value) + "\"";
            },
            "90 bis 99"));
}

} // namespace cli
