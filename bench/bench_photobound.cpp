// What a file too large for a photo costs the photo reader: a file of 3 GB named .jpg (a JPEG's
// start, then a hole: no disk used) refused by its size, a PNG whose header claims 900,000 ×
// 900,000 pixels refused by its header; each refusal's time and the peak memory it adds to the
// process. Beside them the 3 GB file read whole, as the reader did before it checked the size.
#include "errors.h"
#include "photoreader.h"
#include "procstatus.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kLarge = qint64(3) << 30;

// A file in a folder of this run's that starts with start and is size bytes long, the rest a
// hole.
QString fileOf(const char *name, const QByteArray &start, qint64 size) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(start) != start.size() || !file.resize(size))
        qFatal("%s: %s", qPrintable(path), qPrintable(file.errorString()));
    return path;
}

QString largeJpeg() {
    static const QString path =
        fileOf("IMG_0001.jpg", QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), kLarge);
    return path;
}

// The photo in path loaded until it is refused, and the peak memory that adds.
void refuse(benchmark::State &state, const QString &path) {
    const long before = support::procStatusKiB("VmHWM");
    for (auto _ : state) {
        try {
            photo::PhotoReader::load(path);
            state.SkipWithError("read, not refused");
            break;
        } catch (const FileError &) {
        }
    }
    state.counters["peak_added_MB"] = (support::procStatusKiB("VmHWM") - before) / 1024.0;
}

void BM_RefusedBySize(benchmark::State &state) {
    refuse(state, largeJpeg());
}
BENCHMARK(BM_RefusedBySize)->Unit(benchmark::kMicrosecond);

void BM_RefusedByHeader(benchmark::State &state) {
    const QByteArray png("\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x0D"
                         "\xBB\xA0\x00\x0D\xBB\xA0\x08\x02\x00\x00\x00\x5F\xDF\x06\xD8\x00\x00\x00"
                         "\x09\x49\x44\x41\x54\x78\x9C\x63\x00\x00\x00\x01\x00\x01\x5E\xFF\x7D\xF9"
                         "\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82",
                         66);
    refuse(state, fileOf("IMG_0002.png", png, png.size()));
}
BENCHMARK(BM_RefusedByHeader)->Unit(benchmark::kMicrosecond);

// Last, since its peak hides any after it.
void BM_ReadWhole(benchmark::State &state) {
    const long before = support::procStatusKiB("VmHWM");
    for (auto _ : state) {
        QFile file(largeJpeg());
        if (!file.open(QIODevice::ReadOnly))
            qFatal("%s", qPrintable(file.errorString()));
        benchmark::DoNotOptimize(file.readAll().size());
    }
    state.counters["peak_added_MB"] = (support::procStatusKiB("VmHWM") - before) / 1024.0;
}
BENCHMARK(BM_ReadWhole)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
