// loknummer foto: the numbers on photos, each sure or unsure by its check digit, read by the
// program loknummer-foto (fotohelper.cpp).
#include "commands.h"
#include "output.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>

#ifdef LOKNUMERATOR_PHOTOS
#include <cerrno>
#ifdef _WIN32
#include <windows.h>
#else
#include <filesystem>
#include <system_error>
#include <unistd.h>
#endif
#endif

namespace cli {

namespace {

#if defined(LOKNUMERATOR_PHOTOS) && defined(_WIN32)
std::wstring wide(const std::string &utf8) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(std::size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), size);
    return out;
}

// One argument of a command line as Windows programs split it again (CommandLineToArgvW): in
// quotes, a quote and the backslashes before it, or at the end, doubled.
std::wstring quoted(const std::wstring &argument) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, L'\\');
    return out + L'"';
}

// The photos are read by loknummer-foto.exe (fotohelper.cpp) beside this program. Windows has no
// exec: it runs as a process of its own on this one's console and streams, and its exit code is
// this one's.
int runFoto(const std::vector<std::string> &photos, bool csv, int readers) {
    std::wstring folder(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = GetModuleFileNameW(nullptr, folder.data(), DWORD(folder.size()));
        if (size < folder.size()) {
            folder.resize(size);
            break;
        }
        folder.resize(2 * folder.size());
    }
    folder.resize(folder.find_last_of(L"\\/") + 1);
    const std::wstring program = folder + L"loknummer-foto.exe";
    std::wstring command =
        quoted(program) + (csv ? L" csv " : L" text ") + std::to_wstring(readers);
    for (const std::string &photo : photos)
        command += L' ' + quoted(wide(photo));
    finishOutput();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    for (const HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &process)) {
        fail("Fotos können nicht gelesen werden: das Programm loknummer-foto fehlt neben "
             "loknummer (" +
             reason(lastCause()) + ")");
        return kUsage;
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = kUsage;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    return int(code);
}
#elif defined(LOKNUMERATOR_PHOTOS)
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
         "(Tesseract) gebaut");
    return kUsage;
}
#endif

} // namespace

void addFoto(CLI::App &foto, int &exitCode) {
    auto csv = std::make_shared<bool>(false);
    auto readers = std::make_shared<int>(0);
    takeWords(
        foto, "photos", "Fotos oder Ordner mit Fotos",
        [csv, readers](const std::vector<std::string> &photos) {
            return runFoto(photos, *csv, *readers);
        },
        exitCode);
    foto.add_flag(
        "--csv", *csv,
        "Ausgabe als CSV: Datei;Nummer;EVN;Befund; in eine Datei mit UTF-8-Byte-Order-Mark "
        "(für Excel)");
    foto.add_option("-j,--jobs", *readers,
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
