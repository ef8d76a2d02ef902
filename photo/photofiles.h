// Photos named by the user, read: the files of a folder, one photo's numbers with crops of
// where each stands, each reading thread with a reader of its own.
#pragma once

#include "photoreader.h"

#include <QStringList>

namespace photo {

struct PhotoFile {
    QString path;
    std::vector<PhotoNumber> numbers;
    std::vector<QImage> crops; // where each number stands, when asked for
    QString error;             // why the file cannot be read; empty when it was read
};

// Each path as it is, and for a folder its photos (isPhotoName), by name.
QStringList photosIn(const QStringList &paths);

// The numbers on the photo in path, with the reader of the calling thread (made on its first
// use). Never throws: a file that cannot be read, and a reader that cannot start, give error.
PhotoFile readPhotoFile(const QString &path, bool withCrops,
                        const std::atomic_bool *stop = nullptr);

} // namespace photo
