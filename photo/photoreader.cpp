// Photos loaded upright and read, through the recogniser's module (recogniser.h).
#include "photoreader.h"

#include "errors.h"
#include "safewrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLibrary>
#include <algorithm>
#include <cerrno>

namespace photo {

namespace {

// Larger photos are decoded at this size (the long side): twice the size the recogniser works
// at.
constexpr int kLargestDecoded = 3200;

// The recogniser's entry. Its module is beside the program (in the build and in the portable
// folder), or where a system-wide install puts it; once loaded it stays for the program's life,
// as the readers made from it live in it. Throws LokError when it cannot be loaded.
NewRecogniser recogniserEntry() {
    static const NewRecogniser entry = [] {
        const QDir program(QCoreApplication::applicationDirPath());
        QStringList folders;
        for (const QString &folder :
             {program.path(), program.filePath(QStringLiteral(LOKNUMERATOR_RECOGNISER_DIR))}) {
            folders << QDir::toNativeSeparators(QDir::cleanPath(folder));
            const QString path = QDir(folder).filePath(QStringLiteral("lokrecogniser.so"));
            if (!QFileInfo::exists(path))
                continue;
            QLibrary module(path);
            if (auto found = reinterpret_cast<NewRecogniser>(module.resolve(kNewRecogniser)))
                return found;
            throw LokError(QStringLiteral("Die Texterkennung kann nicht starten: %1")
                               .arg(module.errorString()));
        }
        throw LokError(QStringLiteral("Die Texterkennung kann nicht starten: ihr Modul "
                                      "lokrecogniser.so fehlt (weder in %1 noch in %2)")
                           .arg(folders[0], folders[1]));
    }();
    return entry;
}

} // namespace

PhotoReader::PhotoReader() {
    QString error;
    m_recogniser.reset(recogniserEntry()(&error));
    if (!m_recogniser)
        throw LokError(error);
}

PhotoReader::~PhotoReader() = default;

std::vector<PhotoNumber> PhotoReader::read(const QImage &photo, const std::atomic_bool *stop) {
    return m_recogniser->read(photo, stop);
}

QImage PhotoReader::load(const QString &path) {
    const auto cannotRead = [&path](const QString &why) {
        return FileError(QStringLiteral("%1 kann nicht gelesen werden: %2")
                             .arg(QDir::toNativeSeparators(path), why));
    };
    if (QFileInfo(path).isDir())
        throw cannotRead(QStringLiteral("ist ein Ordner"));
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw cannotRead(systemReason(file, errno));
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    // A phone's photo of 50 megapixels is decoded at a fraction of its size (JPEG decodes so
    // directly): the recogniser works at half that size, and several readers at once stay small.
    const QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > kLargestDecoded)
        reader.setScaledSize(size.scaled(kLargestDecoded, kLargestDecoded, Qt::KeepAspectRatio));
    errno = 0;
    const QImage image = reader.read();
    if (!image.isNull())
        return image;
    switch (reader.error()) {
    case QImageReader::UnsupportedFormatError:
        throw cannotRead(QStringLiteral("kein Foto in einem Format, das das Programm liest "
                                        "(JPEG, PNG)"));
    case QImageReader::InvalidDataError:
        throw cannotRead(QStringLiteral("die Bilddaten sind unvollständig oder beschädigt"));
    case QImageReader::DeviceError:
        throw cannotRead(systemReason(file, errno));
    default:
        throw cannotRead(reader.errorString());
    }
}

bool PhotoReader::isPhotoName(const QString &path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    static const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ||
        suffix == QLatin1String("png"))
        return true;
    return (suffix == QLatin1String("heic") || suffix == QLatin1String("heif")) &&
           readable.contains(suffix.toLatin1());
}

} // namespace photo
