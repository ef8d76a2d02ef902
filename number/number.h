// Locomotive numbers in standard C++ alone: the 7-digit DB number, the 12-digit European Vehicle
// Number (EVN), their check digits, parsing, conversion, completing unknown digits.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace number {

// A DB number "103 245-7": class (Baureihe, 3 digits), serial (Ordnungsnummer, 3), check digit.
struct DbNumber {
    std::array<std::uint8_t, 6> body{};
    std::uint8_t check = 0;
    friend bool operator==(const DbNumber &, const DbNumber &) = default;
};

// A European Vehicle Number "91 80 6103 245-7 D-DB": type code (2 digits), country (2), class
// (4), serial (3), check digit, and the keeper marking that may follow it.
struct Evn {
    std::array<std::uint8_t, 11> body{};
    std::uint8_t check = 0;
    std::string keeper;
    friend bool operator==(const Evn &, const Evn &) = default;
};

using Number = std::variant<DbNumber, Evn>;

// The working of a check digit, step by step: the body's digits, their weights (every second
// one 2: the DB number's from its second digit, the EVN's from its first), the products, the
// digit sum of each product, the sum of those, the next multiple of ten from it; the check digit
// is the distance between the two. Its words: rowsOf() in messages.h.
struct Working {
    std::vector<int> digits;
    std::vector<int> weights;
    std::vector<int> products;
    std::vector<int> digitSums;
    int sum = 0;
    int nextTen = 0;
    int checkDigit = 0;
};

// The working of the check digit that n's body digits must have (whatever its own is).
Working explain(const Number &n);
// The check digit of body digits whose first digit has the weight firstWeight (1 or 2): the
// working's result, without its steps.
int checkDigit(const std::uint8_t *digits, std::size_t count, int firstWeight);
int checkDigitOf(const DbNumber &n);
int checkDigitOf(const Evn &n);
bool isValid(const Number &n);

// "103 245-7"; "91 80 6103 245-7", with " D-DB" where a keeper marking was given.
std::string format(const Number &n);

// Why a text is no number; position is the character (counted from 1) the error is about.
struct ParseError {
    enum class Kind {
        Empty,          // nothing but blanks
        NotADigit,      // a character that is neither a digit nor a separator
        WrongLength,    // digits: not expectedDigits (nor 12)
        MissingGroup,   // missing: which group of a DB number is missing
        MisplacedBreak, // a separator inside a group
        WrongKeeper,    // after an EVN, something that is no keeper marking
    };
    Kind kind = Kind::Empty;
    std::size_t position = 0;
    std::string character; // the character, for NotADigit
    std::size_t digits = 0;
    std::size_t expectedDigits = 7; // 6 where the two groups alone were asked for
    enum class Group { None, CheckDigit, SerialNumber, SerialNumberAndCheckDigit };
    Group missing = Group::None;
};
// The reason in words: describe() in messages.h.

struct Parsed {
    std::optional<Number> number;
    ParseError error;
};
// A noted number in any usual form: "103 245-7", "1032457", "103245-7", "103 245 - 7", with an
// en dash or a dot as separator; an EVN with or without blanks and with an optional keeper
// marking ("91 80 6103 245-7 D-DB"). Input is UTF-8. Never guesses: anything else is an error.
Parsed parse(std::string_view text);
// The form the program itself writes, "ddd ddd-d", and nothing else: what a history holds a
// million times. Its seven digits go to digits (inline, for the loops that read it).
inline bool parseUsualForm(std::string_view text, std::uint8_t (&digits)[7]) {
    if (text.size() != 9 || text[3] != ' ' || text[7] != '-')
        return false;
    static constexpr std::size_t kDigitAt[7] = {0, 1, 2, 4, 5, 6, 8};
    for (std::size_t k = 0; k < 7; ++k) {
        const unsigned d = unsigned(static_cast<unsigned char>(text[kDigitAt[k]])) - '0';
        if (d > 9)
            return false;
        digits[k] = std::uint8_t(d);
    }
    return true;
}

// The two groups of a DB number without its check digit ("103 245", "103245"): the number
// with its check digit computed, or the error.
Parsed parseGroups(std::string_view text);

// Type codes of traction units: 90 to 99 (their names: typeName() in messages.h).
bool isTypeCode(int type);
// Whether a country code (an EVN's third and fourth digits) is one of the register of UIC
// country codes (UIC leaflet 920-14, "Standard numerical coding of countries"): 80 Germany,
// 81 Austria, 85 Switzerland; 00, 01 or 77 are no country's.
bool isCountryCode(int country);
// The type a DB class usually has by its first digit, where one is documented for it; none for
// first digits whose classes are of several types (3, 4, 5, 8, 9).
std::optional<int> usualType(const DbNumber &n);

// The EVN of a DB number for the given type: type, 80, the digit that keeps the old check digit
// valid, the six digits, check digit (for 95 the old one minus 1, since its digit would be 9).
Evn toEvn(const DbNumber &n, int type);
// Why an EVN has no DB number: not a traction unit, not German, or a class digit that does not
// belong to its type (worded by describe() in messages.h); Kind::None when it has one.
struct NoDbNumber {
    enum class Kind { None, NoTractionUnit, OtherCountry, ClassDigit };
    Kind kind = Kind::None;
    int type = 0;
    int country = 0;       // OtherCountry
    int digit = 0;         // ClassDigit: the class's first digit as given
    int expectedDigit = 0; // ClassDigit: the one that belongs to the type
};
NoDbNumber whyNoDbNumber(const Evn &n);
// The DB number of an EVN that has one (see whyNoDbNumber).
DbNumber toDb(const Evn &n);
// Where a number goes among DB numbers: itself, or the DB number of an EVN that has one.
std::optional<DbNumber> dbNumberOf(const Number &n);

// The type codes that a class may have by its first digit, the kind of vehicle that digit stands
// for in DB's numbering; where a digit stands for several kinds, the codes of all of them.
std::vector<int> typesForClass(int firstDigit);

// What makes a valid EVN of a German traction unit implausible: a type code that the class
// cannot have, or a digit after 80 other than the one the conversion gives; and of any EVN, a
// country code that no country has.
struct Implausibility {
    enum class Kind { None, NoTractionUnit, TypeForClass, ClassDigit, NoCountry };
    Kind kind = Kind::None;
    int type = 0;
    int country = 0;       // NoCountry
    int firstDigit = 0;    // TypeForClass: the class's first digit
    int digit = 0;         // ClassDigit: the digit after 80 as given
    int expectedDigit = 0; // ClassDigit: the one the conversion gives
};
// Kind::None for a DB number, a plausible EVN and an EVN of a traction unit of another country;
// NoTractionUnit for an EVN whose type code is not one of a traction unit (90 to 99), of any
// country; NoCountry for a traction unit's whose country code is not in the register (the
// reason in words: describe() in messages.h).
Implausibility implausibility(const Number &n);

// The valid numbers that a user most likely meant by a number: every one that differs in one
// digit, and every one with two adjacent digits swapped (an EVN of the same country and kind,
// and plausible); numerically nearest first.
std::vector<Number> likelyMeant(const Number &n);
// The numbers that differ from n by a swap of an adjacent 0 and 9 and have the same check digit:
// the error a check digit cannot catch.
std::vector<Number> zeroNineSwaps(const Number &n);

// Every valid number that matches pattern, a number in any form parse() takes with "?" for
// unknown digits (the check digit included), in ascending order, each handed to found as soon
// as it is known. False with the error when pattern is no such form.
bool solve(std::string_view pattern, const std::function<void(const Number &)> &found,
           ParseError *error = nullptr);

} // namespace number
