// What loknummer says of a number it checks: valid, valid but implausible, or wrong and what it
// should be.
#include "verdict.h"

#include "messages.h"

#include <cstdint>
#include <vector>

namespace cli {

number::Number corrected(number::Number n) {
    std::visit([](auto &x) { x.check = std::uint8_t(number::checkDigitOf(x)); }, n);
    return n;
}

Verdict verdictOf(const number::Number &n) {
    if (!number::isValid(n))
        return {Verdict::Kind::Wrong, wrongVerdict(n)};
    if (const auto why = number::implausibility(n); why.kind != number::Implausibility::Kind::None)
        return {Verdict::Kind::Implausible, "gültig, aber unplausibel: " + number::describe(why)};
    return {Verdict::Kind::Valid, "gültig"};
}

std::string wrongVerdict(const number::Number &n) {
    std::string verdict = "falsch (richtig: " + number::format(corrected(n)) + ")";
    const std::vector<number::Number> meant = number::likelyMeant(n);
    for (std::size_t i = 0; i < meant.size(); ++i)
        verdict += (i == 0 ? "; meinten Sie: " : ", ") + number::format(meant[i]);
    return verdict;
}

} // namespace cli
