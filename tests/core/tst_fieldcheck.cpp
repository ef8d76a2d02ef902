// The integer rules a field's text is checked against.
#include "fieldcheck.h"

#include <QTest>

// Checks which texts count as an integer: an optional sign, an optional base prefix and at least
// one digit of that base, with leading blanks or tabs allowed. The table slot pairs each text with
// the expected answer and the test slot compares it with the function's. This is wider than the
// three-digit rule for a group, so text accepted here may still be no group.
class TestFieldCheck : public QObject {
    Q_OBJECT

private slots:
    void parsesAsInteger_data();
    void parsesAsInteger();
};

void TestFieldCheck::parsesAsInteger_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("digits") << "103" << true;
    QTest::newRow("one digit") << "7" << true;
    QTest::newRow("leading zeros") << "007" << true;
    QTest::newRow("minus") << "-12" << true;
    QTest::newRow("plus") << "+12" << true;
    QTest::newRow("leading blank") << " 12" << true;
    QTest::newRow("leading tab") << "\t12" << true;
    QTest::newRow("dollar hex") << "$1F" << true;
    QTest::newRow("x hex lower digits") << "x1f" << true;
    QTest::newRow("X hex") << "X1F" << true;
    QTest::newRow("0x hex") << "0x1" << true;
    QTest::newRow("0X hex") << "0XA" << true;
    QTest::newRow("binary") << "%10" << true;
    QTest::newRow("octal") << "&17" << true;
    // The sign stands before the prefix: -$F is accepted.
    QTest::newRow("sign then prefix") << "-$F" << true;

    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
    // Blanks are tolerated in front only; after the digits or after a sign they make the text
    // invalid.
    QTest::newRow("blank after digits") << "12 " << false;
    QTest::newRow("blank between sign and digits") << "- 1" << false;
    QTest::newRow("letters") << "xyz" << false;
    QTest::newRow("hex letter without prefix") << "1F" << false;
    QTest::newRow("letter among digits") << "1a2" << false;
    QTest::newRow("two signs") << "--1" << false;
    QTest::newRow("prefix without digits") << "0x" << false;
    QTest::newRow("sign alone") << "-" << false;
    // Digits are judged by the prefix's base: 2 is no binary digit, though %10 passes.
    QTest::newRow("binary digit out of base") << "%12" << false;
    QTest::newRow("octal digit out of base") << "&18" << false;
    QTest::newRow("hex letter out of range") << "$G" << false;
    QTest::newRow("two prefixes") << "$x1" << false;
    QTest::newRow("fullwidth digit") << QString::fromUtf8("\xef\xbc\x91"
                                                          "2")
                                     << false;
}

void TestFieldCheck::parsesAsInteger() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    // The leading :: is needed: without it the name means this test slot, which takes no argument.
    QCOMPARE(::parsesAsInteger(text), accepted);
}

QTEST_GUILESS_MAIN(TestFieldCheck)
#include "tst_fieldcheck.moc"
