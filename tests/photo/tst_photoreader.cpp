// The photo reader on generated photos of locomotive sides: clear and moderate ones read
// exactly, hard ones never with a wrong sure number, a wrong check digit never sure; phone
// photos upright by their orientation tag; folders, unreadable files, stopping.
#include "errors.h"
#include "photofiles.h"
#include "systemreason.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#ifdef Q_OS_WIN
#include <windows.h>

#include <psapi.h>
#endif

namespace {

// The generated photos in the tests, with their truth: file, level, number; the three levels,
// or with taken the ways of taking photos (close-ups, far, oblique...).
QList<QStringList> truth(bool taken = false) {
    QFile file(taken ? QStringLiteral(LOK_PHOTOS_DIR "/../taken/truth.tsv")
                     : QStringLiteral(LOK_PHOTOS_DIR "/truth.tsv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("%s", qPrintable(file.errorString()));
    QList<QStringList> rows;
    while (!file.atEnd())
        rows << QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char('\t'));
    return rows;
}

QString fixture(const QString &name) {
    return QStringLiteral(LOK_PHOTOS_DIR "/") + name;
}

QStringList readsOf(const std::vector<photo::PhotoNumber> &numbers) {
    QStringList out;
    for (const photo::PhotoNumber &n : numbers)
        out << QString::fromStdString(number::format(n.read.number) + '\t' +
                                      photo::verdictText(n.read));
    return out;
}

} // namespace

class TestPhotoReader : public QObject {
    Q_OBJECT

private slots:
    void generatedPhotos_data();
    void generatedPhotos();
    void photosAsTaken_data();
    void photosAsTaken();
    void twoPlatesSideBySide();
    void uprightByOrientationTag();
    void uprightWithoutOrientationTag_data();
    void uprightWithoutOrientationTag();
    void neverSureWhereReadsCannotAllBeRight_data();
    void neverSureWhereReadsCannotAllBeRight();
    void placeIsTheNumbersRow();
    void unreadableFiles_data();
    void unreadableFiles();
    void onlyRegularFilesOpened();
    void memoryFreeAsTheSystemCountsIt();
    void photosAsEditorsSaveThem_data();
    void photosAsEditorsSaveThem();
    void largePhotoDecodedSmaller();
    void stripsHoldNoNumber_data();
    void stripsHoldNoNumber();
    void photosOfAFolderByName();
    void stopEndsTheReading();

private:
    photo::PhotoReader m_reader;
    photo::PhotoReaders m_readers;
};

void TestPhotoReader::generatedPhotos_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("number");
    for (const QStringList &row : truth())
        QTest::newRow(qPrintable(row[0])) << row[0] << row[1] << row[2];
}

void TestPhotoReader::generatedPhotos() {
    QFETCH(QString, file);
    QFETCH(QString, level);
    QFETCH(QString, number);
    const QStringList reads = readsOf(m_reader.read(photo::PhotoReader::load(fixture(file))));
    if (level == QLatin1String("clear") || level == QLatin1String("moderate")) {
        QCOMPARE(reads, QStringList{number + QStringLiteral("\tsicher")});
    } else if (level == QLatin1String("wrong")) {
        // Read, but not taken for sure: the suggestion follows the verdict.
        QCOMPARE(reads.size(), 1);
        QVERIFY2(reads[0].startsWith(number + QStringLiteral("\tunsicher: Kontrollziffer falsch, "
                                                             "vielleicht ")),
                 qPrintable(reads[0]));
    } else {
        for (const QString &read : reads)
            QVERIFY2(!read.endsWith(QLatin1String("\tsicher")) ||
                         read == number + QStringLiteral("\tsicher"),
                     qPrintable(read));
    }
}

void TestPhotoReader::photosAsTaken_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("number");
    for (const QStringList &row : truth(true))
        QTest::newRow(qPrintable(row[0])) << row[0] << row[1] << row[2];
}

// Photos as people take them: a close-up or crop that the number fills, a transparent PNG, a
// far shot of 12 megapixels (one with a number only 10 to 15 pixels tall; one made smaller,
// 1800 pixels wide, its number 9 pixels tall: 0102-small), a side seen obliquely (2027: turned
// 29°, read only since its row is made even in height), a number beside the DB logo (where
// a row over logo and plate once gave a wrong sure number) are read sure; a far shot made 663
// pixels wide (5001-tiny), whose EVN was once read clearly with three digits wrong and its check
// digit right, never with a wrong sure number; with a mast in front never a wrong sure number,
// and the number read across the mast, its hidden digit the check digit's suggestion (or read
// whole, but unclearly: itself the suggestion): also where the row was read whole with a blank
// for the mast, a thin one over a digit (0131, on a blue body as light as the grey mast) or one
// just before the first digit (0167).
void TestPhotoReader::photosAsTaken() {
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QString, number);
    const QStringList reads = readsOf(m_reader.read(
        photo::PhotoReader::load(QStringLiteral(LOK_PHOTOS_DIR "/../taken/") + file)));
    for (const QString &read : reads)
        QVERIFY2(!read.endsWith(QLatin1String("\tsicher")) ||
                     read == number + QStringLiteral("\tsicher"),
                 qPrintable(read));
    if (kind == QLatin1String("tiny"))
        // Digits of 3 pixels: never a wrong sure number, whatever else.
        return;
#ifdef Q_OS_WIN
    // The recogniser for Windows (Tesseract built from source with generic code, as for the
    // browser) is less sure of 0102-small's digits 9 pixels tall: read unsure, with the right
    // number as its suggestion. And of 0006's plate beside the logo it reads the digits clearly
    // in one version of the row alone, no witness: nothing at all there, which is no wrong
    // number either (two plates side by side below read sure).
    const bool unsureWillDo = kind == QLatin1String("mast") || kind == QLatin1String("small");
    if (file == QLatin1String("0006-logo.jpg") && reads.isEmpty())
        return;
#else
    const bool unsureWillDo = kind == QLatin1String("mast");
#endif
    if (kind == QLatin1String("logo"))
        // Nor is a row over logo and plate read as a number at all, not even unsure.
        QCOMPARE(reads, QStringList{number + QStringLiteral("\tsicher")});
    else if (!unsureWillDo)
        QVERIFY2(reads.contains(number + QStringLiteral("\tsicher")),
                 qPrintable(reads.join(QLatin1Char('|'))));
    else
        QVERIFY2(reads.contains(number + QStringLiteral("\tsicher")) ||
                     !reads
                          .filter(QRegularExpression(QStringLiteral("\tunsicher: .*, "
                                                                    "vielleicht ") +
                                                     QRegularExpression::escape(number) + '$'))
                          .isEmpty(),
                 qPrintable(reads.join(QLatin1Char('|'))));
}

// Two numbers' plates side by side, one a quarter taller, so close that their characters
// make one row: each number is read sure, and no number from both.
void TestPhotoReader::twoPlatesSideBySide() {
    // Each plate where its number's row stands on the photo.
    const auto plateOf = [](const QString &file, const QRect &place) {
        const QImage photo =
            photo::PhotoReader::load(QStringLiteral(LOK_PHOTOS_DIR "/../taken/") + file);
        const int margin = place.height() / 2;
        return photo.copy(place.adjusted(-margin, -margin, margin, margin));
    };
    const QImage left = plateOf(QStringLiteral("0006-logo.jpg"), QRect(242, 905, 554, 102));
    const QImage right = plateOf(QStringLiteral("0190-logo.jpg"), QRect(673, 468, 442, 92))
                             .scaledToHeight(left.height() * 5 / 4, Qt::SmoothTransformation);
    QImage side(left.width() + right.width() + left.height() * 2, right.height() * 4,
                QImage::Format_RGB32);
    side.fill(QColor(125, 130, 133));
    {
        QPainter p(&side);
        p.drawImage(left.height(), (side.height() - left.height()) / 2, left);
        p.drawImage(left.height() + left.width(), (side.height() - right.height()) / 2, right);
    }
    QStringList reads = readsOf(m_reader.read(side));
    reads.sort();
    QCOMPARE(reads, (QStringList{QStringLiteral("123 210-7\tsicher"),
                                 QStringLiteral("128 343-1\tsicher")}));
}

// A phone held upright stores its photo sideways, with an Exif tag that says how to turn it
// (orientation 6: turn a quarter clockwise).
void TestPhotoReader::uprightByOrientationTag() {
    const QImage upright = photo::PhotoReader::load(fixture(QStringLiteral("0002-clear.jpg")));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(upright.transformed(QTransform().rotate(-90)).save(&buffer, "jpeg", 90));
    const QByteArray exif("\xFF\xE1\x00\x22"
                          "Exif\x00\x00"
                          "MM\x00\x2A\x00\x00\x00\x08"
                          "\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00"
                          "\x00\x00\x00\x00",
                          36);
    jpeg.insert(2, exif);
    QTemporaryDir dir;
    const QString sideways = dir.filePath(QStringLiteral("IMG_0001.JPG"));
    QFile file(sideways);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(jpeg);
    file.close();
    QImageReader asStored(sideways);
    asStored.setAutoTransform(false);
    QCOMPARE(asStored.read().size(), upright.size().transposed());

    const QImage read = photo::PhotoReader::load(sideways);
    QCOMPARE(read.size(), upright.size());
    QCOMPARE(readsOf(m_reader.read(read)), QStringList{QStringLiteral("163 779-2\tsicher")});
}

void TestPhotoReader::uprightWithoutOrientationTag_data() {
    QTest::addColumn<int>("angle");
    QTest::newRow("a quarter clockwise") << 90;
    QTest::newRow("upside down") << 180;
    QTest::newRow("a quarter anticlockwise") << 270;
}

// A photo turned without a tag that says so (a scanner's, an editor's): its number is read, and
// its place is where the number stands on the photo as it is.
void TestPhotoReader::uprightWithoutOrientationTag() {
    QFETCH(int, angle);
    const QImage upright = photo::PhotoReader::load(fixture(QStringLiteral("0002-clear.jpg")));
    const std::vector<photo::PhotoNumber> straight = m_reader.read(upright);
    QCOMPARE(straight.size(), std::size_t(1));
    const QTransform turn = QTransform().rotate(angle);
    const QImage turned = upright.transformed(turn);
    const std::vector<photo::PhotoNumber> numbers = m_reader.read(turned);
    QCOMPARE(readsOf(numbers), QStringList{QStringLiteral("163 779-2\tsicher")});
    const QRect expected =
        QImage::trueMatrix(turn, upright.width(), upright.height()).mapRect(straight[0].place);
    const QRect both = numbers[0].place.intersected(expected);
    QVERIFY(turned.rect().contains(numbers[0].place));
    QVERIFY(both.width() * both.height() > expected.width() * expected.height() / 2);
}

void TestPhotoReader::neverSureWhereReadsCannotAllBeRight_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");
    // "212 265-3" as the recogniser misread it once, "717 265-3": its check digit is right
    // all the same; the locomotive's EVN beside it says otherwise.
    QTest::newRow("a db number and an evn of another locomotive")
        << "painted-contradicting.jpg"
        << QStringList{"717 265-3\tunsicher: widerspricht 92 80 1212 265-3, vielleicht 717 265-3",
                       "92 80 1212 265-3\tunsicher: widerspricht 717 265-3, vielleicht "
                       "92 80 1212 265-3"};
    QTest::newRow("an evn of no country")
        << "painted-nocountry.jpg"
        << QStringList{"92 00 1228 845-1\tunsicher: unplausibel: Land 00 gibt es nicht (kein "
                       "UIC-Ländercode)"};
}

// Numbers painted clearly, their check digits right, that cannot all be what stands on a
// locomotive: none is sure.
void TestPhotoReader::neverSureWhereReadsCannotAllBeRight() {
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    QCOMPARE(readsOf(m_reader.read(
                 photo::PhotoReader::load(QStringLiteral(LOK_PHOTOS_DIR "/../taken/") + file))),
             expected);
}

// The place is where the number is, for its crop: within the photo, as high as its row.
void TestPhotoReader::placeIsTheNumbersRow() {
    const QImage image = photo::PhotoReader::load(fixture(QStringLiteral("0000-clear.jpg")));
    const std::vector<photo::PhotoNumber> numbers = m_reader.read(image);
    QCOMPARE(numbers.size(), std::size_t(1));
    const QRect place = numbers[0].place;
    QVERIFY(image.rect().contains(place));
    QVERIFY2(place.height() > image.height() / 40 && place.height() < image.height() / 5,
             qPrintable(QString::number(place.height())));
    QVERIFY(place.width() > 3 * place.height());
    const photo::PhotoFile file =
        photo::PhotoReaders().read(fixture(QStringLiteral("0000-clear.jpg")), true);
    QCOMPARE(file.crops.size(), std::size_t(1));
    QVERIFY(!file.crops[0].isNull());
}

QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray pngOf(const QImage &image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return png;
}

// A valid PNG's header that claims 900,000 × 900,000 pixels (3 TB), a pixel's data, its end.
const QByteArray kTooLargePng("\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52"
                              "\x00\x0D\xBB\xA0\x00\x0D\xBB\xA0\x08\x02\x00\x00\x00\x5F\xDF\x06"
                              "\xD8\x00\x00\x00\x09\x49\x44\x41\x54\x78\x9C\x63\x00\x00\x00\x01"
                              "\x00\x01\x5E\xFF\x7D\xF9\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42"
                              "\x60\x82",
                              66);

void TestPhotoReader::unreadableFiles_data() {
    QTest::addColumn<QByteArray>("content"); // null: no such file
    QTest::addColumn<qint64>("size"); // 0: as it is; else made so large by a hole (no disk used)
    QTest::addColumn<QString>("reason");
    const QString cutOff =
        QStringLiteral("die Datei ist unvollständig: das Bild bricht vor seinem Ende ab");
    QTest::newRow("text named .jpg")
        << QByteArray("103 245-7\n") << qint64(0)
        << QStringLiteral("kein Foto in einem Format, das das Programm liest (JPEG, PNG)");
    QTest::newRow("empty") << QByteArray("") << qint64(0) << QStringLiteral("die Datei ist leer");
    QTest::newRow("cut-off jpeg header")
        << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10) << qint64(0) << cutOff;
    // Qt would give the upper half and a warning.
    const QByteArray jpeg = fileBytes(fixture(QStringLiteral("0002-clear.jpg")));
    QTest::newRow("half a jpeg") << jpeg.left(jpeg.size() / 2) << qint64(0) << cutOff;
    const QByteArray png = fileBytes(fixture(QStringLiteral("no-number.png")));
    QTest::newRow("cut-off png") << png.left(png.size() - 20) << qint64(0) << cutOff;
    QTest::newRow("jpeg without an image") << QByteArray("\xFF\xD8\xFF\xD9", 4) << qint64(0)
                                           << QStringLiteral("die Bilddaten sind beschädigt");
    QTest::newRow("a pixel wide") << pngOf(QImage(1, 5000, QImage::Format_RGB32)) << qint64(0)
                                  << QStringLiteral("das Bild ist mit 1 × 5000 Pixeln zu klein "
                                                    "für eine Loknummer");
    // Refused by its header, before it is decoded.
    QTest::newRow("too many pixels")
        << kTooLargePng << qint64(0)
        << QStringLiteral("das Bild ist mit 900000 × 900000 Pixeln zu groß: es braucht "
                          "3089904 MB Speicher, das Programm hat ");
    // A JPEG's start in a file of 3 GB: refused by its size, before any of it is read.
    QTest::newRow("3 GB") << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10) << (qint64(3) << 30)
                          << QStringLiteral("die Datei ist 3,0 GB groß; ein Foto ist höchstens "
                                            "256 MB groß");
#ifdef Q_OS_WIN
    // Windows words the reason itself, as Qt asks it, not the C library.
    QTest::newRow("missing") << QByteArray() << qint64(0) << qt_error_string(ERROR_FILE_NOT_FOUND);
#else
    QTest::newRow("missing") << QByteArray() << qint64(0) << support::systemReason(ENOENT);
#endif
}

// A file that is no photo gives a message that names it and says why, in German or in the
// system's words; the photos read with it are read all the same, and the file stays as it was.
void TestPhotoReader::unreadableFiles() {
    QFETCH(QByteArray, content);
    QFETCH(qint64, size);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Lok ä.jpg"));
    if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        if (size > 0)
            QVERIFY2(file.resize(size), qPrintable(file.errorString()));
    }
    const QString message =
        QDir::toNativeSeparators(path) + QStringLiteral(" kann nicht gelesen werden: ") + reason;
    try {
        photo::PhotoReader::load(path);
        QFAIL("no error");
    } catch (const FileError &e) {
        QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
    }
    // Between two photos, as in a folder that loknummer foto or the photo dialog reads.
    const QString before = dir.filePath(QStringLiteral("IMG_0001.jpg"));
    const QString after = dir.filePath(QStringLiteral("IMG_0002.jpg"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("0002-clear.jpg")), before));
    QVERIFY(QFile::copy(fixture(QStringLiteral("0000-clear.jpg")), after));
    QThreadPool pool;
    const QList<photo::PhotoFile> read =
        photo::readAll(pool, m_readers, {before, path, after}, true).results();
    QCOMPARE(read.size(), 3);
    QVERIFY2(read[1].error.startsWith(message), qPrintable(read[1].error));
    QVERIFY(read[1].numbers.empty());
    QCOMPARE(readsOf(read[0].numbers), QStringList{QStringLiteral("163 779-2\tsicher")});
    QCOMPARE(readsOf(read[2].numbers), QStringList{QStringLiteral("283 311-9\tsicher")});
    if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.size(), size > 0 ? size : content.size());
        QCOMPARE(file.read(content.size()), content);
    }
}

// Only a regular file is opened: a pipe named like a photo, which nobody writes to, would
// block the reader for ever.
void TestPhotoReader::onlyRegularFilesOpened() {
#ifdef Q_OS_WIN
    QSKIP("a Windows folder holds no named pipes");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IMG_0003.jpg"));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const photo::PhotoFile read = photo::PhotoReaders().read(path, true);
    QCOMPARE(read.error, QDir::toNativeSeparators(path) +
                             QStringLiteral(" kann nicht gelesen werden: ist keine gewöhnliche "
                                            "Datei"));
    QVERIFY(read.numbers.empty());
#endif
}

// The memory free as the system counts it, read here by other means: MemAvailable in
// /proc/meminfo through the C++ library, on Windows the pages GetPerformanceInfo counts free; -1
// where it is not named.
qint64 systemsFreeMemory() {
#ifdef Q_OS_WIN
    PERFORMANCE_INFORMATION info{};
    if (!GetPerformanceInfo(&info, sizeof info))
        return -1;
    return qint64(info.PhysicalAvailable) * qint64(info.PageSize);
#else
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        std::istringstream fields(line);
        std::string name;
        long long kib = 0;
        if (fields >> name >> kib && name == "MemAvailable:")
            return qint64(kib) * 1024;
    }
    return -1;
#endif
}

// The program knows the memory the machine has free, and decodes photos within half of it (128 MB
// at the least), as a photo too large for it says. Other programs take and give back memory
// meanwhile: the figures are near, not the same.
void TestPhotoReader::memoryFreeAsTheSystemCountsIt() {
    const qint64 system = systemsFreeMemory();
    const qint64 program = photo::availableMemory();
    QVERIFY2(system > 0, "the system names no memory free");
    QVERIFY2(std::abs(program - system) < system / 4,
             qPrintable(
                 QStringLiteral("%1 MB, the system's %2 MB").arg(program >> 20).arg(system >> 20)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Lok.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kTooLargePng);
    file.close();
    try {
        photo::PhotoReader::load(path);
        QFAIL("no error");
    } catch (const FileError &e) {
        const QRegularExpressionMatch limit =
            QRegularExpression(QStringLiteral("das Programm hat (\\d+) MB$")).match(e.message());
        QVERIFY2(limit.hasMatch(), qPrintable(e.message()));
        const qint64 mb = limit.captured(1).toLongLong();
        const qint64 half = std::max<qint64>(128, system / 2 >> 20);
        QVERIFY2(
            mb > half / 2 && mb < half * 2,
            qPrintable(QStringLiteral("%1, half the system's %2 MB").arg(e.message()).arg(half)));
    }
}

void TestPhotoReader::photosAsEditorsSaveThem_data() {
    QTest::addColumn<QByteArray>("png");
    const QImage photo = photo::PhotoReader::load(fixture(QStringLiteral("0002-clear.jpg")));
    // Black where the photo is light, transparent elsewhere: a number cut out of its photo.
    QImage cutOut(photo.size(), QImage::Format_ARGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            cutOut.setPixel(x, y, qGray(photo.pixel(x, y)) > 200 ? qRgba(0, 0, 0, 255) : 0);
    QTest::newRow("transparent") << pngOf(cutOut);
    // 16 bits a channel, 17 megapixels: more than Qt decodes unless told (128 MB).
    QTest::newRow("16 bits, 17 megapixels")
        << pngOf(photo.scaled(5000, 3334, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_RGBX64));
}

// Photos from an image editor: transparency on white, 16 bits a channel and large ones read.
void TestPhotoReader::photosAsEditorsSaveThem() {
    QFETCH(QByteArray, png);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Lok.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(png);
    file.close();
    const QImage image = photo::PhotoReader::load(path);
    QVERIFY(!image.hasAlphaChannel());
    QCOMPARE(image.depth(), 32);
    QCOMPARE(readsOf(m_reader.read(image)), QStringList{QStringLiteral("163 779-2\tsicher")});
}

void TestPhotoReader::stripsHoldNoNumber_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("12 × 6000") << QSize(12, 6000);
    QTest::newRow("6000 × 12") << QSize(6000, 12);
    QTest::newRow("13 × 7000") << QSize(13, 7000);
    QTest::newRow("40 × 2400") << QSize(40, 2400);
}

// A strip, a few pixels across where the reader works on it smaller, is read: no number, and no
// fault of the image library for a reason (an English assertion of OpenCV, the photo unread).
void TestPhotoReader::stripsHoldNoNumber() {
    QFETCH(QSize, size);
    QImage strip(size, QImage::Format_RGB32);
    strip.fill(Qt::white);
    try {
        QCOMPARE(readsOf(m_reader.read(strip)), QStringList{});
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
}

// A phone's photo of many megapixels is decoded smaller, and read the same.
void TestPhotoReader::largePhotoDecodedSmaller() {
    const QImage photo = photo::PhotoReader::load(fixture(QStringLiteral("0002-clear.jpg")));
    QTemporaryDir dir;
    const QString large = dir.filePath(QStringLiteral("IMG_0002.jpg"));
    QVERIFY(photo.scaled(photo.size() * 5, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .save(large, "jpeg", 85));
    const QImage read = photo::PhotoReader::load(large);
    QCOMPARE(std::max(read.width(), read.height()), 3200);
    QCOMPARE(readsOf(m_reader.read(read)), QStringList{QStringLiteral("163 779-2\tsicher")});
}

void TestPhotoReader::photosOfAFolderByName() {
    QTemporaryDir dir;
    for (const char *name : {"b.PNG", "a.jpg", "c.txt", "d.jpeg", "Statistik.log"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("e.jpg")));
    const QString named = dir.filePath(QStringLiteral("c.txt"));
    QCOMPARE(
        photo::photosIn({dir.path(), named}),
        (QStringList{dir.filePath(QStringLiteral("a.jpg")), dir.filePath(QStringLiteral("b.PNG")),
                     dir.filePath(QStringLiteral("d.jpeg")), named}));
}

void TestPhotoReader::stopEndsTheReading() {
    const std::atomic_bool stop{true};
    QVERIFY(
        m_reader.read(photo::PhotoReader::load(fixture(QStringLiteral("0000-clear.jpg"))), &stop)
            .empty());
}

QTEST_GUILESS_MAIN(TestPhotoReader)
#include "tst_photoreader.moc"
