// The rules for a group typed into a field: whether it reads as an integer, and whether it is a
// group of a number's digits.
#pragma once

#include <string_view>

namespace number {

// Blanks and tabs, at most one sign, at most one base prefix ($, x, X, 0x, 0X: 16; %: 2; &: 8),
// then one or more digits of that base and nothing after them. Text is UTF-8; every character
// these rules accept is ASCII.
bool parsesAsInteger(std::string_view text);
// True when text is exactly three of the ASCII digits 0 to 9, the only form a group may take.
bool isDigitGroup(std::string_view text);

} // namespace number
