// loknummer check: numbers, files with a number a line, and standard input, each checked.
#include "commands.h"
#include "io.h"
#include "messages.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace cli {

namespace {

// The counts of a check run and how it ends.
struct Tally {
    long long valid = 0;
    long long wrong = 0;
    long long none = 0;
    bool unreadable = false;
    std::string out;

    void flush() {
        std::fwrite(out.data(), 1, out.size(), stdout);
        out.clear();
    }
    // The form a history holds a million times, "ddd ddd-d", written out without formatting.
    bool checkUsualForm(std::string_view line) {
        std::uint8_t digits[7];
        if (!number::parseUsualForm(line, digits))
            return false;
        using namespace std::string_view_literals;
        const int right = number::checkDigit(digits, 6, 1);
        out.append(line);
        if (right == digits[6]) {
            out.append("\tgültig\n"sv);
            ++valid;
        } else {
            out.append("\tfalsch (richtig: "sv);
            out.append(line.substr(0, 8));
            out += char('0' + right);
            out.append(")\n"sv);
            ++wrong;
        }
        return true;
    }
    // Any other form, through the parser.
    void checkAnyForm(std::string_view line) {
        const number::Parsed parsed = number::parse(line);
        if (!parsed.number) {
            out += printable(line) +
                   "\tkeine Loknummer: " + printable(number::describe(parsed.error)) + '\n';
            ++none;
        } else if (number::isValid(*parsed.number)) {
            out += number::format(*parsed.number) + "\tgültig\n";
            ++valid;
        } else {
            out += number::format(*parsed.number) +
                   "\tfalsch (richtig: " + number::format(corrected(*parsed.number)) + ")\n";
            ++wrong;
        }
    }
    void check(std::string_view line) {
        if (!checkUsualForm(line))
            checkAnyForm(line);
        if (out.size() > (1 << 16))
            flush();
    }
};

bool looksLikePath(const std::string &arg) {
    const auto endsWith = [&arg](const char *suffix) {
        const std::size_t n = std::strlen(suffix);
        return arg.size() >= n && arg.compare(arg.size() - n, n, suffix) == 0;
    };
    return arg.find('/') != std::string::npos || arg.find('\\') != std::string::npos ||
           endsWith(".txt") || endsWith(".log") || endsWith(".csv");
}

int runCheck(const std::vector<std::string> &items) {
    Tally tally;
    for (const std::string &item : items) {
        std::error_code error;
        if (item == "-") {
            tally.unreadable |=
                !readLines(stdin, [&tally](std::string_view line) { tally.check(line); });
        } else if (std::filesystem::exists(std::filesystem::u8path(item), error) ||
                   (looksLikePath(item) && !number::parse(item).number)) {
            std::FILE *in = openFile(item);
            const bool directory =
                std::filesystem::is_directory(std::filesystem::u8path(item), error);
            if (!in || directory) {
                tally.flush();
                fail(printable(item) + " kann nicht gelesen werden: " +
                     (directory ? std::string("ist ein Ordner")
                                : std::string(std::strerror(errno))));
                tally.unreadable = true;
                if (in)
                    std::fclose(in);
                continue;
            }
            if (!readLines(in, [&tally](std::string_view line) { tally.check(line); })) {
                tally.flush();
                fail(printable(item) + " kann nicht gelesen werden: " + std::strerror(errno));
                tally.unreadable = true;
            }
            std::fclose(in);
        } else {
            tally.check(item);
        }
    }
    tally.flush();
    std::fflush(stdout);
    const long long total = tally.valid + tally.wrong + tally.none;
    std::fprintf(stderr, "%lld geprüft: %lld gültig, %lld falsch, %lld keine Loknummer\n", total,
                 tally.valid, tally.wrong, tally.none);
    if (tally.unreadable)
        return kUsage;
    return tally.wrong + tally.none > 0 ? kWrong : 0;
}

} // namespace

void addCheck(CLI::App &app, int &exitCode) {
    addCommand(app, "check",
               "Prüft Nummern, Dateien mit einer Nummer je Zeile oder - (Standardeingabe)", "items",
               "Nummern, Dateien oder -", runCheck, exitCode);
}

} // namespace cli
