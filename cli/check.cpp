// loknummer check: numbers, files with a number a line, and standard input, each checked.
#include "commands.h"
#include "input.h"
#include "messages.h"
#include "output.h"
#include "verdict.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

namespace cli {

namespace {

// The counts of a check run and how it ends.
struct Tally {
    long long valid = 0;
    long long wrong = 0;
    long long none = 0;
    long long implausible = 0;
    bool unreadable = false;
    std::string text;

    void flush() {
        out(text);
        text.clear();
    }
    // The form a history holds a million times, "ddd ddd-d", written out without formatting
    // where it is right.
    bool checkUsualForm(std::string_view line) {
        std::uint8_t digits[7];
        if (!number::parseUsualForm(line, digits) || number::checkDigit(digits, 6, 1) != digits[6])
            return false;
        using namespace std::string_view_literals;
        text.append(line);
        text.append("\tgültig\n"sv);
        ++valid;
        return true;
    }
    // Any other form, through the parser.
    void checkAnyForm(std::string_view line) {
        const number::Parsed parsed = number::parse(line);
        if (!parsed.number) {
            text += printable(line) +
                    "\tkeine Loknummer: " + printable(number::describe(parsed.error)) + '\n';
            ++none;
            return;
        }
        const number::Verdict verdict = number::verdictOf(*parsed.number);
        text += number::format(*parsed.number) + '\t' + verdict.text + '\n';
        switch (verdict.kind) {
        case number::Verdict::Kind::Valid:
            ++valid;
            break;
        case number::Verdict::Kind::Implausible:
            ++implausible;
            break;
        case number::Verdict::Kind::Wrong:
            ++wrong;
            break;
        }
    }
    void check(const Line &line) {
        if (line.cut()) {
            // Its beginning, so that the user finds it, and its length.
            text += printable(line.text.substr(0, 32)) + "…\tkeine Loknummer: die Zeile ist " +
                    std::to_string(line.length) + " Bytes lang\n";
            ++none;
        } else if (!checkUsualForm(line.text)) {
            checkAnyForm(line.text);
        }
        if (text.size() > (1 << 16))
            flush();
    }
    void read(std::FILE *in, const std::string &name) {
        if (!readLines(in, [this](const Line &line) { check(line); }))
            cannotRead(name, lastCause());
    }
    void cannotRead(const std::string &name, Cause cause) {
        flush();
        fail(name + " kann nicht gelesen werden: " + readReason(cause));
        unreadable = true;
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

void checkFile(Tally &tally, const std::string &path) {
    std::error_code error;
    if (std::filesystem::is_directory(std::filesystem::u8path(path), error)) {
        tally.cannotRead(printable(path), Cause{EISDIR});
        return;
    }
    std::FILE *in = openFile(path);
    if (!in) {
        tally.cannotRead(printable(path), lastCause());
        return;
    }
    tally.read(in, printable(path));
    std::fclose(in);
}

// An item is a number where it can be read as one, even when a file has that name; otherwise a
// file where one has that name or it looks like a path; otherwise a text that is no number.
int runCheck(const std::vector<std::string> &items, const std::vector<std::string> &files) {
    if (items.empty() && files.empty()) {
        fail("es fehlt: Nummern, Dateien oder - (Hilfe: loknummer check --help)");
        return kUsage;
    }
    Tally tally;
    for (const std::string &item : items) {
        std::error_code error;
        if (item == "-")
            tally.read(stdin, "Die Standardeingabe");
        else if (number::parse(item).number)
            tally.check(Line{item, item.size()});
        else if (std::filesystem::exists(std::filesystem::u8path(item), error) ||
                 looksLikePath(item))
            checkFile(tally, item);
        else
            tally.check(Line{item, item.size()});
    }
    for (const std::string &file : files)
        checkFile(tally, file);
    tally.flush();
    finishOutput();
    const long long total = tally.valid + tally.implausible + tally.wrong + tally.none;
    err(std::to_string(total) + " geprüft: " + std::to_string(tally.valid) + " gültig, " +
        std::to_string(tally.wrong) + " falsch, " + std::to_string(tally.none) +
        " keine Loknummer" +
        (tally.implausible > 0 ? ", " + std::to_string(tally.implausible) + " unplausibel" : "") +
        '\n');
    if (tally.unreadable)
        return kUsage;
    return tally.wrong + tally.none + tally.implausible > 0 ? kWrong : 0;
}

} // namespace

void addCheck(CLI::App &check, int &exitCode) {
    auto files = std::make_shared<std::vector<std::string>>();
    takeWords(
        check, "items", "Nummern, Dateien oder -",
        [files](const std::vector<std::string> &items) { return runCheck(items, *files); },
        exitCode, false);
    check
        .add_option("-f,--file", *files,
                    "Datei mit einer Nummer je Zeile, auch wenn ihr Name "
                    "eine Nummer ist")
        ->type_name("DATEI");
}

} // namespace cli
