// loknummer-foto: what "loknummer foto" runs, the numbers on photos, each sure or unsure by its
// check digit; several photos are read at once, one on each of the machine's cores as far as its
// memory allows. A program of
// its own, so that loknummer itself starts without Qt and the photo reader: loknummer checks the
// command line and runs this one as "loknummer-foto text|csv READERS PHOTO...", READERS 0 for as
// many as the machine holds (photo::defaultReaders).
#include "csv.h"
#include "numberforms.h"
#include "output.h"
#include "photofiles.h"
#include "verdict.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <clocale>
#include <cstdlib>
#include <cstring>
#ifdef _WIN32
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>
#endif

namespace cli {

namespace {

constexpr char kNoNumber[] = "keine Nummer gefunden";

int runFoto(const std::vector<std::string> &given, bool csv, int readersAtOnce) {
    QStringList paths;
    for (const std::string &path : given)
        paths << QString::fromStdString(path);
    const QStringList photos = photo::photosIn(paths);
    if (photos.isEmpty()) {
        fail("in " + printable(joined(given)) + " ist kein Foto (JPEG, PNG)");
        return kUsage;
    }
    // The readers end after the threads that use them, and both before the program does.
    photo::PhotoReaders readers;
    QThreadPool pool;
    pool.setMaxThreadCount(readersAtOnce > 0 ? readersAtOnce : photo::defaultReaders());
    const QFuture<photo::PhotoFile> reads = photo::readAll(pool, readers, photos, false);
    long long sure = 0;
    long long unsure = 0;
    long long unreadable = 0;
    long long withoutNumber = 0;
    if (csv)
        outCsvHeader("Datei;Nummer;EVN;Befund\n");
    // In the order of the files, each as soon as it and those before it are read.
    for (qsizetype i = 0; i < photos.size(); ++i) {
        const photo::PhotoFile file = reads.resultAt(int(i));
        const std::string where = printable(file.path.toStdString());
        if (!file.error.isEmpty()) {
            finishOutput();
            fail(printable(file.error.toStdString()));
            ++unreadable;
            continue;
        }
        std::string text;
        // A photo without a number is named too: its number is to be typed by hand.
        withoutNumber += file.numbers.empty();
        if (file.numbers.empty())
            text = csv ? csvField(where) + ";;;" + kNoNumber + '\n'
                       : where + "\t-\t" + kNoNumber + '\n';
        for (const photo::PhotoNumber &n : file.numbers) {
            (n.read.sure ? sure : unsure) += 1;
            const std::string verdict = photo::verdictText(n.read);
            if (csv) {
                const number::BothForms forms = number::bothForms(n.read.number);
                text += csvField(where) + ';' + forms.db + ';' + forms.evn + ';' +
                        csvField(verdict) + '\n';
            } else {
                text += where + '\t' + number::format(n.read.number) + '\t' + verdict + '\n';
            }
        }
        out(text);
    }
    finishOutput();
    const long long read = photos.size() - unreadable;
    err(std::to_string(read) + (read == 1 ? " Foto" : " Fotos") +
        " gelesen: " + std::to_string(sure) + " sicher, " + std::to_string(unsure) + " unsicher" +
        (withoutNumber > 0 ? ", " + std::to_string(withoutNumber) + " ohne Nummer" : "") +
        (unreadable > 0 ? ", " + std::to_string(unreadable) + " nicht lesbar" : "") + '\n');
    if (unreadable > 0)
        return kUsage;
    return sure > 0 ? 0 : kWrong;
}
} // namespace

} // namespace cli

int main(int argc, char **argv) {
#ifndef _WIN32
    // The system's reasons for file errors in the user's language; numbers as the program
    // writes them. (On Windows, as in loknummer, the system words them itself; a locale set
    // here made the C library's setlocale crash on a reading thread under Wine.)
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
#endif
    char *end = nullptr;
    const long readers = argc < 4 ? -1 : std::strtol(argv[2], &end, 10);
    if (argc < 4 || (std::strcmp(argv[1], "text") != 0 && std::strcmp(argv[1], "csv") != 0) ||
        *end != '\0' || readers < 0 || readers > 9999) {
        cli::fail("loknummer-foto wird von \"loknummer foto\" aufgerufen");
        return cli::kUsage;
    }
    const bool csv = std::strcmp(argv[1], "csv") == 0;
    // Qt finds its image plugins (JPEG, and HEIC where one is installed), and the photo reader
    // its module, through the application.
    int appArgc = 1;
    const QCoreApplication app(appArgc, argv);
#ifdef _WIN32
    // Windows hands argv over in its ANSI code page, where not every file name fits: the names
    // are taken from the UTF-16 command line, as loknummer takes its own.
    std::vector<std::string> photos;
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 3; i < count; ++i)
        photos.push_back(QString::fromWCharArray(wide[i]).toStdString());
    LocalFree(wide);
#else
    const std::vector<std::string> photos(argv + 3, argv + argc);
#endif
    return cli::runToTheEnd([&] { return cli::runFoto(photos, csv, int(readers)); });
}
