// The system's reason for an errno value, as the running locale words it.
#pragma once

#include <QString>
#include <cstring>

namespace support {

// What a file error's message says for errnum: the C library's text in the locale the test runs
// in, whatever language that is.
inline QString systemReason(int errnum) {
    return QString::fromLocal8Bit(std::strerror(errnum));
}

} // namespace support
