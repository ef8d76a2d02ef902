// Pieces of the program's own messages that tests look for, taken from where the program words
// them.
#pragma once

#include "errortexts.h"

#include <QString>

namespace support {

// What every message of a lock that another copy holds says, whichever copy it is.
inline QString inUseText() {
    return reason::inUse(0, {}).section(QStringLiteral(" (Prozess"), 0, 0);
}

} // namespace support
