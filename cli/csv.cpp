// CSV as the commands of loknummer write it: fields separated by semicolons, for Windows'
// spreadsheets too.
#include "csv.h"

#include "output.h"
#include "textoutput.h"

#include <cstdio>

namespace cli {

void outCsvHeader(std::string_view header) {
    if (text::startsAFile(stdout))
        out(text::kUtf8ByteOrderMark);
    out(header);
}

std::string csvField(const std::string &value) {
    if (value.find_first_of(";\"") == std::string::npos)
        return value;
    std::string quoted = "\"";
    for (const char c : value)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

} // namespace cli
