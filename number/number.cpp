// Locomotive numbers in standard C++ alone: the 7-digit DB number, the 12-digit European Vehicle
// Number (EVN), their check digits, parsing, conversion, completing unknown digits.
#include "number.h"

#include "utf8.h"

#include <algorithm>
#include <cstdlib>

namespace number {

namespace {

constexpr char kUnknown = '?';

// The one rule behind both kinds of number: every second digit weighted 2, the digit sums of the
// products added up, the check digit the distance from that sum to the next multiple of ten.

// The weight of digit i (from 0) when the first digit has firstWeight.
constexpr int weightOf(std::size_t i, int firstWeight) {
    return (i % 2 == 0) == (firstWeight == 2) ? 2 : 1;
}

// The digit sum of a product of a digit and 1 or 2 (at most 18).
constexpr int digitSum(int product) {
    return product / 10 + product % 10;
}

// What digit i adds to the sum.
constexpr int termOf(int digit, std::size_t i, int firstWeight) {
    return digitSum(digit * weightOf(i, firstWeight));
}

constexpr int checkFromSum(int sum) {
    return (10 - sum % 10) % 10;
}

int weightedSum(const std::uint8_t *digits, std::size_t count, int firstWeight) {
    int sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += termOf(digits[i], i, firstWeight);
    return sum;
}

// The class digit (digit 5 of the EVN) that keeps a DB number's check digit valid in the EVN.
constexpr std::array<int, 10> kClassDigit{2, 6, 1, 5, 0, 0, 4, 8, 3, 7};

// One character of UTF-8 text and where it is.
struct Character {
    char32_t code = 0;
    std::string_view bytes;
    std::size_t position = 0; // counted from 1
};

// Splits UTF-8 into characters; a byte that starts no valid sequence is a character of its own.
std::vector<Character> characters(std::string_view text) {
    std::vector<Character> out;
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t code = 0xFFFD;
        std::size_t length = utf8Sequence(text, i, &code);
        if (length == 0)
            length = 1;
        out.push_back({code, text.substr(i, length), out.size() + 1});
        i += length;
    }
    return out;
}

// The dashes a text may have for the hyphen: the en dash, the hyphen and the non-breaking
// hyphen of Unicode, and the minus sign.
bool isDash(char32_t c) {
    return c == U'-' || c == U'\u2013' || c == U'\u2010' || c == U'\u2011' || c == U'\u2212';
}

// A blank: also the no-break space and the narrow one that typesetting puts between groups.
bool isBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u00A0' || c == U'\u202F' || c == U'\r' || c == U'\n';
}

bool isSeparator(char32_t c) {
    return isDash(c) || c == U'.' || (isBlank(c) && c != U'\r' && c != U'\n');
}

// A keeper marking: one to three capital letters, a hyphen, then letters or digits ("D-DB",
// "A-ÖBB").
bool isKeeper(const std::vector<Character> &chars, std::size_t from, std::size_t to) {
    std::size_t i = from;
    while (i < to && chars[i].code >= U'A' && chars[i].code <= U'Z')
        ++i;
    if (i == from || i - from > 3 || i >= to || chars[i].code != U'-')
        return false;
    ++i;
    if (i == to)
        return false;
    for (; i < to; ++i) {
        const char32_t c = chars[i].code;
        const bool alnum = (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
                           (c >= U'0' && c <= U'9') || (c >= 0xC0 && c != 0xFFFD);
        if (!alnum)
            return false;
    }
    return true;
}

// What a scan of a text found: its digits ('?' where unknown), the number of digits before each
// separator (with the separator's position), a keeper marking.
struct Scan {
    std::string digits;
    std::vector<std::pair<std::size_t, std::size_t>> breaks;
    std::string keeper;
    ParseError error;
    bool ok = false;
};

Scan scan(std::string_view text, bool unknownAllowed) {
    Scan s;
    const std::vector<Character> chars = characters(text);
    std::size_t begin = 0;
    std::size_t end = chars.size();
    while (begin < end && isBlank(chars[begin].code))
        ++begin;
    while (end > begin && isBlank(chars[end - 1].code))
        --end;
    if (begin == end) {
        s.error.kind = ParseError::Kind::Empty;
        return s;
    }
    bool inBreak = false;
    for (std::size_t i = begin; i < end; ++i) {
        const Character &c = chars[i];
        if ((c.code >= U'0' && c.code <= U'9') || (unknownAllowed && c.code == kUnknown)) {
            s.digits += char(c.code);
            inBreak = false;
        } else if (isSeparator(c.code)) {
            if (!inBreak)
                s.breaks.emplace_back(s.digits.size(), c.position);
            inBreak = true;
        } else if (s.digits.size() == 12 && inBreak && isBlank(chars[i - 1].code)) {
            // The rest after an EVN and a blank: its keeper marking.
            if (!isKeeper(chars, i, end)) {
                s.error.kind = ParseError::Kind::WrongKeeper;
                s.error.position = c.position;
                for (std::size_t k = i; k < end; ++k)
                    s.error.character += chars[k].bytes;
                return s;
            }
            for (std::size_t k = i; k < end; ++k)
                s.keeper += chars[k].bytes;
            s.breaks.pop_back();
            break;
        } else {
            s.error.kind = ParseError::Kind::NotADigit;
            s.error.position = c.position;
            s.error.character = std::string(c.bytes);
            return s;
        }
    }
    s.ok = true;
    return s;
}

// Checks the digit count and where the separators fall; the kind of number the scan holds.
bool checkShape(Scan &s, std::size_t expected = 0) {
    const std::size_t n = s.digits.size();
    std::vector<std::size_t> allowed;
    if (expected == 6 && n == 6)
        allowed = {3};
    else if (expected == 0 && n == 7)
        allowed = {3, 6};
    else if (expected == 0 && n == 12)
        allowed = {2, 4, 8, 11};
    if (!allowed.empty()) {
        for (const auto &[digitsBefore, position] : s.breaks)
            if (std::find(allowed.begin(), allowed.end(), digitsBefore) == allowed.end()) {
                s.error.kind = ParseError::Kind::MisplacedBreak;
                s.error.position = position;
                return false;
            }
        return true;
    }
    // A DB number with a group left out, where the separators show its groups.
    std::vector<std::size_t> groups;
    std::size_t last = 0;
    for (const auto &[digitsBefore, position] : s.breaks) {
        if (digitsBefore == 0 || digitsBefore == n)
            continue;
        groups.push_back(digitsBefore - last);
        last = digitsBefore;
    }
    groups.push_back(n - last);
    s.error.digits = n;
    s.error.expectedDigits = expected == 6 ? 6 : 7;
    using Group = ParseError::Group;
    if (expected == 0 && groups == std::vector<std::size_t>{3, 3}) {
        s.error.kind = ParseError::Kind::MissingGroup;
        s.error.missing = Group::CheckDigit;
    } else if (expected == 0 && groups == std::vector<std::size_t>{3, 1}) {
        s.error.kind = ParseError::Kind::MissingGroup;
        s.error.missing = Group::SerialNumber;
    } else if (groups == std::vector<std::size_t>{3}) {
        s.error.kind = ParseError::Kind::MissingGroup;
        s.error.missing = expected == 6 ? Group::SerialNumber : Group::SerialNumberAndCheckDigit;
    } else {
        s.error.kind = ParseError::Kind::WrongLength;
    }
    return false;
}

template <std::size_t N> std::array<std::uint8_t, N> digitsOf(std::string_view digits) {
    std::array<std::uint8_t, N> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = std::uint8_t(digits[i] - '0');
    return out;
}

Number numberOf(std::string_view digits, const std::string &keeper) {
    if (digits.size() == 7)
        return DbNumber{digitsOf<6>(digits), std::uint8_t(digits[6] - '0')};
    return Evn{digitsOf<11>(digits), std::uint8_t(digits[11] - '0'), keeper};
}

// The working over body digits whose first digit has the weight firstWeight.
Working explain(const std::uint8_t *digits, std::size_t count, int firstWeight) {
    Working w;
    for (std::size_t i = 0; i < count; ++i) {
        const int weight = weightOf(i, firstWeight);
        const int product = digits[i] * weight;
        w.digits.push_back(digits[i]);
        w.weights.push_back(weight);
        w.products.push_back(product);
        w.digitSums.push_back(digitSum(product));
        w.sum += w.digitSums.back();
    }
    w.checkDigit = checkFromSum(w.sum);
    w.nextTen = w.sum + w.checkDigit;
    return w;
}

} // namespace

Working explain(const Number &n) {
    if (const auto *db = std::get_if<DbNumber>(&n))
        return explain(db->body.data(), db->body.size(), 1);
    const Evn &evn = std::get<Evn>(n);
    return explain(evn.body.data(), evn.body.size(), 2);
}

int checkDigit(const std::uint8_t *digits, std::size_t count, int firstWeight) {
    return checkFromSum(weightedSum(digits, count, firstWeight));
}

int checkDigitOf(const DbNumber &n) {
    return checkDigit(n.body.data(), n.body.size(), 1);
}

int checkDigitOf(const Evn &n) {
    return checkDigit(n.body.data(), n.body.size(), 2);
}

bool isValid(const Number &n) {
    return std::visit([](const auto &x) { return checkDigitOf(x) == x.check; }, n);
}

std::string format(const Number &n) {
    std::string out;
    const auto put = [&out](std::uint8_t d) { out += char('0' + d); };
    if (const auto *db = std::get_if<DbNumber>(&n)) {
        for (std::size_t i = 0; i < 6; ++i) {
            if (i == 3)
                out += ' ';
            put(db->body[i]);
        }
        out += '-';
        put(db->check);
        return out;
    }
    const Evn &evn = std::get<Evn>(n);
    for (std::size_t i = 0; i < 11; ++i) {
        if (i == 2 || i == 4 || i == 8)
            out += ' ';
        put(evn.body[i]);
    }
    out += '-';
    put(evn.check);
    if (!evn.keeper.empty())
        out += ' ' + evn.keeper;
    return out;
}

Parsed parse(std::string_view text) {
    if (std::uint8_t digits[7]; parseUsualForm(text, digits)) {
        DbNumber n;
        std::copy(digits, digits + 6, n.body.begin());
        n.check = digits[6];
        return {n, {}};
    }
    Scan s = scan(text, false);
    if (!s.ok || !checkShape(s))
        return {std::nullopt, s.error};
    return {numberOf(s.digits, s.keeper), {}};
}

Parsed parseGroups(std::string_view text) {
    Scan s = scan(text, false);
    if (!s.ok || !checkShape(s, 6))
        return {std::nullopt, s.error};
    DbNumber n{digitsOf<6>(s.digits), 0};
    n.check = std::uint8_t(checkDigitOf(n));
    return {n, {}};
}

bool isTypeCode(int type) {
    return type >= 90 && type <= 99;
}

bool isCountryCode(int country) {
    // UIC leaflet 920-14, "Standard numerical coding of countries", as amended up to 2024 (34
    // Laos, 49 Bosnia and Herzegovina, 89 Tanzania the latest): 10 Finland, 20 to 34 the members
    // of OSJD, 40 to 99 the rest of Europe, Asia and North Africa. 43 stays: vehicles of GySEV
    // (Raaberbahn), whose code it was, still carry it.
    static constexpr std::array<int, 68> kCodes{
        10, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 40, 41, 42, 43, 44, 49, 50,
        51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 65, 66, 67, 68, 70, 71, 72, 73, 74, 75, 76,
        78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99};
    return std::binary_search(kCodes.begin(), kCodes.end(), country);
}

std::optional<int> usualType(const DbNumber &n) {
    // The DB scheme of 1968 by the class's first digit: 0 steam, 1 electric and 2 diesel
    // locomotives, 6 diesel railcars, 7 departmental vehicles. 3 (small shunters), 4 and 5
    // (electric units, high-speed or not), 8 and 9 (control and trailer cars) are of several
    // types.
    switch (n.body[0]) {
    case 0:
        return 90;
    case 1:
        return 91;
    case 2:
        return 92;
    case 6:
        return 95;
    case 7:
        return 99;
    default:
        return std::nullopt;
    }
}

Evn toEvn(const DbNumber &n, int type) {
    Evn evn;
    evn.body = {std::uint8_t(type / 10), std::uint8_t(type % 10), 8, 0,
                std::uint8_t(kClassDigit[std::size_t(type % 10)])};
    std::copy(n.body.begin(), n.body.end(), evn.body.begin() + 5);
    evn.check = std::uint8_t(checkDigitOf(evn));
    return evn;
}

NoDbNumber whyNoDbNumber(const Evn &n) {
    using Kind = NoDbNumber::Kind;
    const int type = n.body[0] * 10 + n.body[1];
    if (!isTypeCode(type))
        return {Kind::NoTractionUnit, type, 0, 0, 0};
    if (n.body[2] != 8 || n.body[3] != 0)
        return {Kind::OtherCountry, type, n.body[2] * 10 + n.body[3], 0, 0};
    if (const int expected = kClassDigit[std::size_t(type % 10)]; n.body[4] != expected)
        return {Kind::ClassDigit, type, 80, n.body[4], expected};
    return {};
}

std::optional<DbNumber> dbNumberOf(const Number &n) {
    if (const auto *db = std::get_if<DbNumber>(&n))
        return *db;
    const auto &evn = std::get<Evn>(n);
    if (whyNoDbNumber(evn).kind != NoDbNumber::Kind::None)
        return std::nullopt;
    return toDb(evn);
}

DbNumber toDb(const Evn &n) {
    DbNumber db;
    std::copy(n.body.begin() + 5, n.body.end(), db.body.begin());
    db.check = std::uint8_t(checkDigitOf(db));
    return db;
}

bool solve(std::string_view pattern, const std::function<void(const Number &)> &found,
           ParseError *error) {
    Scan s = scan(pattern, true);
    if (!s.ok || !checkShape(s)) {
        if (error)
            *error = s.error;
        return false;
    }
    const std::size_t n = s.digits.size();
    const int firstWeight = n == 7 ? 1 : 2;
    // An EVN is a locomotive's where its type code is 90 to 99: the first digit is 9.
    if (n == 12 && s.digits[0] != kUnknown && s.digits[0] != '9')
        return true;
    if (n == 12 && s.digits[0] == kUnknown)
        s.digits[0] = '9';
    std::vector<std::size_t> unknown;
    for (std::size_t i = 0; i + 1 < n; ++i)
        if (s.digits[i] == kUnknown)
            unknown.push_back(i);
    const bool checkKnown = s.digits[n - 1] != kUnknown;
    // With a known check digit, the last unknown digit follows from the others: its weighted
    // digit sum takes every value mod 10 exactly once.
    const std::size_t free = checkKnown && !unknown.empty() ? unknown.size() - 1 : unknown.size();
    std::string digits = s.digits;
    for (std::size_t i = 0; i < free; ++i)
        digits[unknown[i]] = '0';
    for (;;) {
        if (checkKnown && !unknown.empty()) {
            const std::size_t last = unknown.back();
            int sum = 0;
            for (std::size_t i = 0; i + 1 < n; ++i)
                if (i != last)
                    sum += termOf(digits[i] - '0', i, firstWeight);
            for (int d = 0; d <= 9; ++d)
                if (checkFromSum(sum + termOf(d, last, firstWeight)) == digits[n - 1] - '0') {
                    digits[last] = char('0' + d);
                    break;
                }
        } else if (!checkKnown) {
            int sum = 0;
            for (std::size_t i = 0; i + 1 < n; ++i)
                sum += termOf(digits[i] - '0', i, firstWeight);
            digits[n - 1] = char('0' + checkFromSum(sum));
        }
        const Number candidate = numberOf(digits, s.keeper);
        if (isValid(candidate))
            found(candidate);
        // The next combination of the free unknowns, the last one fastest.
        std::size_t i = free;
        while (i > 0 && digits[unknown[i - 1]] == '9')
            digits[unknown[--i]] = '0';
        if (i == 0)
            return true;
        ++digits[unknown[i - 1]];
    }
}

std::vector<int> typesForClass(int firstDigit) {
    // DB's numbering plan of 1968 names the kind of vehicle by the class's first digit; the EVN
    // type codes 90 to 99 of UIC leaflet 438-3 (and the TSI on operation, appendix P) name a
    // kind each: 90 steam and others, 91 and 97 electric, 92 and 98 diesel, 93 and 94 electric
    // multiple units, 95 diesel multiple units, 96 trailers, 99 service vehicles.
    switch (firstDigit) {
    case 0: // steam locomotives
        return {90};
    case 1: // electric locomotives
        return {91, 97};
    case 2: // diesel locomotives
    case 3: // small diesel locomotives
        return {92, 98};
    case 4: // electric multiple units
    case 5: // battery railcars
        return {93, 94};
    case 6: // diesel multiple units
        return {95};
    case 7: // railbuses and service vehicles
        return {95, 99};
    case 8: // control and trailer cars, of electric and of diesel units
    case 9:
        return {93, 94, 95, 96};
    default:
        return {};
    }
}

Implausibility implausibility(const Number &n) {
    const auto *evn = std::get_if<Evn>(&n);
    if (!evn)
        return {};
    const int type = evn->body[0] * 10 + evn->body[1];
    using Kind = Implausibility::Kind;
    if (!isTypeCode(type))
        return {Kind::NoTractionUnit, type, 0, 0, 0, 0};
    if (const int country = evn->body[2] * 10 + evn->body[3]; !isCountryCode(country))
        return {Kind::NoCountry, type, country, 0, 0, 0};
    if (evn->body[2] != 8 || evn->body[3] != 0)
        return {};
    const int first = evn->body[5];
    const std::vector<int> allowed = typesForClass(first);
    if (std::find(allowed.begin(), allowed.end(), type) == allowed.end())
        return {Kind::TypeForClass, type, 0, first, 0, 0};
    const int expected = kClassDigit[std::size_t(type % 10)];
    if (evn->body[4] != expected)
        return {Kind::ClassDigit, type, 0, first, evn->body[4], expected};
    return {};
}

namespace {

// The body digits of a number and its check digit, as one sequence, and back.
std::vector<std::uint8_t> allDigits(const Number &n) {
    return std::visit(
        [](const auto &x) {
            std::vector<std::uint8_t> digits(x.body.begin(), x.body.end());
            digits.push_back(x.check);
            return digits;
        },
        n);
}

Number withDigits(Number n, const std::vector<std::uint8_t> &digits) {
    std::visit(
        [&digits](auto &x) {
            std::copy(digits.begin(), digits.end() - 1, x.body.begin());
            x.check = digits.back();
        },
        n);
    return n;
}

long long valueOf(const std::vector<std::uint8_t> &digits) {
    long long value = 0;
    for (const std::uint8_t d : digits)
        value = value * 10 + d;
    return value;
}

} // namespace

std::vector<Number> likelyMeant(const Number &n) {
    const std::vector<std::uint8_t> given = allDigits(n);
    std::vector<std::vector<std::uint8_t>> found;
    // An EVN is meant to stay of its country and a traction unit, and to be plausible.
    const auto *evn = std::get_if<Evn>(&n);
    const auto sameKind = [evn](const Number &candidate) {
        const auto *other = std::get_if<Evn>(&candidate);
        return !evn || (other->body[2] == evn->body[2] && other->body[3] == evn->body[3] &&
                        isTypeCode(other->body[0] * 10 + other->body[1]) ==
                            isTypeCode(evn->body[0] * 10 + evn->body[1]) &&
                        implausibility(candidate).kind == Implausibility::Kind::None);
    };
    const auto consider = [&](const std::vector<std::uint8_t> &digits) {
        const Number candidate = withDigits(n, digits);
        if (digits != given && isValid(candidate) && sameKind(candidate) &&
            std::find(found.begin(), found.end(), digits) == found.end())
            found.push_back(digits);
    };
    for (std::size_t i = 0; i < given.size(); ++i)
        for (std::uint8_t d = 0; d <= 9; ++d) {
            std::vector<std::uint8_t> digits = given;
            digits[i] = d;
            consider(digits);
        }
    for (std::size_t i = 0; i + 1 < given.size(); ++i) {
        std::vector<std::uint8_t> digits = given;
        std::swap(digits[i], digits[i + 1]);
        consider(digits);
    }
    const long long value = valueOf(given);
    std::stable_sort(found.begin(), found.end(), [value](const auto &a, const auto &b) {
        return std::llabs(valueOf(a) - value) < std::llabs(valueOf(b) - value);
    });
    std::vector<Number> out;
    for (const auto &digits : found)
        out.push_back(withDigits(n, digits));
    return out;
}

std::vector<Number> zeroNineSwaps(const Number &n) {
    const std::vector<std::uint8_t> given = allDigits(n);
    std::vector<Number> out;
    for (std::size_t i = 0; i + 2 < given.size(); ++i) {
        if (given[i] + given[i + 1] != 9 || (given[i] != 0 && given[i] != 9))
            continue;
        std::vector<std::uint8_t> digits = given;
        std::swap(digits[i], digits[i + 1]);
        const Number swapped = withDigits(n, digits);
        if (std::visit([](const auto &x) { return checkDigitOf(x); }, swapped) ==
            std::visit([](const auto &x) { return checkDigitOf(x); }, n))
            out.push_back(swapped);
    }
    return out;
}

} // namespace number
