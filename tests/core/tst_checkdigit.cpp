// Check digit and number text as the window computes them, and the one form a group may take: a
// text that is not three ASCII digits never reaches the calculation.
#include "checkdigit.h"

#include <QTest>

// Runs two table-driven tests: one computes a check digit and formats the whole number with it,
// the other asks whether a text may serve as a group. Each _data slot fills the table that the
// slot of the same name fetches row by row. The first passes its own computed digit on to the
// formatter, so a wrong digit stops the row before the text is compared.
class TestCheckDigit : public QObject {
    Q_OBJECT

private slots:
    void workedValues_data();
    void workedValues();
    void digitGroup_data();
    void digitGroup();
};

void TestCheckDigit::workedValues_data() {
    QTest::addColumn<QString>("baureihe");
    QTest::addColumn<QString>("ordnungsnummer");
    QTest::addColumn<int>("checkDigit");
    QTest::addColumn<QString>("loknummer");

    // The row names give S, the sum with every second digit doubled and products above 9 reduced
    // to their digit sum: 1+0+3+4+4+1 = 13, and 7 brings it to the next ten.
    QTest::newRow("103 245: S 13") << "103"
                                   << "245" << 7 << "103 245-7";
    QTest::newRow("218 001: S 14") << "218"
                                   << "001" << 6 << "218 001-6";
    QTest::newRow("123 456: S 24") << "123"
                                   << "456" << 6 << "123 456-6";
    // S 0 is already a multiple of ten, so the digit is 0 and not 10.
    QTest::newRow("000 000: S 0") << "000"
                                  << "000" << 0 << "000 000-0";
    QTest::newRow("190 000: S 10") << "190"
                                   << "000" << 0 << "190 000-0";
    // The last digit is a doubled one: 5 gives 10, which counts as 1, leaving 9.
    QTest::newRow("000 005: S 1") << "000"
                                  << "005" << 9 << "000 005-9";
    QTest::newRow("599 999: S 50") << "599"
                                   << "999" << 0 << "599 999-0";
    QTest::newRow("699 999: S 51") << "699"
                                   << "999" << 9 << "699 999-9";
    QTest::newRow("999 999: S 54") << "999"
                                   << "999" << 6 << "999 999-6";
    QTest::newRow("leading zeros kept: 001 002") << "001"
                                                 << "002" << 5 << "001 002-5";
}

void TestCheckDigit::workedValues() {
    QFETCH(QString, baureihe);
    QFETCH(QString, ordnungsnummer);
    QFETCH(int, checkDigit);
    QFETCH(QString, loknummer);

    const int computed = ComputeCheckDigit(baureihe, ordnungsnummer);
    QCOMPARE(computed, checkDigit);
    QCOMPARE(FormatLoknummer(baureihe, ordnungsnummer, computed), loknummer);
}

void TestCheckDigit::digitGroup_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isGroup");
    QTest::newRow("three digits") << "007" << true;
    QTest::newRow("two digits") << "07" << false;
    QTest::newRow("four digits") << "0007" << false;
    QTest::newRow("sign") << "-12" << false;
    QTest::newRow("plus sign") << "+12" << false;
    QTest::newRow("blank") << " 12" << false;
    QTest::newRow("tab") << "\t12" << false;
    QTest::newRow("blank after digits") << "12 " << false;
    QTest::newRow("hex") << "0x1" << false;
    QTest::newRow("dollar hex") << "$1F" << false;
    QTest::newRow("letters") << "1FZ" << false;
    QTest::newRow("binary") << "%10" << false;
    QTest::newRow("octal") << "&17" << false;
    QTest::newRow("sign inside") << "4%5" << false;
    // The literal is split because a hex escape takes in following hex digits, so \x91 would
    // swallow the 23.
    QTest::newRow("fullwidth") << QString::fromUtf8("\xef\xbc\x91"
                                                    "23")
                               << false;
    QTest::newRow("arabic-indic digit") << QString::fromUtf8("4\xd9\xa5"
                                                             "6")
                                        << false;
}

void TestCheckDigit::digitGroup() {
    QFETCH(QString, text);
    QFETCH(bool, isGroup);
    QCOMPARE(isDigitGroup(text), isGroup);
}

QTEST_GUILESS_MAIN(TestCheckDigit)
#include "tst_checkdigit.moc"
