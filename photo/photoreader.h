// Locomotive numbers read off photos: the text rows of a photo found, straightened and read by
// Tesseract, each read kept where it has a number's shape (numbersinline.h).
#pragma once

#include "recogniser.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <atomic>
#include <memory>
#include <vector>

namespace photo {

// A number found on a photo, and where: the rectangle of its text row in the upright photo.
struct PhotoNumber {
    QRect place;
    LineNumber read;
};

// One reader holds one instance of the text recogniser: a reader is used by one thread at a time,
// and several readers may read at once on threads of their own.
class PhotoReader {
public:
    // Loads the recogniser's module on the first call. Throws LokError when the module, the
    // recogniser or its English data cannot be loaded.
    PhotoReader();
    ~PhotoReader();
    PhotoReader(const PhotoReader &) = delete;
    PhotoReader &operator=(const PhotoReader &) = delete;

    // Every number on the photo, top to bottom, each once. Stops early, with what it has, once
    // stop is set.
    std::vector<PhotoNumber> read(const QImage &photo, const std::atomic_bool *stop = nullptr);

    // A photo upright, as its camera's orientation tag says it was held, opaque (transparency
    // on white) and 8 bits a channel. Throws FileError with the reason when it cannot be read:
    // no regular file, larger than any photo (checked before it is read), empty, cut off,
    // damaged, too small for a number, too large for the memory free (checked by its header
    // before it is decoded).
    static QImage load(const QString &path);
    // Whether a file's name is that of a photo this program reads (JPEG, PNG, and HEIC where
    // Qt has a plugin for it).
    static bool isPhotoName(const QString &path);

private:
    std::unique_ptr<Recogniser> m_recogniser;
};

// The memory the system has free for new work (MemAvailable), in bytes; -1 where unknown.
qint64 availableMemory();

} // namespace photo
