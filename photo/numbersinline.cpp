// The numbers in one line of text read off a photo, and how sure each read is.
#include "numbersinline.h"

#include "find.h"
#include "messages.h"

#include <algorithm>
#include <cmath>

namespace photo {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Where the digits of a number's text stand in the line, in order.
std::vector<std::size_t> digitPlaces(const LineRead &line, std::string_view text) {
    std::vector<std::size_t> places;
    const auto begin = std::size_t(text.data() - line.text.data());
    for (std::size_t i = begin; i < begin + text.size(); ++i)
        if (isDigit(line.text[i]))
            places.push_back(i);
    return places;
}

// The check digit, the last of count digits, follows a "-".
bool dashBeforeCheckDigit(const LineRead &line, const std::vector<std::size_t> &places,
                          std::size_t count) {
    if (places.size() < count || count < 2)
        return false;
    for (std::size_t i = places[count - 1]; i > places[count - 2] + 1; --i)
        if (line.text[i - 1] == '-')
            return true;
    return false;
}

// Whether the number's digits are of one height, as a number's are: a row that runs over a logo
// or another plate beside the number is read with characters of other heights among them.
// Seen obliquely, the height changes along the number, but little from one digit to the next.
// One digit's height may be unknown (NaN: a mast in front of it); the others are compared
// across it.
bool evenDigits(const LineRead &line, const std::vector<std::size_t> &places, std::size_t count) {
    if (line.height.size() != line.text.size() || places.size() < count)
        return true;
    std::vector<float> known;
    for (std::size_t k = 0; k < count; ++k)
        if (!std::isnan(line.height[places[k]]))
            known.push_back(line.height[places[k]]);
    if (known.size() + 1 < count)
        return false;
    float lowest = known[0], highest = lowest;
    for (std::size_t k = 1; k < known.size(); ++k) {
        const float a = known[k - 1], b = known[k];
        if (std::max(a, b) > 1.35f * std::min(a, b))
            return false;
        lowest = std::min(lowest, b);
        highest = std::max(highest, b);
    }
    return highest <= 2 * lowest;
}

// How many digits stand before a number's text in the line, in groups joined to it by single
// blanks: an EVN of which a digit was not read ends in a DB number's shape ("91 80 615 410-8").
std::size_t digitsBefore(const LineRead &line, std::string_view text) {
    auto i = std::size_t(text.data() - line.text.data());
    std::size_t count = 0;
    while (i > 0) {
        if (isDigit(line.text[i - 1])) {
            ++count;
            --i;
        } else if (line.text[i - 1] == ' ' && i > 1 && isDigit(line.text[i - 2])) {
            --i;
        } else {
            break;
        }
    }
    return count;
}

// The least certain of the digits at places.
float leastConfidence(const LineRead &line, const std::vector<std::size_t> &places) {
    float least = 100;
    for (const std::size_t i : places)
        if (i < line.confidence.size())
            least = std::min(least, line.confidence[i]);
    return least;
}

LineNumber unevenRow(const number::Number &n) {
    return {n, false, "Zeile ungleichmäßig", {}};
}

template <typename N> std::uint8_t *digitAt(N &n, std::size_t k) {
    return k < n.body.size() ? &n.body[k] : &n.check;
}

// The number with the digit at place k (counted over body and check digit) changed so that the
// check digit is right.
template <typename N> N mendedAt(N n, std::size_t k) {
    std::uint8_t *digit = digitAt(n, k);
    for (std::uint8_t d = 0; d <= 9; ++d) {
        *digit = d;
        if (number::checkDigitOf(n) == n.check)
            return n;
    }
    return n;
}

template <typename N>
LineNumber wrongCheckDigit(const N &n, const LineRead &line,
                           const std::vector<std::size_t> &places) {
    std::size_t least = 0;
    for (std::size_t k = 1; k <= n.body.size(); ++k)
        if (line.confidence[places[k]] < line.confidence[places[least]])
            least = k;
    LineNumber wrong{n, false, "Kontrollziffer falsch", {}};
    wrong.suggestion.emplace(std::in_place_type<N>, mendedAt(n, least));
    return wrong;
}

} // namespace

std::vector<LineNumber> numbersInLine(const LineRead &line) {
    std::vector<LineNumber> out;
    for (const number::Found &found : number::findNumbers(line.text)) {
        const std::vector<std::size_t> places = digitPlaces(line, found.text);
        const std::size_t before = out.size();
        if (const auto *db = std::get_if<number::DbNumber>(&found.number)) {
            if (!dashBeforeCheckDigit(line, places, 7))
                continue;
            // An EVN's 12 digits, one of them not read, and no blank where a DB number has one.
            constexpr std::size_t longerRun = 4;
            if (number::isValid(*db) && !evenDigits(line, places, 7))
                out.push_back(unevenRow(*db));
            else if (number::isValid(*db) && digitsBefore(line, found.text) >= longerRun)
                out.push_back({*db, false, "Teil einer längeren Nummer", *db});
            else if (number::isValid(*db))
                out.push_back({*db, true, {}, {}});
            else
                out.push_back(wrongCheckDigit(*db, line, places));
            out.back().confidence = leastConfidence(line, places);
            continue;
        }
        const auto &evn = std::get<number::Evn>(found.number);
        if (!dashBeforeCheckDigit(line, places, 12))
            continue;
        number::DbNumber db;
        std::copy(evn.body.end() - 6, evn.body.end(), db.body.begin());
        db.check = evn.check;
        if (!evenDigits(line, places, 12)) {
            out.push_back(unevenRow(evn));
        } else if (number::isValid(evn)) {
            const number::Implausibility why = number::implausibility(evn);
            if (why.kind == number::Implausibility::Kind::None)
                out.push_back({evn, true, {}, {}});
            else
                out.push_back({evn, false, "unplausibel: " + number::describe(why), {}});
        } else if (number::isValid(db)) {
            out.push_back({db, true, {}, {}});
        } else {
            out.push_back(wrongCheckDigit(evn, line, places));
        }
        for (std::size_t k = before; k < out.size(); ++k)
            out[k].confidence = leastConfidence(line, places);
    }
    return out;
}

namespace {

// A number that a read's check digit vouched for, and what the other reads of its row say.
struct Candidate {
    number::Number number;
    float confidence = 0;           // the most certain of its reads
    std::vector<std::size_t> reads; // the reads it was sure in
    // Whether another read of the row gave other digits in its place: a number of its kind, its
    // check digit right or not, in a read without this one.
    bool disputed = false;
};

std::vector<Candidate> candidatesOf(const std::vector<std::vector<LineNumber>> &reads) {
    std::vector<Candidate> candidates;
    for (std::size_t r = 0; r < reads.size(); ++r)
        for (const LineNumber &n : reads[r]) {
            if (!n.sure)
                continue;
            auto known = std::find_if(candidates.begin(), candidates.end(),
                                      [&](const Candidate &c) { return c.number == n.number; });
            if (known == candidates.end())
                known = candidates.insert(candidates.end(),
                                          Candidate{n.number, n.confidence, {}, false});
            known->confidence = std::max(known->confidence, n.confidence);
            if (known->reads.empty() || known->reads.back() != r)
                known->reads.push_back(r);
        }
    for (Candidate &c : candidates)
        for (std::size_t r = 0; r < reads.size(); ++r) {
            const auto isIt = [&](const LineNumber &n) { return n.number == c.number; };
            const auto other = [&](const LineNumber &n) {
                return n.number.index() == c.number.index() && n.number != c.number;
            };
            if (std::none_of(reads[r].begin(), reads[r].end(), isIt) &&
                std::any_of(reads[r].begin(), reads[r].end(), other))
                c.disputed = true;
        }
    return candidates;
}

// Read alike twice; or clearly, where no other read of the row gave other digits.
bool witnessed(const Candidate &c) {
    return c.reads.size() >= 2 || (c.confidence >= kClearRead && !c.disputed);
}

// Whether another number stands for this one: sure in other reads of the row, never in one read
// beside it, and of another locomotive (a DB number and its EVN are one).
bool contradicted(const Candidate &c, const std::vector<Candidate> &candidates) {
    const std::optional<number::DbNumber> db = number::dbNumberOf(c.number);
    return std::any_of(candidates.begin(), candidates.end(), [&](const Candidate &other) {
        if (&other == &c || (db && number::dbNumberOf(other.number) == db))
            return false;
        return std::none_of(c.reads.begin(), c.reads.end(), [&](std::size_t r) {
            return std::find(other.reads.begin(), other.reads.end(), r) != other.reads.end();
        });
    });
}

} // namespace

std::vector<LineNumber> agreedNumbers(const std::vector<std::vector<LineNumber>> &reads) {
    const std::vector<Candidate> candidates = candidatesOf(reads);
    std::vector<LineNumber> out;
    for (const Candidate &c : candidates) {
        if (contradicted(c, candidates))
            out.push_back({c.number, false, "widersprüchlich gelesen", {}, c.confidence});
        else if (witnessed(c))
            out.push_back({c.number, true, {}, {}, c.confidence});
        else
            out.push_back({c.number, false, kUnclear, c.number, c.confidence});
    }
    if (!out.empty())
        return out;
    for (const std::vector<LineNumber> &read : reads)
        if (!read.empty())
            return {read.front()};
    return {};
}

bool farFromNumber(const std::string &text) {
    const auto digits =
        std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    return text.find('-') == std::string::npos && digits < 6;
}

bool settled(const std::vector<std::vector<LineNumber>> &reads) {
    const std::vector<Candidate> candidates = candidatesOf(reads);
    return !candidates.empty() &&
           std::all_of(candidates.begin(), candidates.end(), [&](const Candidate &c) {
               return witnessed(c) || contradicted(c, candidates);
           });
}

void unsureWhereContradicting(std::vector<LineNumber> &numbers,
                              const std::function<bool(std::size_t, std::size_t)> &onePlace) {
    std::vector<std::optional<number::Number>> against(numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i)
        for (std::size_t j = 0; j < numbers.size(); ++j) {
            const LineNumber &a = numbers[i], &b = numbers[j];
            if (i == j || !a.sure || !b.sure || against[i])
                continue;
            const bool oneKind = a.number.index() == b.number.index();
            const bool differ = oneKind
                                    ? a.number != b.number
                                    : number::dbNumberOf(a.number) != number::dbNumberOf(b.number);
            if (differ && (!oneKind || onePlace(i, j)))
                against[i] = b.number;
        }
    for (std::size_t i = 0; i < numbers.size(); ++i)
        if (against[i]) {
            numbers[i].sure = false;
            numbers[i].why = "widerspricht " + number::format(*against[i]);
            numbers[i].suggestion = numbers[i].number;
        }
}

namespace {

// The one valid number that a DB number's or an EVN's digits (with "?" for unknown ones) can be,
// if there is just one.
std::optional<number::Number> onlyCompletion(const std::string &digits) {
    std::vector<number::Number> completions;
    number::solve(digits, [&](const number::Number &n) { completions.push_back(n); });
    if (completions.size() != 1)
        return std::nullopt;
    return completions[0];
}

// The numbers a row with something in front of it can be, the likeliest (lowest) first.
std::vector<std::pair<std::size_t, LineNumber>> acrossGap(const LineRead &left,
                                                          const LineRead &right) {
    // The digits on both sides, where the gap is among them, and before which digits a dash and
    // a blank were seen.
    std::string digits;
    std::vector<std::size_t> dashes, blanks;
    std::size_t gap = 0;
    for (const LineRead *side : {&left, &right}) {
        for (std::size_t i = 0; i < side->text.size(); ++i) {
            if (isDigit(side->text[i])) {
                digits += side->text[i];
            } else if (side->text[i] == '-') {
                dashes.push_back(digits.size());
            } else if (side->text[i] == ' ' && i > 0 && i + 1 < side->text.size()) {
                blanks.push_back(digits.size());
            }
        }
        if (side == &left)
            gap = digits.size();
    }
    // Every run of the digits that reaches the gap and, with hidden digits put in at the gap, is a
    // number's length, its dash before the check digit, seen or behind the gap: the numbers it
    // can be. The likeliest first: the run that leaves the fewest digits read out (at most one,
    // the plate's border read as a 1: a number is not taken out of a longer one); of those, all
    // digits seen and the check digit right; then one hidden, the dash seen; then one hidden
    // behind the gap with the dash.
    std::vector<std::pair<std::size_t, LineNumber>> found; // likelihood, lowest first
    for (const std::size_t length : {std::size_t(7), std::size_t(12)}) {
        for (const std::size_t hidden : {std::size_t(0), std::size_t(1)}) {
            const std::size_t seen = length - hidden;
            if (seen > digits.size() || digits.size() - seen > 1)
                continue;
            const std::size_t out = digits.size() - seen;
            for (std::size_t first = gap >= seen ? gap - seen : 0;
                 first <= gap && first + seen <= digits.size(); ++first) {
                std::string run = digits.substr(first, seen);
                const std::size_t at = gap - first;
                if (hidden)
                    run.insert(at, 1, '?');
                const std::size_t last = length - 1;
                const bool dashSeen =
                    std::find(dashes.begin(), dashes.end(), first + last - hidden * (at <= last)) !=
                    dashes.end();
                const bool dashHidden = at == last || (hidden && at == last - 1);
                if (!dashSeen && !dashHidden)
                    continue;
                // A blank among its digits stands where the number's form has one, or at its
                // dash ("92 80 12" is the start of an EVN, not a DB number whose dash and check
                // digit are hidden).
                const auto inForm = [&](std::size_t b) {
                    if (b <= first || b >= first + seen || b == gap)
                        return true;
                    const std::size_t k = b - first;
                    const std::size_t place = k + (hidden && k > at ? 1 : 0);
                    return place == last ||
                           (length == 7 ? place == 3 : place == 2 || place == 4 || place == 8);
                };
                if (!std::all_of(blanks.begin(), blanks.end(), inForm))
                    continue;
                if (const auto n = onlyCompletion(run)) {
                    const std::size_t kind = hidden == 0 ? 0 : dashSeen ? 1 : 2;
                    found.emplace_back(
                        4 * out + kind,
                        LineNumber{*n, false,
                                   hidden ? "eine Ziffer verdeckt" : "teilweise verdeckt", *n});
                    continue;
                }
            }
        }
    }
    return found;
}

// The likeliest of the numbers found; none where two are as likely.
std::vector<LineNumber> likeliest(std::vector<std::pair<std::size_t, LineNumber>> found) {
    if (found.empty())
        return {};
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[likelihood, n] : found)
        if (likelihood == found[0].first && n.number != found[0].second.number)
            return {};
    return {found[0].second};
}

// The part of a line from begin to end.
LineRead partOf(const LineRead &line, std::size_t begin, std::size_t end) {
    const auto cut = [&](const std::vector<float> &v) {
        return v.size() == line.text.size()
                   ? std::vector<float>(v.begin() + long(begin), v.begin() + long(end))
                   : std::vector<float>();
    };
    return {line.text.substr(begin, end - begin), cut(line.confidence), cut(line.height)};
}

} // namespace

std::vector<LineNumber> numbersAcrossGap(const LineRead &left, const LineRead &right) {
    return likeliest(acrossGap(left, right));
}

std::vector<LineNumber> numbersAcrossBlanks(const LineRead &line,
                                            const std::vector<std::size_t> &gaps) {
    std::vector<std::pair<std::size_t, LineNumber>> found;
    const std::size_t size = line.text.size();
    for (const std::size_t i : gaps) {
        const bool blank = i < size && line.text[i] == ' ';
        if (!blank && i != 0 && i != size)
            continue;
        const LineRead left = partOf(line, 0, i);
        const LineRead right = partOf(line, blank ? i + 1 : i, size);
        for (auto &n : acrossGap(left, right))
            found.push_back(std::move(n));
    }
    return likeliest(std::move(found));
}

std::string verdictText(const LineNumber &n) {
    if (n.sure)
        return "sicher";
    std::string text = "unsicher: " + n.why;
    if (n.suggestion)
        text += ", vielleicht " + number::format(*n.suggestion);
    return text;
}

Choice choiceOf(const LineNumber &n) {
    Choice c{number::format(n.number), verdictText(n), number::dbNumberOf(n.number)};
    if (c.storable && std::holds_alternative<number::Evn>(n.number))
        c.text += " (" + number::format(*c.storable) + ")";
    if (!c.storable)
        c.verdict = "keine DB-Nummer: " +
                    number::describe(number::whyNoDbNumber(std::get<number::Evn>(n.number)));
    else
        c.storable->check = std::uint8_t(number::checkDigitOf(*c.storable));
    return c;
}

} // namespace photo
