// Photos named by the user, read: the files of a folder, one photo's numbers with crops of
// where each stands, readers shared by the threads that read side by side.
#pragma once

#include "photoreader.h"

#include <QFuture>
#include <QStringList>
#include <QThreadPool>
#include <mutex>

namespace photo {

struct PhotoFile {
    QString path;
    std::vector<PhotoNumber> numbers;
    std::vector<QImage> crops; // where each number stands, when asked for
    QImage preview;            // the whole photo small, when crops are asked for and none found
    QString error;             // why the file cannot be read; empty when it was read
};

// Each path as it is, and for a folder its photos (isPhotoName), by name.
QStringList photosIn(const QStringList &paths);

// How many readers read side by side unless the user says: one for each core up to eight, but
// no more than half the memory free holds at about 100 MB each (a reader at its peak, on a
// 12-megapixel photo); one at the least.
int defaultReaders();

// Readers for threads that read photos side by side: each read borrows one that is idle, or a
// new one, and gives it back. They are ended with this object, which must outlive the reads.
class PhotoReaders {
public:
    // The numbers on the photo in path. Never throws: a file that cannot be read, and a reader
    // that cannot start, give error.
    PhotoFile read(const QString &path, bool withCrops, const std::atomic_bool *stop = nullptr);

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<PhotoReader>> m_idle;
};

// The photos read on the pool's threads with readers: the future holds each photo's PhotoFile
// at its index, as soon as it is read, and counts the photos done as its progress (0 to
// photos.size()). Cancelled, the photos not yet begun are left unread. readers must outlive the
// reading (the pool's waitForDone).
QFuture<PhotoFile> readAll(QThreadPool &pool, PhotoReaders &readers, const QStringList &photos,
                           bool withCrops, const std::atomic_bool *stop = nullptr);

} // namespace photo
