// What the tools say of a number: valid, valid but implausible, or wrong and what it should be;
// a number in both its forms; the working of its check digit in words; its EVN or DB number.
// The command line and the web edition answer alike through these.
#pragma once

#include "number.h"

#include <string>

namespace number {

// What check says of a number, and which kind of answer it is.
struct Verdict {
    enum class Kind { Valid, Implausible, Wrong };
    Kind kind = Kind::Valid;
    std::string text; // "gültig", "gültig, aber unplausibel: …" or wrongVerdict()
};
Verdict verdictOf(const Number &n);
// "falsch (richtig: …); meinten Sie: …": what a wrong number should be, and the numbers the user
// most likely meant.
std::string wrongVerdict(const Number &n);
// The number with the check digit it should have.
Number corrected(Number n);

// A number as given, or Baureihe and Ordnungsnummer alone with the check digit computed.
Parsed parseAny(std::string_view text);
// A number in both its forms where it has both: the DB number and the EVN of its usual type.
struct BothForms {
    std::string db;
    std::string evn;
};
BothForms bothForms(const Number &n);

// The working of n's check digit as a table of lines, each ending in a line break: the rows of
// rowsOf(), the sum, the check digit, the number as it should be, whether the given check digit
// is wrong, and the swaps of 0 and 9 that the check digit cannot show.
std::string workingText(const Number &n);

// The other form of a number: the DB number of an EVN, or the EVN of a DB number for the type
// (0: its usual type). text is the answer (empty where there is none), assumed the type taken
// for it, problem why it is doubtful or why there is none; kind how it ends.
struct Conversion {
    enum class Kind { Converted, Doubtful, NoNumber, TypeNeeded };
    Kind kind = Kind::Converted;
    std::string text;
    std::string assumed; // "Typ 91 (Elektrolokomotive) angenommen; ein anderer mit --type"
    std::string problem;
};
Conversion convert(const Parsed &parsed, int type);

} // namespace number
