// A number as the user writes it on the command line: in several arguments.
#pragma once

#include <string>
#include <vector>

namespace cli {

// The words of one argument list as one text, a blank between each two: a number written in
// several arguments ("103 245-7" unquoted).
std::string joined(const std::vector<std::string> &parts);

} // namespace cli
