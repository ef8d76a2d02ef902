// Which text read off a photo counts as a number, and how sure: the shape with its dash, the
// check digit, plausibility, an EVN whose DB number is right, the suggestion for a wrong one.
#include "numbersinline.h"

#include <QTest>
#include <cmath>

class TestNumbersInLine : public QObject {
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void digitsMustFillTheirRow_data();
    void digitsMustFillTheirRow();
    void acrossAMast_data();
    void acrossAMast();
    void whereTheMastWasReadAsABlank_data();
    void whereTheMastWasReadAsABlank();
    void aSureNumberHasTwoWitnesses_data();
    void aSureNumberHasTwoWitnesses();
    void contradictingNumbersOfOnePhoto_data();
    void contradictingNumbersOfOnePhoto();
    void farFromANumber_data();
    void farFromANumber();
};

namespace {

// A line read with every character's confidence 90, its heights not known.
photo::LineRead lineOf(const QString &text) {
    return photo::LineRead{
        text.toStdString(), std::vector<float>(std::size_t(text.size()), 90), {}};
}

// Each number as the reader reports it: "number<TAB>verdict".
QStringList textsOf(const std::vector<photo::LineNumber> &numbers) {
    QStringList texts;
    for (const photo::LineNumber &n : numbers)
        texts << QString::fromStdString(number::format(n.number) + '\t' + photo::verdictText(n));
    return texts;
}

} // namespace

void TestNumbersInLine::reads_data() {
    QTest::addColumn<QString>("text");
    // The character the recogniser was least certain of (all others 90), or -1.
    QTest::addColumn<int>("doubtful");
    // Each number found: its form, a tab, the verdict.
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("db number") << "103 245-7" << -1 << QStringList{"103 245-7\tsicher"};
    QTest::newRow("without the blank") << "103245-7" << -1 << QStringList{"103 245-7\tsicher"};
    QTest::newRow("beside other text")
        << "84 103 245-7 1 2" << -1 << QStringList{"103 245-7\tsicher"};
    QTest::newRow("no dash: a date or a weight, not a number")
        << "1032457 20 06 2018 0206201 8" << -1 << QStringList{};
    QTest::newRow("dash elsewhere") << "10-3245 7" << -1 << QStringList{};
    QTest::newRow("too few digits") << "03 245-7" << -1 << QStringList{};
    QTest::newRow("wrong check digit: the least certain digit mended")
        << "103 246-7" << 6
        << QStringList{"103 246-7\tunsicher: Kontrollziffer falsch, "
                       "vielleicht 103 245-7"};
    QTest::newRow("wrong check digit, the check digit least certain")
        << "103 245-3" << 8
        << QStringList{"103 245-3\tunsicher: Kontrollziffer falsch, "
                       "vielleicht 103 245-7"};
    QTest::newRow("evn") << "91 80 6103 245-7" << -1 << QStringList{"91 80 6103 245-7\tsicher"};
    QTest::newRow("evn whose own check digit fails: its db number")
        << "91 80 5103 245-7" << -1 << QStringList{"103 245-7\tsicher"};
    QTest::newRow("evn, neither check digit right")
        << "91 80 6103 245-3" << 15
        << QStringList{"91 80 6103 245-3\tunsicher: Kontrollziffer falsch, vielleicht "
                       "91 80 6103 245-7"};
    QTest::newRow("evn of a type its class cannot have")
        << "98 80 3103 245-7" << -1
        << QStringList{"98 80 3103 245-7\tunsicher: unplausibel: Typ 98 (Diesel-Rangierlok) passt "
                       "nicht zu einer Baureihe, die mit 1 beginnt (dort 91 oder 97)"};
    QTest::newRow("evn of a country code no country has")
        << "92 00 1228 845-1" << -1
        << QStringList{"92 00 1228 845-1\tunsicher: unplausibel: Land 00 gibt es nicht (kein "
                       "UIC-Ländercode)"};
    QTest::newRow("evn of country 77, unassigned")
        << "91 77 1116 001-5" << -1
        << QStringList{"91 77 1116 001-5\tunsicher: unplausibel: Land 77 gibt es nicht (kein "
                       "UIC-Ländercode)"};
    QTest::newRow("evn of another country, Austria's")
        << "91 81 1116 001-9" << -1 << QStringList{"91 81 1116 001-9\tsicher"};
    QTest::newRow("evn of Ireland's code")
        << "91 60 1116 001-4" << -1 << QStringList{"91 60 1116 001-4\tsicher"};
    // "91 80 6151 410-8" with its class's last digit not read.
    QTest::newRow("db number ending an evn of which a digit was not read")
        << "91 80 615 410-8" << -1
        << QStringList{"615 410-8\tunsicher: Teil einer längeren Nummer, vielleicht 615 410-8"};
    QTest::newRow("db number after three digits of other text")
        << "113 103 245-7" << -1 << QStringList{"103 245-7\tsicher"};
    QTest::newRow("two numbers") << "103 245-7 218 001-6" << -1
                                 << QStringList{"103 245-7\tsicher", "218 001-6\tsicher"};
    QTest::newRow("nothing") << "" << -1 << QStringList{};
}

void TestNumbersInLine::reads() {
    QFETCH(QString, text);
    QFETCH(int, doubtful);
    QFETCH(QStringList, expected);
    photo::LineRead line = lineOf(text);
    if (doubtful >= 0)
        line.confidence[std::size_t(doubtful)] = 20;
    QCOMPARE(textsOf(photo::numbersInLine(line)), expected);
}

void TestNumbersInLine::digitsMustFillTheirRow_data() {
    QTest::addColumn<QString>("text");
    // The height of every character in row heights, and of the one at place odd.
    QTest::addColumn<float>("height");
    QTest::addColumn<int>("odd");
    QTest::addColumn<float>("oddHeight");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one height") << "103 245-7" << 1.0f << -1 << 1.0f << "103 245-7\tsicher";
    QTest::newRow("twice the row's height found")
        << "103 245-7" << 2.0f << -1 << 2.0f << "103 245-7\tsicher";
    QTest::newRow("a little uneven") << "103 245-7" << 1.2f << 4 << 0.9f << "103 245-7\tsicher";
    // A row over a logo and the number's plate: some digits of the logo's height, some small.
    QTest::newRow("one digit of another text")
        << "103 245-7" << 1.0f << 0 << 1.8f << "103 245-7\tunsicher: Zeile ungleichmäßig";
    QTest::newRow("the check digit small")
        << "103 245-7" << 1.0f << 8 << 0.2f << "103 245-7\tunsicher: Zeile ungleichmäßig";
    QTest::newRow("evn, one digit small") << "91 80 6103 245-7" << 1.0f << 6 << 0.5f
                                          << "91 80 6103 245-7\tunsicher: Zeile ungleichmäßig";
    // A mast in front of one digit: its height is not known, the others are compared across it;
    // with none known, the row is not taken for even.
    const float unknown = std::nanf("");
    QTest::newRow("one digit's height unknown")
        << "103 245-7" << 1.0f << 4 << unknown << "103 245-7\tsicher";
    QTest::newRow("the first digit's height unknown")
        << "103 245-7" << 1.0f << 0 << unknown << "103 245-7\tsicher";
    QTest::newRow("no digit's height known")
        << "103 245-7" << unknown << -1 << unknown << "103 245-7\tunsicher: Zeile ungleichmäßig";
}

// A sure number stands alone in its row: its digits of one height.
void TestNumbersInLine::digitsMustFillTheirRow() {
    QFETCH(QString, text);
    QFETCH(float, height);
    QFETCH(int, odd);
    QFETCH(float, oddHeight);
    QFETCH(QString, expected);
    photo::LineRead line{text.toStdString(), std::vector<float>(std::size_t(text.size()), 90),
                         std::vector<float>(std::size_t(text.size()), height)};
    if (odd >= 0)
        line.height[std::size_t(odd)] = oddHeight;
    QCOMPARE(textsOf(photo::numbersInLine(line)), QStringList{expected});
}

namespace {

QStringList hidden(const QString &n) {
    return QStringList{n + "\tunsicher: eine Ziffer verdeckt, vielleicht " + n};
}

} // namespace

void TestNumbersInLine::acrossAMast_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QStringList>("expected");
    const auto partly = [](const QString &n) {
        return QStringList{n + "\tunsicher: teilweise verdeckt, vielleicht " + n};
    };
    QTest::newRow("a digit of the serial") << "176"
                                           << " 35-7" << hidden("176 835-7");
    QTest::newRow("a digit of the class") << "1"
                                          << "3 245-7" << hidden("103 245-7");
    QTest::newRow("the check digit") << "103 245-"
                                     << "" << hidden("103 245-7");
    QTest::newRow("the check digit and its dash") << "103 245"
                                                  << "" << hidden("103 245-7");
    QTest::newRow("an evn's digit") << "92 80 1228 8"
                                    << "5-4" << hidden("92 80 1228 845-4");
    QTest::newRow("only the dash") << "152 999"
                                   << "9" << partly("152 999-9");
    QTest::newRow("only a blank") << "152"
                                  << "999-9" << partly("152 999-9");
    QTest::newRow("the plate's border read as a 1 before it") << "1152 999"
                                                              << "9" << partly("152 999-9");
    QTest::newRow("two hidden: no one completion") << "10"
                                                   << "45-7" << QStringList{};
    QTest::newRow("no dash where the check digit is: a date or a weight") << "2006"
                                                                          << "018" << QStringList{};
    QTest::newRow("an evn's type no locomotive's") << "12 80 1228 8"
                                                   << "5-4" << QStringList{};
    QTest::newRow("nothing beside the mast") << ""
                                             << "" << QStringList{};
    // Blanks where the number's form has none: the start of an EVN, not a DB number whose dash
    // and check digit are hidden.
    QTest::newRow("blanks out of a db number's form") << "92 80 12"
                                                      << "" << QStringList{};
}

// A row read across a mast in front of it is never sure: at most one hidden digit, which the
// check digit gives.
void TestNumbersInLine::acrossAMast() {
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QStringList, expected);
    QCOMPARE(textsOf(photo::numbersAcrossGap(lineOf(left), lineOf(right))), expected);
}

void TestNumbersInLine::whereTheMastWasReadAsABlank_data() {
    QTest::addColumn<QString>("text");
    // Where something stands in front of the row: blanks' places, or 0 and the text's size for
    // the line's ends.
    QTest::addColumn<QList<int>>("gaps");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("a thin mast over a digit")
        << "351 24 2-3" << QList<int>{6}
        << QStringList{"351 242-3\tunsicher: teilweise verdeckt, vielleicht 351 242-3"};
    QTest::newRow("a digit hidden, its group's blank not read")
        << "15495 -4" << QList<int>{5} << hidden("154 953-4");
    QTest::newRow("an evn's digit hidden")
        << "91806 20 215-9" << QList<int>{5} << hidden("91 80 6120 215-9");
    QTest::newRow("the first digit hidden before the line")
        << "02 272-0" << QList<int>{0} << hidden("302 272-0");
    QTest::newRow("the dash and check digit hidden after it")
        << "103 245" << QList<int>{7} << hidden("103 245-7");
    // The number's own blank is no gap: with a digit put in there, a blank would stand where
    // the number has none.
    QTest::newRow("the number's own blank") << "351 24 2-3" << QList<int>{3} << QStringList{};
    QTest::newRow("no mast in front") << "351 24 2-3" << QList<int>{} << QStringList{};
    QTest::newRow("a place that is no blank") << "351 24 2-3" << QList<int>{1} << QStringList{};
    QTest::newRow("two gaps, two numbers as likely: neither")
        << "12 345-6" << QList<int>{0, 2} << QStringList{};
}

// A row read whole with a mast in front of it, where the recogniser read a blank for what it
// hides: the number never sure, at most one digit put in.
void TestNumbersInLine::whereTheMastWasReadAsABlank() {
    QFETCH(QString, text);
    QFETCH(QList<int>, gaps);
    QFETCH(QStringList, expected);
    std::vector<std::size_t> places;
    for (const int gap : gaps)
        places.push_back(std::size_t(gap));
    QCOMPARE(textsOf(photo::numbersAcrossBlanks(lineOf(text), places)), expected);
}

namespace {

// The numbers of a read written "103 245-7" (sure, every digit read clearly), "103 245-7?" (sure
// by its check digit alone, a digit read unclearly) or "103 245-3!" (its check digit wrong),
// separated by "|"; reads separated by "/".
std::vector<std::vector<photo::LineNumber>> readsOf(const QString &text) {
    std::vector<std::vector<photo::LineNumber>> reads;
    for (const QString &read : text.split('/')) {
        std::vector<photo::LineNumber> numbers;
        for (QString n : read.split('|', Qt::SkipEmptyParts)) {
            const bool unclear = n.endsWith('?'), wrong = n.endsWith('!');
            if (unclear || wrong)
                n.chop(1);
            photo::LineRead line = lineOf(n);
            if (unclear)
                line.confidence[0] = photo::kClearRead - 1;
            std::vector<photo::LineNumber> found = photo::numbersInLine(line);
            QTest::qVerify(found.size() == 1 && found[0].sure == !wrong, "numbersInLine",
                           qPrintable(n), __FILE__, __LINE__);
            numbers.push_back(found[0]);
        }
        reads.push_back(std::move(numbers));
    }
    return reads;
}

} // namespace

void TestNumbersInLine::aSureNumberHasTwoWitnesses_data() {
    QTest::addColumn<QString>("reads");
    QTest::addColumn<bool>("settled");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("read clearly once") << "103 245-7" << true << QStringList{"103 245-7\tsicher"};
    QTest::newRow("the check digit its only witness")
        << "103 245-7?" << false
        << QStringList{"103 245-7\tunsicher: undeutlich, vielleicht 103 245-7"};
    QTest::newRow("read alike twice")
        << "103 245-7?/103 245-7?" << true << QStringList{"103 245-7\tsicher"};
    QTest::newRow("read alike after a read of nothing")
        << "103 245-7?//103 245-7?" << true << QStringList{"103 245-7\tsicher"};
    // Seen on a far shot 663 pixels wide: "91 80 6152 465-1" read as "91 89 6152 464-1", then
    // clearly as "92 90 6152 463-3", its check digit right.
    QTest::newRow("clear, but another read gave other digits")
        << "91 89 6152 464-1!/92 90 6152 463-3" << false
        << QStringList{"92 90 6152 463-3\tunsicher: undeutlich, vielleicht 92 90 6152 463-3"};
    QTest::newRow("clear, another read gave other digits, a third agrees")
        << "103 246-7!/103 245-7/103 245-7" << true << QStringList{"103 245-7\tsicher"};
    QTest::newRow("an unclear evn, then its db number clearly")
        << "91 80 6103 245-7?/103 245-7" << false
        << QStringList{"91 80 6103 245-7\tunsicher: undeutlich, vielleicht 91 80 6103 245-7",
                       "103 245-7\tsicher"};
    QTest::newRow("once unclear, then with a wrong check digit")
        << "103 245-7?/103 245-3!" << false
        << QStringList{"103 245-7\tunsicher: undeutlich, vielleicht 103 245-7"};
    // "212 265-3" read as "717 265-3": 2 and 7 misread twice, the check digit still right.
    QTest::newRow("two reads that differ")
        << "717 265-3?/212 265-3?" << true
        << QStringList{"717 265-3\tunsicher: widersprüchlich gelesen",
                       "212 265-3\tunsicher: widersprüchlich gelesen"};
    QTest::newRow("two reads that differ, both clear")
        << "717 265-3/212 265-3" << true
        << QStringList{"717 265-3\tunsicher: widersprüchlich gelesen",
                       "212 265-3\tunsicher: widersprüchlich gelesen"};
    QTest::newRow("two numbers in one row, read clearly")
        << "103 245-7|218 001-6" << true << QStringList{"103 245-7\tsicher", "218 001-6\tsicher"};
    QTest::newRow("two numbers in one row, confirmed")
        << "103 245-7?|218 001-6?/103 245-7?|218 001-6?" << true
        << QStringList{"103 245-7\tsicher", "218 001-6\tsicher"};
    QTest::newRow("nothing sure: the first not sure")
        << "103 245-3!/103 246-7!" << false
        << QStringList{"103 245-3\tunsicher: Kontrollziffer falsch, vielleicht 503 245-3"};
    QTest::newRow("nothing read") << "/" << false << QStringList{};
}

// A check digit lets one misread in ten through: a sure number needs a second witness.
void TestNumbersInLine::aSureNumberHasTwoWitnesses() {
    QFETCH(QString, reads);
    QFETCH(bool, settled);
    QFETCH(QStringList, expected);
    const auto all = readsOf(reads);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(photo::settled(all), settled);
    QCOMPARE(textsOf(photo::agreedNumbers(all)), expected);
}

void TestNumbersInLine::contradictingNumbersOfOnePhoto_data() {
    QTest::addColumn<QStringList>("numbers");
    // Each number's place on the photo, one for the numbers read in one place.
    QTest::addColumn<QList<int>>("places");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("a db number and its evn")
        << QStringList{"212 265-3", "92 80 1212 265-3"} << QList<int>{0, 1}
        << QStringList{"212 265-3\tsicher", "92 80 1212 265-3\tsicher"};
    QTest::newRow("a db number and an evn of another")
        << QStringList{"717 265-3", "92 80 1212 265-3"} << QList<int>{0, 5}
        << QStringList{"717 265-3\tunsicher: widerspricht 92 80 1212 265-3, vielleicht 717 265-3",
                       "92 80 1212 265-3\tunsicher: widerspricht 717 265-3, vielleicht "
                       "92 80 1212 265-3"};
    QTest::newRow("a db number and a foreign evn")
        << QStringList{"103 245-7", "91 81 1116 001-9"} << QList<int>{0, 1}
        << QStringList{"103 245-7\tunsicher: widerspricht 91 81 1116 001-9, vielleicht 103 245-7",
                       "91 81 1116 001-9\tunsicher: widerspricht 103 245-7, vielleicht "
                       "91 81 1116 001-9"};
    QTest::newRow("two db numbers read in one place")
        << QStringList{"209 221-1", "233 221-1"} << QList<int>{0, 0}
        << QStringList{"209 221-1\tunsicher: widerspricht 233 221-1, vielleicht 209 221-1",
                       "233 221-1\tunsicher: widerspricht 209 221-1, vielleicht 233 221-1"};
    QTest::newRow("two plates' db numbers side by side")
        << QStringList{"218 433-1", "218 434-9"} << QList<int>{0, 1}
        << QStringList{"218 433-1\tsicher", "218 434-9\tsicher"};
    QTest::newRow("one sure, one not")
        << QStringList{"717 265-3", "92 80 1212 265-3!"} << QList<int>{0, 1}
        << QStringList{"717 265-3\tsicher", "92 80 1212 265-3\tunsicher: undeutlich"};
}

// Two sure numbers of one photo that cannot both be right are both unsure.
void TestNumbersInLine::contradictingNumbersOfOnePhoto() {
    QFETCH(QStringList, numbers);
    QFETCH(QList<int>, places);
    QFETCH(QStringList, expected);
    std::vector<photo::LineNumber> found;
    for (QString n : numbers) {
        const bool unsure = n.endsWith('!');
        if (unsure)
            n.chop(1);
        found.push_back(photo::numbersInLine(lineOf(n)).at(0));
        if (unsure) {
            found.back().sure = false;
            found.back().why = "undeutlich";
        }
    }
    photo::unsureWhereContradicting(found, [&](std::size_t i, std::size_t j) {
        return places[qsizetype(i)] == places[qsizetype(j)];
    });
    QCOMPARE(textsOf(found), expected);
}

void TestNumbersInLine::farFromANumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("far");
    // Reads of rows of words, which the recogniser reads as digits or not at all.
    QTest::newRow("nothing read") << "" << true;
    QTest::newRow("a blank") << " " << true;
    QTest::newRow("a digit") << " 2" << true;
    QTest::newRow("five digits") << "20 06 1" << true;
    // Reads another version of the row could make a number of.
    QTest::newRow("a dash") << " 2-" << false;
    QTest::newRow("the dash and the check digit lost") << "103 245" << false;
    QTest::newRow("the dash read as a 1") << "92 80 1260 79413" << false;
    QTest::newRow("a date") << " 07032016" << false;
    QTest::newRow("a number") << "- 116945-7" << false;
}

// Where a row's read is far from a number, its other versions are not read.
void TestNumbersInLine::farFromANumber() {
    QFETCH(QString, text);
    QFETCH(bool, far);
    QCOMPARE(photo::farFromNumber(text.toStdString()), far);
}

QTEST_GUILESS_MAIN(TestNumbersInLine)
#include "tst_numbersinline.moc"
