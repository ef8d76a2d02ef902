// The number model: check digits of both kinds over the whole number space, conversion, the
// forms a noted number may take and the errors for those it may not, completing unknown digits.
#include "find.h"
#include "messages.h"
#include "number.h"
#include "referencecheckdigit.h"
#include "utf8.h"

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <random>
#include <string>

namespace {

// The EVN rule as written for vehicle numbers, apart from the model: weights 2, 1, 2, ... from
// the left over eleven digits, digit sums of the products, distance to the next multiple of ten.
int evnCheckDigit(const std::string &elevenDigits) {
    int sum = 0;
    for (std::size_t i = 0; i < 11; ++i) {
        const int product = (elevenDigits[i] - '0') * (i % 2 == 0 ? 2 : 1);
        sum += product > 9 ? product - 9 : product;
    }
    return (10 - sum % 10) % 10;
}

number::DbNumber db(int sixDigits) {
    number::DbNumber n;
    for (int i = 5; i >= 0; --i, sixDigits /= 10)
        n.body[std::size_t(i)] = std::uint8_t(sixDigits % 10);
    n.check = std::uint8_t(number::checkDigitOf(n));
    return n;
}

std::string digitsOf(const number::Number &n) {
    std::string out;
    for (char c : number::format(n))
        if (c >= '0' && c <= '9')
            out += c;
    return out;
}

} // namespace

Q_DECLARE_METATYPE(number::ParseError::Kind)

class TestNumber : public QObject {
    Q_OBJECT

private slots:
    void everyNumberEveryType();
    void workedExamples();
    void parse_data();
    void parse();
    void parseErrors_data();
    void parseErrors();
    void solveMatchesBruteForce();
    void solveEvnAndErrors();
    void onlyTractionUnitsAreLocomotives();
    void countryCodesOfTheRegister();
    void numbersInText_data();
    void numbersInText();
    void explainAddsUp();
    void ownConversionIsPlausible();
    void likelyMeantMatchesBruteForce();
    void directionControlsShown_data();
    void directionControlsShown();
};

// All 1,000,000 pairs of groups under every type code: the EVN's check digit by the EVN rule is
// the old one (one less for 95), and the conversion goes there and back.
void TestNumber::everyNumberEveryType() {
    for (int six = 0; six < 1000000; ++six) {
        const number::DbNumber old = db(six);
        if (old.check != support::luhnCheckDigit(six))
            QFAIL(qPrintable(QStringLiteral("check digit of %1").arg(six)));
        for (int type = 90; type <= 99; ++type) {
            const number::Evn evn = number::toEvn(old, type);
            const std::string digits = digitsOf(evn);
            const int expected = type == 95 ? (old.check + 9) % 10 : old.check;
            if (evnCheckDigit(digits) != expected || evn.check != expected ||
                number::whyNoDbNumber(evn).kind != number::NoDbNumber::Kind::None ||
                !(number::toDb(evn) == old))
                QFAIL(qPrintable(QStringLiteral("%1 as type %2: %3")
                                     .arg(six)
                                     .arg(type)
                                     .arg(QString::fromStdString(number::format(evn)))));
        }
    }
}

void TestNumber::workedExamples() {
    QCOMPARE(number::format(number::toEvn(db(103245), 91)), std::string("91 80 6103 245-7"));
    QCOMPARE(number::format(number::toEvn(db(642582), 95)), std::string("95 80 0642 582-0"));
    QCOMPARE(number::format(db(642582)), std::string("642 582-1"));
    QCOMPARE(number::usualType(db(103245)), std::optional<int>(91));
    QCOMPARE(number::usualType(db(218001)), std::optional<int>(92));
    QCOMPARE(number::usualType(db(403001)), std::optional<int>());
    const auto evn = std::get<number::Evn>(*number::parse("91 80 1103 245-7").number);
    QCOMPARE(number::describe(number::whyNoDbNumber(evn)),
             std::string("die Baureihe beginnt mit 1, für Typ 91 gehört 6 davor"));
    const auto foreign = std::get<number::Evn>(*number::parse("91 85 0460 001-3").number);
    QCOMPARE(number::describe(number::whyNoDbNumber(foreign)),
             std::string("Land 85 ist nicht Deutschland (80)"));
}

void TestNumber::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normal");
    QTest::addColumn<bool>("valid");
    QTest::newRow("usual") << "103 245-7"
                           << "103 245-7" << true;
    QTest::newRow("digits only") << "1032457"
                                 << "103 245-7" << true;
    QTest::newRow("hyphen only") << "103245-7"
                                 << "103 245-7" << true;
    QTest::newRow("blanks round the hyphen") << "103 245 - 7"
                                             << "103 245-7" << true;
    QTest::newRow("en dash") << QString::fromUtf8("103 245\u20137") << "103 245-7" << true;
    QTest::newRow("dot") << "103.245-7"
                         << "103 245-7" << true;
    QTest::newRow("blanks around") << "  103 245-7\t"
                                   << "103 245-7" << true;
    QTest::newRow("wrong check digit") << "103 245-8"
                                       << "103 245-8" << false;
    QTest::newRow("EVN") << "91 80 6103 245-7"
                         << "91 80 6103 245-7" << true;
    QTest::newRow("EVN without blanks") << "918061032457"
                                        << "91 80 6103 245-7" << true;
    QTest::newRow("EVN with keeper") << "91 80 6103 245-7 D-DB"
                                     << "91 80 6103 245-7 D-DB" << true;
    QTest::newRow("EVN with umlaut keeper") << QString::fromUtf8("91 81 1116 001-1 A-ÖBB")
                                            << QString::fromUtf8("91 81 1116 001-1 A-ÖBB") << false;
}

void TestNumber::parse() {
    QFETCH(QString, text);
    QFETCH(QString, normal);
    QFETCH(bool, valid);
    const number::Parsed parsed = number::parse(text.toStdString());
    QVERIFY2(parsed.number, number::describe(parsed.error).c_str());
    QCOMPARE(QString::fromStdString(number::format(*parsed.number)), normal);
    QCOMPARE(number::isValid(*parsed.number), valid);
}

void TestNumber::parseErrors_data() {
    using Kind = number::ParseError::Kind;
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "  " << Kind::Empty << "leer";
    QTest::newRow("letter") << "10x 245-7" << Kind::NotADigit
                            << "\"x\" an Stelle 3 ist keine Ziffer";
    QTest::newRow("umlaut") << QString::fromUtf8("103 2ä5-7") << Kind::NotADigit
                            << QString::fromUtf8("\"ä\" an Stelle 6 ist keine Ziffer");
    QTest::newRow("question mark")
        << "103 2?5-7" << Kind::NotADigit << "\"?\" an Stelle 6 ist keine Ziffer";
    QTest::newRow("too short") << "10324" << Kind::WrongLength
                               << "5 Ziffern statt 7 (oder 12 für eine EVN)";
    QTest::newRow("too long") << "10324577" << Kind::WrongLength
                              << "8 Ziffern statt 7 (oder 12 für eine EVN)";
    QTest::newRow("check digit missing")
        << "103 245" << Kind::MissingGroup << "die Kontrollziffer fehlt";
    QTest::newRow("check digit missing after hyphen")
        << "103 245-" << Kind::MissingGroup << "die Kontrollziffer fehlt";
    QTest::newRow("serial missing") << "103 -7" << Kind::MissingGroup << "die Ordnungsnummer fehlt";
    QTest::newRow("class alone") << "103" << Kind::MissingGroup
                                 << "Ordnungsnummer und Kontrollziffer fehlen";
    QTest::newRow("break inside a group")
        << "10 3245-7" << Kind::MisplacedBreak
        << "Trennzeichen an Stelle 3 mitten in einer Zifferngruppe";
    QTest::newRow("EVN break inside") << "918 0 6103 245-7" << Kind::MisplacedBreak
                                      << "Trennzeichen an Stelle 4 mitten in einer Zifferngruppe";
    QTest::newRow("not a keeper") << "91 80 6103 245-7 DB" << Kind::WrongKeeper
                                  << "\"DB\" an Stelle 18 ist keine Halterkennung (wie D-DB)";
    QTest::newRow("bad byte") << QString::fromLatin1("103 2\xff") << Kind::NotADigit
                              << QString::fromUtf8("\"\xc3\xbf\" an Stelle 6 ist keine Ziffer");
}

void TestNumber::parseErrors() {
    QFETCH(QString, text);
    QFETCH(number::ParseError::Kind, kind);
    QFETCH(QString, message);
    const number::Parsed parsed = number::parse(text.toStdString());
    QVERIFY(!parsed.number);
    QCOMPARE(parsed.error.kind, kind);
    QCOMPARE(QString::fromStdString(number::describe(parsed.error)), message);
}

// Random patterns of DB numbers with one to seven unknown digits, against trying every number.
void TestNumber::solveMatchesBruteForce() {
    std::vector<std::string> all;
    all.reserve(1000000);
    for (int six = 0; six < 1000000; ++six)
        all.push_back(number::format(db(six)));
    QRandomGenerator random(20261222);
    for (int round = 0; round < 60; ++round) {
        std::string pattern = number::format(db(int(random.bounded(1000000))));
        const int unknowns = 1 + round % 7;
        std::vector<std::size_t> digitPlaces{0, 1, 2, 4, 5, 6, 8};
        std::shuffle(digitPlaces.begin(), digitPlaces.end(), std::mt19937(round));
        for (int i = 0; i < unknowns; ++i)
            pattern[digitPlaces[std::size_t(i)]] = '?';
        std::vector<std::string> expected;
        for (const std::string &candidate : all) {
            bool matches = true;
            for (std::size_t i = 0; i < pattern.size() && matches; ++i)
                matches = pattern[i] == '?' || pattern[i] == candidate[i];
            if (matches)
                expected.push_back(candidate);
        }
        std::vector<std::string> found;
        QVERIFY(number::solve(
            pattern, [&](const number::Number &n) { found.push_back(number::format(n)); }));
        QVERIFY2(found == expected, pattern.c_str());
    }
}

void TestNumber::solveEvnAndErrors() {
    std::vector<std::string> found;
    QVERIFY(number::solve("91 80 6103 2?5-7 D-DB",
                          [&](const number::Number &n) { found.push_back(number::format(n)); }));
    QCOMPARE(found, (std::vector<std::string>{"91 80 6103 245-7 D-DB"}));
    found.clear();
    QVERIFY(number::solve("103 245-?",
                          [&](const number::Number &n) { found.push_back(number::format(n)); }));
    QCOMPARE(found, (std::vector<std::string>{"103 245-7"}));
    number::ParseError error;
    QVERIFY(!number::solve(
        "103 2x5-7", [](const number::Number &) {}, &error));
    QCOMPARE(error.kind, number::ParseError::Kind::NotADigit);
    // Twelve unknown digits: streamed, the first ones at once.
    int seen = 0;
    std::string first;
    struct Enough {};
    try {
        number::solve(std::string(2, '?') + ' ' + std::string(2, '?') + ' ' + std::string(4, '?') +
                          ' ' + std::string(3, '?') + "-?",
                      [&](const number::Number &n) {
                          if (seen++ == 0)
                              first = number::format(n);
                          if (seen == 1000)
                              throw Enough{};
                      });
    } catch (const Enough &) {
    }
    QCOMPARE(seen, 1000);
    QCOMPARE(first, std::string("90 00 0000 000-1"));
}

// An EVN's country code is one of the register's: Germany, its neighbours, Ireland (60) and the
// latest (89, Tanzania) are countries; 00, 01, 09 and 77 are none.
void TestNumber::countryCodesOfTheRegister() {
    for (const int code : {10, 20, 34, 49, 55, 60, 80, 81, 85, 87, 89, 99})
        QVERIFY2(number::isCountryCode(code), qPrintable(QString::number(code)));
    for (const int code : {-1, 0, 1, 9, 11, 19, 35, 45, 63, 64, 69, 77, 100})
        QVERIFY2(!number::isCountryCode(code), qPrintable(QString::number(code)));
    const number::Implausibility why =
        number::implausibility(*number::parse("92 00 1228 845-1").number);
    QCOMPARE(why.kind, number::Implausibility::Kind::NoCountry);
    QCOMPARE(number::describe(why), std::string("Land 00 gibt es nicht (kein UIC-Ländercode)"));
    QCOMPARE(number::implausibility(*number::parse("91 60 1116 001-4").number).kind,
             number::Implausibility::Kind::None);
    // Not a traction unit says more than the country.
    QCOMPARE(number::implausibility(*number::parse("00 80 0000 000-3").number).kind,
             number::Implausibility::Kind::NoTractionUnit);
}

// An EVN is a locomotive's (a traction unit's) where its type code is 90 to 99, of any country:
// check calls any other implausible, and solve offers no other.
void TestNumber::onlyTractionUnitsAreLocomotives() {
    for (const char *text : {"00 80 0000 000-3", "31 80 4000 000-8", "31 81 4000 000-7"}) {
        const number::Parsed parsed = number::parse(text);
        QVERIFY2(parsed.number && number::isValid(*parsed.number), text);
        const number::Implausibility why = number::implausibility(*parsed.number);
        QCOMPARE(why.kind, number::Implausibility::Kind::NoTractionUnit);
        QCOMPARE(number::describe(why), std::string("Typ ") + std::string(text).substr(0, 2) +
                                            " ist kein Triebfahrzeug (90 bis 99)");
    }
    QCOMPARE(number::implausibility(*number::parse("91 81 1116 001-9").number).kind,
             number::Implausibility::Kind::None);
    std::vector<std::string> found;
    const auto collect = [&](const number::Number &n) { found.push_back(number::format(n)); };
    QVERIFY(number::solve("?? 80 6103 245-7", collect));
    QCOMPARE(found, (std::vector<std::string>{"91 80 6103 245-7"}));
    found.clear();
    QVERIFY(number::solve("3? 80 4000 000-8", collect));
    QVERIFY(found.empty());
}

// Numbers in any text: a number's groups are its own (a telephone number's 3 and 4 digits are
// none), and typeset dashes and narrow no-break spaces stand for the hyphen and the blank.
void TestNumber::numbersInText_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("telephone numbers")
        << "Tel. 0221 123-4567, Fax 123-4567 oder 0171-1032457" << QStringList{};
    QTest::newRow("a number beside a telephone number")
        << "103 245-7 (Tel. 0221 123-4567)" << QStringList{"103 245-7"};
    QTest::newRow("Unicode hyphen, non-breaking hyphen, minus sign")
        << QString::fromUtf8("103 245\u20107, 218 001\u20116 und 110 001\u22125")
        << QStringList{"103 245-7", "218 001-6", "110 001-5"};
    QTest::newRow("narrow no-break spaces")
        << QString::fromUtf8("103\u202F245-7 und 91\u202F80\u202F6103\u202F245-7")
        << QStringList{"103 245-7", "91 80 6103 245-7"};
    QTest::newRow("a date before a number") << "20.06.2018 103 245-7" << QStringList{"103 245-7"};
}

void TestNumber::numbersInText() {
    QFETCH(QString, line);
    QFETCH(QStringList, found);
    const std::string text = line.toStdString();
    QStringList numbers;
    for (const number::Found &f : number::findNumbers(text))
        numbers.append(QString::fromStdString(number::format(f.number)));
    QCOMPARE(numbers, found);
}

void TestNumber::explainAddsUp() {
    for (int six : {103245, 218001, 999999, 0, 642582}) {
        const number::DbNumber n = db(six);
        const number::Working w = number::explain(n);
        int sum = 0;
        for (std::size_t i = 0; i < w.digits.size(); ++i) {
            QCOMPARE(w.products[i], w.digits[i] * w.weights[i]);
            QCOMPARE(w.digitSums[i], w.products[i] / 10 + w.products[i] % 10);
            sum += w.digitSums[i];
        }
        QCOMPARE(w.sum, sum);
        QCOMPARE(w.nextTen % 10, 0);
        QVERIFY(w.nextTen >= w.sum && w.nextTen < w.sum + 10);
        QCOMPARE(w.checkDigit, w.nextTen - w.sum);
        QCOMPARE(w.checkDigit, support::luhnCheckDigit(six));
        QCOMPARE(number::explain(number::toEvn(n, 91)).checkDigit,
                 evnCheckDigit(digitsOf(number::toEvn(n, 91))));
    }
}

// No EVN that the program itself makes is called implausible: every type a class may have, and
// the usual one, converted from a number of every first digit.
void TestNumber::ownConversionIsPlausible() {
    for (int first = 0; first <= 9; ++first) {
        const number::DbNumber n = db(first * 100000 + 1001);
        const std::vector<int> types = number::typesForClass(first);
        QVERIFY(!types.empty());
        if (const auto usual = number::usualType(n))
            QVERIFY2(std::find(types.begin(), types.end(), *usual) != types.end(),
                     qPrintable(QString::number(first)));
        for (const int type : types)
            QCOMPARE(number::implausibility(number::toEvn(n, type)).kind,
                     number::Implausibility::Kind::None);
    }
}

// The candidates for a wrong DB number are exactly the valid ones one digit or one adjacent swap
// away, by the reference check digit, nearest first.
void TestNumber::likelyMeantMatchesBruteForce() {
    QRandomGenerator random(20261223);
    for (int run = 0; run < 2000; ++run) {
        const int six = int(random.bounded(1000000));
        number::DbNumber wrong = db(six);
        wrong.check = std::uint8_t((wrong.check + 1 + random.bounded(9)) % 10);
        const std::string given = digitsOf(wrong);
        std::vector<std::string> expected;
        const auto consider = [&](const std::string &digits) {
            if (digits != given &&
                support::luhnCheckDigit(std::stoi(digits.substr(0, 6))) == digits[6] - '0' &&
                std::find(expected.begin(), expected.end(), digits) == expected.end())
                expected.push_back(digits);
        };
        for (std::size_t i = 0; i < 7; ++i)
            for (char d = '0'; d <= '9'; ++d) {
                std::string digits = given;
                digits[i] = d;
                consider(digits);
            }
        for (std::size_t i = 0; i + 1 < 7; ++i) {
            std::string digits = given;
            std::swap(digits[i], digits[i + 1]);
            consider(digits);
        }
        std::vector<std::string> meant;
        for (const number::Number &n : number::likelyMeant(wrong))
            meant.push_back(digitsOf(n));
        const auto distance = [&given](const std::string &digits) {
            return std::llabs(std::stoll(digits) - std::stoll(given));
        };
        QVERIFY(std::is_sorted(meant.begin(), meant.end(), [&](const auto &a, const auto &b) {
            return distance(a) < distance(b);
        }));
        std::sort(meant.begin(), meant.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(meant, expected);
    }
}

// The invisible characters that turn the text around them are shown as their codes wherever they
// stand; their neighbours in Unicode, the typeset dashes and blanks a number may have, and bytes
// that are no UTF-8 stay as they are.
void TestNumber::directionControlsShown_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("shown");
    for (const char *code :
         {"200E", "200F", "202A", "202B", "202C", "202D", "202E", "2066", "2067", "2068", "2069"}) {
        const QByteArray character =
            QString(QChar(QString::fromLatin1(code).toUShort(nullptr, 16))).toUtf8();
        QTest::addRow("U+%s before a number turned around", code)
            << character + "7-542 301"
            << "<U+" + QByteArray(code) + ">7-542 301";
    }
    QTest::newRow("after a number")
        << QByteArray("103 245-7\xe2\x80\x8e") << QByteArray("103 245-7<U+200E>");
    QTest::newRow("around a group, twice") << QByteArray("103 \xe2\x81\xa7"
                                                         "245\xe2\x81\xa9-7 \xe2\x81\xa7")
                                           << QByteArray("103 <U+2067>245<U+2069>-7 <U+2067>");
    QTest::newRow("only controls")
        << QByteArray("\xe2\x80\xae\xe2\x80\xad") << QByteArray("<U+202E><U+202D>");
    const QByteArray neighbours = QString::fromUtf8("\u200D\u2010\u2013\u2029\u202F\u2065"
                                                    "\u206A 103\u202F245\u20137 \u20ac")
                                      .toUtf8();
    QTest::newRow("neighbours, dashes and blanks") << neighbours << neighbours;
    QTest::newRow("no UTF-8: a lead byte alone, a sequence cut short")
        << QByteArray("\xe2 \xe2\x80") << QByteArray("\xe2 \xe2\x80");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestNumber::directionControlsShown() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, shown);
    const std::string_view bytes(text.constData(), std::size_t(text.size()));
    std::string scratch = "left over";
    const std::string_view result = number::withDirectionControlsShown(bytes, scratch);
    QCOMPARE(QByteArray(result.data(), qsizetype(result.size())), shown);
    // Text without them is not copied.
    if (text == shown)
        QCOMPARE(static_cast<const void *>(result.data()), static_cast<const void *>(bytes.data()));
}

QTEST_GUILESS_MAIN(TestNumber)
#include "tst_number.moc"
