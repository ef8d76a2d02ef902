// The characters of a photo found as shapes, before any is read: the photo in grey or in colour
// at a size, and the regions of a character's size and shape on it (glyphs), by their outlines
// or by their ink. Built into the recogniser's module.
#include "glyphs.h"

#include "lines.h"
#include "masts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace photo {

namespace {

// The regions of a binary image of a character's size and shape, none shorter than shortest or
// taller than tallest, added to glyphs.
void glyphsIn(const cv::Mat &binary, int shortest, int tallest, std::vector<Glyph> &glyphs) {
    // Labelled by blocks of 2 × 2 pixels (BBDT): the same labels as OpenCV's default way (checked
    // on 525 images, edges and ink of photos and noise), in half its time, which on a 12
    // megapixel photo was 55 ms a labelling.
    cv::Mat labels, stats, centres;
    const int count =
        cv::connectedComponentsWithStats(binary, labels, stats, centres, 8, CV_32S, cv::CCL_BBDT);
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

// The photo's brightness, as the light of its red, green and blue adds up (sRGB's luminance,
// white as a print under daylight, D50): a red field's white digits stand out as the eye sees
// them.
cv::Mat luminanceOf(const cv::Mat &rgba) {
    // The grey level of a luminance is the number of steps (where one level gives way to the
    // next) at or below it. A search among the steps for every pixel of a 12 megapixel photo
    // took a fifth of a photo's reading; instead a table of the level at each of kBuckets
    // luminances gives it to within a step (no two steps are that close: the first two are
    // 0.0003 apart), and a comparison or two with the steps beside it settles it.
    constexpr int kBuckets = 1 << 16;
    static const auto tables = [] {
        const auto linear = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        struct Tables {
            std::array<float, 256> linear;
            // The luminance where each grey level gives way to the next.
            std::array<float, 255> steps;
            std::array<uchar, kBuckets> level;
        } t{};
        for (int v = 0; v < 256; ++v)
            t.linear[std::size_t(v)] = float(linear(v / 255.0));
        for (int v = 0; v < 255; ++v)
            t.steps[std::size_t(v)] = float(linear((v + 0.5) / 255.0));
        for (int b = 0; b < kBuckets; ++b)
            t.level[std::size_t(b)] =
                uchar(std::upper_bound(t.steps.begin(), t.steps.end(), float(b) / kBuckets) -
                      t.steps.begin());
        return t;
    }();
    cv::Mat grey(rgba.size(), CV_8UC1);
    for (int y = 0; y < rgba.rows; ++y) {
        const cv::Vec4b *from = rgba.ptr<cv::Vec4b>(y);
        uchar *to = grey.ptr<uchar>(y);
        for (int x = 0; x < rgba.cols; ++x) {
            const float light = 0.2225045f * tables.linear[from[x][0]] +
                                0.7168786f * tables.linear[from[x][1]] +
                                0.0606169f * tables.linear[from[x][2]];
            int level =
                tables.level[std::size_t(std::clamp(int(light * kBuckets), 0, kBuckets - 1))];
            while (level > 0 && tables.steps[std::size_t(level - 1)] > light)
                --level;
            while (level < 255 && tables.steps[std::size_t(level)] <= light)
                ++level;
            to[x] = uchar(level);
        }
    }
    return grey;
}

// The photo in grey or in colour, its long side size pixels.
cv::Mat scaledOf(const Pixels &photo, bool grey, double size) {
    const cv::Mat view(photo.height, photo.width, CV_8UC4, const_cast<std::uint8_t *>(photo.data),
                       photo.stride);
    const double scale = size / std::max(photo.width, photo.height);
    const int interpolation = scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR;
    cv::Mat out;
    if (grey) {
        cv::resize(luminanceOf(view), out, cv::Size(), scale, scale, interpolation);
    } else {
        // Each channel is scaled on its own: the colour scaled first, and its alpha dropped then,
        // is the same, at a quarter of the work where the photo is large.
        cv::Mat scaled;
        cv::resize(view, scaled, cv::Size(), scale, scale, interpolation);
        cv::cvtColor(scaled, out, cv::COLOR_RGBA2RGB);
    }
    return out;
}

} // namespace

cv::Mat greyOf(const Pixels &photo, double size) {
    return scaledOf(photo, true, size);
}

cv::Mat colourOf(const Pixels &photo, double size) {
    return scaledOf(photo, false, size);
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
    for (const cv::Size line :
         {cv::Size(std::max(1, grey.cols / 7), 1), cv::Size(1, std::max(1, tallest))}) {
        cv::Mat lines = openedByLine(edges, line);
        if (line.width == 1)
            lines = mastEdges(edges, lines, tallest);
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
