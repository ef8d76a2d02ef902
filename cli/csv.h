// CSV as the commands of loknummer write it: fields separated by semicolons, for Windows'
// spreadsheets too.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// Writes the header line of a CSV to standard output, after a UTF-8 byte order mark where the
// output starts a file, so that Windows' spreadsheets read its umlauts right; a console or a
// pipe gets the header alone.
void outCsvHeader(std::string_view header);
// A CSV field, in quotes where it holds the separator or a quote.
std::string csvField(const std::string &value);

} // namespace cli
