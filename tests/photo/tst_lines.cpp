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
    void closedAsOpenCv_data();
    void closedAsOpenCv();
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

// A grey image closed by a shape of runs, as cv::morphologyEx closes it: light evened out in a row
// with an ellipse 31 pixels across, and other shapes of odd and even size, on an image smaller
// than the shape too.
void TestLines::closedAsOpenCv_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("shapeWidth");
    QTest::addColumn<int>("shapeHeight");
    QTest::newRow("a row, the ellipse of 31") << 420 << 60 << int(cv::MORPH_ELLIPSE) << 31 << 31;
    QTest::newRow("an ellipse of 8 by 5") << 200 << 90 << int(cv::MORPH_ELLIPSE) << 8 << 5;
    QTest::newRow("a cross") << 120 << 80 << int(cv::MORPH_CROSS) << 7 << 9;
    QTest::newRow("a rectangle") << 120 << 80 << int(cv::MORPH_RECT) << 6 << 3;
    QTest::newRow("smaller than the ellipse") << 20 << 12 << int(cv::MORPH_ELLIPSE) << 31 << 31;
}

void TestLines::closedAsOpenCv() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, shape);
    QFETCH(int, shapeWidth);
    QFETCH(int, shapeHeight);
    // Dark strokes on a light ground that grows lighter to one side, and noise.
    cv::RNG rng(uint64_t(width * 13 + shapeWidth));
    cv::Mat grey(height, width, CV_8UC1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            grey.at<uchar>(y, x) = cv::saturate_cast<uchar>(
                120 + 100 * x / width + rng.uniform(-20, 20) - ((x / 7 + y / 5) % 4 == 0) * 90);
    const cv::Mat kernel = cv::getStructuringElement(shape, cv::Size(shapeWidth, shapeHeight));
    cv::Mat closed;
    cv::morphologyEx(grey, closed, cv::MORPH_CLOSE, kernel);
    QCOMPARE(cv::countNonZero(photo::closedByShape(grey, kernel) != closed), 0);
    QVERIFY(cv::countNonZero(closed != grey) > 0);
}

QTEST_APPLESS_MAIN(TestLines)
#include "tst_lines.moc"
