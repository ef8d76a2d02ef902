// The characters of a photo found as shapes, before any is read: the photo in grey or in colour
// at a size, and the regions of a character's size and shape on it (glyphs), by their outlines
// or by their ink. Built into the recogniser's module.
#include "glyphs.h"

#include "masts.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

namespace photo {

namespace {

// The regions of a binary image of a character's size and shape, none shorter than shortest or
// taller than tallest, added to glyphs.
void glyphsIn(const cv::Mat &binary, int shortest, int tallest, std::vector<Glyph> &glyphs) {
    cv::Mat labels, stats, centres;
    const int count = cv::connectedComponentsWithStats(binary, labels, stats, centres, 8, CV_32S);
    for (int i = 1; i < count; ++i) {
        const cv::Rect box(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                           stats.at<int>(i, cv::CC_STAT_WIDTH),
                           stats.at<int>(i, cv::CC_STAT_HEIGHT));
        const double fill = double(stats.at<int>(i, cv::CC_STAT_AREA)) / box.area();
        // As wide as four characters: blur and tight letter spacing run characters together.
        if (box.height < shortest || box.height > tallest || box.width > 4 * box.height ||
            box.width < 2 || fill > 0.9)
            continue;
        glyphs.push_back(
            {box, cv::Point2f(float(box.x + box.width / 2.0), float(box.y + box.height / 2.0))});
    }
}

} // namespace

cv::Mat scaledOf(const QImage &photo, QImage::Format format, double size) {
    const QImage image = photo.convertToFormat(format);
    const int type = format == QImage::Format_Grayscale8 ? CV_8UC1 : CV_8UC3;
    const cv::Mat view(image.height(), image.width(), type, const_cast<uchar *>(image.constBits()),
                       std::size_t(image.bytesPerLine()));
    cv::Mat out;
    const double scale = size / std::max(image.width(), image.height());
    cv::resize(view, out, cv::Size(), scale, scale, scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
    return out;
}

cv::Mat greyOf(const QImage &photo, double size) {
    return scaledOf(photo, QImage::Format_Grayscale8, size);
}

cv::Mat colourOf(const QImage &photo, double size) {
    return scaledOf(photo, QImage::Format_RGB888, size);
}

std::vector<Glyph> glyphsOf(const cv::Mat &grey, int tallest, cv::Mat *outlines) {
    cv::Mat smooth, gradient, edges;
    cv::GaussianBlur(grey, smooth, cv::Size(3, 3), 0);
    cv::morphologyEx(smooth, gradient, cv::MORPH_GRADIENT,
                     cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3)));
    cv::threshold(gradient, edges, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    if (outlines)
        *outlines = edges.clone();
    // Stripes, plate borders and door edges longer than any character would join the
    // characters they touch into one region: they go first, a mast's edges whole.
    for (const cv::Size line : {cv::Size(grey.cols / 7, 1), cv::Size(1, tallest)}) {
        cv::Mat lines;
        cv::morphologyEx(edges, lines, cv::MORPH_OPEN,
                         cv::getStructuringElement(cv::MORPH_RECT, line));
        if (line.width == 1) {
            lines = mastEdges(edges, lines, tallest);
        }
        edges -= lines;
    }
    std::vector<Glyph> glyphs;
    glyphsIn(edges, 12, tallest, glyphs);
    return glyphs;
}

std::vector<Glyph> inkGlyphsOf(const cv::Mat &grey, int shortest, int tallest) {
    // The light around a character, over about two characters' size, and how much darker or
    // lighter than that a character's ink is.
    constexpr int block = 31;
    constexpr double c = 12;
    std::vector<Glyph> glyphs;
    cv::Mat ink;
    for (const int polarity : {cv::THRESH_BINARY_INV, cv::THRESH_BINARY}) {
        cv::adaptiveThreshold(grey, ink, 255, cv::ADAPTIVE_THRESH_MEAN_C, polarity, block,
                              polarity == cv::THRESH_BINARY ? -c : c);
        glyphsIn(ink, shortest, tallest, glyphs);
    }
    return glyphs;
}

} // namespace photo
