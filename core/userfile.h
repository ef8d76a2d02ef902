// Whether the program may replace a user's file without taking it from its owner (where its
// links lead and whether it is a plain file at all: HeldFile).
#pragma once

#include <QString>
#include <optional>

class HeldFile;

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

// Throws FileError when the program may not replace the existing plain file held in its folder:
// it is read-only (for root too), or it belongs to another user, whom a replacement written by
// this one would take it from (replacementRule, with what the file system really makes a new
// file where that rule would refuse). Returns the owner and group the replacement must get,
// where the system has owners; nothing for a missing file.
std::optional<FileOwner> checkReplaceable(const HeldFile &file);

// Gives the open file handle the owner, or throws FileError naming path when the system does not
// let this process do so (the group of a user who is not in it).
void giveOwner(int handle, const FileOwner &owner, const QString &path);
