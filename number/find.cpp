// Numbers in any text: a forum post, OCR output, a CSV, a mail.
#include "find.h"

#include "utf8.h"

namespace number {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits joined by single characters that are not blanks ("245-7", "20.06.2018"): where one
// begins and ends in the line, and how many digits it has.
struct Cluster {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t digits = 0;
};

// The blank between two clusters: one or more spaces or tabs, or no-break spaces (the narrow one
// too).
bool onlyBlanks(std::string_view between) {
    if (between.empty())
        return false;
    for (std::size_t i = 0; i < between.size();) {
        if (between[i] == ' ' || between[i] == '\t') {
            ++i;
        } else if (between.substr(i, 2) == "\xC2\xA0") {
            i += 2;
        } else if (between.substr(i, 3) == "\xE2\x80\xAF") {
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

std::vector<Cluster> clustersOf(std::string_view line) {
    std::vector<Cluster> out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (!isDigit(line[i])) {
            ++i;
            continue;
        }
        Cluster c{i, i, 0};
        for (;;) {
            while (c.end < line.size() && isDigit(line[c.end])) {
                ++c.end;
                ++c.digits;
            }
            // One joining character (a UTF-8 one too, as the en dash), then digits again.
            std::size_t joiner = c.end < line.size() ? utf8Sequence(line, c.end) : 0;
            if (joiner == 0 && c.end < line.size())
                joiner = 1;
            const std::size_t next = c.end + joiner;
            if (joiner == 0 || next >= line.size() || !isDigit(line[next]) ||
                onlyBlanks(line.substr(c.end, joiner)))
                break;
            c.end = next;
        }
        out.push_back(c);
        i = c.end;
    }
    return out;
}

// Whether the seven digits of text stand as 3 and 4 ("123-4567", a telephone number's shape):
// the check digit is no group of its own there, as in every way a DB number is written.
bool splitsTheSerialNumber(std::string_view text) {
    std::vector<std::size_t> groups{0};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isDigit(text[i]))
            ++groups.back();
        else if (i > 0 && isDigit(text[i - 1]))
            groups.push_back(0);
    }
    return groups == std::vector<std::size_t>{3, 4};
}

// A keeper marking right after an EVN (" D-DB"): the line up to its end, where parse() takes it.
std::size_t withKeeper(std::string_view line, std::size_t begin, std::size_t end) {
    std::size_t at = end;
    while (at < line.size() && line[at] == ' ')
        ++at;
    if (at == end)
        return end;
    std::size_t stop = at;
    while (stop < line.size() && line[stop] != ' ' && line[stop] != '\t' && line[stop] != ',' &&
           line[stop] != ';' && line[stop] != ')')
        ++stop;
    const Parsed parsed = parse(line.substr(begin, stop - begin));
    return parsed.number ? stop : end;
}

} // namespace

std::vector<Found> findNumbers(std::string_view line) {
    const std::vector<Cluster> clusters = clustersOf(line);
    const auto joinedByBlanks = [&](std::size_t j) {
        return onlyBlanks(
            line.substr(clusters[j - 1].end, clusters[j].begin - clusters[j - 1].end));
    };
    std::vector<Found> out;
    for (std::size_t i = 0; i < clusters.size();) {
        std::size_t taken = 0;
        for (const std::size_t wanted : {std::size_t(12), std::size_t(7)}) {
            std::size_t digits = 0;
            for (std::size_t j = i; j < clusters.size() && digits < wanted; ++j) {
                if (j > i && !joinedByBlanks(j))
                    break;
                digits += clusters[j].digits;
                if (digits != wanted)
                    continue;
                std::size_t end = clusters[j].end;
                if (wanted == 12)
                    end = withKeeper(line, clusters[i].begin, end);
                const std::string_view text =
                    line.substr(clusters[i].begin, end - clusters[i].begin);
                if (wanted == 7 && splitsTheSerialNumber(text))
                    continue;
                if (const Parsed parsed = parse(text); parsed.number) {
                    out.push_back({*parsed.number, text});
                    taken = j - i + 1;
                }
            }
            if (taken > 0)
                break;
        }
        i += taken > 0 ? taken : 1;
    }
    return out;
}

} // namespace number
