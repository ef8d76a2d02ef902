// Time of one calculation's file work (append, reload with rewrite) against `sort -u`.
#include "benchdata.h"
#include "historyfile.h"

#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

// Times an append plus reload of a history file and, on the same generated content, an external
// sort, then prints the ratio of the two. fileFor writes each input once into a shared temporary
// folder, which is removed at normal exit. The reporter collects the times while the benchmarks
// run, so main can compare them only afterwards.
QTemporaryDir &workDir() {
    static QTemporaryDir dir;
    return dir;
}

QString fileFor(int n, bool shuffled) {
    const QString path =
        workDir().filePath(QStringLiteral("source-%1-%2.log").arg(n).arg(shuffled));
    // Both benchmarks ask for the same names, such as source-1000000-1.log for a million shuffled
    // entries, so whichever runs first creates the input and the other reuses it.
    if (!QFile::exists(path))
        writeFile(path, historyContent(n, shuffled));
    return path;
}

void calculationFileWork(benchmark::State &state) {
    const int n = int(state.range(0));
    const bool shuffled = state.range(1) != 0;
    QFile source(fileFor(n, shuffled));
    source.open(QIODevice::ReadOnly);
    const QByteArray content = source.readAll();
    const QString path = workDir().filePath(QStringLiteral("Statistik.log"));
    const HistoryFile history(path);
    for (auto _ : state) {
        // The timed part changes the file, so each round starts from a fresh copy, written and
        // flushed while the clock stands still.
        state.PauseTiming();
        writeFile(path, content);
        flushToDisk(path);
        state.ResumeTiming();
        history.AppendToHistory(QStringLiteral("999 999-6"));
        HistoryList list;
        history.ReloadHistory(list, true);
        benchmark::DoNotOptimize(list.size());
    }
    state.SetLabel(shuffled ? "shuffled" : "sorted");
}

void sortUnique(benchmark::State &state) {
    const int n = int(state.range(0));
    const bool shuffled = state.range(1) != 0;
    const QString source = fileFor(n, shuffled);
    const QString out = workDir().filePath(QStringLiteral("sorted.out"));
    QStringList environment = QProcess::systemEnvironment();
    // The C locale makes sort compare bytes instead of applying a language's collation rules.
    environment.append(QStringLiteral("LC_ALL=C"));
    for (auto _ : state) {
        QProcess sort;
        sort.setEnvironment(environment);
        sort.start(QStringLiteral("sort"),
                   {QStringLiteral("-u"), source, QStringLiteral("-o"), out});
        // The measured time includes starting the process; -1 waits without a time limit.
        sort.waitForFinished(-1);
    }
    state.SetLabel(shuffled ? "LC_ALL=C sort -u, shuffled" : "LC_ALL=C sort -u, sorted");
}

// Keeps the real times of the runs to print the ratio at the end.
class Reporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs)
            seconds[run.benchmark_name()] =
                run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(run.time_unit);
        // Without this call the usual console table would not be printed.
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

BENCHMARK(calculationFileWork)
    ->ArgsProduct({{1000, 100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(sortUnique)
    ->ArgsProduct({{1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char *order : {"0", "1"}) {
        // The key must match the library's naming: function, arguments in order, then the suffix
        // added by UseRealTime, as in calculationFileWork/1000000/0/real_time. Changing the size
        // or the arguments above means changing it here.
        const auto ours = reporter.seconds.find(std::string("calculationFileWork/1000000/") +
                                                order + "/real_time");
        const auto sort =
            reporter.seconds.find(std::string("sortUnique/1000000/") + order + "/real_time");
        // A filter on the command line can leave out either benchmark; that order then prints no
        // ratio. 300 against 600 would print 0.50.
        if (ours != reporter.seconds.end() && sort != reporter.seconds.end())
            std::printf("1,000,000 entries, %s: calculation's file work / sort -u = %.2f\n",
                        order[0] == '0' ? "sorted" : "shuffled", ours->second / sort->second);
    }
    benchmark::Shutdown();
    return 0;
}
