// loknummer evn: a DB number to its European Vehicle Number, and back.
#include "commands.h"
#include "messages.h"
#include "numberforms.h"
#include "output.h"
#include "verdict.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <memory>

namespace cli {

namespace {

int runEvn(const std::vector<std::string> &words, int type) {
    const number::Parsed parsed = parseAny(joined(words));
    if (!parsed.number) {
        fail("keine Loknummer: " + printable(number::describe(parsed.error)));
        return kWrong;
    }
    if (!number::isValid(*parsed.number)) {
        fail(number::format(*parsed.number) + " ist " + wrongVerdict(*parsed.number));
        return kWrong;
    }
    // Valid, but a type code the class cannot have: the conversion is given, and so is why it
    // is doubtful.
    const auto doubtful = [](const number::Evn &evn) {
        const auto why = number::implausibility(evn);
        if (why.kind == number::Implausibility::Kind::None)
            return false;
        fail(number::format(evn) + " ist gültig, aber unplausibel: " + number::describe(why));
        return true;
    };
    if (const auto *evn = std::get_if<number::Evn>(&*parsed.number)) {
        if (const auto why = number::whyNoDbNumber(*evn);
            why.kind != number::NoDbNumber::Kind::None) {
            fail("keine DB-Nummer: " + number::describe(why));
            return kWrong;
        }
        out(number::format(number::toDb(*evn)) + '\n');
        return doubtful(*evn) ? kWrong : 0;
    }
    const auto &db = std::get<number::DbNumber>(*parsed.number);
    if (type == 0) {
        const auto usual = number::usualType(db);
        if (!usual) {
            fail("für Baureihen, die mit " + std::to_string(db.body[0]) +
                 " beginnen, ist der Typ nicht eindeutig: bitte mit --type angeben (90 bis 99, "
                 "z. B. 93 Hochgeschwindigkeitstriebzug, 94 Elektrotriebzug)");
            return kUsage;
        }
        type = *usual;
        err("Typ " + std::to_string(type) + " (" + std::string(number::typeName(type)) +
            ") angenommen; ein anderer mit --type\n");
    }
    const number::Evn evn = number::toEvn(db, type);
    out(number::format(evn) + '\n');
    return doubtful(evn) ? kWrong : 0;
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
