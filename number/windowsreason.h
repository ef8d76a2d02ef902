// The reason Windows gives for one of its error codes, in the user's language.
#pragma once

#include <string>

namespace text {

// What Windows says for a system error code (GetLastError()), as UTF-8 in the user's language,
// without a final full stop: a file that another program holds open is named as such, since
// Windows' own text for it hardly says so. Elsewhere than on Windows the result is empty.
std::string windowsReason(unsigned long code);

} // namespace text
