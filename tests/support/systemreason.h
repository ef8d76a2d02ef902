// The system's reason for an errno value, as the running locale words it.
#pragma once

#include <QString>
#include <cstring>

namespace support {

// What a file error's message says for errnum: the C library's text in the locale the test runs
// in, so a German system's "Die Datei ist zu groß" is found as well as "File too large".
inline QString systemReason(int errnum) {
    return QString::fromLocal8Bit(std::strerror(errnum));
}

} // namespace support
