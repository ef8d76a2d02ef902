// The numbers in one line of text read off a photo, and how sure each read is. Standard C++ on
// the number model; the reading itself is in photoreader.h.
#pragma once

#include "number.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace photo {

// One line as the text recogniser read it: its characters (digits, blanks, "-") and for each
// byte of text how certain the recogniser was of it, 0 to 100.
struct LineRead {
    std::string text;
    std::vector<float> confidence;
    // For each byte, its character's height (in the row's text heights); empty where not known
    // for the line, NaN where not known for a character.
    std::vector<float> height;
};

// A number in a line. Sure: read as it stands, its check digit right and, for an EVN, plausible.
// Otherwise why not, and for a wrong check digit the number that the check digit needs in the
// digit the recogniser was least certain of.
struct LineNumber {
    number::Number number;
    bool sure = false;
    std::string why; // "Kontrollziffer falsch", "unplausibel: …"; empty when sure
    std::optional<number::Number> suggestion;
    // How certain the recogniser was of the least certain of its digits, 0 to 100.
    float confidence = 100;
};

// A read whose every digit the recogniser was this certain of (0 to 100) needs no second read
// to be sure, unless another read of its row gave other digits (agreedNumbers): on a far shot
// 663 pixels wide three wrong digits came at 93. Of the right reads of the benchmark's photos
// about one in twenty is less certain (a digit blurred, cut by the plate's edge), and a second
// read of it agrees nearly always: the bound costs a second read there, and almost no sure
// number.
inline constexpr float kClearRead = 90;

// Only text of a number's own shape counts, its check digit after a "-" ("103 245-7",
// "91 80 6103 245-7"): without the dash, dates and weights would read as numbers. A number whose
// digits differ in height (a row that runs over a logo or another plate beside it) is never
// sure: "Zeile ungleichmäßig". An EVN whose
// check digit is wrong but whose last seven digits are a valid DB number is that DB number. A DB
// number that ends a longer run of digits (an EVN of which a digit was not read) is never sure:
// "Teil einer längeren Nummer", the DB number as suggestion.
std::vector<LineNumber> numbersInLine(const LineRead &line);

// Whether a row's text as read is so far from a number's shape that another read of the row (in
// another version) would not give one: no dash, and fewer than six digits. A DB number has
// seven; a read that lost one of them, or its dash ("79413" for "794-3"), still shows the rest.
bool farFromNumber(const std::string &text);

// The numbers of one row read in several ways (as it is, thresholded, its light evened out),
// each read's numbers in turn. A check digit lets one random misread in ten through: a number
// sure in a read stays sure with a second witness, each of its digits read as clearly as
// kClearRead (where no other read of the row gave other digits in its place, its check digit
// right or not), or another read of the same number. Without one it is "undeutlich" (itself the
// suggestion); two numbers sure in reads of one row that differ are both "widersprüchlich
// gelesen". Of the numbers not sure, the first. Each number once.
std::vector<LineNumber> agreedNumbers(const std::vector<std::vector<LineNumber>> &reads);
inline constexpr char kUnclear[] = "undeutlich";

// Whether a row's reads so far (as for agreedNumbers) settle it: a sure number among them, and
// none that a further read could still confirm or contradict.
bool settled(const std::vector<std::vector<LineNumber>> &reads);

// The sure numbers of one photo that contradict each other made unsure: a DB number and an EVN
// whose DB numbers differ (a misread of the one or the other, as both stand on one locomotive),
// or two numbers of one kind that differ, read in one place (onePlace(i, j): mostly the same
// part of the photo, two reads of one plate): "widerspricht " and the other number, as
// suggestion the number itself. Two plates side by side are two numbers.
void unsureWhereContradicting(std::vector<LineNumber> &numbers,
                              const std::function<bool(std::size_t, std::size_t)> &onePlace);

// The number in a row with something in front of it (a mast): the text read left of what hides
// it, and right of it. Never sure: one digit hidden behind it, the check digit gives it ("eine
// Ziffer verdeckt", the completion as number and suggestion); none hidden, only the dash or a
// blank, "teilweise verdeckt" (the digit beside the gap mended where the check digit is wrong).
// The dash stands before the check digit, unless the gap is there; of the runs of digits that
// fit, the one that leaves fewest out, and none where two fit as well.
std::vector<LineNumber> numbersAcrossGap(const LineRead &left, const LineRead &right);

// The number in a row read whole with something in front of it, where the recogniser read a
// blank for what it hides, or nothing before or after the line's characters. Each of the gaps
// (places in the line's text: a blank's, or 0 and the text's size for its ends) is tried as the
// gap that numbersAcrossGap reads across; the likeliest number, none where two are as likely.
std::vector<LineNumber> numbersAcrossBlanks(const LineRead &line,
                                            const std::vector<std::size_t> &gaps);

// "sicher", or "unsicher: " with the reason and the suggestion.
std::string verdictText(const LineNumber &n);

// A number read as the list of numbers found offers it to be taken: its text (an EVN with its
// DB number beside it, "91 80 6103 245-7 (103 245-7)"), the verdict, and the DB number that
// taking it stores, calculated from its groups as a number typed is (a check digit misread is
// not taken); none for an EVN without one, whose verdict then says why.
struct Choice {
    std::string text;
    std::string verdict;
    std::optional<number::DbNumber> storable;
};
Choice choiceOf(const LineNumber &n);

} // namespace photo
