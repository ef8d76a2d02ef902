// The name of the logged-on user, from the operating system.
#include "currentusername.h"

#include "errors.h"
#include "errortexts.h"

#ifdef Q_OS_WIN
#include <lmcons.h>
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#include <vector>
#endif

// Asks Windows for the user name, or elsewhere looks up the effective user ID in the password
// database; failures become SystemError.
QString CurrentUserName() {
#ifdef Q_OS_WIN
    wchar_t buffer[UNLEN + 1];
    DWORD length = UNLEN + 1;
    if (!GetUserNameW(buffer, &length))
        throw SystemError(systemText::userNameUnreadable(
            reasonOf(std::error_code(int(GetLastError()), std::system_category()))));
    // On success length includes the terminating null: "anna" gives 5, so 4 characters are taken.
    return QString::fromWCharArray(buffer, int(length) - 1);
#else
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 where it has no limit to give; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    const uid_t uid = geteuid();
    const int rc = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
    if (rc != 0)
        throw SystemError(systemText::userNameUnreadable(reasonOf(rc)));
    // A return code of 0 with a null result means that no entry matches the ID.
    if (!found)
        throw SystemError(systemText::userHasNoAccount(unsigned(uid)));
    return QString::fromLocal8Bit(entry.pw_name);
#endif
}
