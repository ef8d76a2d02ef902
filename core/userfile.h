// What a user's file is before the program touches it: where a link leads, whether it is a plain
// file at all, and whether the program may replace it without taking it from its owner.
#pragma once

#include <QString>
#include <optional>

class HeldFile;

// The file that path names: the file at the end of a chain of symbolic links, or path itself
// when it is no link. The lock, the temporary file and the rewrite all go beside this file, so
// that copies of the program in folders linked to one history share one lock.
// Throws FileError when a link's target is missing (naming that target), when a link is one
// that another user could have put in the way (HeldFile::resolve), and when what is there is no
// plain file (a directory, a device, a FIFO, a socket): the program neither reads, nor replaces,
// nor creates anything under such a name.
QString realFile(const QString &path);

// The owner and group an existing file is to keep when it is replaced.
struct FileOwner {
    unsigned uid = 0;
    unsigned gid = 0;
};

// An existing file's owner, group and permission bits (07777), as the system keeps them.
struct FileMarks {
    unsigned uid = 0;
    unsigned gid = 0;
    unsigned mode = 0;
};

// What a replacement of a file written by another user than its owner would do to the people who
// share it, and so whether it may be written.
enum class Replacement {
    Keeps,           // everyone keeps what they could do with the file
    OwnerLosesWrite, // the earlier owner could no longer change it
    OwnerGainsRead,  // the earlier owner could read what the file's bits do not let them read
    GroupIsLost,     // the replacement cannot keep the file's group
};
struct ReplacementRule {
    Replacement verdict = Replacement::Keeps;
    FileOwner owner; // the replacement's owner and group, where it is written
};
// The rule for a file that writerUid replaces. Only root can give a file to another user: any
// other writer's replacement is the writer's, with the old file's group and mode where the
// group can be kept (the writer is in it, or the folder's setgid bit gives new files that
// group: newFileGroup). Then the only one whose rights change is the earlier owner, who now
// meets the file through its group bits (being in the group) or its bits for others; the
// replacement goes ahead where that owner can still write it and reads nothing new. The file's
// group and the others keep their bits, and the writer could write it before.
ReplacementRule replacementRule(const FileMarks &file, unsigned writerUid, bool writerInGroup,
                                bool ownerInGroup, std::optional<unsigned> newFileGroup);

// Throws FileError when the program may not replace the existing plain file at path (the end of
// its links): it is read-only (for root too), or it belongs to another user, whom a replacement
// written by this one would take it from (replacementRule). Returns the owner and group the
// replacement must get, where the system has owners; nothing for a missing file.
std::optional<FileOwner> checkReplaceable(const QString &path);
// The same for the file held in its folder.
std::optional<FileOwner> checkReplaceable(const HeldFile &file);

// Gives the open file handle the owner, or throws FileError naming path when the system does not
// let this process do so (the group of a user who is not in it).
void giveOwner(int handle, const FileOwner &owner, const QString &path);
