// The photo reader over a generated set of 210 photos of locomotive sides (70 of each level):
// how many numbers it reads and how many sure ones are wrong, by level; the time per photo with
// one reader (bench.sh runs this one on one core); the speed-up with a reader on every core;
// the memory one reader takes.
#include "photofiles.h"
#include "photogenerator.h"
#include "procstatus.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentMap>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kPerLevel = 70;
// Not the indices of the tests' photos.
constexpr int kFirst = 100;

struct Sample {
    QString path;
    QString level;
    QString number;
};

QDir setFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                QStringLiteral("/loknumerator/bench-photos-%1-v%2")
                    .arg(kPerLevel)
                    .arg(support::kPhotoGeneratorVersion));
}

// The set, written once into the cache folder and reused.
const QList<Sample> &photoSet() {
    static const QList<Sample> set = [] {
        const QDir folder = setFolder();
        QList<Sample> samples;
        QDir().mkpath(folder.path());
        for (int i = kFirst; i < kFirst + kPerLevel; ++i) {
            for (const support::PhotoLevel level :
                 {support::PhotoLevel::Clear, support::PhotoLevel::Moderate,
                  support::PhotoLevel::Hard}) {
                const QString path = folder.filePath(
                    QStringLiteral("%1-%2.jpg").arg(i).arg(support::levelName(level)));
                const support::GeneratedPhoto photo = support::generatePhoto(i, level);
                if (!QFile::exists(path)) {
                    QImageWriter writer(path, "jpeg");
                    writer.setQuality(photo.jpegQuality);
                    if (!writer.write(photo.image))
                        qFatal("%s: %s", qPrintable(path), qPrintable(writer.errorString()));
                }
                samples.append({path, support::levelName(level), photo.number});
            }
        }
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
    int photos = 0, found = 0, wrongSure = 0;
    void add(const Sample &sample, const std::vector<photo::PhotoNumber> &numbers) {
        ++photos;
        bool hit = false;
        for (const photo::PhotoNumber &n : numbers) {
            if (!n.read.sure)
                continue;
            const QString read = QString::fromStdString(number::format(n.read.number));
            // An EVN whose own check digit failed is taken as its DB number, which is right.
            const bool right = read == sample.number ||
                               (read.size() == 9 && dbPart(read) == dbPart(sample.number));
            hit = hit || right;
            wrongSure += !right;
        }
        found += hit;
    }
};

void report(benchmark::State &state, const QHash<QString, Tally> &tallies) {
    Tally clear = tallies.value(QStringLiteral("clear"));
    const Tally moderate = tallies.value(QStringLiteral("moderate"));
    const Tally hard = tallies.value(QStringLiteral("hard"));
    clear.photos += moderate.photos;
    clear.found += moderate.found;
    clear.wrongSure += moderate.wrongSure;
    state.counters["recall_clear_moderate_%"] = 100.0 * clear.found / clear.photos;
    state.counters["wrong_sure_clear_moderate"] = clear.wrongSure;
    state.counters["recall_hard_%"] = 100.0 * hard.found / hard.photos;
    state.counters["wrong_sure_all_%"] =
        100.0 * (clear.wrongSure + hard.wrongSure) / (clear.photos + hard.photos);
    state.counters["photos"] = clear.photos + hard.photos;
}

// One reader, one photo after another: the time per photo, and what was read.
void BM_OneReader(benchmark::State &state) {
    const QList<Sample> &set = photoSet();
    photo::PhotoReader reader;
    QHash<QString, Tally> tallies;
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
BENCHMARK(BM_OneReader)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// A reader on every core, as loknummer foto reads a folder.
void BM_EveryCore(benchmark::State &state) {
    const QList<Sample> &set = photoSet();
    QStringList paths;
    for (const Sample &sample : set)
        paths << sample.path;
    for (auto _ : state) {
        photo::PhotoReaders readers;
        const QList<photo::PhotoFile> files = QtConcurrent::blockingMapped(
            paths, [&readers](const QString &path) { return readers.read(path, false); });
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

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The generator draws its photos with Qt's fonts.
    QGuiApplication app(argc, argv);
    if (QCoreApplication::arguments().contains(QStringLiteral("--memory"))) {
        memoryPerReader();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
