// What a user's file is before the program touches it: where a link leads, whether it is a plain
// file at all, and whether the program may replace it without taking it from its owner.
#pragma once

#include <QString>
#include <optional>

// The file that path names: the file at the end of a chain of symbolic links, or path itself
// when it is no link. The lock, the temporary file and the rewrite all go beside this file, so
// that copies of the program in folders linked to one history share one lock.
// Throws FileError when a link's target is missing (naming that target), and when what is there
// is no plain file (a directory, a device, a FIFO, a socket): the program neither reads, nor
// replaces, nor creates anything under such a name.
QString realFile(const QString &path);

// The owner and group an existing file is to keep when it is replaced.
struct FileOwner {
    unsigned uid = 0;
    unsigned gid = 0;
};

// Throws FileError when the program may not replace the existing plain file at path (the end of
// its links): it is read-only (for root too), or it belongs to another user, whom a replacement
// written by this one would take it from. Returns the owner the replacement must get, where the
// system has owners; nothing for a missing file.
std::optional<FileOwner> checkReplaceable(const QString &path);

// Gives the open file handle the owner, or throws FileError naming path when the system does not
// let this process do so (the group of a user who is not in it).
void giveOwner(int handle, const FileOwner &owner, const QString &path);
