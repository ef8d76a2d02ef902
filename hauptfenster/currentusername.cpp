// The name of the logged-on user, from the operating system.
#include "currentusername.h"

#include "errors.h"

#ifdef Q_OS_WIN
#include <lmcons.h>
#include <windows.h>
#else
#include <cstring>
#include <pwd.h>
#include <unistd.h>
#include <vector>
#endif

QString CurrentUserName() {
#ifdef Q_OS_WIN
    wchar_t buffer[UNLEN + 1];
    DWORD length = UNLEN + 1;
    if (!GetUserNameW(buffer, &length))
        throw SystemError(QStringLiteral("GetUserName failed: error %1").arg(GetLastError()));
    return QString::fromWCharArray(buffer, int(length) - 1);
#else
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    const uid_t uid = geteuid();
    const int rc = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
    if (rc != 0)
        throw SystemError(QStringLiteral("Unable to read the user name: %1")
                              .arg(QString::fromLocal8Bit(std::strerror(rc))));
    if (!found)
        throw SystemError(
            QStringLiteral("Unable to read the user name: no account for user id %1").arg(uid));
    return QString::fromLocal8Bit(entry.pw_name);
#endif
}
