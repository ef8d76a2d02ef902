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

QTEST_GUILESS_MAIN(TestNumbersInLine)
#include "tst_numbersinline.moc"
