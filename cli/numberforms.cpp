// A number as the user writes it on the command line: in several arguments.
#include "numberforms.h"

namespace cli {

std::string joined(const std::vector<std::string> &parts) {
    std::string out;
    for (const std::string &p : parts)
        out += (out.empty() ? "" : " ") + p;
    return out;
}

} // namespace cli
