// Writing a user's file so that it is never left half written: the atomic rewrite of an existing
// file, and the create-only write of a new one.
#pragma once

#include "heldfile.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Replaces the whole of the file at path with content: written under a hidden temporary name
// beside it (".<name>.lok-XXXXXX.tmp"), synced to disk, renamed over it, the folder synced,
// keeping its permissions. After a failure (FileError) or a crash the file holds its complete old
// content.
void writeFileAtomically(const QString &path, const ContentWriter &content);

// How long a temporary file of a new file must have lain unchanged before a later write into
// the same folder takes it for one left by a crash: a write under way touches it all the time.
constexpr int kLeftoverAgeSeconds = 60;

// Writes content as a new file at path; an existing file is never replaced (FileExistsError).
// The file is written completely and synced under a temporary name first, so the chosen name
// never holds a partial file. Temporary files that writes into the folder left when they were
// killed, kLeftoverAgeSeconds before, are removed.
NewFileMethod writeNewFile(const QString &path, const QByteArray &content);

// Removes the temporary files that writes to path left behind when they were killed part-way.
// Only for a caller that knows no write to path is under way (the history's lock).
void removeLeftoversOf(const QString &path);

// Why an operation on file failed, osError being errno right after it: the system's reason in
// the user's language where errno names one (Qt words a few of them in English only), otherwise
// Qt's own.
QString systemReason(const QFileDevice &file, int osError);
