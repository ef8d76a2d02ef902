// Photos loaded upright and read, through the recogniser's module (recogniser.h).
#include "photoreader.h"

#include "errors.h"
#include "safewrite.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLibrary>
#include <QLocale>
#include <algorithm>
#include <cerrno>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace photo {

namespace {

// Larger photos are decoded at this size (the long side): twice the size the recogniser works
// at.
constexpr int kLargestDecoded = 3200;

#ifdef Q_OS_WIN
// On Windows the recogniser is linked in: Tesseract and OpenCV are static libraries there, which
// leave the window's start as it was (on Linux, loading their shared libraries doubles it), and
// there is no module to lose beside the program.
NewRecogniser recogniserEntry() {
    return &loknumeratorNewRecogniser;
}
#else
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
#endif

// Neither side of a photo with a number on it is smaller: its digits are 12 pixels tall at the
// least.
constexpr int kSmallest = 12;

// A photo's file is read whole and held while it is decoded (and searched for its end, see
// endsEarly), beside the image decoded from it, by each reader at once: a larger file is refused
// before any of it is read. The largest photo a phone writes, 200 megapixels as a JPEG, is under
// 100 MB, and a 16-bit PNG of 24 megapixels from an image editor at most 150 MB; eight readers at
// once hold no more than 2 GB of files.
constexpr qint64 kLargestFile = qint64(256) << 20;

const QString kCutOff = QStringLiteral("die Datei ist unvollständig: das Bild bricht vor seinem "
                                       "Ende ab");

quint32 bigEndian(const QByteArray &bytes, qsizetype at, int size) {
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | quint8(bytes[at + i]);
    return value;
}

// Whether a JPEG or PNG file ends before its image does: a JPEG's segments, then its scan to
// the end marker (which the scan's data never holds); a PNG's chunks to the end chunk. Other
// files, and damage in between, are the decoder's to find.
bool endsEarly(const QByteArray &bytes) {
    const qsizetype size = bytes.size();
    if (bytes.startsWith("\xFF\xD8")) {
        qsizetype at = 2;
        while (at + 1 < size) {
            if (quint8(bytes[at]) != 0xFF)
                return false;
            const quint8 marker = quint8(bytes[at + 1]);
            if (marker == 0xFF) {
                ++at;
                continue;
            }
            if (marker == 0xD9)
                return false;
            if (marker == 0xDA)
                return bytes.indexOf(QByteArrayView("\xFF\xD9", 2), at) < 0;
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                at += 2;
                continue;
            }
            if (at + 4 > size)
                return true;
            at += 2 + qsizetype(bigEndian(bytes, at + 2, 2));
        }
        return true;
    }
    if (bytes.startsWith("\x89PNG\r\n\x1A\n")) {
        qsizetype at = 8;
        while (at + 8 <= size) {
            if (bytes.mid(at + 4, 4) == "IEND")
                return false;
            at += 12 + qsizetype(bigEndian(bytes, at, 4));
        }
        return true;
    }
    return false;
}

// The memory one photo may take while it is decoded: half of what the machine has free when
// the first is read, and never less than Qt's own limit (128 MB).
qint64 decodingLimit() {
    static const qint64 limit = [] {
        const qint64 free = availableMemory();
        const qint64 bytes = std::max<qint64>(qint64(128) << 20, free / 2);
        QImageReader::setAllocationLimit(int(std::min<qint64>(bytes >> 20, 1 << 30)));
        return bytes;
    }();
    return limit;
}

qint64 bytesOf(const QSize &size, QImage::Format format) {
    const int bits = format == QImage::Format_Invalid
                         ? 32
                         : std::max(8, int(QImage::toPixelFormat(format).bitsPerPixel()));
    return qint64(size.width()) * size.height() * bits / 8;
}

// A photo as the recogniser and the crops take it, 8 bits a channel and opaque: what is
// transparent shows the white of a page (dark digits on a transparent PNG stay readable).
QImage opaque(const QImage &image) {
    if (!image.hasAlphaChannel())
        return image.depth() > 32 ? image.convertToFormat(QImage::Format_RGB32) : image;
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(premultiplied.constScanLine(y));
        auto *to = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int white = 255 - qAlpha(from[x]);
            to[x] = qRgb(qRed(from[x]) + white, qGreen(from[x]) + white, qBlue(from[x]) + white);
        }
    }
    return out;
}

} // namespace

PhotoReader::PhotoReader() {
    std::string error;
    m_recogniser.reset(recogniserEntry()("", &error));
    if (!m_recogniser)
        throw LokError(QString::fromStdString(error));
}

PhotoReader::~PhotoReader() = default;

std::vector<PhotoNumber> PhotoReader::read(const QImage &photo, const std::atomic_bool *stop) {
    if (photo.isNull())
        return {};
    // The recogniser takes red, green, blue and a byte more, as a browser hands its pixels over.
    const QImage rgbx = photo.convertToFormat(QImage::Format_RGBX8888);
    const Pixels pixels{rgbx.constBits(), rgbx.width(), rgbx.height(),
                        std::size_t(rgbx.bytesPerLine())};
    std::vector<PhotoNumber> numbers;
    for (const FoundNumber &n : m_recogniser->read(pixels, stop))
        numbers.push_back({QRect(n.place.x, n.place.y, n.place.width, n.place.height), n.read});
    return numbers;
}

QImage PhotoReader::load(const QString &path) {
    const auto cannotRead = [&path](const QString &why) {
        return FileError(QStringLiteral("%1 kann nicht gelesen werden: %2")
                             .arg(QDir::toNativeSeparators(path), why));
    };
    const qint64 limit = decodingLimit();
    const QFileInfo info(path);
    if (info.isDir())
        throw cannotRead(QStringLiteral("ist ein Ordner"));
    // A pipe or a device would block the reader, or never end.
    if (info.exists() && !info.isFile())
        throw cannotRead(QStringLiteral("ist keine gewöhnliche Datei"));
    QByteArray bytes;
    {
        QFile file(path);
        errno = 0;
        if (!file.open(QIODevice::ReadOnly))
            throw cannotRead(systemReason(file, errno));
        // The size of the file opened; no more than that is read of it, should it grow.
        const qint64 size = file.size();
        if (size > kLargestFile) {
            const QLocale german(QLocale::German, QLocale::Germany);
            throw cannotRead(
                QStringLiteral("die Datei ist %1 groß; ein Foto ist höchstens %2 groß")
                    .arg(german.formattedDataSize(size, 1, QLocale::DataSizeTraditionalFormat),
                         german.formattedDataSize(kLargestFile, 0,
                                                  QLocale::DataSizeTraditionalFormat)));
        }
        errno = 0;
        bytes = file.read(size);
        if (file.error() != QFileDevice::NoError)
            throw cannotRead(systemReason(file, errno));
    }
    if (bytes.isEmpty())
        throw cannotRead(QStringLiteral("die Datei ist leer"));
    // The decoders give what they have of a cut-off file with a warning alone.
    if (endsEarly(bytes))
        throw cannotRead(kCutOff);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid()) {
        if (std::min(size.width(), size.height()) < kSmallest)
            throw cannotRead(QStringLiteral("das Bild ist mit %1 × %2 Pixeln zu klein für eine "
                                            "Loknummer")
                                 .arg(size.width())
                                 .arg(size.height()));
        // A phone's photo of 50 megapixels is decoded at a fraction of its size (JPEG decodes so
        // directly): the recogniser works at half that size, and several readers at once stay
        // small.
        const bool scaled = std::max(size.width(), size.height()) > kLargestDecoded;
        const QSize smaller = size.scaled(kLargestDecoded, kLargestDecoded, Qt::KeepAspectRatio)
                                  .expandedTo(QSize(1, 1));
        if (scaled)
            reader.setScaledSize(smaller);
        // Only the JPEG decoder makes the smaller image directly; the others scale the whole.
        const QSize decoded = scaled && reader.format() == "jpeg" ? smaller : size;
        const qint64 needed = bytesOf(decoded, reader.imageFormat());
        if (needed > limit)
            throw cannotRead(QStringLiteral("das Bild ist mit %1 × %2 Pixeln zu groß: es braucht "
                                            "%3 MB Speicher, das Programm hat %4 MB")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(needed >> 20)
                                 .arg(limit >> 20));
    }
    const QImage image = reader.read();
    if (!image.isNull())
        return opaque(image);
    switch (reader.error()) {
    case QImageReader::UnsupportedFormatError:
        throw cannotRead(QStringLiteral("kein Foto in einem Format, das das Programm liest "
                                        "(JPEG, PNG)"));
    case QImageReader::InvalidDataError:
        throw cannotRead(QStringLiteral("die Bilddaten sind beschädigt"));
    default:
        throw cannotRead(
            QStringLiteral("die Bilddaten sind beschädigt (%1)").arg(reader.errorString()));
    }
}

#ifdef Q_OS_WIN
// Windows has no /proc/meminfo: it says itself what is free.
qint64 availableMemory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? qint64(status.ullAvailPhys) : -1;
}
#else
qint64 availableMemory() {
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return -1;
    // Like every file in /proc it has the size 0, and is read to its end (a few KB) instead:
    // "MemAvailable:   21934512 kB".
    for (const QByteArray &line : meminfo.readAll().split('\n')) {
        if (!line.startsWith("MemAvailable:"))
            continue;
        bool ok = false;
        const qint64 kib = line.simplified().split(' ').value(1).toLongLong(&ok);
        return ok ? kib * 1024 : -1;
    }
    return -1;
}
#endif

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
