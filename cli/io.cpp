// What every command of loknummer shares: reading lines from files and standard input, printing,
// messages, the exit codes.
#include "io.h"

#include "utf8.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <memory>

namespace cli {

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

// Opens a file named in UTF-8 (on Windows through its UTF-16 name).
std::FILE *openFile(const std::string &path) {
#ifdef _WIN32
    return _wfopen(std::filesystem::u8path(path).wstring().c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

bool readLines(std::FILE *in, const std::function<void(std::string_view)> &take) {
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
            take(text);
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

CLI::App *addCommand(CLI::App &app, const std::string &name, const std::string &description,
                     const std::string &words, const std::string &wordsHelp, Run run,
                     int &exitCode) {
    auto given = std::make_shared<std::vector<std::string>>();
    CLI::App *command = app.add_subcommand(name, description);
    command->add_option(words, *given, wordsHelp)->required();
    command->callback([given, run = std::move(run), &exitCode] { exitCode = run(*given); });
    return command;
}

} // namespace cli
