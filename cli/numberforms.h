// A number as the user writes it on the command line, and in both its forms.
#pragma once

#include "number.h"

#include <string>
#include <vector>

namespace cli {

// The words of one argument list as one text, a blank between each two: a number written in
// several arguments ("103 245-7" unquoted).
std::string joined(const std::vector<std::string> &parts);
// A number as given, or Baureihe and Ordnungsnummer alone with the check digit computed.
number::Parsed parseAny(const std::string &text);
// A number in both its forms where it has both: the DB number and the EVN of its usual type.
struct BothForms {
    std::string db;
    std::string evn;
};
BothForms bothForms(const number::Number &n);

} // namespace cli
