// Binary images opened and dilated by a line, run by run: pixel for pixel what OpenCV's
// morphology gives with the same rectangle, at the image's edges too, for lines of odd and even
// length, across and upright, shorter and longer than the image.
#include "lines.h"

#include <QTest>
#include <opencv2/imgproc.hpp>

class TestLines : public QObject {
    Q_OBJECT

private slots:
    void asOpenCvMorphology_data();
    void asOpenCvMorphology();
};

void TestLines::asOpenCvMorphology_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("fill"); // percent of pixels set
    QTest::addColumn<int>("lineWidth");
    QTest::addColumn<int>("lineHeight");
    QTest::newRow("across, odd") << 300 << 40 << 70 << 9 << 1;
    QTest::newRow("across, even") << 300 << 40 << 70 << 8 << 1;
    QTest::newRow("across, longer than the image") << 60 << 20 << 85 << 81 << 1;
    QTest::newRow("upright, odd") << 40 << 300 << 70 << 1 << 13;
    QTest::newRow("upright, even") << 40 << 300 << 70 << 1 << 6;
    QTest::newRow("upright, longer than the image") << 20 << 60 << 85 << 1 << 80;
    QTest::newRow("two pixels") << 50 << 50 << 50 << 2 << 1;
    QTest::newRow("one pixel") << 50 << 50 << 50 << 1 << 1;
    QTest::newRow("sparse, a long line") << 1600 << 90 << 30 << 228 << 1;
    QTest::newRow("dense, a long line") << 1600 << 90 << 97 << 228 << 1;
}

void TestLines::asOpenCvMorphology() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, fill);
    QFETCH(int, lineWidth);
    QFETCH(int, lineHeight);
    // Along the line, runs of set and unset pixels of every length up to twice the line's, a
    // run set with the chance fill; each row (or column) its own.
    cv::RNG rng(uint64_t(width * 31 + lineWidth * 7 + lineHeight));
    cv::Mat binary(height, width, CV_8UC1);
    const bool across = lineHeight == 1;
    const int length = std::max(lineWidth, lineHeight);
    for (int i = 0; i < (across ? height : width); ++i) {
        cv::Mat strip = across ? binary.row(i) : binary.col(i);
        for (int at = 0; at < int(strip.total());) {
            const int run = rng.uniform(1, 2 * length + 2);
            const uchar level = rng.uniform(0, 100) < fill ? 255 : 0;
            for (int k = at; k < std::min(at + run, int(strip.total())); ++k)
                strip.at<uchar>(across ? 0 : k, across ? k : 0) = level;
            at += run;
        }
    }
    const cv::Size line(lineWidth, lineHeight);
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, line);
    cv::Mat opened, dilated;
    cv::morphologyEx(binary, opened, cv::MORPH_OPEN, kernel);
    cv::dilate(binary, dilated, kernel);
    QCOMPARE(cv::countNonZero(photo::openedByLine(binary, line) != opened), 0);
    QCOMPARE(cv::countNonZero(photo::dilatedByLine(binary, line) != dilated), 0);
    // Not all set or all unset, or the comparison shows little.
    QVERIFY(cv::countNonZero(opened) > 0 && cv::countNonZero(opened) < width * height);
}

QTEST_APPLESS_MAIN(TestLines)
#include "tst_lines.moc"
