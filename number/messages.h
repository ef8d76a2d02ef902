// The number model's texts for the user, in German: why a text is no number, the names of the
// type codes, the rows of a check digit's working.
#pragma once

#include "number.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace number {

// The reason in German, for the user.
std::string describe(const ParseError &e);
// Why an EVN has no DB number, in German; empty where it has one.
std::string describe(const NoDbNumber &why);
// Why a valid number is implausible, in German; empty where it is not.
std::string describe(const Implausibility &why);
// The kind of vehicle a type code (90 to 99) names; empty for any other number.
std::string_view typeName(int type);

// One row of a working's table: its title and its values, one for each digit.
struct WorkingRow {
    std::string_view title;
    const std::vector<int> &values;
};
// The table of a working, as every view of it shows it: "Ziffer", "Gewicht", "Produkt",
// "Quersumme" (the rows refer to w).
std::array<WorkingRow, 4> rowsOf(const Working &w);

} // namespace number
