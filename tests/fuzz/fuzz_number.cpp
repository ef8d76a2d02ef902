// Any bytes as a noted number: parsing never crashes; whatever it takes prints in the normal form
// and reads back as the same number, and its verdict is that of a Luhn check written apart.
#include "messages.h"
#include "number.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

// Luhn over all digits of the number, the check digit included, counted from the right.
bool luhnValid(const std::string &digits) {
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        int d = digits[digits.size() - 1 - i] - '0';
        if (i % 2 == 1)
            d = d * 2 > 9 ? d * 2 - 9 : d * 2;
        sum += d;
    }
    return sum % 10 == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const number::Parsed parsed = number::parse(text);
    if (!parsed.number) {
        check(!number::describe(parsed.error).empty());
        return 0;
    }
    const std::string normal = number::format(*parsed.number);
    const number::Parsed again = number::parse(normal);
    check(again.number && *again.number == *parsed.number);
    check(number::format(*again.number) == normal);
    std::string digits;
    for (char c : normal.substr(0, parsed.number->index() == 0 ? 9 : 16))
        if (c >= '0' && c <= '9')
            digits += c;
    check(digits.size() == (parsed.number->index() == 0 ? 7u : 12u));
    check(number::isValid(*parsed.number) == luhnValid(digits));
    return 0;
}
