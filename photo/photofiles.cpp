// Photos named by the user, read.
#include "photofiles.h"

#include "errors.h"

#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QThread>
#include <algorithm>
#include <memory>

namespace photo {

namespace {

// A crop of this height shows a number whole and legible in a list.
constexpr int kCropHeight = 56;

QImage cropOf(const QImage &photo, const QRect &place) {
    const int margin = place.height() / 3;
    const QImage crop =
        photo.copy(place.adjusted(-margin, -margin, margin, margin).intersected(photo.rect()));
    return crop.height() > kCropHeight ? crop.scaledToHeight(kCropHeight, Qt::SmoothTransformation)
                                       : crop;
}

} // namespace

int defaultReaders() {
    constexpr qint64 kPerReader = qint64(100) << 20;
    // Eight read a folder at about 25 photos a second; more would make the memory grow with
    // the cores (past 1 GB for far shots of 12 megapixels).
    constexpr int kMostReaders = 8;
    const int cores = std::clamp(QThread::idealThreadCount(), 1, kMostReaders);
    const qint64 free = availableMemory();
    if (free < 0)
        return cores;
    return int(std::clamp<qint64>(free / 2 / kPerReader, 1, cores));
}

QStringList photosIn(const QStringList &paths) {
    QStringList out;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (!info.isDir()) {
            out << path;
            continue;
        }
        const QDir folder(path);
        for (const QString &name : folder.entryList(QDir::Files, QDir::Name))
            if (PhotoReader::isPhotoName(name))
                out << folder.filePath(name);
    }
    return out;
}

PhotoFile PhotoReaders::read(const QString &path, bool withCrops, const std::atomic_bool *stop) {
    PhotoFile file;
    file.path = path;
    std::unique_ptr<PhotoReader> reader;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_idle.empty()) {
            reader = std::move(m_idle.back());
            m_idle.pop_back();
        }
    }
    try {
        // A recogniser takes a moment to load: each is made once and used again.
        if (!reader)
            reader = std::make_unique<PhotoReader>();
        const QImage image = PhotoReader::load(path);
        file.numbers = reader->read(image, stop);
        if (withCrops)
            for (const PhotoNumber &n : file.numbers)
                file.crops.push_back(cropOf(image, n.place));
        if (withCrops && file.numbers.empty())
            file.preview = image.scaledToHeight(kCropHeight, Qt::SmoothTransformation);
    } catch (const LokError &e) {
        file.error = e.message();
    } catch (const std::exception &e) {
        // A fault of the image library or the recogniser on this photo: the others are read.
        file.error = QStringLiteral("%1 kann nicht gelesen werden: %2")
                         .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(e.what()));
    }
    if (reader) {
        const std::lock_guard lock(m_mutex);
        m_idle.push_back(std::move(reader));
    }
    return file;
}

// A task on the pool for each photo; the last to end finishes the future. (Qt Concurrent would
// do the same, but the static Qt of the Windows build has no Qt Concurrent.)
QFuture<PhotoFile> readAll(QThreadPool &pool, PhotoReaders &readers, const QStringList &photos,
                           bool withCrops, const std::atomic_bool *stop) {
    struct Reading {
        QPromise<PhotoFile> promise;
        std::mutex mutex;
        qsizetype done = 0;
    };
    const auto reading = std::make_shared<Reading>();
    QFuture<PhotoFile> future = reading->promise.future();
    reading->promise.start();
    reading->promise.setProgressRange(0, int(photos.size()));
    if (photos.isEmpty())
        reading->promise.finish();
    for (qsizetype i = 0; i < photos.size(); ++i) {
        pool.start(
            [reading, &readers, path = photos[i], i, withCrops, stop, count = photos.size()] {
                if (!reading->promise.isCanceled())
                    reading->promise.addResult(readers.read(path, withCrops, stop), int(i));
                const std::lock_guard lock(reading->mutex);
                reading->promise.setProgressValue(int(++reading->done));
                if (reading->done == count)
                    reading->promise.finish();
            });
    }
    return future;
}

} // namespace photo
