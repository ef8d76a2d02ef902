// The photo reader over a generated set of 1,160 photos of locomotive sides (70 of each of the
// three levels; 150 close-ups and crops, far, oblique, with a mast in front, beside a logo,
// distant each, 50 transparent PNGs): how many numbers it reads sure and how many sure ones are
// wrong, by kind; with a mast, how often the number comes unsure with the right suggestion; the
// time per photo with one reader (bench.sh runs this one on one core); the same over a held-out
// part that no rule was tuned on, each kind at five scales, and turned photos; the speed-up with a
// reader on every core; the memory one reader takes, and the peak memory of "loknummer foto" over
// 200 photos.
#include "photofiles.h"
#include "photogenerator.h"
#include "procstatus.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTransform>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sys/resource.h>

namespace {

// Not the indices of the tests' photos.
constexpr int kFirst = 100;
struct Kind {
    support::PhotoLevel level;
    int count;
};
constexpr std::array<Kind, 10> kKinds{{{support::PhotoLevel::Clear, 70},
                                       {support::PhotoLevel::Moderate, 70},
                                       {support::PhotoLevel::Hard, 70},
                                       {support::PhotoLevel::CloseUp, 150},
                                       {support::PhotoLevel::Transparent, 50},
                                       {support::PhotoLevel::Far, 150},
                                       {support::PhotoLevel::Oblique, 150},
                                       {support::PhotoLevel::Mast, 150},
                                       {support::PhotoLevel::Logo, 150},
                                       {support::PhotoLevel::Distant, 150}}};
constexpr int kTotal = [] {
    int total = 0;
    for (const Kind &kind : kKinds)
        total += kind.count;
    return total;
}();

// The held-out part, which no rule was tuned on: photos of other indices, each kind at its
// size and scaled down to 0.85, 0.7, 0.55 and 0.4 of it (a 12 megapixel far shot then 1600
// pixels wide, a close-up 240), photos turned by 90°, 180° and 270° without saying so (no
// orientation tag, as a scanner or an editor writes them), and sides seen at 30° to 45°.
constexpr int kHeldOutFirst = 5000;
constexpr int kHeldOutCount = 20;
constexpr std::array<double, 5> kScales{1.0, 0.85, 0.7, 0.55, 0.4};
constexpr std::array<support::PhotoLevel, 4> kTurnedLevels{
    support::PhotoLevel::Clear, support::PhotoLevel::Moderate, support::PhotoLevel::CloseUp,
    support::PhotoLevel::Oblique};
constexpr int kTurnedCount = 15;
// And sides turned further away than any of the set's, 30° to 45°.
constexpr int kSteepCount = 40;
constexpr int kHeldOutTotal = int(kKinds.size() * kScales.size() * kHeldOutCount +
                                  kTurnedLevels.size() * 3 * kTurnedCount + kSteepCount);

struct Sample {
    QString path;
    QString level;
    QString number;
};

QDir setFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                QStringLiteral("/loknumerator/bench-photos-%1-v%2")
                    .arg(kTotal)
                    .arg(support::kPhotoGeneratorVersion));
}

QDir heldOutFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                QStringLiteral("/loknumerator/bench-photos-heldout-%1-v%2")
                    .arg(kHeldOutTotal)
                    .arg(support::kPhotoGeneratorVersion));
}

// A photo written once as path, JPEG at the generator's quality or PNG.
void writeOnce(const QString &path, const QImage &image, const support::GeneratedPhoto &photo) {
    if (QFile::exists(path))
        return;
    QImageWriter writer(path, photo.format);
    if (QByteArray(photo.format) == "jpeg")
        writer.setQuality(photo.jpegQuality);
    if (!writer.write(image))
        qFatal("%s: %s", qPrintable(path), qPrintable(writer.errorString()));
}

void writeTruth(const QDir &folder, const QList<Sample> &samples) {
    QFile truth(folder.filePath(QStringLiteral("truth.tsv")));
    if (truth.open(QIODevice::WriteOnly | QIODevice::Text))
        for (const Sample &sample : samples)
            truth.write(QStringLiteral("%1\t%2\t%3\n")
                            .arg(QFileInfo(sample.path).fileName(), sample.level, sample.number)
                            .toUtf8());
}

// The held-out part, written once into the cache folder beside the set, with its truth.tsv;
// its kinds named "far@0.55" (scaled), "turned-clear" (turned).
const QList<Sample> &heldOutSet() {
    static const QList<Sample> set = [] {
        const QDir folder = heldOutFolder();
        QDir().mkpath(folder.path());
        QList<Sample> samples;
        for (const Kind &kind : kKinds) {
            const QString name = support::levelName(kind.level);
            for (int i = kHeldOutFirst; i < kHeldOutFirst + kHeldOutCount; ++i) {
                std::optional<support::GeneratedPhoto> photo;
                for (const double scale : kScales) {
                    const QString level = QStringLiteral("%1@%2").arg(name).arg(scale, 0, 'f', 2);
                    const QString path = folder.filePath(
                        QStringLiteral("%1-%2.%3")
                            .arg(i)
                            .arg(level, kind.level == support::PhotoLevel::Transparent
                                            ? QStringLiteral("png")
                                            : QStringLiteral("jpg")));
                    if (!photo)
                        photo = support::generatePhoto(i, kind.level);
                    if (!QFile::exists(path))
                        writeOnce(path,
                                  scale == 1.0 ? photo->image
                                               : photo->image.scaledToWidth(
                                                     int(std::lround(photo->image.width() * scale)),
                                                     Qt::SmoothTransformation),
                                  *photo);
                    samples.append({path, level, photo->number});
                }
            }
        }
        for (const support::PhotoLevel kind : kTurnedLevels) {
            const QString name = QStringLiteral("turned-") + support::levelName(kind);
            for (int i = kHeldOutFirst + 100; i < kHeldOutFirst + 100 + kTurnedCount; ++i) {
                const support::GeneratedPhoto photo = support::generatePhoto(i, kind);
                for (const int angle : {90, 180, 270}) {
                    const QString path =
                        folder.filePath(QStringLiteral("%1-%2-%3.jpg").arg(i).arg(name).arg(angle));
                    if (!QFile::exists(path))
                        writeOnce(path, photo.image.transformed(QTransform().rotate(angle)), photo);
                    samples.append({path, name, photo.number});
                }
            }
        }
        for (int i = kHeldOutFirst; i < kHeldOutFirst + kSteepCount; ++i) {
            const support::GeneratedPhoto photo =
                support::generatePhoto(i, support::PhotoLevel::Steep);
            const QString path = folder.filePath(QStringLiteral("%1-steep.jpg").arg(i));
            writeOnce(path, photo.image, photo);
            samples.append({path, QStringLiteral("steep"), photo.number});
        }
        writeTruth(folder, samples);
        return samples;
    }();
    return set;
}

// The set, written once into the cache folder and reused, with its truth.tsv (file, kind,
// number).
const QList<Sample> &photoSet() {
    static const QList<Sample> set = [] {
        const QDir folder = setFolder();
        QList<Sample> samples;
        QDir().mkpath(folder.path());
        for (const Kind &kind : kKinds) {
            const QString name = support::levelName(kind.level);
            for (int i = kFirst; i < kFirst + kind.count; ++i) {
                const QString suffix = kind.level == support::PhotoLevel::Transparent
                                           ? QStringLiteral("png")
                                           : QStringLiteral("jpg");
                const QString path =
                    folder.filePath(QStringLiteral("%1-%2.%3").arg(i).arg(name, suffix));
                const support::GeneratedPhoto photo = support::generatePhoto(i, kind.level);
                writeOnce(path, photo.image, photo);
                samples.append({path, name, photo.number});
            }
        }
        writeTruth(folder, samples);
        return samples;
    }();
    return set;
}

// The DB number in a number's text: its last seven digits.
QString dbPart(const QString &number) {
    QString digits = number;
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return digits.right(7);
}

struct Tally {
    int photos = 0, found = 0, wrongSure = 0, suggested = 0;
    void add(const Sample &sample, const std::vector<photo::PhotoNumber> &numbers) {
        ++photos;
        bool hit = false;
        bool suggestion = false;
        for (const photo::PhotoNumber &n : numbers) {
            if (!n.read.sure) {
                suggestion = suggestion ||
                             (n.read.suggestion &&
                              dbPart(QString::fromStdString(number::format(*n.read.suggestion))) ==
                                  dbPart(sample.number));
                continue;
            }
            const QString read = QString::fromStdString(number::format(n.read.number));
            // An EVN whose own check digit failed is taken as its DB number, which is right.
            const bool right = read == sample.number ||
                               (read.size() == 9 && dbPart(read) == dbPart(sample.number));
            hit = hit || right;
            wrongSure += !right;
        }
        found += hit;
        suggested += !hit && suggestion;
    }
};

void report(benchmark::State &state, const QMap<QString, Tally> &tallies) {
    int photos = 0, wrongSure = 0;
    for (auto it = tallies.begin(); it != tallies.end(); ++it) {
        state.counters[("sure_" + it.key() + "_%").toStdString()] = 100.0 * it->found / it->photos;
        // With a mast in front, the right suggestion counts too.
        if (it.key().startsWith(QLatin1String("mast")))
            state.counters[("sure_or_suggested_" + it.key() + "_%").toStdString()] =
                100.0 * (it->found + it->suggested) / it->photos;
        if (it->wrongSure)
            state.counters[("wrong_sure_" + it.key()).toStdString()] = it->wrongSure;
        photos += it->photos;
        wrongSure += it->wrongSure;
    }
    state.counters["wrong_sure"] = wrongSure;
    state.counters["photos"] = photos;
}

// One reader over samples, one photo after another: the time per photo, and what was read.
void readOneByOne(benchmark::State &state, const QList<Sample> &set) {
    photo::PhotoReader reader;
    QMap<QString, Tally> tallies;
    for (auto _ : state) {
        tallies.clear();
        for (const Sample &sample : set)
            tallies[sample.level].add(sample, reader.read(photo::PhotoReader::load(sample.path)));
    }
    report(state, tallies);
    state.counters["s_per_photo"] =
        benchmark::Counter(double(set.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}

// The set.
void BM_OneReader(benchmark::State &state) {
    readOneByOne(state, photoSet());
}
BENCHMARK(BM_OneReader)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The held-out part, by kind and scale.
void BM_HeldOut(benchmark::State &state) {
    readOneByOne(state, heldOutSet());
}
BENCHMARK(BM_HeldOut)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// A reader on every core, as loknummer foto reads a folder.
void BM_EveryCore(benchmark::State &state) {
    const QList<Sample> &set = photoSet();
    QStringList paths;
    for (const Sample &sample : set)
        paths << sample.path;
    for (auto _ : state) {
        photo::PhotoReaders readers;
        QThreadPool pool;
        const QList<photo::PhotoFile> files = photo::readAll(pool, readers, paths, false).results();
        benchmark::DoNotOptimize(files.size());
    }
    state.counters["threads"] = QThread::idealThreadCount();
    state.counters["s_per_photo"] =
        benchmark::Counter(double(set.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}
BENCHMARK(BM_EveryCore)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// What one reader adds to the process at its peak: its recogniser, and the work on photos. In
// a process that has done nothing else (the set is written by the runs before).
void memoryPerReader() {
    const QStringList photos =
        setFolder().entryList({QStringLiteral("*-moderate.jpg")}, QDir::Files, QDir::Name);
    if (photos.size() < 6)
        qFatal("no photos in %s: run the other benchmarks first", qPrintable(setFolder().path()));
    const long before = support::procStatusKiB("VmHWM");
    {
        photo::PhotoReader reader;
        for (int i = 0; i < 6; ++i)
            benchmark::DoNotOptimize(
                reader.read(photo::PhotoReader::load(setFolder().filePath(photos[i]))).size());
    }
    const long after = support::procStatusKiB("VmHWM");
    std::printf("One reader, 6 photos: peak resident size %.1f MB before, %.1f MB after, "
                "+%.1f MB\n",
                before / 1024.0, after / 1024.0, (after - before) / 1024.0);
}

// The peak memory of "loknummer foto" (the program beside this one) over 200 photos of the
// set, every fifth, as it reads them with its readers by default.
void fotoMemory() {
    const QList<Sample> &set = photoSet();
    QTemporaryDir dir;
    QStringList photos;
    for (qsizetype i = 0; i < set.size() && photos.size() < 200; i += 5) {
        const QString link = dir.filePath(QFileInfo(set[i].path).fileName());
        QFile::link(set[i].path, link);
        photos << link;
    }
    QProcess foto;
    foto.setStandardOutputFile(QProcess::nullDevice());
    foto.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    foto.start(QCoreApplication::applicationDirPath() + QStringLiteral("/loknummer"),
               QStringList{QStringLiteral("foto")} + photos);
    if (!foto.waitForFinished(-1))
        qFatal("loknummer foto: %s", qPrintable(foto.errorString()));
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    std::printf("loknummer foto, %lld photos, %d cores: peak resident size %.1f MB, %.1f s\n",
                qlonglong(photos.size()), QThread::idealThreadCount(), usage.ru_maxrss / 1024.0,
                timer.elapsed() / 1000.0);
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The generator draws its photos with Qt's fonts.
    QGuiApplication app(argc, argv);
    if (QCoreApplication::arguments().contains(QStringLiteral("--foto-memory"))) {
        fotoMemory();
        return 0;
    }
    if (QCoreApplication::arguments().contains(QStringLiteral("--memory"))) {
        memoryPerReader();
        return 0;
    }
    // The set's folder, then each photo's name, level and number (for winephotos.sh); with
    // --held-out-set, the held-out part's.
    const bool heldOut = QCoreApplication::arguments().contains(QStringLiteral("--held-out-set"));
    if (heldOut || QCoreApplication::arguments().contains(QStringLiteral("--set"))) {
        std::printf("%s\n", qPrintable((heldOut ? heldOutFolder() : setFolder()).path()));
        for (const Sample &sample : heldOut ? heldOutSet() : photoSet())
            std::printf("%s\t%s\t%s\n", qPrintable(QFileInfo(sample.path).fileName()),
                        qPrintable(sample.level), qPrintable(sample.number));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
