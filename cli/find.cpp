// loknummer find: every number in any text, with its line, its normal form and the verdict.
#include "find.h"
#include "commands.h"
#include "csv.h"
#include "input.h"
#include "numberforms.h"
#include "output.h"
#include "verdict.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <memory>

namespace cli {

namespace {

// A forum post or a mail may have long lines; longer ones are searched in their beginning.
constexpr std::size_t kLongestText = 1 << 16;

struct Search {
    bool csv = false;
    bool manyFiles = false;
    long long found = 0;
    long long doubtful = 0;
    bool unreadable = false;
    std::string text;

    void line(const std::string &where, const Line &line) {
        if (line.cut())
            fail(where + ": die Zeile ist " + std::to_string(line.length) +
                 " Bytes lang; nur ihr Anfang wurde durchsucht");
        for (const number::Found &f : number::findNumbers(line.text)) {
            const number::Verdict verdict = number::verdictOf(f.number);
            ++found;
            doubtful += verdict.kind != number::Verdict::Kind::Valid;
            if (!csv) {
                text += where + '\t' + number::format(f.number) + '\t' + verdict.text + '\n';
            } else {
                const number::BothForms forms = number::bothForms(f.number);
                text +=
                    where + ';' + forms.db + ';' + forms.evn + ';' + csvField(verdict.text) + '\n';
            }
        }
        if (text.size() > (1 << 16)) {
            out(text);
            text.clear();
        }
    }

    void read(std::FILE *in, const std::string &name) {
        // Blank lines are read too, so that each number is named by the line an editor shows.
        long long number = 0;
        const bool ok = readLines(
            in,
            [&](const Line &l) {
                ++number;
                line(manyFiles ? name + ':' + std::to_string(number) : std::to_string(number), l);
            },
            kLongestText, text::LineReader::Blank::Taken);
        if (!ok) {
            // Writing what was found so far may change errno and Windows' last error.
            const Cause cause = lastCause();
            out(text);
            text.clear();
            fail(name + " kann nicht gelesen werden: " + readReason(cause));
            unreadable = true;
        }
    }
};

int runFind(const std::vector<std::string> &files, bool csv) {
    Search search;
    search.csv = csv;
    search.manyFiles = files.size() > 1;
    if (csv)
        outCsvHeader("Zeile;Nummer;EVN;Befund\n");
    if (files.empty())
        search.read(stdin, "Die Standardeingabe");
    for (const std::string &file : files) {
        if (file == "-") {
            search.read(stdin, "Die Standardeingabe");
            continue;
        }
        std::FILE *in = openFile(file);
        if (!in) {
            fail(printable(file) + " kann nicht gelesen werden: " + readReason(lastCause()));
            search.unreadable = true;
            continue;
        }
        search.read(in, printable(file));
        std::fclose(in);
    }
    out(search.text);
    finishOutput();
    err(std::to_string(search.found) + " gefunden, davon " + std::to_string(search.doubtful) +
        " falsch oder unplausibel\n");
    if (search.unreadable)
        return kUsage;
    return search.doubtful > 0 ? kWrong : 0;
}

} // namespace

void addFind(CLI::App &find, int &exitCode) {
    auto csv = std::make_shared<bool>(false);
    takeWords(
        find, "files", "Dateien oder - (ohne: die Standardeingabe)",
        [csv](const std::vector<std::string> &files) { return runFind(files, *csv); }, exitCode,
        false);
    find.add_flag(
        "--csv", *csv,
        "Ausgabe als CSV: Zeile;Nummer;EVN;Befund; in eine Datei mit UTF-8-Byte-Order-Mark "
        "(für Excel)");
}

} // namespace cli
