// The name of the logged-on user, from the operating system.
#pragma once

#include <QString>

// Throws SystemError with the system's reason when the name cannot be read.
QString CurrentUserName();
