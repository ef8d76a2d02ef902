// Writing a new file of a user's so that it is never left half written (the create-only write of
// an export), and the system's reasons for what fails.
#pragma once

#include "heldfile.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// How long a temporary file of a new file must have lain unchanged before a later write into
// the same folder takes it for one left by a crash: a write under way touches it all the time.
constexpr int kLeftoverAgeSeconds = 60;

// Writes content as a new file at path; an existing file is never replaced (FileExistsError).
// The file is written completely and synced under a temporary name first, so the chosen name
// never holds a partial file. Temporary files that writes into the folder left when they were
// killed, kLeftoverAgeSeconds before, are removed.
NewFileMethod writeNewFile(const QString &path, const QByteArray &content);

// Why an operation on file failed, osError being errno right after it: the system's reason in
// the user's language where errno names one (Qt words a few of them in English only), otherwise
// Qt's own.
QString systemReason(const QFileDevice &file, int osError);
