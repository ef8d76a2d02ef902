// Numbers in any text: a forum post, OCR output, a CSV, a mail.
#pragma once

#include "number.h"

#include <string_view>
#include <vector>

namespace number {

struct Found {
    Number number;
    std::string_view text; // as it stands in the line
};

// Every DB number (7 digits) and EVN (12 digits, with or without a keeper marking) in a line, in
// any form parse() takes, from left to right. Digit groups joined by one character other than a
// blank (20.06.2018, 0171-1032457, 12/34) belong together: a number is never taken out of such
// a group, so dates and phone numbers are not taken. Of the groups joined by blanks, the longest
// run that is a number is taken, an EVN before a DB number.
std::vector<Found> findNumbers(std::string_view line);

} // namespace number
