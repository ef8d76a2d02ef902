// loknummer foto: the numbers on photos, each sure or unsure by its check digit; several photos
// are read at once, one on each of the machine's cores.
#include "commands.h"
#include "io.h"

#include <CLI/CLI.hpp>

#include <memory>

#ifdef LOKNUMERATOR_PHOTOS
#include "photofiles.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#endif

namespace cli {

namespace {

#ifdef LOKNUMERATOR_PHOTOS
int runFoto(const std::vector<std::string> &given, bool csv) {
    // Qt finds its image plugins (JPEG, and HEIC where one is installed) through the
    // application.
    int argc = 1;
    char name[] = "loknummer";
    char *argv[] = {name, nullptr};
    const QCoreApplication app(argc, argv);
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
    const QFuture<photo::PhotoFile> reads = QtConcurrent::mapped(
        &pool, photos, [&readers](const QString &path) { return readers.read(path, false); });
    long long sure = 0;
    long long unsure = 0;
    long long unreadable = 0;
    if (csv)
        out("Datei;Nummer;EVN;Befund\n");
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
        for (const photo::PhotoNumber &n : file.numbers) {
            (n.read.sure ? sure : unsure) += 1;
            const std::string verdict = photo::verdictText(n.read);
            if (csv) {
                const BothForms forms = bothForms(n.read.number);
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
        (unreadable > 0 ? ", " + std::to_string(unreadable) + " nicht lesbar" : "") + '\n');
    if (unreadable > 0)
        return kUsage;
    return sure > 0 ? 0 : kWrong;
}
#else
int runFoto(const std::vector<std::string> &, bool) {
    fail("diese Ausgabe von loknummer liest keine Fotos: sie ist ohne Texterkennung "
         "(Tesseract) gebaut, wie unter Windows");
    return kUsage;
}
#endif

} // namespace

void addFoto(CLI::App &app, int &exitCode) {
    auto csv = std::make_shared<bool>(false);
    CLI::App *foto = addCommand(
        app, "foto",
        "Liest Loknummern von Fotos (JPEG, PNG) und sagt, ob die Kontrollziffer sie bestätigt",
        "photos", "Fotos oder Ordner mit Fotos",
        [csv](const std::vector<std::string> &photos) { return runFoto(photos, *csv); }, exitCode);
    foto->add_flag("--csv", *csv, "Ausgabe als CSV: Datei;Nummer;EVN;Befund");
}

} // namespace cli
