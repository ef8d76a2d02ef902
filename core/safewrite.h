// Writing a user's file so that it is never left half written: the atomic rewrite of an existing
// file, and the create-only write of a new one.
#pragma once

#include <QByteArray>
#include <QString>

// Replaces the whole of the file at path with content: a temporary file beside it, flushed to
// disk, then renamed over it. After a failure (FileError) or a crash the file holds its complete
// old content.
void writeFileAtomically(const QString &path, const QByteArray &content);

// Writes content as a new file at path; an existing file is never replaced (FileExistsError).
// The file appears complete or not at all.
void writeNewFile(const QString &path, const QByteArray &content);

// "<what> "<native path>": <reason>", the form of every file error's message.
QString fileMessage(const char *what, const QString &path, const QString &reason);
