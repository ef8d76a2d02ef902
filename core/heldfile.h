// A user's file named in its folder, the folder held open: where a path leads is worked out once,
// through symbolic links that no other user could have made, and from then on the file is opened,
// replaced and checked by its name in that folder. Whatever others rename on the way there (in a
// folder they can write) cannot lead the program to another file.
#pragma once

#include "errortexts.h"

#include <QFile>
#include <QString>
#include <functional>
#include <optional>

// Which file a name holds: its device and inode (on Windows only whether there is one).
struct FileId {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const FileId &, const FileId &) = default;
};

// The content of a file that is written, handed over in parts, so that it need not be in memory
// twice: content calls put for each part in order; put throws FileError when writing fails.
using ContentWriter = std::function<void(const std::function<void(QByteArrayView)> &put)>;

// How a new file got its complete content's name, by what the file system offers.
enum class NewFileMethod {
    RenameNoReplace, // an atomic rename that refuses an existing name (Linux, most file systems)
    HardLink,        // a hard link, which refuses an existing name
    CheckThenRename, // neither (FAT through FUSE): the name is checked just before a rename
};

class HeldFile {
public:
    // The file that path names. Symbolic links on the way are followed where they belong to this
    // user or to root, or lie in a folder that only the link's owner can write; a link another
    // user made in a folder that others can write too is refused (FileError naming who made it),
    // as is a link to a missing file, and anything at the end that is no plain file (a folder, a
    // device, a FIFO, a socket). A missing file at the end of a path without links is fine: it is
    // made when first written.
    static HeldFile resolve(const QString &path);

    HeldFile(HeldFile &&other) noexcept;
    HeldFile &operator=(HeldFile &&other) noexcept;
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;
    ~HeldFile();

    // The file's path, at the end of its links: for messages, and for files that go beside it.
    QString path() const;
    const QString &folder() const { return m_folderPath; }
    const QString &name() const { return m_name; }
    // The file as it was found, or as this object last wrote it.
    const FileId &expected() const { return m_expected; }
    // Whether the folder is the same one and the file at its name is still the one expected; a
    // file put there by another program, or a link put in its place, is not.
    bool isUnchanged() const;
    // Throws FileError (worded for action) when it is not.
    void checkUnchanged(FileAction action) const;
    // The folder and the name together: the same history, whichever file it holds now.
    struct Place {
        FileId folder;
        QString name;
        friend bool operator==(const Place &, const Place &) = default;
    };
    Place place() const;

    // Opens the file read-only into file; false where it is missing (as expected). Throws
    // FileError when it cannot be opened, or is not the file expected.
    bool openForReading(QFile &file) const;
    // Opens the file for reading and writing, making it where it is missing; where that fails,
    // the reason. Not to append: what the file system says of a file's size, and so where an
    // append goes, may be what it saw before another computer added to it (a share's client).
    std::optional<QString> openForUpdate(QFile &file);

    // The owner and group that the file system gives a new file in the folder, found by making
    // one (a temporary file, removed again): a share's server may give every file its own
    // account and group, whoever writes it. Nothing where no file can be made.
    struct NewFileOwner {
        unsigned uid = 0;
        unsigned gid = 0;
    };
    std::optional<NewFileOwner> ownerOfNewFiles() const;

    // Appends bytes to the file name beside this one (made where it is missing) and syncs it;
    // false where that fails.
    bool appendBeside(const QString &name, QByteArrayView bytes) const;

    // Replaces the whole file with content: written under a temporary name beside it, synced,
    // renamed over it, the folder synced. The file keeps its permissions, and its owner where the
    // rule of a shared file lets it (checkReplaceable); a missing file gets the permissions of any
    // new one. After a failure (FileError) or a crash the file holds its complete old content.
    void replace(const ContentWriter &content);

    // Writes content as the new file, written and synced under a temporary name first, so that
    // the name never holds a partial file; an existing file is never replaced (FileExistsError).
    NewFileMethod writeNew(const QByteArray &content);

    // Removes the temporary files this program's writes left in the folder when they were killed
    // part-way: only plain files of this user with exactly the program's form of name. Those of
    // this file, where no write to it can be under way (under the history's lock); or those of
    // any file that have lain there unchanged for minAgeSeconds, where a write may be under way.
    void removeLeftoversOfThisFile() const;
    void removeOldLeftovers(int minAgeSeconds) const;

    // Whether name is the name of one of the program's temporary files.
    static bool isTemporaryName(const QString &name);

    // The open folder (POSIX; -1 elsewhere), for what looks at the file beside it.
    int folderHandle() const { return m_folder; }

private:
    HeldFile() = default;
    void close();
    void removeLeftovers(const QString &ofName, int minAgeSeconds) const;

    int m_folder = -1; // the folder, open (POSIX)
    QString m_folderPath;
    QString m_name;
    FileId m_expected;
};
