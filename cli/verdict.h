// What loknummer says of a number it checks: valid, valid but implausible, or wrong and what it
// should be.
#pragma once

#include "number.h"

#include <string>

namespace cli {

// What check says of a number, and which kind of answer it is.
struct Verdict {
    enum class Kind { Valid, Implausible, Wrong };
    Kind kind = Kind::Valid;
    std::string text; // "gültig", "gültig, aber unplausibel: …" or wrongVerdict()
};
Verdict verdictOf(const number::Number &n);
// "falsch (richtig: …); meinten Sie: …": what a wrong number should be, and the numbers the user
// most likely meant.
std::string wrongVerdict(const number::Number &n);
// The number with the check digit it should have.
number::Number corrected(number::Number n);

} // namespace cli
