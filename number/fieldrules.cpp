// The rules for a group typed into a field.
#include "fieldrules.h"

#include <algorithm>

namespace number {

namespace {

bool isDigitOf(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = 10 + (c - 'a');
    else if (c >= 'A' && c <= 'F')
        value = 10 + (c - 'A');
    return value >= 0 && value < base;
}

} // namespace

bool parsesAsInteger(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    int base = 10;
    if (i < n) {
        const char c = text[i];
        if (c == '$' || c == 'x' || c == 'X') {
            base = 16;
            ++i;
        } else if (c == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
            base = 16;
            i += 2;
        } else if (c == '%') {
            base = 2;
            ++i;
        } else if (c == '&') {
            base = 8;
            ++i;
        }
    }
    const std::size_t digitsStart = i;
    while (i < n && isDigitOf(text[i], base))
        ++i;
    return i > digitsStart && i == n;
}

bool isDigitGroup(std::string_view text) {
    return text.size() == 3 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace number
