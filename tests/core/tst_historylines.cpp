// The history list in standard C++ (the web edition's) against the window's: the same entries in
// the same order, and the same file, for file contents of every kind, on the window's collation.
#include "historylines.h"
#include "historylist.h"
#include "historyorder.h"

#include <QtTest>

namespace {

QString fromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::string bytes(const QByteArray &b) {
    return b.toStdString();
}

} // namespace

class TestHistoryLines : public QObject {
    Q_OBJECT
private slots:
    void sameAsTheWindow_data();
    void sameAsTheWindow();
    void mergeKeepsEveryEntry();
    void addedWhereTheWindowPutsIt();
};

void TestHistoryLines::sameAsTheWindow_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("numbers in order") << QByteArray("103 245-7\r\n218 001-6\r\n");
    QTest::newRow("numbers out of order, duplicates, LF and CR")
        << QByteArray("218 001-6\n103 245-7\r103 245-7\r\n000 000-0");
    QTest::newRow("one appended to numbers in order")
        << QByteArray("103 245-7\r\n218 001-6\r\n999 999-6\r\n120 001-5\r\n");
    QTest::newRow("blank lines and hand-written ones")
        << QByteArray("218 001-6\r\n\r\nBR 103 im Museum\r\n\r\nbr 103 IM MUSEUM\r\n103 245-7\r\n"
                      "Ölzug\r\nOelzug\r\nzzz\r\n");
    QTest::newRow("Windows-1252 lines")
        << QByteArray("103 245-7\r\n\xd6lzug \x96 Bahnhof\r\nGr\xfc\xdf"
                      "e\r\n");
    QTest::newRow("UTF-16 LE with mark") << QByteArray("\xff\xfe"
                                                       "2\0"
                                                       "1\0"
                                                       "8\0 \0"
                                                       "0\0"
                                                       "0\0"
                                                       "1\0-\0"
                                                       "6\0\r\0\n\0\xe4\0x\0\r\0\n\0",
                                                       32);
    QTest::newRow("UTF-16 LE without mark") << QByteArray("1\0"
                                                          "0\0"
                                                          "3\0 \0"
                                                          "2\0"
                                                          "4\0"
                                                          "5\0-\0"
                                                          "7\0\n\0",
                                                          20);
    QTest::newRow("UTF-8 mark and composed letters")
        << QByteArray("\xef\xbb\xbf"
                      "Cafe\xcc\x81\r\nCaf\xc3\xa9\r\n103 245-7\r\n");
    QTest::newRow("fullwidth digits beside a number")
        << QByteArray("\xef\xbc\x91\xef\xbc\x90\xef\xbc\x93 245-7\r\n103 245-7\r\n");
    QTest::newRow("direction control and DOS end") << QByteArray("\xe2\x80\xae"
                                                                 "7-542 301\r\n103 245-7\r\n\x1a");
}

void TestHistoryLines::sameAsTheWindow() {
    QFETCH(QByteArray, content);
    HistoryList window = HistoryList::fromFileContent(content);
    window.sortUnique();
    text::HistoryLines lines = text::HistoryLines::fromFileContent(bytes(content));
    lines.sortUnique(support::historyCollation());
    QStringList expected;
    QStringList actual;
    for (qsizetype i = 0; i < window.size(); ++i)
        expected << QString::fromLatin1(window.bytes(i).toByteArray().toHex(' '));
    for (std::size_t i = 0; i < lines.size(); ++i)
        actual << QString::fromLatin1(QByteArray::fromStdString(lines.bytes(i)).toHex(' '));
    QCOMPARE(actual, expected);
    QCOMPARE(QByteArray::fromStdString(lines.toFileContent()), window.toFileContent());
    for (std::size_t i = 0; i < lines.size(); ++i)
        QCOMPARE(fromUtf8(lines.shown(i)), HistoryList::shownText(window.bytes(qsizetype(i))));
}

// A list merged with another holds every entry of both, once, in the order the window gives
// their union, and keeps its own bytes where both hold an entry.
void TestHistoryLines::mergeKeepsEveryEntry() {
    const QByteArray mine("103 245-7\r\n218 001-6\r\nNotiz\r\n");
    const QByteArray theirs("000 000-0\r\n103 245-7\r\nNOTIZ\r\n\xd6lzug\r\n999 999-6\r\n");
    text::HistoryLines lines = text::HistoryLines::fromFileContent(bytes(mine));
    lines.merge(text::HistoryLines::fromFileContent(bytes(theirs)), support::historyCollation());
    HistoryList window = HistoryList::fromFileContent(mine + theirs);
    window.sortUnique();
    QCOMPARE(QByteArray::fromStdString(lines.toFileContent()), window.toFileContent());
    QCOMPARE(lines.size(), std::size_t(6));
}

// A calculation's number added to a list goes where the window's rewrite puts it, and a number the
// list has changes nothing; with hand-written lines in the list too.
void TestHistoryLines::addedWhereTheWindowPutsIt() {
    for (const QByteArray &content : {QByteArray("103 245-7\r\n218 001-6\r\n"),
                                      QByteArray("103 245-7\r\nNotiz\r\n218 001-6\r\n")}) {
        for (const QByteArray &number : {QByteArray("000 000-0"), QByteArray("120 001-3"),
                                         QByteArray("218 001-6"), QByteArray("999 999-6")}) {
            text::HistoryLines lines = text::HistoryLines::fromFileContent(bytes(content));
            lines.sortUnique(support::historyCollation());
            const std::size_t at = lines.add(bytes(number), support::historyCollation());
            HistoryList window = HistoryList::fromFileContent(content + number + "\r\n");
            window.sortUnique();
            QCOMPARE(QByteArray::fromStdString(lines.toFileContent()), window.toFileContent());
            QCOMPARE(QByteArray::fromStdString(lines.bytes(at)), number);
        }
    }
}

QTEST_GUILESS_MAIN(TestHistoryLines)
#include "tst_historylines.moc"
