// The history list and the history file: format, ordering, and what survives failures.
#include "errors.h"
#include "errortexts.h"
#include "filebytes.h"
#include "filesizelimit.h"
#include "historyfile.h"
#include "historyorder.h"
#include "historyundo.h"
#include "numberlines.h"
#include "programtexts.h"
#include "safewrite.h"
#include "systemreason.h"
#include "textfile.h"
#include "unixonly.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <clocale>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using Entries = QList<QByteArray>;

namespace {

// Appends the entries in the given order without sorting or removing repeats, so a test can set up
// a list in just the state it wants to examine.
HistoryList listOf(const Entries &entries) {
    HistoryList list;
    for (const QByteArray &e : entries)
        list.append(e);
    return list;
}

// What the history's order makes of texts: sorted, one of each entry, the first of them kept.
QStringList collatedOnce(QStringList texts) {
    // The sort has to be stable: equal texts keep their input order, so the first of each run is
    // the one that came first in the input.
    std::stable_sort(texts.begin(), texts.end(), support::historyLess);
    // std::unique drops only neighbours that are equal and keeps the first of each run, so it
    // depends on the sort before it.
    texts.erase(std::unique(texts.begin(), texts.end(),
                            [](const QString &a, const QString &b) {
                                // Equality comes from the comparison, not from ==, so that Lok a
                                // and lok A count as one entry.
                                return support::historyCompare(a, b) == 0;
                            }),
                texts.end());
    return texts;
}

// The texts as entries of a list, through SortUnique.
QStringList sortedUnique(const QStringList &texts) {
    HistoryList list;
    // Entries are bytes, so each text goes in as UTF-8 and comes back out through text(), which
    // decodes it.
    for (const QString &t : texts)
        list.append(t.toUtf8());
    // SortUnique changes the list in place; the order and the choice of duplicates seen by the
    // caller are its work alone.
    SortUnique(list);
    QStringList result;
    for (qsizetype i = 0; i < list.size(); ++i)
        result.append(list.text(i));
    return result;
}

} // namespace

class TestHistory : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls a slot of this name by itself before each test function and again before each
    // data row, so no row sees the files of another.
    void init();

    void readLines_data();
    void readLines();
    void sameLinesReadInBlocks_data();
    void sameLinesReadInBlocks();
    void writeLines_data();
    void writeLines();

    void sortUnique_data();
    void sortUnique();
    void fastPathMatchesCollation();
    void sameOrderInEveryLocale_data();
    void sameOrderInEveryLocale();
    void linesThatBeginAlikeSortAsTheCollationDoes();
    void readHistorySortsAsTheCollation_data();
    void readHistorySortsAsTheCollation();
    void fileOfNumbersAsReadAndAsBuilt_data();
    void fileOfNumbersAsReadAndAsBuilt();

    void firstAppendCreatesFile();
    void appendEndsUnfinishedLastLine_data();
    void appendEndsUnfinishedLastLine();
    void appendFailureIsSilent();
    void appendWrittenInPartIsTakenBack();

    void reloadNormalisesFile_data();
    void reloadNormalisesFile();
    void reloadWithoutRewriteLeavesFile();
    void reloadAfterCalculationTakesTheFileAsItIs_data();
    void reloadAfterCalculationTakesTheFileAsItIs();
    void handEditedBytesSurvive();
    void clearLeavesEmptyFile();
    void undoOfClearWritesEveryByteBack_data();
    void undoOfClearWritesEveryByteBack();
    void undoKeepsNumbersAddedSinceTheClear();
    void failedUndoCanBeTriedAgain();

    void readFailureNamesFileAndReason();
    void writeFailureKeepsOldFile_data();
    void writeFailureKeepsOldFile();
    void writeFailsPartWayKeepsOldFile();
    void newFileIsCreatedOrRefused_data();
    void newFileIsCreatedOrRefused();
    void exportRemovesOldLeftoversOfCrashedExports();
    void rewriteKeepsPermissionsAndLinks();

    void oldHistoriesKeepEveryLine_data();
    void oldHistoriesKeepEveryLine();
    void tornLastLineIsKeptAside_data();
    void tornLastLineIsKeptAside();
    void lockIsExclusiveAndLeavesNothing();
    void lockRemovesLeftoversOfKilledRewrites();
    void lockInAFolderThatIsGone();
    void unwritableProgramFolderKeepsTheListWithTheUser();

private:
    // Held by pointer so that init() can replace it; destroying the old QTemporaryDir deletes its
    // folder with all that is in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The history's place in the current folder. The file does not exist until a test writes it,
    // and a few tests make a directory of this name instead.
    QString path() const { return m_dir->filePath(QStringLiteral("Statistik.log")); }
};

void TestHistory::init() {
    // The assignment destroys the previous folder, if there was one, after the new one has been
    // made.
    m_dir = std::make_unique<QTemporaryDir>();
    // Creating the folder can fail, for example on a full disk; the tests would then write to a
    // meaningless path.
    QVERIFY(m_dir->isValid());
}

void TestHistory::readLines_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Entries>("entries");

    QTest::newRow("empty file") << QByteArray() << Entries{};
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << Entries{"a", "b"};
    QTest::newRow("LF") << QByteArray("a\nb\n") << Entries{"a", "b"};
    QTest::newRow("CR") << QByteArray("a\rb\r") << Entries{"a", "b"};
    // CR, LF and CR LF each end one line, even side by side in one file, and the last line needs
    // no break.
    QTest::newRow("mixed breaks") << QByteArray("a\rb\nc\r\nd") << Entries{"a", "b", "c", "d"};
    QTest::newRow("no final break") << QByteArray("a\r\nb") << Entries{"a", "b"};
    // A break ends a line and does not separate two: one break is one empty entry, while no bytes
    // at all are no entry.
    QTest::newRow("single break is one empty entry") << QByteArray("\r\n") << Entries{""};
    QTest::newRow("empty line inside") << QByteArray("a\n\nb\n") << Entries{"a", "", "b"};
    // Only CR followed by LF is one break. In LF CR the LF ends a and the CR ends an empty line,
    // which gives a, an empty entry and b.
    QTest::newRow("LF then CR is two breaks") << QByteArray("a\n\rb") << Entries{"a", "", "b"};
    // The first CR stands alone and ends a; the second joins the LF and ends an empty line.
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\n") << Entries{"a", ""};
    // The lengths are given because a QByteArray made from a plain literal ends at the first NUL:
    // 4 bytes go in and the entry keeps 3.
    QTest::newRow("NUL bytes stay") << QByteArray("a\0b\n", 4) << Entries{QByteArray("a\0b", 3)};
}

void TestHistory::readLines() {
    QFETCH(QByteArray, content);
    QFETCH(Entries, entries);
    // Compares entries as bytes, in file order; reading neither sorts nor removes repeats.
    QCOMPARE(HistoryList::fromFileContent(content).entries(), entries);
}

// The command line's reader (text::LineReader), given a file's bytes in blocks of any size, reads
// the lines that the history list reads from them at once, with the same texts.
void TestHistory::sameLinesReadInBlocks_data() {
    QTest::addColumn<QByteArray>("content");
    // Encodes the text with a byte order mark in front, which the encoder writes only when asked.
    const auto marked = [](const QString &text, QStringConverter::Encoding encoding) {
        return QByteArray(QStringEncoder(encoding, QStringEncoder::Flag::WriteBom)(text));
    };
    // The same without a mark, so that a reader has only the bytes themselves to recognise the
    // encoding by.
    const auto unmarked = [](const QString &text, QStringConverter::Encoding encoding) {
        return QByteArray(QStringEncoder(encoding)(text));
    };
    // Five lines with three kinds of break, one of them empty. The last character, U+4E0A, has the
    // byte 0A in its UTF-16 form, so a reader that looked for line feeds byte by byte would cut it
    // in two.
    const QString notes =
        QString::fromUtf8("103 245-7\r\nBw B\u00fcren\n\r\n218 001-6\r\u4e0a\r\n");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("CR, LF, CR LF, LF CR, CR CR LF") << QByteArray("a\rb\nc\r\nd\n\re\r\r\nf");
    QTest::newRow("empty lines, a final break") << QByteArray("\r\n\r\na\n\nb\r\n");
    QTest::newRow("CR at the very end") << QByteArray("a\r\nb\r");
    // Lines of 17, 5000, 4096, 8200 and 40 bytes, so that lines run over the small block sizes and
    // lie just on and beyond round buffer lengths.
    QTest::newRow("lines longer than 16 bytes and 4 KiB")
        << QByteArray(17, 'a') + '\r' + QByteArray(5000, 'b') + "\r\n" + QByteArray(4096, 'c') +
               '\n' + QByteArray(8200, 'd') + '\r' + QByteArray(40, 'e');
    QTest::newRow("NUL bytes inside lines") << QByteArray("a\0b\n\0\0\r\nc", 10);
    QTest::newRow("UTF-8 with its mark") << "\xef\xbb\xbf" + notes.toUtf8();
    QTest::newRow("only a UTF-8 mark") << QByteArray("\xef\xbb\xbf");
    // One file mixes lines of both encodings, so the choice is made line by line. \x81 has no
    // character in Windows-1252, and \xc0\xaf is an overlong form that UTF-8 forbids.
    QTest::newRow("Windows-1252 and UTF-8 lines")
        << QByteArray("Bw B\xfcren\r\nBw B\xc3\xbcren\r\nK\x80 \x81\r\n\xc0\xaf\r\n");
    QTest::newRow("UTF-16 LE") << marked(notes, QStringConverter::Utf16LE);
    QTest::newRow("UTF-16 BE") << marked(notes, QStringConverter::Utf16BE);
    QTest::newRow("UTF-16 LE without a mark") << unmarked(notes, QStringConverter::Utf16LE);
    // Six bytes in all: very little to recognise the encoding by.
    QTest::newRow("UTF-16 BE without a mark, short")
        << unmarked(QStringLiteral("Bw\n"), QStringConverter::Utf16BE);
    QTest::newRow("UTF-32 LE") << marked(notes, QStringConverter::Utf32LE);
    QTest::newRow("UTF-32 BE") << marked(notes, QStringConverter::Utf32BE);
    // A mark with nothing after it; the row also sees the mark itself split when the blocks are
    // one byte long.
    QTest::newRow("only a UTF-16 mark") << QByteArray("\xff\xfe");
    QTest::newRow("UTF-16 with lines of 8 bits appended")
        << marked(notes, QStringConverter::Utf16LE) + "123 456-6\r\nK\xf6ln";
    // The last two bytes can be read as one UTF-16 unit or as the letters AB, and no NUL byte
    // tells which; both readers have to decide alike.
    QTest::newRow("UTF-16 ending with a NUL-free unit")
        << marked(notes, QStringConverter::Utf16LE) + QByteArray("\x41\x42");
    // After the mark come a lone high surrogate, A, a line feed, a lone low surrogate and a single
    // byte that is half a unit: 11 bytes, which need the explicit length because of the NULs.
    QTest::newRow("UTF-16 with a lone surrogate and half a unit")
        << QByteArray("\xff\xfe\x00\xd8\x41\x00\x0a\x00\x00\xdc\x42", 11);
    QTest::newRow("DOS end-of-file marks") << QByteArray("103 245-7\r\n218 001-6\x1a\x1a");
    QTest::newRow("a DOS end-of-file mark alone as the last line")
        << QByteArray("103 245-7\r\n\x1a");
    // 70000 NUL bytes are more than 64 KiB, so a reader working in blocks has to hold back its
    // verdict on them for long: only the end of the file shows that no text follows.
    QTest::newRow("a crash's NUL bytes as the last line")
        << QByteArray("103 245-7\r\n") + QByteArray(70000, '\0');
    // This row and the next put the two kinds of trailing filler in both orders, as the result
    // could depend on which one is dropped first.
    QTest::newRow("NUL bytes, then a DOS end-of-file mark")
        << QByteArray("103 245-7\n") + QByteArray(20, '\0') + "\x1a";
    QTest::newRow("a DOS end-of-file mark before NUL bytes")
        << QByteArray("103 245-7\n\x1a") + QByteArray(20, '\0');
    QTest::newRow("UTF-16 with a crash's NUL bytes at the end")
        << marked(notes, QStringConverter::Utf16LE) + QByteArray(64, '\0');
}

void TestHistory::sameLinesReadInBlocks() {
    QFETCH(QByteArray, content);
    // The list reader's result is the yardstick; what the lines should be is laid down in other
    // tests.
    const HistoryList read = HistoryList::fromFileContent(content);
    QStringList entries;
    for (qsizetype i = 0; i < read.size(); ++i)
        entries.append(read.text(i));
    // Size 1 parts every CR LF and every wide character, 3 and 7 shift against units of 2 and 4
    // bytes, and 1 MiB takes each of these contents whole.
    for (const qsizetype block : {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(7),
                                  qsizetype(16), qsizetype(1) << 20}) {
        QStringList lines;
        // A new reader for each block size, since it carries state from one block to the next.
        text::LineReader reader([&lines](const text::Line &line) {
            // A failed QVERIFY here leaves only the lambda, but the test is still marked as
            // failed.
            QVERIFY(!line.cut());
            // The line is copied into a QString at once; the reader hands out UTF-8 whatever the
            // file's encoding was.
            lines.append(QString::fromUtf8(line.text.data(), qsizetype(line.text.size())));
        });
        for (qsizetype at = 0; at < content.size(); at += block) {
            // The last block is cut to what is left: 7 bytes in blocks of 3 are fed as 3, 3 and 1.
            const QByteArrayView part =
                QByteArrayView(content).sliced(at).first(std::min(block, content.size() - at));
            reader.feed(std::string_view(part.data(), std::size_t(part.size())));
        }
        // Has to come before the comparison: only now can the reader know that a last line without
        // a break is complete, or that trailing NUL bytes really end the file.
        reader.finish();
        // QVERIFY2 is used so that a failure names the block size, which the data row alone does
        // not show.
        QVERIFY2(lines == entries, qPrintable(QStringLiteral("blocks of %1 bytes").arg(block)));
    }
}

void TestHistory::writeLines_data() {
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QByteArray>("content");

    // An empty list writes nothing at all, unlike a list with one empty entry, which writes a line
    // break.
    QTest::newRow("no entries, no bytes") << Entries{} << QByteArray();
    QTest::newRow("CR LF after each, the last too")
        << Entries{"103 245-7", "218 001-6"} << QByteArray("103 245-7\r\n218 001-6\r\n");
    QTest::newRow("empty entry") << Entries{""} << QByteArray("\r\n");
    // A first entry that starts like a byte order mark gets a UTF-8 mark before it, so that it
    // reads back whole instead of as the file's mark.
    QTest::newRow("first entry starts like UTF-16")
        << Entries{"\xfe\xff Notiz", "Zug"} << QByteArray("\xef\xbb\xbf\xfe\xff Notiz\r\nZug\r\n");
    // The second entry alone is longer than 1 MB, so a writer that hands on its output in parts
    // has to cope with a line that does not fit one of them.
    QTest::newRow("parts of 1 MB, a line longer than one")
        << Entries{QByteArray(700000, 'a'), QByteArray(1500000, 'b'), "103 245-7"}
        << QByteArray(700000, 'a') + "\r\n" + QByteArray(1500000, 'b') + "\r\n103 245-7\r\n";
    // The NULs are written as three octal digits because an escape takes at most three: \0002 is a
    // NUL followed by the character 2. Alternating NULs are what would make the reader take the
    // file for UTF-16.
    QTest::newRow("first entry reads like UTF-16 without a mark")
        << Entries{QByteArray("\0002\0001\0008\000 \0000\0000\0001\000-\0006", 17), "Zug"}
        << QByteArray("\xef\xbb\xbf") +
               QByteArray("\0002\0001\0008\000 \0000\0000\0001\000-\0006", 17) + "\r\nZug\r\n";
    // The same danger with five bytes, an odd length, in the only line of the file.
    QTest::newRow("a short last line reads like UTF-16")
        << Entries{QByteArray("\0A\0B\0", 5)}
        << QByteArray("\xef\xbb\xbf") + QByteArray("\0A\0B\0", 5) + "\r\n";
    // The reader removes one mark only. Without a second one in front, the entry would lose its
    // own first three bytes on the next read.
    QTest::newRow("first entry starts like UTF-8's mark")
        << Entries{"\xef\xbb\xbfZug"} << QByteArray("\xef\xbb\xbf\xef\xbb\xbfZug\r\n");
}

void TestHistory::writeLines() {
    QFETCH(Entries, entries);
    QFETCH(QByteArray, content);
    QCOMPARE(listOf(entries).toFileContent(), content);
    // The way back: reading the written bytes has to give the same entries, which is what the
    // added mark is for.
    QCOMPARE(HistoryList::fromFileContent(content).entries(), entries);
    QByteArray parts;
    // The second way of writing delivers the content in pieces through a callback. Joined in the
    // order they arrive they have to equal toFileContent() byte for byte.
    listOf(entries).writeFileContent([&parts](QByteArrayView part) { parts += part; });
    QCOMPARE(parts, content);
}

void TestHistory::sortUnique_data() {
    QTest::addColumn<Entries>("input");
    QTest::addColumn<Entries>("output");

    QTest::newRow("numbers ascending")
        << Entries{"218 001-6", "103 245-7", "999 999-6", "000 000-0"}
        << Entries{"000 000-0", "103 245-7", "218 001-6", "999 999-6"};
    QTest::newRow("duplicates once") << Entries{"103 245-7", "000 005-9", "103 245-7", "103 245-7"}
                                     << Entries{"000 005-9", "103 245-7"};
    // The usual state after a calculation: a sorted list with one number added at its end, here
    // one that belongs in the middle.
    QTest::newRow("sorted but for an appended entry")
        << Entries{"000 005-9", "103 245-7", "999 999-6", "123 456-6"}
        << Entries{"000 005-9", "103 245-7", "123 456-6", "999 999-6"};
    // The appended number has to be found among the sorted ones and dropped, not put beside its
    // twin.
    QTest::newRow("appended entry already there")
        << Entries{"000 005-9", "103 245-7", "999 999-6", "103 245-7"}
        << Entries{"000 005-9", "103 245-7", "999 999-6"};
    QTest::newRow("appended entry first") << Entries{"103 245-7", "999 999-6", "000 005-9"}
                                          << Entries{"000 005-9", "103 245-7", "999 999-6"};
    QTest::newRow("appended entry last") << Entries{"000 005-9", "103 245-7", "999 999-6"}
                                         << Entries{"000 005-9", "103 245-7", "999 999-6"};
    // An empty entry sorts before every number, so the blank lines at the end become one entry at
    // the front.
    QTest::newRow("numbers in order, then blank lines")
        << Entries{"000 005-9", "103 245-7", "", "", ""} << Entries{"", "000 005-9", "103 245-7"};
    // The last number comes back after a blank line: its repeat is no longer a neighbour in the
    // input but still has to go.
    QTest::newRow("numbers in order, a blank line, the last number again")
        << Entries{"000 005-9", "103 245-7", "", "103 245-7"}
        << Entries{"", "000 005-9", "103 245-7"};
    QTest::newRow("numbers in order, a hand line, numbers among them")
        << Entries{"103 245-7", "218 001-6", "Zug", "000 005-9", "218 001-6", "150 001-0"}
        << Entries{"000 005-9", "103 245-7", "150 001-0", "218 001-6", "Zug"};
    QTest::newRow("appended after a hand line")
        << Entries{"000 005-9", "Zug", "103 245-7"} << Entries{"000 005-9", "103 245-7", "Zug"};
    // 100,000 equal entries and three more leave three; a sort that handles long runs of equals
    // badly would show here by its time.
    QTest::newRow("100,000 blank lines are one")
        << Entries(100000, QByteArray()) + Entries{"103 245-7", "", "a"}
        << Entries{"", "103 245-7", "a"};
    // Lok b comes before LOK B, and lok A before Lok a, so those two spellings stay.
    QTest::newRow("letter case is equal, first kept")
        << Entries{"Lok b", "lok A", "LOK B", "Lok a"} << Entries{"lok A", "Lok b"};
    QTest::newRow("blank lines collapse to one, first")
        << Entries{"103 245-7", "", "zeta", "", ""} << Entries{"", "103 245-7", "zeta"};
    // Lines that the collation calls equal but that differ in more than letter case are lines of
    // their own, in a fixed order.
    QTest::newRow("control characters and NUL are lines of their own")
        << Entries{"a", "", "\x01", QByteArray("\0", 1), "", "\x7f"}
        << Entries{"", QByteArray("\0", 1), "\x01", "\x7f", "a"};
#ifndef Q_OS_WIN
    // ICU ignores these C1 controls; Windows' collation sorts them before letters.
    QTest::newRow("DOS code page 850 lines that differ in bytes the collation ignores")
        << Entries{"Bw Br\x81hl", "Bw Br\x90hl", "Bw Br\x8dhl", "Bw Brhl"}
        << Entries{"Bw Brhl", "Bw Br\x81hl", "Bw Br\x8dhl", "Bw Br\x90hl"};
#endif
    // The two entries differ only behind the NUL, so a comparison that stopped there would merge
    // them into one.
    QTest::newRow("a NUL byte does not end the comparison")
        << Entries{QByteArray("Lok\0B", 5), QByteArray("Lok\0A", 5)}
        << Entries{QByteArray("Lok\0A", 5), QByteArray("Lok\0B", 5)};
    // The bytes c3 b6 and c3 96 are the small and the capital letter, so letter case is ignored
    // beyond ASCII as well.
    QTest::newRow("umlauts in both letter cases are one entry")
        << Entries{"Bw K\xc3\xb6ln", "BW K\xc3\x96LN"} << Entries{"Bw K\xc3\xb6ln"};
    // cc 88 is the combining diaeresis after a plain o. It is the same text in other bytes, and
    // the first form stays.
    QTest::newRow("composed and decomposed umlaut are one entry")
        << Entries{"K\xc3\xb6ln", "Ko\xcc\x88ln"} << Entries{"K\xc3\xb6ln"};
    QTest::newRow("hand lines among numbers")
        << Entries{"V 200", "218 001-6", "103 245-7", "Ae 3/6", "150 001-0"}
        << Entries{"103 245-7", "150 001-0", "218 001-6", "Ae 3/6", "V 200"};
    // These lines begin like a number but are shorter or longer, so they must not be handled as
    // one. The blank before (Museum) sorts ahead of the 0 in 103 245-70.
    QTest::newRow("near-number lines sort by collation")
        << Entries{"103 245-7", "103 245-7 (Museum)", "103 245", "103 245-70"}
        << Entries{"103 245", "103 245-7", "103 245-7 (Museum)", "103 245-70"};
    // The wide digit looks like a 1 with other bytes. The two lines must not be merged, and their
    // order is fixed whichever comes first.
    QTest::newRow("fullwidth digits are a line of their own, after the number")
        << Entries{QByteArray("\xef\xbc\x91"
                              "03 245-7"),
                   "103 245-7"}
        << Entries{"103 245-7", QByteArray("\xef\xbc\x91"
                                           "03 245-7")};
    // As bytes c3 is greater than Z and would put the word last. The collation treats the letter
    // as a form of U, and b comes before l, so it stands before Ulm.
    QTest::newRow("umlauts by the locale, not after Z as their bytes")
        << Entries{"Zug",
                   QByteArray("\xc3\x9c"
                              "berf\xc3\xbchrung"),
                   "Ulm"}
        << Entries{QByteArray("\xc3\x9c"
                              "berf\xc3\xbchrung"),
                   "Ulm", "Zug"};
}

void TestHistory::sortUnique() {
    QFETCH(Entries, input);
    QFETCH(Entries, output);
    // First the list built entry by entry, which has no knowledge of any order from reading.
    HistoryList list = listOf(input);
    SortUnique(list);
    QCOMPARE(list.entries(), output);
    // The same lines read from a file, where reading already finds the numbers in order at its
    // start: with CR LF after each, and without one after the last.
    QByteArray content;
    for (const QByteArray &line : input)
        content += line + "\r\n";
    QList<QByteArray> files{content};
    // The break can be left out only after a line with text: an empty last line exists only by its
    // break, and cutting that would remove an entry from the input.
    if (!input.isEmpty() && !input.last().isEmpty())
        files.append(content.chopped(2));
    for (const QByteArray &file : files) {
        HistoryList read = HistoryList::fromFileContent(file);
        // Makes sure that reading gave the input unchanged; otherwise a fault in reading would
        // look like one in sorting.
        QCOMPARE(read.entries(), input);
        SortUnique(read);
        QCOMPARE(read.entries(), output);
    }
}

// The fast path for "ddd ddd-d" entries must give exactly the collation's order and equality,
// also when such entries are mixed with other lines.
void TestHistory::fastPathMatchesCollation() {
    // Fixed seeds here and in the shuffle below make every run use the same texts in the same
    // order, so a failure can be repeated.
    QRandomGenerator random(20261222);
    QStringList texts;
    // Values from 0 to 9,999,999 fill the seven digits of the form, leading zeros included.
    for (int i = 0; i < 3000; ++i)
        texts.append(support::loknummer(int(random.bounded(10000000))));
    // Lines close to the fast path's form: 500 000- lacks the last digit and 999 999-9x has a
    // character too many. They have to take their place among real numbers.
    texts += QStringList{QString(),
                         QStringLiteral("103"),
                         QStringLiteral("5"),
                         QStringLiteral("a"),
                         QStringLiteral("Z 12"),
                         QStringLiteral("500 000-"),
                         QStringLiteral("-1"),
                         QStringLiteral("999 999-9x"),
                         QStringLiteral(" 1")};
    // Repeats ten numbers on purpose, so that duplicates are certain and not left to chance.
    for (int i = 0; i < 10; ++i)
        texts.append(texts[i]);
    std::shuffle(texts.begin(), texts.end(), std::mt19937(7));

    // Both sides start from the same shuffled texts: one goes through the list, the other through
    // the plain collation.
    QCOMPARE(sortedUnique(texts), collatedOnce(texts));
}

// The order and the duplicates do not depend on the locale the program is started in: not in
// "C" (where a plain byte comparison would be case-sensitive and stop at a NUL byte), not in
// Turkish (where "I" is not the capital of "i").
void TestHistory::sameOrderInEveryLocale_data() {
    QTest::addColumn<QString>("locale");
    for (const char *name : {"de_DE", "C", "en_US", "tr_TR", "ja_JP"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestHistory::sameOrderInEveryLocale() {
    QFETCH(QString, locale);
    // A default-constructed QLocale is the current default, so it has to be taken before the next
    // line changes it.
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    // A failed QCOMPARE returns from the function at once; the guard puts the old locale back even
    // then, so later tests are not affected.
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    // Ten entries with two pairs that differ in letter case only. In each pair the capitals come
    // first, so those spellings remain and eight entries are left.
    HistoryList list =
        listOf({"Zug", "BW K\xc3\x96LN", QByteArray("Lok\0B", 5), "ISTANBUL", "Bw K\xc3\xb6ln",
                QByteArray("Lok\0A", 5), "istanbul", "\xc3\x84hre", "Ahre", "103 245-7"});
    SortUnique(list);
    // Under Turkish rules ISTANBUL and istanbul would be two different words and both would stay;
    // the list expects one.
    QCOMPARE(list.entries(),
             (Entries{"103 245-7", "Ahre", "\xc3\x84hre", "BW K\xc3\x96LN", "ISTANBUL",
                      QByteArray("Lok\0A", 5), QByteArray("Lok\0B", 5), "Zug"}));
}

void TestHistory::firstAppendCreatesFile() {
    const HistoryFile history(path());
    // A missing file reads as an empty history and raises no error, as on a first start.
    QVERIFY(history.ReadHistory().isEmpty());
    history.AppendToHistory(QStringLiteral("103 245-7"));
    // The appended line carries its own CR LF, so the next append finds a finished line.
    QCOMPARE(support::readBytes(path()), QByteArray("103 245-7\r\n"));
}

void TestHistory::appendEndsUnfinishedLastLine_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("ends with CR LF")
        << QByteArray("000 005-9\r\n") << QByteArray("000 005-9\r\n103 245-7\r\n");
    // A break of any kind counts as finished and is left as it is; only the new line ends with CR
    // LF.
    QTest::newRow("ends with LF") << QByteArray("000 005-9\n")
                                  << QByteArray("000 005-9\n103 245-7\r\n");
    QTest::newRow("ends with CR") << QByteArray("000 005-9\r")
                                  << QByteArray("000 005-9\r103 245-7\r\n");
    // Without the added break the number would be glued to the hand-written text and both lines
    // would be lost as entries.
    QTest::newRow("hand-edited last line without break")
        << QByteArray("000 005-9\r\nmeine Lok")
        << QByteArray("000 005-9\r\nmeine Lok\r\n103 245-7\r\n");
    // An empty file has no unfinished line, so no break is put in front of the number.
    QTest::newRow("empty file") << QByteArray() << QByteArray("103 245-7\r\n");
}

void TestHistory::appendEndsUnfinishedLastLine() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    support::writeBytes(path(), before);
    HistoryFile(path()).AppendToHistory(QStringLiteral("103 245-7"));
    QCOMPARE(support::readBytes(path()), after);
}

void TestHistory::appendFailureIsSilent() {
    // A directory in the file's place cannot be opened for writing by anyone, not even by root,
    // for whom permission bits would not do.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Statistik.log")));
    // An exception from here would fail the test; the append is expected to return without one.
    HistoryFile(path()).AppendToHistory(QStringLiteral("103 245-7"));
    QVERIFY(QFileInfo(path()).isDir());
}

// A file size limit that leaves room for five of the eleven bytes: the half line is taken back.
void TestHistory::appendWrittenInPartIsTakenBack() {
    SKIP_UNLESS_UNIX("a file size limit");
    const QByteArray before("000 005-9\r\n");
    support::writeBytes(path(), before);
    {
        // 11 bytes are there and the limit is 16, so the system accepts 5 bytes of the new line
        // and refuses the rest. The block ends the limit before the check.
        const support::FileSizeLimit limit(before.size() + 5);
        QVERIFY(limit.active());
        HistoryFile(path()).AppendToHistory(QStringLiteral("103 245-7"));
    }
    // Not 16 bytes with half a number at the end, which a later read would take for an entry.
    QCOMPARE(support::readBytes(path()), before);
}

// A calculation's reload on the list the program last wrote gives what reading the file afresh
// gives, whatever happened to the file in between: numbers appended, another copy's rewrite, an
// edit that keeps the size, a hand-written line appended, a byte order mark.
void TestHistory::reloadAfterCalculationTakesTheFileAsItIs_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("changedTo"); // empty: unchanged
    QTest::addColumn<QStringList>("appended");

    // 2000 lines of 11 bytes each, nine characters and CR LF; the offsets in the rows below count
    // on this fixed length.
    const QByteArray numbers = support::numberLines(2000, 37, 1000);
    QByteArray digitChanged = numbers;
    digitChanged[11 * 700 + 5] = digitChanged[11 * 700 + 5] == '9' ? '8' : '9';
    QTest::newRow("one number") << numbers << QByteArray() << QStringList{"103 245-7"};
    // The value 1185 is the sixth line of the file, so the append adds a repeat.
    QTest::newRow("one already there")
        << numbers << QByteArray() << QStringList{support::loknummer(1000 + 37 * 5)};
    QTest::newRow("first and last")
        << numbers << QByteArray() << QStringList{"000 000-0", "999 999-9", "103 245-7"};
    QTest::newRow("empty list") << QByteArray() << QByteArray() << QStringList{"103 245-7"};
    // Also 2000 lines and thus the same size as before: the size alone cannot tell that the file
    // is another.
    QTest::newRow("another copy rewrote it")
        << numbers << support::numberLines(2000, 41, 3) << QStringList{"103 245-7"};
    QTest::newRow("a digit edited, the size kept")
        << numbers << digitChanged << QStringList{"103 245-7"};
    QTest::newRow("a hand-written line appended") << numbers << numbers + "Bw B\xe4ren\r\n"
                                                  << QStringList{"103 245-7"};
    // 1500 whole lines and the first four characters of the next. The append then has to finish
    // that broken line before it adds the number.
    QTest::newRow("cut short") << numbers << numbers.first(11 * 1500 + 4)
                               << QStringList{"103 245-7"};
    QTest::newRow("with a byte order mark")
        << "\xef\xbb\xbf" + numbers << QByteArray() << QStringList{"103 245-7"};
    // QByteArray("") is empty but not null, so the test writes an empty file; the null
    // QByteArray() of other rows leaves the file alone.
    QTest::newRow("emptied") << numbers << QByteArray("") << QStringList{"103 245-7"};
}

void TestHistory::reloadAfterCalculationTakesTheFileAsItIs() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, changedTo);
    QFETCH(QStringList, appended);
    support::writeBytes(path(), before);
    const HistoryFile file(path());
    HistoryList list;
    // Brings list and file to the same state; this is the starting point from which a reload may
    // save work.
    file.ReloadHistory(list, true);
    // Tests for null and not for empty, since an empty content is a change of its own.
    if (!changedTo.isNull())
        support::writeBytes(path(), changedTo);
    for (const QString &number : appended)
        file.AppendToHistory(number);
    // Has to be read before the reload, which rewrites the file. A fresh list knows nothing of the
    // earlier state and so gives the independent answer.
    HistoryList expected = HistoryList::fromFileContent(support::readBytes(path()));
    SortUnique(expected);

    // Gets the list of the first reload, not an empty one: what the list still knows of the old
    // file must not show in the result.
    file.ReloadHistory(list, true);
    QCOMPARE(list, expected);
    // The file has been rewritten as well, sorted and without repeats, and holds what the list
    // holds.
    QCOMPARE(support::readBytes(path()), expected.toFileContent());
    // And again: the list is once more what the file holds.
    file.AppendToHistory(QStringLiteral("500 000-5"));
    // A second round, because the reload above has itself changed both list and file; what it
    // remembers of them has to be right too.
    file.ReloadHistory(list, true);
    HistoryList again = HistoryList::fromFileContent(support::readBytes(path()));
    SortUnique(again);
    QCOMPARE(list, again);
    QCOMPARE(list.toFileContent(), support::readBytes(path()));
}

void TestHistory::reloadNormalisesFile_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("same number twice")
        << QByteArray("103 245-7\r\n103 245-7\r\n") << QByteArray("103 245-7\r\n");
    // Seven lines become four: the two blank lines, the number that stands twice and the two
    // spellings of BR 218 are each one entry, and all breaks become CR LF.
    QTest::newRow("hand edits: unsorted, duplicates, blank lines")
        << QByteArray("218 001-6\n\nBR 218\n103 245-7\r\n\r\n218 001-6\rbr 218\n")
        << QByteArray("\r\n103 245-7\r\n218 001-6\r\nBR 218\r\n");
    // The one empty entry is kept and not cleaned away, so this file is the same before and after.
    QTest::newRow("single line break keeps one empty line")
        << QByteArray("\r\n") << QByteArray("\r\n");
    QTest::newRow("empty file stays empty") << QByteArray() << QByteArray();
    // Long enough to be read in parts at once, of a size no number of parts divides.
    QTest::newRow("long history, shuffled") << support::numberLines(40000, 70, 0, true) + "Zug\r\n"
                                            << support::numberLines(40000, 70) + "Zug\r\n";
}

void TestHistory::reloadNormalisesFile() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    support::writeBytes(path(), before);
    // Starts with an entry that is not in the file, to show that a reload replaces the list and
    // does not add to it.
    HistoryList target = listOf({"stale entry"});
    HistoryFile(path()).ReloadHistory(target, true);
    QCOMPARE(support::readBytes(path()), after);
    QCOMPARE(target, HistoryList::fromFileContent(after));
}

void TestHistory::reloadWithoutRewriteLeavesFile() {
    const QByteArray before("218 001-6\n103 245-7\n103 245-7");
    support::writeBytes(path(), before);
    HistoryList target;
    // With false the list is sorted and freed of repeats in memory only; the file keeps its order,
    // its repeat and its missing last break.
    HistoryFile(path()).ReloadHistory(target, false);
    QCOMPARE(target.entries(), (Entries{"103 245-7", "218 001-6"}));
    QCOMPARE(support::readBytes(path()), before);
}

void TestHistory::handEditedBytesSurvive() {
    // Latin-1, broken UTF-8 and valid UTF-8: shown decoded, written back as they were.
    const QByteArray latin1("M\xfcller 1\n");
    // These bytes are a UTF-16 mark if they open a file, so this line must not be written first;
    // in the middle they are just bytes that are not UTF-8.
    const QByteArray broken("\xff\xfe\x80 x\n");
    const QByteArray utf8("\xc3\x9c"
                          "bung\n");
    support::writeBytes(path(), latin1 + broken + utf8);
    const HistoryFile history(path());
    history.AppendToHistory(QStringLiteral("103 245-7"));
    HistoryList target;
    history.ReloadHistory(target, true);

    const QByteArray after = support::readBytes(path());
    for (QByteArray line : {latin1, broken, utf8}) {
        // Drops the LF of the input, because the rewrite ends each line with CR LF.
        line.chop(1);
        // The message shows the bytes in hex, as they would not be readable as text.
        QVERIFY2(after.contains(line + "\r\n"), after.toHex(' ').constData());
    }
    // Three lines and the appended number. Equal counts of CR LF and of LF prove that no bare LF
    // is left.
    QCOMPARE(after.count("\r\n"), 4);
    QCOMPARE(after.count('\n'), 4);
    QVERIFY(target.entries().contains(QByteArray("\xc3\x9c"
                                                 "bung")));
    // Valid UTF-8 is decoded as such and not taken for Windows-1252, which would show two
    // characters for the first letter.
    QCOMPARE(HistoryList::fromFileContent("\xc3\x9c"
                                          "bung")
                 .text(0),
             QString::fromUtf8("\xc3\x9c"
                               "bung"));
}

void TestHistory::clearLeavesEmptyFile() {
    support::writeBytes(path(), "103 245-7\r\n218 001-6\r\n");
    const HistoryFile history(path());
    HistoryList target = history.ReadHistory();
    QCOMPARE(target.size(), 2);
    // Empties both at once, the file on disk and the list handed in.
    history.ClearHistory(target);
    QVERIFY(target.isEmpty());
    // The file is emptied, not deleted.
    QVERIFY(QFileInfo::exists(path()));
    QCOMPARE(QFileInfo(path()).size(), 0);
    QVERIFY(history.ReadHistory().isEmpty());
}

void TestHistory::undoOfClearWritesEveryByteBack_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::newRow("numbers") << QByteArray("103 245-7\r\n218 001-6\r\n");
    // Three kinds of break, repeats, outer blanks and no final break: all of this would be lost if
    // the undo wrote the sorted list and not the bytes.
    QTest::newRow("hand-written lines, unsorted, twice, no last break")
        << QByteArray("M\xfcller 1\n\n218 001-6\r103 245-7\r\n\xc3\x9c"
                      "bung\r\n103 245-7\r\n  Notiz \t");
    // Neither the mark at the start nor the one at the end is part of an entry, so a list could
    // not give them back.
    QTest::newRow("UTF-8 byte order mark, DOS end-of-file mark")
        << QByteArray("\xef\xbb\xbf"
                      "103 245-7\r\nSchn\xc3\xa9"
                      "e\r\n\x1a");
    QTest::newRow("UTF-16 with its byte order mark")
        << QByteArray(QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)(
               QStringLiteral("218 001-6\r\nLok \u00fc\r\n")));
    QTest::newRow("blank lines only") << QByteArray("\r\n\r\n");
    // A null content stands for a file that was never there; the clear then has nothing to keep
    // for an undo.
    QTest::newRow("no file") << QByteArray();
}

// The undo writes back exactly what the file held before the clear, and the list is read from it
// as at the start; afterwards there is nothing more to take back.
void TestHistory::undoOfClearWritesEveryByteBack() {
    QFETCH(QByteArray, before);
    if (!before.isNull())
        support::writeBytes(path(), before);
    const HistoryFile history(path());
    HistoryList target = history.ReadHistory();
    // Taken before the clear, which empties the list.
    const Entries shown = target.entries();
    HistoryUndo undo;
    undo.ClearHistory(history, target);
    QVERIFY(target.isEmpty());
    // Holds for the row without a file too, as QFileInfo gives size 0 for a missing one.
    QCOMPARE(QFileInfo(path()).size(), 0);
    // An undo is offered only if the file held bytes. Blank lines count as bytes, so clearing them
    // can be undone.
    QCOMPARE(undo.canUndo(), !before.isEmpty());
    if (before.isEmpty())
        return;

    undo.undo(history, target);
    QCOMPARE(support::readBytes(path()), before);
    QCOMPARE(target.entries(), shown);
    // The kept bytes serve for one undo; a second must not write them again over newer numbers.
    QVERIFY(!undo.canUndo());
    // Hidden files are listed too, so a forgotten lock or temporary file would show up here.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Statistik.log"});
}

// Another copy of the program on the same history may have stored a number since the clear: the
// undo keeps it, after the bytes of before.
void TestHistory::undoKeepsNumbersAddedSinceTheClear() {
    const QByteArray before("218 001-6\r\nNotiz ohne Zeilenende");
    support::writeBytes(path(), before);
    const HistoryFile history(path());
    HistoryList target = history.ReadHistory();
    HistoryUndo undo;
    undo.ClearHistory(history, target);
    // A second object on the same path plays the other copy; the undo has no word of its append
    // and has to find it in the file.
    HistoryFile(path()).AppendToHistory(QStringLiteral("103 245-7"));
    undo.undo(history, target);
    // The old bytes end without a break, so one is put between them and the new number.
    QCOMPARE(support::readBytes(path()), before + "\r\n103 245-7\r\n");
    // The list comes back sorted although the file is not: the number stands first here and last
    // in the file.
    QCOMPARE(target.entries(), (Entries{"103 245-7", "218 001-6", "Notiz ohne Zeilenende"}));
}

// A rewrite that fails (a full disk) leaves the file empty as the clear left it, and the undo can
// be tried again; a clear whose own rewrite failed can be taken back too.
void TestHistory::failedUndoCanBeTriedAgain() {
    SKIP_UNLESS_UNIX("a file size limit");
    // 5000 lines are 55,000 bytes, far beyond the limit of 4096 set below, so the rewrite is sure
    // to break off.
    const QByteArray before = support::numberLines(5000, 1);
    support::writeBytes(path(), before);
    const HistoryFile history(path());
    HistoryList target = history.ReadHistory();
    HistoryUndo undo;
    undo.ClearHistory(history, target);
    {
        const support::FileSizeLimit limit(4096);
        QVERIFY(limit.active());
        // The failure has to reach the caller as a FileError, not pass in silence as a failed
        // append does.
        QVERIFY_THROWS_EXCEPTION(FileError, undo.undo(history, target));
    }
    QCOMPARE(QFileInfo(path()).size(), 0);
    QVERIFY(target.isEmpty());
    // The bytes to restore must outlive the failed attempt, for at this moment the file is empty
    // and they exist nowhere else.
    QVERIFY(undo.canUndo());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Statistik.log"});
    undo.undo(history, target);
    QCOMPARE(support::readBytes(path()), before);

    // The clear itself cannot rewrite the file (it is read-only): the file keeps its bytes, and
    // the undo brings the list back once the file can be written.
    QVERIFY(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ReadUser));
    // This clear fails on disk, yet the list is emptied first or all the same, so list and file
    // differ until the undo brings them together.
    QVERIFY_THROWS_EXCEPTION(FileError, undo.ClearHistory(history, target));
    QVERIFY(target.isEmpty());
    QCOMPARE(support::readBytes(path()), before);
    QVERIFY(undo.canUndo());
    // Without the right to write, the undo would fail for the same reason as the clear.
    QVERIFY(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    undo.undo(history, target);
    QCOMPARE(support::readBytes(path()), before);
    QCOMPARE(target.size(), 5000);
}

void TestHistory::readFailureNamesFileAndReason() {
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Statistik.log")));
    // Gives the list an entry beforehand, to show below that a failed read leaves no old entries
    // standing.
    HistoryList target = listOf({"103 245-7"});
    try {
        HistoryFile(path()).ReloadHistory(target, false);
        // Reached only if nothing was thrown; QFAIL then ends the test.
        QFAIL("no file error");
    } catch (const FileError &e) {
        // The message is meant for users, so it names the path with the separators of their
        // system.
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(path())), qPrintable(e.message()));
        QVERIFY2(e.message().contains(reason::isFolder()), qPrintable(e.message()));
    }
    // An entry left over would be shown as if it came from the file that could not be read.
    QVERIFY(target.isEmpty());
}

void TestHistory::writeFailureKeepsOldFile_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("history path is a directory") << QStringLiteral("directory");
    QTest::newRow("program directory vanished") << QStringLiteral("gone");
}

void TestHistory::writeFailureKeepsOldFile() {
    QFETCH(QString, where);
    QString target = path();
    if (where == QLatin1String("directory")) {
        // Makes the history path a directory with another one inside, which serves as witness that
        // the failed write removed nothing.
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Statistik.log/inside")));
    } else {
        // The folder gone is never created, so there is no place for the file nor for a temporary
        // one beside it.
        target = m_dir->filePath(QStringLiteral("gone/Statistik.log"));
    }
    try {
        HistoryFile(target).WriteHistory(listOf({"103 245-7"}));
        QFAIL("no file error");
    } catch (const FileError &e) {
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(target)), qPrintable(e.message()));
    }
    if (where == QLatin1String("directory"))
        QVERIFY(QFileInfo(target + QStringLiteral("/inside")).isDir());
}

// A real write error part-way through a large rewrite (file size limit, which holds for root too):
// the error is raised, the old file is untouched and no temporary file is left.
void TestHistory::writeFailsPartWayKeepsOldFile() {
    SKIP_UNLESS_UNIX("a file size limit");
    const QByteArray old("000 005-9\r\n103 245-7\r\n");
    support::writeBytes(path(), old);
    // 200,000 lines are 2,200,000 bytes against a limit of 65,536, so the error comes after part
    // has been written. The list is built before the limit is set.
    const HistoryList big = HistoryList::fromFileContent(support::numberLines(200000, 1));

    // Kept outside the try block so that the checks run after the limit has ended. If nothing is
    // thrown it stays empty and the first check fails.
    QString message;
    try {
        const support::FileSizeLimit limit(64 * 1024);
        QVERIFY(limit.active());
        HistoryFile(path()).WriteHistory(big);
    } catch (const FileError &e) {
        message = e.message();
    }

    QVERIFY2(message.contains(QDir::toNativeSeparators(path())), qPrintable(message));
    // The system's own reason for a file too large has to get through to the message, not only the
    // fact that writing failed.
    QVERIFY2(message.contains(support::systemReason(EFBIG)), qPrintable(message));
    QCOMPARE(support::readBytes(path()), old);
    // The half-written data must not stay behind, not even in a hidden file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Statistik.log"});
}

void TestHistory::newFileIsCreatedOrRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::newRow("new name") << QStringLiteral("Liste.txt") << false;
    QTest::newRow("umlauts and blanks, C locale") << QStringLiteral("Lok Übersicht ä.txt") << false;
    // The same name as in the first row, but now with a file already there.
    QTest::newRow("existing file is never replaced") << QStringLiteral("Liste.txt") << true;
}

void TestHistory::newFileIsCreatedOrRefused() {
    QFETCH(QString, name);
    QFETCH(bool, exists);
    // The C library's locale must not matter for file names.
    std::setlocale(LC_ALL, "C");
    const QString target = m_dir->filePath(name);
    // The old content differs from the new, so the bytes show afterwards whether the file was
    // replaced.
    if (exists)
        support::writeBytes(target, "alt\n");
    bool refused = false;
    try {
        // This file system renames without replacing, the first of the ways tried.
        QCOMPARE(writeNewFile(target, "103 245-7\r\n"), NewFileMethod::RenameNoReplace);
    } catch (const FileExistsError &) {
        refused = true;
    }
    // Compares both ways: an existing file must be refused, and a free name must not be.
    QCOMPARE(refused, exists);
    QCOMPARE(support::readBytes(target),
             exists ? QByteArray("alt\n") : QByteArray("103 245-7\r\n"));
#ifdef Q_OS_UNIX
    // Readable like any new file of the user's, not private like a temporary file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
    // A new file gets 0666 less the bits of the mask: with a mask of 022 that is 0644.
    QCOMPARE(info.st_mode & 0777, 0666 & ~mask);
#endif
    // One name only, with its umlauts intact, and no temporary file beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

// The rewrite replaces the file by a rename, yet the file keeps what its owner gave it: its
// permissions, and being a symbolic link to the real list elsewhere.
void TestHistory::rewriteKeepsPermissionsAndLinks() {
    SKIP_UNLESS_UNIX("permission bits and symbolic links");
    const QString real = m_dir->filePath(QStringLiteral("Sicherung/Liste.log"));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Sicherung")));
    support::writeBytes(real, "218 001-6\r\n");
    // Readable by the group but not by others, a mode that a newly made file would hardly have by
    // chance.
    QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // The history path is now a link, and the file with the content lies in another folder.
    QVERIFY(QFile::link(real, path()));

    const HistoryFile history(path());
    history.AppendToHistory(QStringLiteral("103 245-7"));
    HistoryList target;
    history.ReloadHistory(target, true);
    // A rename onto the path itself would have put a plain file in place of the link and left the
    // real list out of date.
    QVERIFY(QFileInfo(path()).isSymLink());
    QCOMPARE(support::readBytes(real), QByteArray("103 245-7\r\n218 001-6\r\n"));
    // Qt also reports what the current user may do, which depends on who runs the test; those bits
    // are taken out and only owner, group and others are compared.
    const QFile::Permissions whoever =
        QFileInfo(real).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    QCOMPARE(whoever, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

// Histories as Windows editors saved them. Every line's text survives an append and the rewrite
// after it; lines that are not UTF-8 keep their bytes and are shown as Windows-1252; UTF-16
// files become the program's own UTF-8; a UTF-8 byte order mark stays at the start of the file
// and is no part of the first entry.
void TestHistory::oldHistoriesKeepEveryLine_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("texts");

    const auto unicode = [](const QString &text, QStringConverter::Encoding encoding) {
        return QByteArray(QStringEncoder(encoding, QStringEncoder::Flag::WriteBom)(text));
    };
    const QString lines = QString::fromUtf8("110 001-5\r\nK\u00f6ln Hbf\r\nBw B\u00e4ren\r\n");

    QTest::newRow("Windows-1252 lines stay apart")
        << QByteArray("110 001-5\r\nBw B\xe4ren\r\nBw B\xfcren\r\nBw B\xf6ren\r\nK\xf6ln Hbf\r\n")
        << QStringLiteral("103 245-7")
        << QByteArray("103 245-7\r\n110 001-5\r\nBw B\xe4ren\r\nBw B\xf6ren\r\nBw B\xfcren\r\n"
                      "K\xf6ln Hbf\r\n")
        << QString::fromUtf8("103 245-7|110 001-5|Bw Bären|Bw Bören|Bw Büren|Köln Hbf").split(u'|');
    QTest::newRow("Windows-1252 and UTF-8 of one text are one entry")
        << QByteArray("Bw B\xe4ren\r\nBw B\xc3\xa4ren\r\n") << QStringLiteral("103 245-7")
        << QByteArray("103 245-7\r\nBw B\xe4ren\r\n")
        << QString::fromUtf8("103 245-7|Bw Bären").split(u'|');
    QTest::newRow("UTF-16 LE (Notepad's Unicode)")
        << unicode(lines, QStringConverter::Utf16LE) << QStringLiteral("110 001-5")
        << QByteArray("110 001-5\r\nBw B\xc3\xa4ren\r\nK\xc3\xb6ln Hbf\r\n")
        << QString::fromUtf8("110 001-5|Bw Bären|Köln Hbf").split(u'|');
    QTest::newRow("UTF-16 BE, last line without break")
        << unicode(lines + QStringLiteral("218 001-6"), QStringConverter::Utf16BE)
        << QStringLiteral("103 245-7")
        << QByteArray("103 245-7\r\n110 001-5\r\n218 001-6\r\nBw B\xc3\xa4ren\r\n"
                      "K\xc3\xb6ln Hbf\r\n")
        << QString::fromUtf8("103 245-7|110 001-5|218 001-6|Bw Bären|Köln Hbf").split(u'|');
    // As some tools write UTF-16: without a byte order mark, known by its NUL bytes.
    const auto unmarked = [](const QString &text, QStringConverter::Encoding encoding) {
        return QByteArray(QStringEncoder(encoding)(text));
    };
    QTest::newRow("UTF-16 LE without a mark")
        << unmarked(lines, QStringConverter::Utf16LE) << QStringLiteral("103 245-7")
        << QByteArray("103 245-7\r\n110 001-5\r\nBw B\xc3\xa4ren\r\nK\xc3\xb6ln Hbf\r\n")
        << QString::fromUtf8("103 245-7|110 001-5|Bw Bären|Köln Hbf").split(u'|');
    QTest::newRow("UTF-16 BE without a mark, last line without break")
        << unmarked(QStringLiteral("Bw B\u00e4ren\r\n218 001-6"), QStringConverter::Utf16BE)
        << QStringLiteral("103 245-7")
        << QByteArray("103 245-7\r\n218 001-6\r\nBw B\xc3\xa4ren\r\n")
        << QString::fromUtf8("103 245-7|218 001-6|Bw Bären").split(u'|');
    QTest::newRow("UTF-8 byte order mark") << QByteArray("\xef\xbb\xbf"
                                                         "110 001-5\r\n")
                                           << QStringLiteral("110 001-5")
                                           << QByteArray("\xef\xbb\xbf"
                                                         "110 001-5\r\n")
                                           << QStringList{QStringLiteral("110 001-5")};
    QTest::newRow("only a byte order mark")
        << QByteArray("\xef\xbb\xbf") << QStringLiteral("103 245-7")
        << QByteArray("\xef\xbb\xbf"
                      "103 245-7\r\n")
        << QStringList{QStringLiteral("103 245-7")};
    QTest::newRow("a line of a byte order mark's bytes sorted first")
        << QByteArray("\xff\xff\n\xef\xbb\xbf"
                      "103 245-7\n")
        << QStringLiteral("218 001-6")
        << QByteArray("\xef\xbb\xbf\xef\xbb\xbf"
                      "103 245-7\r\n218 001-6\r\n\xff\xff\r\n")
        << QStringList{QString::fromUtf8("\ufeff"
                                         "103 245-7"),
                       QStringLiteral("218 001-6"), QString::fromUtf8("\u00ff\u00ff")};
    QTest::newRow("only a UTF-16 byte order mark")
        << QByteArray("\xff\xfe") << QStringLiteral("103 245-7") << QByteArray("103 245-7\r\n")
        << QStringList{QStringLiteral("103 245-7")};
    // An older tool appended a line of 8 bits to a UTF-16 file: it stays a number.
    const QString numbers = QStringLiteral("103 245-7\r\n218 001-6\r\n");
    QTest::newRow("UTF-16 with a line of 8 bits appended")
        << unicode(numbers, QStringConverter::Utf16LE) + "123 456-6\r\n"
        << QStringLiteral("110 001-5")
        << QByteArray("103 245-7\r\n110 001-5\r\n123 456-6\r\n218 001-6\r\n")
        << QStringLiteral("103 245-7|110 001-5|123 456-6|218 001-6").split(u'|');
    QTest::newRow("UTF-16 BE with lines of 8 bits appended, odd length")
        << unicode(numbers, QStringConverter::Utf16BE) + "123 456-6\r\nK\xf6ln"
        << QStringLiteral("110 001-5")
        << QByteArray("103 245-7\r\n110 001-5\r\n123 456-6\r\n218 001-6\r\nK\xf6ln\r\n")
        << QString::fromUtf8("103 245-7|110 001-5|123 456-6|218 001-6|Köln").split(u'|');
    QTest::newRow("UTF-16 whose lines have no zero byte stays UTF-16")
        << unicode(QString::fromUtf8("\u4e0a\u6d77\r\n"), QStringConverter::Utf16LE)
        << QStringLiteral("110 001-5") << QByteArray("110 001-5\r\n\xe4\xb8\x8a\xe6\xb5\xb7\r\n")
        << QString::fromUtf8("110 001-5|\u4e0a\u6d77").split(u'|');
    QTest::newRow("UTF-32 LE")
        << unicode(lines, QStringConverter::Utf32LE) << QStringLiteral("103 245-7")
        << QByteArray("103 245-7\r\n110 001-5\r\nBw B\xc3\xa4ren\r\n"
                      "K\xc3\xb6ln Hbf\r\n")
        << QString::fromUtf8("103 245-7|110 001-5|Bw Bären|Köln Hbf").split(u'|');
    QTest::newRow("UTF-32 BE") << unicode(numbers, QStringConverter::Utf32BE)
                               << QStringLiteral("110 001-5")
                               << QByteArray("103 245-7\r\n110 001-5\r\n218 001-6\r\n")
                               << QStringLiteral("103 245-7|110 001-5|218 001-6").split(u'|');
    // What DOS editors and crashes leave at the end is no entry; a NUL inside a line is kept.
    QTest::newRow("DOS end-of-file mark")
        << QByteArray("218 001-6\r\n103 245-7\x1a") << QStringLiteral("110 001-5")
        << QByteArray("103 245-7\r\n110 001-5\r\n218 001-6\r\n")
        << QStringLiteral("103 245-7|110 001-5|218 001-6").split(u'|');
    QTest::newRow("NUL bytes a crash left as the last line")
        << QByteArray("218 001-6\r\n") + QByteArray(70000, '\0') << QStringLiteral("110 001-5")
        << QByteArray("110 001-5\r\n218 001-6\r\n")
        << QStringLiteral("110 001-5|218 001-6").split(u'|');
    // The invisible characters that turn the text around them stay where they are, in a line
    // that the window shows beside the number it looks like.
    QTest::newRow("direction controls stay")
        << QByteArray("\xe2\x80\xae"
                      "7-542 301\r\n103 245-7\xe2\x80\x8e\r\n103 245-7\r\n")
        << QStringLiteral("110 001-5")
        << QByteArray("103 245-7\r\n103 245-7\xe2\x80\x8e\r\n110 001-5\r\n\xe2\x80\xae"
                      "7-542 301\r\n")
        << QString::fromUtf8("103 245-7|103 245-7\u200E|110 001-5|\u202E7-542 301").split(u'|');
    QTest::newRow("NUL bytes inside a line stay")
        << QByteArray("Lok\0\0A\r\n", 8) << QStringLiteral("110 001-5")
        << QByteArray("110 001-5\r\nLok\0\0A\r\n", 19)
        << QStringList{QStringLiteral("110 001-5"), QString::fromUtf8("Lok\0\0A", 6)};
}

void TestHistory::oldHistoriesKeepEveryLine() {
    QFETCH(QByteArray, before);
    QFETCH(QString, added);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, texts);
    support::writeBytes(path(), before);
    const HistoryFile history(path());
    // Comes before the reload, so the append meets the file in its old encoding and has to fit in
    // with it.
    history.AppendToHistory(added);
    // The appended line is a line of the file's own encoding.
    const HistoryList appended = HistoryList::fromFileContent(support::readBytes(path()));
    // Looks at the last line while the file is still unsorted. A number written as plain bytes
    // into a UTF-16 file could be read back as something else.
    QCOMPARE(appended.text(appended.size() - 1), added);

    HistoryList target;
    history.ReloadHistory(target, true);
    QCOMPARE(support::readBytes(path()), after);
    QStringList shown;
    for (qsizetype i = 0; i < target.size(); ++i)
        shown.append(target.text(i));
    // The bytes on disk and the texts shown are checked apart, since a line in Windows-1252 keeps
    // its bytes and is only decoded for display.
    QCOMPARE(shown, texts);
}

// A last line that a power cut cut short (its text, then NUL bytes where the rest never reached
// the disk) is no entry: the list does not show it, and the next calculation moves it, byte for
// byte, into Statistik.log.beschaedigt instead of keeping it as a line of its own.
void TestHistory::tornLastLineIsKeptAside_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("keptAside");
    const QByteArray nuls(40, '\0');
    QTest::newRow("after the list")
        << QByteArray("218 001-6\r\n103 24") + nuls << QByteArray("110 001-5\r\n218 001-6\r\n")
        << QByteArray("103 24") + nuls + "\r\n";
    QTest::newRow("the whole file") << QByteArray("103 2") + nuls << QByteArray("110 001-5\r\n")
                                    << QByteArray("103 2") + nuls + "\r\n";
    QTest::newRow("after a UTF-8 byte order mark") << QByteArray("\xef\xbb\xbf"
                                                                 "218 001-6\r\nB") +
                                                          nuls
                                                   << QByteArray("\xef\xbb\xbf"
                                                                 "110 001-5\r\n218 001-6\r\n")
                                                   << QByteArray("B") + nuls + "\r\n";
    // Nothing a crash leaves: NUL bytes inside a line that ends, a last line of NUL bytes only.
    QTest::newRow("NUL bytes inside a finished line")
        << QByteArray("218 001-6\r\nLok\0\0A\r\n", 19)
        << QByteArray("110 001-5\r\n218 001-6\r\nLok\0\0A\r\n", 30) << QByteArray("<missing>");
    QTest::newRow("a last line of NUL bytes only")
        << QByteArray("218 001-6\r\n") + nuls << QByteArray("110 001-5\r\n218 001-6\r\n")
        << QByteArray("<missing>");
}

void TestHistory::tornLastLineIsKeptAside() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, keptAside);
    support::writeBytes(path(), before);
    const HistoryFile history(path());
    const QString aside = m_dir->filePath(QStringLiteral("Statistik.log.beschaedigt"));
    // Read alone: not in the list, the file as it is.
    const HistoryList read = history.ReadHistory();
    for (qsizetype i = 0; i < read.size(); ++i)
        QVERIFY(!read.bytes(i).endsWith('\0'));
    QCOMPARE(support::readBytes(path()), before);

    QVERIFY(!history.AppendToHistory(QStringLiteral("110 001-5")));
    HistoryList target;
    history.ReloadHistory(target, true);
    QCOMPARE(support::readBytes(path()), after);
    QCOMPARE(QFileInfo::exists(aside) ? support::readBytes(aside) : QByteArray("<missing>"),
             keptAside);
}

// One holder at a time; another waits, then gets a clear error naming the lock; nothing is left
// behind once the holder is done.
void TestHistory::lockIsExclusiveAndLeavesNothing() {
    const HistoryFile history(path());
    const QString lockPath = path() + QStringLiteral(".lock");
    {
        // The lock lasts as long as this object; the inner block is there to end it.
        const auto held = history.lock();
        QVERIFY(held);
        QVERIFY(QFileInfo::exists(lockPath));
        QString message;
        try {
            // Waits 200 ms and then throws, even though the holder is the same process: the lock
            // does not let its own program in twice.
            const auto second = history.lock(200);
        } catch (const FileError &e) {
            message = e.message();
        }
        QVERIFY2(message.contains(QDir::toNativeSeparators(lockPath)), qPrintable(message));
        // The reason given is that the history is in use, not a general failure to write.
        QVERIFY2(message.contains(support::inUseText()), qPrintable(message));
    }
    QVERIFY(!QFileInfo::exists(lockPath));
    // A waiting time of 0 is enough when the lock is free. The returned lock is a temporary, so it
    // is released when this statement ends.
    QVERIFY(history.lock(0));
    QVERIFY(!QFileInfo::exists(lockPath));
}

// An export killed by a crash or power cut leaves its complete hidden temporary file; the next
// export into that folder removes those that have lain there a while, not one that another
// copy may be writing this moment, nor a user's file of a similar name.
void TestHistory::exportRemovesOldLeftoversOfCrashedExports() {
    const QStringList old{QStringLiteral(".Liste.txt.lok-Ab3dE9.tmp"),
                          QStringLiteral(".Statistik.log.lok-zZ0000.tmp")};
    const QStringList kept{QStringLiteral(".Liste.txt.lok-Fresh1.tmp"),
                           QStringLiteral(".Liste.txt.backup")};
    for (const QString &name : old + kept) {
        support::writeBytes(m_dir->filePath(name), "103 245-7\r\n");
        if (old.contains(name)) {
            QFile file(m_dir->filePath(name));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-2 * kLeftoverAgeSeconds),
                                     QFileDevice::FileModificationTime));
        }
    }
    writeNewFile(m_dir->filePath(QStringLiteral("Export.txt")), "218 001-6\r\n");
    QStringList expected = kept + QStringList{QStringLiteral("Export.txt")};
    expected.sort();
    QStringList listed = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
    listed.sort();
    QCOMPARE(listed, expected);
}

// A rewrite killed part-way leaves its hidden temporary file; the next holder of the lock removes
// it, and nothing else of the user's.
void TestHistory::lockRemovesLeftoversOfKilledRewrites() {
    // A user's own files of similar names stay (backups, a hidden file whose last part has six
    // letters), and so does the temporary file of an export that may be under way.
    const QStringList kept{QStringLiteral("Statistik.log"),
                           QStringLiteral("Statistik.log.backup"),
                           QStringLiteral(".Statistik.log.bak"),
                           QStringLiteral(".Statistik.log.backup"),
                           QStringLiteral(".Statistik.log.v2copy"),
                           QStringLiteral(".Statistik.log.lok-Ab3dE9.txt"),
                           QStringLiteral(".Statistik.log.lok-Ab3dE.tmp"),
                           QStringLiteral(".Liste.txt.lok-Ab3dE9.tmp")};
    const QStringList leftovers{QStringLiteral(".Statistik.log.lok-Ab3dE9.tmp"),
                                QStringLiteral(".Statistik.log.lok-zZ0000.tmp")};
    for (const QString &name : kept + leftovers)
        support::writeBytes(m_dir->filePath(name), "103 245-7\r\n");
    QVERIFY(HistoryFile(path()).lock());
    QStringList expected = kept;
    expected.sort();
    QStringList listed = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
    listed.sort();
    QCOMPARE(listed.join(u'|'), expected.join(u'|'));
}

// Many lines that agree on long starts, case variants and repeats among them: more than the
// sort shares between two threads, and starts longer than it follows eight bytes at a time.
void TestHistory::linesThatBeginAlikeSortAsTheCollationDoes() {
    QRandomGenerator random(20261222);
    // Few letters, some of them equal but for their case, so that equal and nearly equal lines
    // come up often.
    const QString letters = QStringLiteral("aAäÄb 1-");
    // Lengths on both sides of 8 and 16 test the edges of steps of eight bytes, and 1100 goes far
    // beyond them.
    const QList<int> startLengths{0, 3, 7, 8, 9, 15, 16, 17, 40, 1100};
    QList<QString> starts;
    for (int length : startLengths) {
        QString start;
        for (int i = 0; i < length; ++i)
            start += letters[int(random.bounded(letters.size()))];
        starts.append(start);
    }
    QStringList texts;
    for (int i = 0; i < 30000; ++i) {
        // 30,000 lines share ten starts, so most comparisons have to get past the start before
        // they find a difference.
        QString text = starts[int(random.bounded(starts.size()))];
        // Between 0 and 5 letters more; with 0 the line is the bare start, which gives many exact
        // repeats.
        const int tail = int(random.bounded(6));
        for (int j = 0; j < tail; ++j)
            text += letters[int(random.bounded(letters.size()))];
        texts.append(text);
    }
    const QStringList actual = sortedUnique(texts);
    const QStringList expected = collatedOnce(texts);
    // Compared first, so that a lost or doubled entry is reported as a plain count.
    QCOMPARE(actual.size(), expected.size());
    QCOMPARE(actual, expected);
}

// Files as users leave them, read and sorted: what the collation makes of their lines, the numbers
// among them kept before lines equal to them.
void TestHistory::readHistorySortsAsTheCollation_data() {
    QTest::addColumn<QByteArray>("content");
    const QByteArray numbers = support::numberLines(2000, 70);
    QByteArray between;
    // Steps from line to line, 11 bytes each, and puts an empty line after each number.
    for (qsizetype i = 0; i < numbers.size(); i += 11)
        between += numbers.mid(i, 11) + "\r\n";
    QTest::newRow("blank lines after the numbers") << numbers + QByteArray("\r\n").repeated(3000);
    QTest::newRow("a blank line after each number") << between;
    QTest::newRow("two lines in turn") << QByteArray("Zug\r\nLok\r\n").repeated(500) + numbers;
    QTest::newRow("case variants in turn") << QByteArray("Zug\r\nZUG\r\nzug\r\n").repeated(100);
    // The number at the end belongs near the front of the ordered block, and hand lines stand
    // before that block.
    QTest::newRow("a number appended after hand lines")
        << QByteArray("\r\n\r\nZug\r\n") + numbers + "000 123-4\r\n";
    QTest::newRow("byte order mark and repeats")
        << QByteArray("\xef\xbb\xbf\r\n\r\n103 245-7\r\n\r\n");
    // 18 bytes: the mark, Zug, a break and Zug again without one, each character two bytes wide.
    QTest::newRow("UTF-16 with repeats") << QByteArray("\xff\xfeZ\0u\0g\0\r\0\n\0Z\0u\0g\0", 18);
    // Seven lines: four times a, an empty one from the CR after LF, b, and another empty one.
    // Three entries are left.
    QTest::newRow("CR and LF line ends mixed") << QByteArray("a\ra\na\r\na\n\rb\r\r");
    QTest::newRow("a repeat appended after hand lines")
        << QByteArray("\r\nZug\r\n") + numbers + numbers.mid(11 * 500, 11);
    QTest::newRow("a number with LF alone among them") << numbers + "000 123-4\nZug\r\n";
    QTest::newRow("a number at the end without its line break")
        << "Zug\r\n" + numbers + "000 123-4";
    // After the first ten numbers comes the first one again with a fullwidth zero in place of its
    // first digit, much like a number but not of its form.
    QTest::newRow("a hand line equal to a number")
        << numbers.left(110) + QByteArray("\xef\xbc\x90") + numbers.mid(1, 8) + "\r\n" +
               numbers.mid(110);
    QByteArray many;
    // The 2000 numbers come three times and the 4000 notes one and a half times: 12,000 lines with
    // 6000 different entries, numbers and text in turn.
    for (int i = 0; i < 6000; ++i)
        many += numbers.mid((i % 2000) * 11, 11) + "Notiz " + QByteArray::number(i % 4000) + "\r\n";
    QTest::newRow("many hand lines among the numbers") << many;
}

void TestHistory::readHistorySortsAsTheCollation() {
    QFETCH(QByteArray, content);
    HistoryList list = HistoryList::fromFileContent(content);
    // The expected result is built from the numbers followed by the other lines. As the yardstick
    // sorts stably, a number then precedes a line that compares equal to it.
    QStringList numbersFirst;
    QStringList others;
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Static, so the pattern is compiled once and not for each line.
        static const QRegularExpression number(QStringLiteral("^\\d{3} \\d{3}-\\d$"));
        (number.match(list.text(i)).hasMatch() ? numbersFirst : others).append(list.text(i));
    }
    SortUnique(list);
    QStringList sorted;
    for (qsizetype i = 0; i < list.size(); ++i)
        sorted.append(list.text(i));
    QCOMPARE(sorted, collatedOnce(numbersFirst + others));
    // And what is done with such a list afterwards: an appended line sorts in.
    list.append("Lok 2");
    SortUnique(list);
    // No row contains Lok 2, so the list has to grow by exactly one; a repeat coming back or an
    // entry lost would change the count.
    QCOMPARE(list.size(), sorted.size() + 1);
}

// A file as the program writes it, read and changed as after a calculation: whatever happens to
// it must give what the same entries built one by one give.
void TestHistory::fileOfNumbersAsReadAndAsBuilt_data() {
    QTest::addColumn<QByteArray>("content");
    const QByteArray sorted = support::numberLines(1000, 70);
    QTest::newRow("sorted") << sorted;
    // The added number lies inside the range of the sorted ones, so it has to move forward from
    // the end.
    QTest::newRow("a new number appended") << sorted + "000 123-4\r\n";
    QTest::newRow("a repeat appended") << sorted + sorted.mid(11 * 500, 11);
    QTest::newRow("the first appended") << sorted + sorted.left(11);
    // The smallest number is taken from the front and put at the end, so the insertion point is
    // the very beginning.
    QTest::newRow("a new first appended") << sorted.mid(11) + sorted.left(11);
    QTest::newRow("a new last appended") << sorted.left(11 * 999) + sorted.mid(11 * 999);
    QTest::newRow("shuffled") << support::numberLines(1000, 70, 0, true);
    // The two added numbers are out of order between themselves too, so one insertion is not
    // enough.
    QTest::newRow("two appended") << sorted + "000 123-4\r\n000 122-4\r\n";
    // The line with LF alone has 10 bytes, so those after it no longer begin at a multiple of 11.
    QTest::newRow("an LF line among them") << sorted + "000 123-4\n000 122-4\r\n";
}

void TestHistory::fileOfNumbersAsReadAndAsBuilt() {
    QFETCH(QByteArray, content);
    HistoryList read = HistoryList::fromFileContent(content);
    // Built from the entries before either list is sorted, so both start with the same order but
    // only one of them comes from a file.
    HistoryList built = listOf(read.entries());
    SortUnique(read);
    SortUnique(built);
    QCOMPARE(read.entries(), built.entries());
    QCOMPARE(read.toFileContent(), built.toFileContent());
    QByteArray parts;
    // Writing in parts is checked after the sort, when the list that was read may be laid out
    // differently in memory from the one that was built.
    read.writeFileContent([&parts](QByteArrayView part) { parts += part; });
    QCOMPARE(parts, built.toFileContent());
    // A line that is no number goes into both lists, which then have to go on behaving alike.
    read.append("Zug");
    built.append("Zug");
    SortUnique(read);
    SortUnique(built);
    QCOMPARE(read.entries(), built.entries());
}

// The folder of the history removed while the program runs (a USB stick pulled out, a folder
// deleted): the calculation's lock says so, naming the folder.
void TestHistory::lockInAFolderThatIsGone() {
    const QString folder = m_dir->filePath(QStringLiteral("Stick"));
    QVERIFY(QDir().mkdir(folder));
    // The object is made while the folder still exists, as in a program already running when the
    // folder goes.
    const HistoryFile history(folder + QStringLiteral("/Statistik.log"));
    QVERIFY(QDir(folder).removeRecursively());
    QString message;
    try {
        const auto lock = history.lock();
    } catch (const FileError &e) {
        message = e.message();
    }
    // If lock() returned without an error, the message would be empty and this check would fail.
    QVERIFY2(message.contains(reason::folderGone(folder)), qPrintable(message));
}

// A portable copy in a folder that its user cannot write (a folder of programs that only an
// administrator may change, a read-only file system) keeps its list in the user's data folder:
// the list beside it is carried over once, and from then on the user's list is the one.
void TestHistory::unwritableProgramFolderKeepsTheListWithTheUser() {
    const QString program = m_dir->filePath(QStringLiteral("Programme/Loknumerator"));
    QVERIFY(QDir().mkpath(program));
    const QString beside = program + QStringLiteral("/Statistik.log");
    // Only the path is set here. Its folders do not exist yet, so carrying the list over has to
    // create them.
    const QString user = m_dir->filePath(QStringLiteral("Daten/Loknumerator/Statistik.log"));
    const QByteArray numbers("218 001-6\r\nBw B\xe4ren\r\n");
    support::writeBytes(beside, numbers);

    // portablePlace() names the place; settlePortable() below also carries the list over where
    // that is needed.
    QCOMPARE(HistoryFile::portablePlace(beside, user), beside);
    const HistoryFile::Place writable = HistoryFile::settlePortable(beside, user);
    QCOMPARE(writable.path, beside);
    QVERIFY(writable.movedFrom.isEmpty());
    // As long as the program's folder can be written, nothing is created in the user's data
    // folder.
    QVERIFY(!QFileInfo::exists(QFileInfo(user).path()));

    SKIP_UNLESS_UNIX("a folder that cannot be written is made here with Unix's means");
#ifdef Q_OS_UNIX
    // Read-only for this user: by its bits, or for root by a read-only mount of its own.
    const bool root = ::geteuid() == 0;
    // Set up before the folder is locked, so it runs on each way out, a skip or a failure
    // included. Without it the temporary folder could not be deleted.
    const auto unmount = qScopeGuard([&] {
        if (root)
            QProcess::execute(QStringLiteral("umount"), {program});
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    if (root) {
        // Root passes over permission bits, so the folder is mounted read-only onto itself. A
        // result other than 0 means that this is not possible here.
        if (QProcess::execute(QStringLiteral("mount"), {"--bind", "-o", "ro", program, program}) !=
            0)
            QSKIP("a read-only bind mount needs mount(8) and the right to mount");
    } else {
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    }

    QCOMPARE(HistoryFile::portablePlace(beside, user), user);
    const HistoryFile::Place moved = HistoryFile::settlePortable(beside, user);
    QCOMPARE(moved.path, user);
    // Names the folder the list came from, not the file.
    QCOMPARE(moved.movedFrom, program);
    QCOMPARE(support::readBytes(user), numbers);
    // The list is copied, not moved: a folder that cannot be written cannot have a file taken out
    // of it.
    QCOMPARE(support::readBytes(beside), numbers);

    // The next start finds the user's list and carries nothing over again.
    support::writeBytes(user, "103 245-7\r\n");
    // The user's list now differs from the one beside the program, so carrying it over a second
    // time would bring back the old lines and lose the new one.
    const HistoryFile::Place again = HistoryFile::settlePortable(beside, user);
    QCOMPARE(again.path, user);
    QVERIFY(again.movedFrom.isEmpty());
    QCOMPARE(support::readBytes(user), QByteArray("103 245-7\r\n"));
#endif
}

// Creates a main() with a QCoreApplication and without a display. The .moc file included after it
// holds the code Qt generates for the class above, which is declared in this source and not in a
// header.
QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
