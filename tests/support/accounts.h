// Accounts of other users for tests that run as root: made where they are missing, with the
// group they are to be in. Suites that run at the same time may find the account files locked
// for a moment, and an account made then may lack its group: both are tried again.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <grp.h>
#include <pwd.h>
#include <vector>

namespace support {

inline bool isMemberOf(const QString &name, const QString &group) {
    const passwd *account = ::getpwnam(name.toLatin1().constData());
    const struct group *entry = ::getgrnam(group.toLatin1().constData());
    if (!account || !entry)
        return false;
    int count = 0;
    ::getgrouplist(account->pw_name, account->pw_gid, nullptr, &count);
    std::vector<gid_t> groups(std::size_t(std::max(count, 0)));
    ::getgrouplist(account->pw_name, account->pw_gid, groups.data(), &count);
    return std::find(groups.begin(), groups.end(), entry->gr_gid) != groups.end();
}

// The account name, in group where that is given (the group made too), with useradd's options
// (-N: the group "users"; -U: a group of its own name).
inline bool ensureAccount(const QString &name, const QString &group, const QStringList &options) {
    const auto ready = [&] {
        return ::getpwnam(name.toLatin1().constData()) &&
               (group.isEmpty() || isMemberOf(name, group));
    };
    for (int tries = 0; tries < 30 && !ready(); ++tries) {
        if (!group.isEmpty())
            QProcess::execute(QStringLiteral("groupadd"), {QStringLiteral("-f"), group});
        if (!::getpwnam(name.toLatin1().constData()))
            QProcess::execute(QStringLiteral("useradd"),
                              QStringList{"-M", "-s", "/usr/sbin/nologin"} + options +
                                  (group.isEmpty() ? QStringList{} : QStringList{"-G", group}) +
                                  QStringList{name});
        else if (!group.isEmpty())
            QProcess::execute(QStringLiteral("usermod"), {"-a", "-G", group, name});
        if (!ready())
            QThread::msleep(100);
    }
    return ready();
}

} // namespace support
