// loknummer foto: the numbers on photos, each sure or unsure by its check digit, read by the
// program loknummer-foto (fotohelper.cpp).
#include "commands.h"
#include "io.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>

#ifdef LOKNUMERATOR_PHOTOS
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#endif

namespace cli {

namespace {

#ifdef LOKNUMERATOR_PHOTOS
// The photos are read by loknummer-foto (fotohelper.cpp), which links Qt and the photo reader:
// beside this program, or where a system-wide install puts it.
int runFoto(const std::vector<std::string> &photos, bool csv, int readers) {
    std::error_code unknown;
    const std::string folder =
        std::filesystem::read_symlink("/proc/self/exe", unknown).parent_path().string();
    std::vector<std::string> arguments{"loknummer-foto", csv ? "csv" : "text",
                                       std::to_string(readers)};
    arguments.insert(arguments.end(), photos.begin(), photos.end());
    std::vector<char *> argv;
    for (std::string &a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    finishOutput();
    int error = 0;
    for (const std::string &candidate :
         {folder + "/loknummer-foto",
          folder + "/" LOKNUMERATOR_FOTO_HELPER_DIR "/loknummer-foto"}) {
        ::execv(candidate.c_str(), argv.data());
        if (error == 0 || errno != ENOENT)
            error = errno;
    }
    fail("Fotos können nicht gelesen werden: das Programm loknummer-foto fehlt neben loknummer (" +
         reason(Cause{error}) + ")");
    return kUsage;
}
#else
int runFoto(const std::vector<std::string> &, bool, int) {
    fail("diese Ausgabe von loknummer liest keine Fotos: sie ist ohne Texterkennung "
         "(Tesseract) gebaut, wie unter Windows");
    return kUsage;
}
#endif

} // namespace

void addFoto(CLI::App &app, int &exitCode) {
    auto csv = std::make_shared<bool>(false);
    auto readers = std::make_shared<int>(0);
    CLI::App *foto = addCommand(
        app, "foto",
        "Liest Loknummern von Fotos (JPEG, PNG) und sagt, ob die Kontrollziffer sie bestätigt",
        "photos", "Fotos oder Ordner mit Fotos",
        [csv, readers](const std::vector<std::string> &photos) {
            return runFoto(photos, *csv, *readers);
        },
        exitCode);
    foto->add_flag(
        "--csv", *csv,
        "Ausgabe als CSV: Datei;Nummer;EVN;Befund; in eine Datei mit UTF-8-Byte-Order-Mark "
        "(für Excel)");
    foto->add_option("-j,--jobs", *readers,
                     "So viele Fotos zugleich lesen (je etwa 100 MB Speicher); sonst eines je "
                     "Kern bis zu acht, so viele der freie Speicher erlaubt")
        ->type_name("ANZAHL")
        ->check(CLI::Validator(
            [](std::string &value) {
                const bool count = !value.empty() && value.size() <= 4 && value[0] != '0' &&
                                   std::all_of(value.begin(), value.end(),
                                               [](char c) { return c >= '0' && c <= '9'; });
                return count ? std::string()
                             : "die Zahl der Leser ist eine ganze Zahl von 1 bis 9999, nicht \"" +
                                   printable(value) + "\"";
            },
            "1 bis 9999"));
}

} // namespace cli
