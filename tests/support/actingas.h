// Another user for the lifetime of an object: the effective user and group ids and the
// supplementary groups of a test that runs as root, so that files can be tried as that user
// would meet them.
#pragma once

#include <QList>
#include <grp.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace support {

class ActingAs {
public:
    ActingAs(uid_t uid, gid_t gid, const QList<gid_t> &groups) {
        const std::vector<gid_t> list(groups.cbegin(), groups.cend());
        m_active = ::geteuid() == 0 && ::setgroups(list.size(), list.data()) == 0 &&
                   ::setegid(gid) == 0 && ::seteuid(uid) == 0;
    }
    ~ActingAs() {
        [[maybe_unused]] const int back = ::seteuid(0) + ::setegid(0) + ::setgroups(0, nullptr);
    }
    ActingAs(const ActingAs &) = delete;
    ActingAs &operator=(const ActingAs &) = delete;

    bool active() const { return m_active; }

private:
    bool m_active = false;
};

} // namespace support
