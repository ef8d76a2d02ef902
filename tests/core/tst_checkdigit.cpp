// Check digit and number text as the window computes them, and the form a group may take.
#include "checkdigit.h"
#include "errors.h"

#include <QTest>

class TestCheckDigit : public QObject {
    Q_OBJECT

private slots:
    void workedValues_data();
    void workedValues();
    void conversionError_data();
    void conversionError();
    void digitGroup_data();
    void digitGroup();
};

void TestCheckDigit::workedValues_data() {
    QTest::addColumn<QString>("baureihe");
    QTest::addColumn<QString>("ordnungsnummer");
    QTest::addColumn<int>("checkDigit");
    QTest::addColumn<QString>("loknummer");

    QTest::newRow("103 245: S 13") << "103"
                                   << "245" << 7 << "103 245-7";
    QTest::newRow("218 001: S 14") << "218"
                                   << "001" << 6 << "218 001-6";
    QTest::newRow("123 456: S 24") << "123"
                                   << "456" << 6 << "123 456-6";
    QTest::newRow("000 000: S 0") << "000"
                                  << "000" << 0 << "000 000-0";
    QTest::newRow("190 000: S 10") << "190"
                                   << "000" << 0 << "190 000-0";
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

void TestCheckDigit::conversionError_data() {
    QTest::addColumn<QString>("baureihe");
    QTest::addColumn<QString>("ordnungsnummer");
    QTest::addColumn<QString>("message");

    QTest::newRow("sign") << "-12"
                          << "345"
                          << "\"-\" is an invalid integer";
    QTest::newRow("plus sign") << "+12"
                               << "345"
                               << "\"+\" is an invalid integer";
    QTest::newRow("leading blank") << " 12"
                                   << "345"
                                   << "\" \" is an invalid integer";
    QTest::newRow("leading tab") << "\t12"
                                 << "345"
                                 << "\"\t\" is an invalid integer";
    QTest::newRow("dollar prefix") << "$1F"
                                   << "345"
                                   << "\"$\" is an invalid integer";
    QTest::newRow("0x prefix names the x") << "0x1"
                                           << "345"
                                           << "\"x\" is an invalid integer";
    QTest::newRow("first bad character wins") << "1FZ"
                                              << "345"
                                              << "\"F\" is an invalid integer";
    QTest::newRow("in the second group") << "123"
                                         << "4%5"
                                         << "\"%\" is an invalid integer";
    QTest::newRow("fullwidth digit is no digit")
        << QString::fromUtf8("\xef\xbc\x91"
                             "23")
        << "456" << QString::fromUtf8("\"\xef\xbc\x91\" is an invalid integer");
    QTest::newRow("arabic-indic digit is no digit")
        << "123"
        << QString::fromUtf8("4\xd9\xa5"
                             "6")
        << QString::fromUtf8("\"\xd9\xa5\" is an invalid integer");
}

void TestCheckDigit::conversionError() {
    QFETCH(QString, baureihe);
    QFETCH(QString, ordnungsnummer);
    QFETCH(QString, message);

    try {
        ComputeCheckDigit(baureihe, ordnungsnummer);
        QFAIL("no conversion error");
    } catch (const ConversionError &e) {
        QCOMPARE(e.message(), message);
    }
}

void TestCheckDigit::digitGroup_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isGroup");
    QTest::newRow("three digits") << "007" << true;
    QTest::newRow("two digits") << "07" << false;
    QTest::newRow("four digits") << "0007" << false;
    QTest::newRow("sign") << "-12" << false;
    QTest::newRow("blank") << " 12" << false;
    QTest::newRow("hex") << "0x1" << false;
    QTest::newRow("fullwidth") << QString::fromUtf8("\xef\xbc\x91"
                                                    "23")
                               << false;
}

void TestCheckDigit::digitGroup() {
    QFETCH(QString, text);
    QFETCH(bool, isGroup);
    QCOMPARE(isDigitGroup(text), isGroup);
}

QTEST_GUILESS_MAIN(TestCheckDigit)
#include "tst_checkdigit.moc"
