// loknummer: Loknumerator's command line. Computes, checks, converts (DB number and European
// Vehicle Number) and completes locomotive numbers; German messages, exit code 0 when all is
// right, 1 when a number is wrong or none, 2 for a usage error or a file that cannot be read.
#include "messages.h"
#include "number.h"
#include "utf8.h"
#include "version.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>
#endif

namespace {

constexpr int kWrong = 1;
constexpr int kUsage = 2;

// Text for the terminal: valid UTF-8 as it is, any other byte as \xNN.
std::string printable(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t length = number::utf8Sequence(text, i);
        const bool valid = length > 0 && (b >= 0x20 || b == '\t');
        if (valid) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
            out += escaped;
            ++i;
        }
    }
    return out;
}

std::string joined(const std::vector<std::string> &parts) {
    std::string out;
    for (const std::string &p : parts)
        out += (out.empty() ? "" : " ") + p;
    return out;
}

void fail(const std::string &message) {
    std::fprintf(stderr, "loknummer: %s\n", message.c_str());
}

number::Number corrected(number::Number n) {
    std::visit([](auto &x) { x.check = std::uint8_t(number::checkDigitOf(x)); }, n);
    return n;
}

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

// One number a line, streamed in blocks; blank lines are skipped, a UTF-8 byte order mark at the
// start belongs to the file. False when the file cannot be read.
bool checkStream(std::FILE *in, Tally &tally) {
    std::vector<char> block(1 << 20);
    std::string carry;
    bool first = true;
    const auto line = [&](std::string_view text) {
        if (first && text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        first = false;
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        if (text.find_first_not_of(" \t") != std::string_view::npos)
            tally.check(text);
    };
    for (;;) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), in);
        std::string_view rest(block.data(), got);
        while (!rest.empty()) {
            const std::size_t lf = rest.find('\n');
            if (lf == std::string_view::npos) {
                carry.append(rest);
                break;
            }
            if (carry.empty()) {
                line(rest.substr(0, lf));
            } else {
                carry.append(rest.substr(0, lf));
                line(carry);
                carry.clear();
            }
            rest.remove_prefix(lf + 1);
        }
        if (got < block.size())
            break;
    }
    if (std::ferror(in))
        return false;
    if (!carry.empty())
        line(carry);
    return true;
}

// Opens a file named in UTF-8 (on Windows through its UTF-16 name).
std::FILE *openFile(const std::string &path) {
#ifdef _WIN32
    return _wfopen(std::filesystem::u8path(path).wstring().c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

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
            tally.unreadable |= !checkStream(stdin, tally);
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
            if (!checkStream(in, tally)) {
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

int runGroups(const std::vector<std::string> &groups) {
    const number::Parsed parsed = number::parseGroups(joined(groups));
    if (!parsed.number) {
        fail("keine Baureihe und Ordnungsnummer: " + printable(number::describe(parsed.error)));
        return kUsage;
    }
    std::printf("%s\n", number::format(*parsed.number).c_str());
    return 0;
}

// A number as given, or Baureihe and Ordnungsnummer alone with the check digit computed.
number::Parsed parseAny(const std::string &text) {
    number::Parsed parsed = number::parse(text);
    if (!parsed.number) {
        const number::Parsed groups = number::parseGroups(text);
        if (groups.number)
            return groups;
    }
    return parsed;
}

int runEvn(const std::vector<std::string> &words, int type) {
    const number::Parsed parsed = parseAny(joined(words));
    if (!parsed.number) {
        fail("keine Loknummer: " + printable(number::describe(parsed.error)));
        return kUsage;
    }
    if (!number::isValid(*parsed.number)) {
        fail(number::format(*parsed.number) +
             " ist falsch (richtig: " + number::format(corrected(*parsed.number)) + ")");
        return kWrong;
    }
    if (const auto *evn = std::get_if<number::Evn>(&*parsed.number)) {
        if (const std::string why = number::whyNoDbNumber(*evn); !why.empty()) {
            fail("keine DB-Nummer: " + why);
            return kWrong;
        }
        std::printf("%s\n", number::format(number::toDb(*evn)).c_str());
        return 0;
    }
    const auto &db = std::get<number::DbNumber>(*parsed.number);
    if (type == 0) {
        const auto usual = number::usualType(db);
        if (!usual) {
            fail("für Baureihen, die mit " + std::to_string(db.body[0]) +
                 " beginnen, ist der Typ nicht eindeutig: bitte mit --type angeben (90 bis 99, "
                 "z. B. 93 Hochgeschwindigkeitstriebzug, 94 Elektrotriebzug)");
            return kUsage;
        }
        type = *usual;
        std::fprintf(stderr, "Typ %d (%s) angenommen; ein anderer mit --type\n", type,
                     std::string(number::typeName(type)).c_str());
    }
    std::printf("%s\n", number::format(number::toEvn(db, type)).c_str());
    return 0;
}

int runSolve(const std::vector<std::string> &words) {
    std::string out;
    long long found = 0;
    number::ParseError error;
    const bool ok = number::solve(
        joined(words),
        [&](const number::Number &n) {
            out += number::format(n) + '\n';
            ++found;
            if (out.size() > (1 << 16)) {
                std::fwrite(out.data(), 1, out.size(), stdout);
                out.clear();
            }
        },
        &error);
    if (!ok) {
        fail("kein Muster einer Loknummer: " + printable(number::describe(error)));
        return kUsage;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    if (found == 0) {
        std::fprintf(stderr, "keine gültige Nummer passt\n");
        return kWrong;
    }
    return 0;
}

int runExplain(const std::vector<std::string> &words) {
    const number::Parsed parsed = parseAny(joined(words));
    if (!parsed.number) {
        fail("keine Loknummer: " + printable(number::describe(parsed.error)));
        return kUsage;
    }
    const number::Working w = number::explain(*parsed.number);
    const auto row = [&](const char *title, const std::vector<int> &values) {
        std::printf("%-10s", title);
        for (int v : values)
            std::printf("%4d", v);
        std::printf("\n");
    };
    row("Ziffer", w.digits);
    row("Gewicht", w.weights);
    row("Produkt", w.products);
    row("Quersumme", w.digitSums);
    std::printf("Summe der Quersummen: %d\n", w.sum);
    std::printf("bis zum nächsten Vielfachen von 10 (%d): Kontrollziffer %d\n",
                (w.sum + 9) / 10 * 10, w.checkDigit);
    const number::Number right = corrected(*parsed.number);
    std::printf("%s\n", number::format(right).c_str());
    if (!number::isValid(*parsed.number)) {
        std::visit(
            [](const auto &x) {
                std::printf("Die angegebene Kontrollziffer %d ist falsch.\n", x.check);
            },
            *parsed.number);
        return kWrong;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
#ifdef _WIN32
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    CLI::App app{"Loknummern der Deutschen Bahn: Kontrollziffer berechnen, notierte Nummern "
                 "prüfen, in die 12-stellige EVN umrechnen, unleserliche Ziffern ergänzen.",
                 "loknummer"};
    app.set_version_flag("--version", std::string("loknummer ") + kVersion);
    app.set_help_flag("-h,--help", "Diese Hilfe");
    app.require_subcommand(0, 1);
    app.footer(
        "Beispiele:\n  loknummer 103 245\n  loknummer check \"103 245-7\" Statistik.log\n"
        "  loknummer evn 103 245-7\n  loknummer solve \"103 2?5-7\"\n  loknummer explain 103 245");
    std::vector<std::string> groups;
    app.add_option("groups", groups, "Baureihe und Ordnungsnummer: gibt die Loknummer aus");

    std::vector<std::string> items;
    CLI::App *check = app.add_subcommand(
        "check", "Prüft Nummern, Dateien mit einer Nummer je Zeile oder - (Standardeingabe)");
    check->add_option("items", items, "Nummern, Dateien oder -")->required();

    std::vector<std::string> evnWords;
    int type = 0;
    CLI::App *evn = app.add_subcommand("evn", "Rechnet eine DB-Nummer in die EVN um und zurück");
    evn->add_option("number", evnWords, "Loknummer oder EVN")->required();
    evn->add_option("--type", type, "Typcode der EVN (90 bis 99), etwa 91 Elektrolokomotive")
        ->check(CLI::Range(90, 99));

    std::vector<std::string> pattern;
    CLI::App *solve = app.add_subcommand(
        "solve", "Ergänzt unleserliche Ziffern (?) zu allen gültigen Nummern, aufsteigend");
    solve->add_option("pattern", pattern, "Nummer mit ? für jede unbekannte Ziffer")->required();

    std::vector<std::string> explainWords;
    CLI::App *explain =
        app.add_subcommand("explain", "Zeigt die Rechnung der Kontrollziffer Schritt für Schritt");
    explain->add_option("number", explainWords, "Loknummer, EVN oder Baureihe und Ordnungsnummer")
        ->required();

    try {
#ifdef _WIN32
        // The arguments as UTF-8, whatever the system's code page (umlauts, the en dash).
        (void)argc;
        (void)argv;
        int count = 0;
        wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
        std::vector<std::string> args;
        for (int i = count - 1; i > 0; --i) {
            const int size =
                WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
            std::string arg(std::size_t(size > 0 ? size - 1 : 0), '\0');
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), size, nullptr, nullptr);
            args.push_back(arg);
        }
        LocalFree(wide);
        app.parse(args);
#else
        app.parse(argc, argv);
#endif
    } catch (const CLI::ParseError &e) {
        return app.exit(e) == 0 ? 0 : kUsage;
    }
    if (*check)
        return runCheck(items);
    if (*evn)
        return runEvn(evnWords, type);
    if (*solve)
        return runSolve(pattern);
    if (*explain)
        return runExplain(explainWords);
    if (groups.empty()) {
        std::cout << app.help();
        return kUsage;
    }
    return runGroups(groups);
}
