// Writing a user's file so that it is never left half written: the atomic rewrite of an existing
// file, and the create-only write of a new one.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFileDevice>
#include <QString>
#include <functional>

// Replaces the whole of the file at path with content: written under a hidden temporary name
// beside it (".<name>.XXXXXX"), flushed to disk, then renamed over it, keeping its permissions.
// After a failure (FileError) or a crash the file holds its complete old content. The content is
// handed over in parts, so that it need not be in memory twice: content calls put for each part
// in order; put throws FileError when writing fails.
using ContentWriter = std::function<void(const std::function<void(QByteArrayView)> &put)>;
void writeFileAtomically(const QString &path, const ContentWriter &content);

// How writeNewFile gave the complete file its name, by what the file system offers.
enum class NewFileMethod {
    RenameNoReplace, // an atomic rename that refuses an existing name (Linux, most file systems)
    HardLink,        // a hard link, which refuses an existing name
    CheckThenRename, // neither (FAT through FUSE): the name is checked just before a rename
};

// Writes content as a new file at path; an existing file is never replaced (FileExistsError).
// The file is written completely and flushed under a temporary name first, so the chosen name
// never holds a partial file.
NewFileMethod writeNewFile(const QString &path, const QByteArray &content);

// Removes the temporary files that writes to path left behind when they were killed part-way.
// Only for a caller that knows no write to path is under way (the history's lock).
void removeLeftoversOf(const QString &path);

// Why an operation on file failed, osError being errno right after it: the system's reason in
// the user's language where errno names one (Qt words a few of them in English only), otherwise
// Qt's own.
QString systemReason(const QFileDevice &file, int osError);
