// Locomotive numbers read off photos. Tesseract alone on a whole photo finds a painted number
// as a line of text only about half the time; so the rows of characters are found first, each
// straightened to the height Tesseract reads best, and only then read, one row at a time.
#include "recogniser.h"

#include <QTransform>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>
#ifdef _OPENMP
#include <omp.h>
#endif
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <tesseract/baseapi.h>

namespace photo {

namespace {

// The photo is worked on at about this size (the long side, in pixels): enough for a number
// of 2 % of its height, and quick.
constexpr double kWorkingSize = 1600;
// Rows are straightened to this text height (pixels), where Tesseract reads best.
constexpr double kTextHeight = 40;

// A character-like region: the outline of a character in the gradient image.
struct Glyph {
    cv::Rect box;
    cv::Point2f centre;
};

// A row of glyphs of about one height, on one (tilted) line.
struct Row {
    cv::Point2f centre;
    double angle = 0; // degrees, counter-clockwise
    double length = 0;
    double height = 0;
    cv::Rect bounds;
    // A part hidden by something in front (a mast): from and to along the row, from its centre.
    double gapFrom = 0, gapTo = 0;
    // Seen obliquely: the lines through the characters' tops and bottoms, across the row from
    // its centre line as they run along it (across = [0] + [1] * along).
    bool oblique = false;
    cv::Vec2d top, bottom;
    // Where the row stops being one of even height and spacing, its parts.
    std::vector<Row> parts;
};

// The direction along a row, a unit vector.
cv::Point2f alongOf(const Row &row) {
    return {float(std::cos(row.angle * CV_PI / 180)), float(std::sin(row.angle * CV_PI / 180))};
}

// A close-up or a crop, whose characters are taller than a sixth of the photo, is read again at
// this size, where a whole row of a number's characters still fits.
constexpr double kCloseUpSize = 540;

// A photo whose numbers are too small at kWorkingSize is read again on its characters' ink;
// one this large, at its own size, as large as it was decoded (up to 3200 pixels), first on
// their outlines too: a far shot, its number 12 pixels tall.
constexpr double kFarSize = 1.25 * kWorkingSize;
// There its glyphs are found on their ink, down to this height (pixels): a number 10 pixels
// tall on a 12 megapixel photo is 8 as decoded, and blur makes some of its digits 7.
constexpr int kFarShortest = 7;

// A row is split where one glyph is this many times as tall as the next, or where a gap is this
// many glyph heights wide and this many times the row's usual gap.
constexpr double kHeightJump = 1.25;
constexpr double kGapJump = 1.0;
constexpr double kGapToUsual = 2.5;

// A row's perspective is fitted where its glyphs are this tall at least (pixels).
constexpr double kObliqueShortest = 20;

// At a pass's size, a photo narrower than this (a strip of one, a few pixels across there) holds
// no row of characters, and its filters would not fit it.
constexpr int kNarrowest = 12;

// A line's digits are read where they are at least this share of their row's height.
constexpr float kSmallestInRow = 0.6f;

// The photo in grey (Grayscale8) or in colour (RGB888), its long side size pixels.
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

// Where an image, grey or in colour, changes from left to right, as it does at a mast's edges.
// In colour: a grey mast before a red or blue body as light as itself differs from it only there.
cv::Mat edgesAcrossOf(const cv::Mat &image) {
    // Between pixels this far apart, by this much in one channel at least.
    constexpr int apart = 4;
    constexpr int least = 24;
    cv::Mat difference;
    cv::absdiff(image.colRange(0, image.cols - apart), image.colRange(apart, image.cols),
                difference);
    if (difference.channels() == 3) {
        std::vector<cv::Mat> channels;
        cv::split(difference, channels);
        difference = cv::max(cv::max(channels[0], channels[1]), channels[2]);
    }
    cv::Mat edges = cv::Mat::zeros(image.size(), CV_8UC1);
    cv::Mat middle = edges.colRange(apart / 2, image.cols - apart / 2);
    cv::threshold(difference, middle, least - 1, 255, cv::THRESH_BINARY);
    return edges;
}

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

// The whole edges of a mast in front, from the long straight pieces of them found (lines): where
// it passes a character or a plate of the same darkness its edge breaks off, and the pieces
// between (below a plate, between two stripes) are too short to be found alone. They are grown
// along their columns over such breaks, and take the pixels beside them.
cv::Mat mastEdges(const cv::Mat &edges, cv::Mat lines, int tallest) {
    const cv::Mat along =
        cv::getStructuringElement(cv::MORPH_RECT, cv::Size(1, std::max(3, tallest / 3) | 1));
    for (int i = 0; i < 8; ++i) {
        cv::Mat grown;
        cv::dilate(lines, grown, along);
        grown &= edges;
        grown |= lines;
        if (cv::countNonZero(grown != lines) == 0)
            break;
        lines = grown;
    }
    cv::dilate(lines, lines, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 1)));
    return lines;
}

// The outlines of light and dark shapes alike: a thresholded morphological gradient, whose
// connected regions of a character's size and shape are the glyphs, none taller than tallest.
// Where outlines is given, the edges go there, all of them.
std::vector<Glyph> glyphsOf(const cv::Mat &grey, int tallest, cv::Mat *outlines = nullptr) {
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

// Small characters, whose outlines run into each other and into a plate's border: the shapes
// darker and lighter than their surroundings, each a glyph where it is of a character's size.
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

int rootOf(std::vector<int> &parent, int i) {
    while (parent[std::size_t(i)] != i)
        i = parent[std::size_t(i)] = parent[std::size_t(parent[std::size_t(i)])];
    return i;
}

// A row seen obliquely: its characters grow towards the near end, and the lines through their
// tops and bottoms meet far off. They are kept with the row where the glyphs' heights change
// evenly along it, by a tenth at least from one end to the other: a step in them (a taller logo
// beside the number) is no perspective, and the row is read as it stands.
void fitEdges(const std::vector<const Glyph *> &group, Row &row) {
    const cv::Point2f along = alongOf(row);
    const cv::Point2f across(-along.y, along.x);
    std::vector<int> heights;
    for (const Glyph *g : group)
        heights.push_back(g->box.height);
    std::nth_element(heights.begin(), heights.begin() + long(heights.size() / 2), heights.end());
    const double median = heights[heights.size() / 2];
    // On glyphs a few pixels tall (a far shot's) a pixel is a tenth of the height: too coarse to
    // tell perspective from.
    if (median < kObliqueShortest)
        return;
    // Least squares through (along, across) of the tops and of the bottoms, dashes left out.
    std::vector<cv::Vec3d> points; // along, top, bottom
    for (const Glyph *g : group) {
        if (g->box.height < 0.7 * median)
            continue;
        // The box of a glyph on a tilted row is taller than the glyph by its width's share.
        const double tilt = std::abs(std::tan(row.angle * CV_PI / 180));
        const double height = g->box.height - tilt * g->box.width;
        const double middle = (g->centre - row.centre).dot(across);
        points.push_back(
            {(g->centre - row.centre).dot(along), middle - height / 2, middle + height / 2});
    }
    if (points.size() < 4)
        return;
    double st = 0, stt = 0, sa = 0, sta = 0, sb = 0, stb = 0;
    for (const cv::Vec3d &p : points) {
        st += p[0];
        stt += p[0] * p[0];
        sa += p[1];
        sta += p[0] * p[1];
        sb += p[2];
        stb += p[0] * p[2];
    }
    const double n = double(points.size());
    const double spread = n * stt - st * st;
    if (spread <= 0)
        return;
    const cv::Vec2d top((sa * stt - st * sta) / spread, (n * sta - st * sa) / spread);
    const cv::Vec2d bottom((sb * stt - st * stb) / spread, (n * stb - st * sb) / spread);
    const auto height = [&](double t) { return bottom[0] - top[0] + (bottom[1] - top[1]) * t; };
    for (const cv::Vec3d &p : points)
        if (height(p[0]) <= 0 || std::abs((p[2] - p[1]) / height(p[0]) - 1) > 0.12)
            return;
    const double first = height(-row.length / 2), last = height(row.length / 2);
    if (std::min(first, last) <= 0)
        return;
    const double ratio = std::max(first, last) / std::min(first, last);
    if (ratio < 1.1 || ratio > 2)
        return;
    row.oblique = true;
    row.top = top;
    row.bottom = bottom;
}

// The row through a group of glyphs, added to rows where they are five characters at least.
void rowOf(const std::vector<const Glyph *> &group, std::vector<Row> &rows) {
    // The characters a glyph holds, by its width; a row needs five.
    double characters = 0;
    for (const Glyph *g : group)
        characters += std::max(1.0, std::round(g->box.width / (0.6 * g->box.height)));
    // A line is fitted through two glyphs at least: a number's groups, each run together, and
    // on a far shot a number's characters may run into two. No row is steeper than 45°.
    if (characters < 5 || group.size() < 2)
        return;
    std::vector<cv::Point2f> centres;
    std::vector<int> heights;
    cv::Rect bounds = group.front()->box;
    for (const Glyph *g : group) {
        centres.push_back(g->centre);
        heights.push_back(g->box.height);
        bounds |= g->box;
    }
    cv::Vec4f line;
    cv::fitLine(centres, line, cv::DIST_HUBER, 0, 0.01, 0.01);
    const cv::Point2f direction(line[0] >= 0 ? line[0] : -line[0],
                                line[0] >= 0 ? line[1] : -line[1]);
    double first = 1e9, last = -1e9;
    const cv::Point2f origin(line[2], line[3]);
    for (const Glyph *g : group) {
        const double along = (g->centre - origin).dot(direction);
        first = std::min(first, along - g->box.width / 2.0);
        last = std::max(last, along + g->box.width / 2.0);
    }
    std::nth_element(heights.begin(), heights.begin() + long(heights.size() / 2), heights.end());
    Row row;
    row.centre = origin + direction * float((first + last) / 2);
    row.angle = std::atan2(direction.y, direction.x) * 180 / CV_PI;
    if (std::abs(row.angle) > 45)
        return;
    row.length = last - first;
    row.height = heights[heights.size() / 2] * std::cos(row.angle * CV_PI / 180);
    row.bounds = bounds;
    fitEdges(group, row);
    rows.push_back(row);
}

// A group of glyphs (left to right) split where it stops being one row of even height and
// spacing: where the height changes from one glyph to the next, or at a gap far wider than the
// others, such as lies between a number's plate and a logo or another plate beside it.
std::vector<std::vector<const Glyph *>> partsOf(const std::vector<const Glyph *> &group) {
    std::vector<int> gaps;
    int right = group.empty() ? 0 : group.front()->box.br().x;
    for (std::size_t i = 1; i < group.size(); ++i) {
        gaps.push_back(std::max(0, group[i]->box.x - right));
        right = std::max(right, group[i]->box.br().x);
    }
    std::vector<int> sorted = gaps;
    std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
    const double usual = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    std::vector<std::vector<const Glyph *>> parts(1);
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (i > 0) {
            const int a = group[i - 1]->box.height, b = group[i]->box.height;
            const double gap = gaps[i - 1];
            if (std::max(a, b) > kHeightJump * std::min(a, b) ||
                (gap > kGapJump * std::min(a, b) && gap > kGapToUsual * usual))
                parts.emplace_back();
        }
        parts.back().push_back(group[i]);
    }
    return parts;
}

// A group of glyphs in a row: its ends, its glyphs' median height, its characters.
struct Stretch {
    std::vector<const Glyph *> glyphs; // left to right
    double left = 0, right = 0, height = 0, characters = 0;
};

Stretch stretchOf(std::vector<const Glyph *> glyphs) {
    Stretch s;
    std::sort(glyphs.begin(), glyphs.end(),
              [](const Glyph *a, const Glyph *b) { return a->box.x < b->box.x; });
    std::vector<int> heights;
    for (const Glyph *g : glyphs)
        heights.push_back(g->box.height);
    std::nth_element(heights.begin(), heights.begin() + long(heights.size() / 2), heights.end());
    s.height = heights[heights.size() / 2];
    // A sliver of a character beside the gap, the rest of it hidden, belongs to the gap.
    while (glyphs.size() > 1 && glyphs.back()->box.width < 0.2 * s.height)
        glyphs.pop_back();
    while (glyphs.size() > 1 && glyphs.front()->box.width < 0.2 * s.height)
        glyphs.erase(glyphs.begin());
    s.left = glyphs.front()->box.x;
    s.right = 0;
    for (const Glyph *g : glyphs) {
        s.right = std::max(s.right, double(g->box.x + g->box.width));
        s.characters += std::max(1.0, std::round(g->box.width / (0.6 * g->box.height)));
    }
    s.glyphs = std::move(glyphs);
    return s;
}

// The slope of a stretch's line, from its first glyph's centre to its last's; none for one glyph.
double slopeOf(const Stretch &s) {
    const Glyph &first = *s.glyphs.front(), &last = *s.glyphs.back();
    const double dx = last.centre.x - first.centre.x;
    if (dx < 0.5 * s.height)
        return 0;
    return std::clamp((last.centre.y - first.centre.y) / dx, -0.7, 0.7);
}

// Along a row, where it runs behind a mast: the row turned level, from and to.
void setGap(Row &row, const std::vector<const Glyph *> &before,
            const std::vector<const Glyph *> &after) {
    const cv::Point2f along = alongOf(row);
    row.gapFrom = -1e9;
    row.gapTo = 1e9;
    for (const Glyph *g : before)
        row.gapFrom =
            std::max(row.gapFrom, (g->centre - row.centre).dot(along) + g->box.width / 2.0);
    for (const Glyph *g : after)
        row.gapTo = std::min(row.gapTo, (g->centre - row.centre).dot(along) - g->box.width / 2.0);
}

// The row made longer to run from and to along it, from its centre.
void extendRow(Row &row, double from, double to) {
    const double shift = (from + to) / 2;
    const cv::Point2f along = alongOf(row);
    row.centre += along * float(shift);
    row.length = to - from;
    row.gapFrom -= shift;
    row.gapTo -= shift;
    row.top[0] += row.top[1] * shift;
    row.bottom[0] += row.bottom[1] * shift;
}

// Where a mast crosses a stretch of glyphs, from and to (columns); equal where none does. Its two
// edges, in outlines (the photo's edges), run through the bands just above and below the
// characters, where no character reaches; a plate's border runs there too, but as one line, not
// two a part of a character's width apart.
std::pair<int, int> mastAcross(const Stretch &s, const cv::Mat &outlines) {
    const double h = s.height;
    const int first = std::max(0, int(s.left - 1.5 * h));
    const int last = std::min(outlines.cols, int(s.right + 1.5 * h));
    const auto through = [&](int x, double from, double to) {
        const int y0 = int(std::floor(from)), y1 = int(std::ceil(to));
        if (y0 < 0 || y1 > outlines.rows || y1 <= y0)
            return false;
        int missing = 0;
        for (int y = y0; y < y1; ++y)
            missing += outlines.at<uchar>(y, x) == 0;
        return missing <= 1;
    };
    // Runs of such columns: [from, to).
    std::vector<std::pair<int, int>> lines;
    for (int x = first; x < last; ++x) {
        const Glyph *near = s.glyphs.front();
        for (const Glyph *g : s.glyphs)
            if (std::abs(g->centre.x - x) < std::abs(near->centre.x - x))
                near = g;
        const double top = near->box.y, bottom = near->box.y + near->box.height;
        const double own = bottom - top;
        if (!through(x, top - 0.2 * own, top - 0.05 * own) ||
            !through(x, bottom + 0.05 * own, bottom + 0.2 * own))
            continue;
        if (!lines.empty() && x - lines.back().second <= 2)
            lines.back().second = x + 1;
        else
            lines.emplace_back(x, x + 1);
    }
    std::vector<std::pair<int, int>> masts;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const int apart = lines[i].first - lines[i - 1].second;
        if (apart >= 0.12 * h && apart <= 1.0 * h)
            masts.emplace_back(lines[i - 1].first, lines[i].second);
    }
    if (masts.size() != 1)
        return {0, 0};
    return masts[0];
}

// The rows that run on behind something in front of them, a mast most often: two groups of
// glyphs of one height on one line, the gap between them one or two characters wide, a
// number's characters together. Where the gap is, is kept with the row.
// Also a row with a mast across it, found by the mast's edges in outlines.
std::vector<Row> rowsAcrossGaps(const std::vector<std::vector<const Glyph *>> &groups,
                                const cv::Mat &outlines) {
    std::vector<Stretch> stretches;
    for (const auto &group : groups)
        if (!group.empty())
            stretches.push_back(stretchOf(group));
    std::vector<Row> rows;
    for (const Stretch &a : stretches) {
        const Stretch *nearest = nullptr;
        for (const Stretch &b : stretches) {
            const double h = std::max(a.height, b.height);
            const double gap = b.left - a.right;
            if (&a == &b || gap < 0.3 * h || gap > 2.6 * h ||
                std::min(a.height, b.height) < h / 1.3 || a.characters + b.characters < 5 ||
                a.characters + b.characters > 13 || (nearest && b.left >= nearest->left))
                continue;
            // One line through both: b's first glyph where a's line (or b's own, where a is
            // one glyph) runs on to, its top and bottom too (a row seen obliquely slopes).
            const Glyph &end = *a.glyphs.back();
            const Glyph &start = *b.glyphs.front();
            const double slope = slopeOf(a.glyphs.size() > 1 ? a : b);
            const double dx = start.centre.x - end.centre.x;
            const double rise = slope * dx;
            if (std::abs(start.centre.y - end.centre.y - rise) > 0.3 * h ||
                std::abs(start.box.y - end.box.y - rise) > 0.4 * h ||
                std::abs(start.box.br().y - end.box.br().y - rise) > 0.4 * h)
                continue;
            nearest = &b;
        }
        if (!nearest)
            continue;
        std::vector<const Glyph *> both = a.glyphs;
        both.insert(both.end(), nearest->glyphs.begin(), nearest->glyphs.end());
        const std::size_t before = rows.size();
        rowOf(both, rows);
        if (rows.size() == before)
            continue;
        setGap(rows.back(), a.glyphs, nearest->glyphs);
    }
    // A row with a mast across it: the glyphs on either side of it.
    for (const Stretch &s : stretches) {
        if (s.characters < 5 || outlines.empty())
            continue;
        const auto [from, to] = mastAcross(s, outlines);
        if (from == to)
            continue;
        std::vector<const Glyph *> before, after;
        for (const Glyph *g : s.glyphs)
            if (g->centre.x < (from + to) / 2.0)
                before.push_back(g);
            else
                after.push_back(g);
        const std::size_t count = rows.size();
        rowOf(s.glyphs, rows);
        if (rows.size() == count)
            continue;
        setGap(rows.back(), before, after);
        Row &row = rows.back();
        // What the mast hides, and a sliver of a character beside it.
        const double at = (from + to) / 2.0 - row.centre.x;
        const double cos = std::cos(row.angle * CV_PI / 180);
        row.gapFrom = std::min(std::max(row.gapFrom, (from - row.centre.x) / cos), at / cos);
        row.gapTo = std::max(std::min(row.gapTo, (to - row.centre.x) / cos), at / cos);
        // A mast at an end may hide the row's last characters and stand before one more.
        extendRow(row, std::min(-row.length / 2, row.gapFrom - 1.2 * row.height),
                  std::max(row.length / 2, row.gapTo + 1.2 * row.height));
    }
    return rows;
}

// Glyphs of about one height side by side, close enough to be one word or number, grouped into
// rows of five characters at least (a DB number has seven digits); and into acrossGaps where
// given the rows that run on behind something in front of them.
std::vector<Row> rowsOf(std::vector<Glyph> glyphs, std::vector<Row> *acrossGaps = nullptr,
                        const cv::Mat &outlines = {}) {
    std::sort(glyphs.begin(), glyphs.end(),
              [](const Glyph &a, const Glyph &b) { return a.box.x < b.box.x; });
    std::vector<int> parent(glyphs.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph &a = glyphs[i];
        for (std::size_t j = i + 1; j < glyphs.size(); ++j) {
            const Glyph &b = glyphs[j];
            const double h = std::max(a.box.height, b.box.height);
            if (b.box.x - (a.box.x + a.box.width) > 1.2 * h)
                break;
            if (std::min(a.box.height, b.box.height) < h / 1.4 ||
                std::abs(a.centre.y - b.centre.y) > 0.35 * h)
                continue;
            parent[std::size_t(rootOf(parent, int(i)))] = rootOf(parent, int(j));
        }
    }
    std::vector<std::vector<const Glyph *>> groups(glyphs.size());
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        groups[std::size_t(rootOf(parent, int(i)))].push_back(&glyphs[i]);
    std::vector<Row> rows;
    for (const auto &group : groups) {
        const std::size_t before = rows.size();
        rowOf(group, rows);
        if (rows.size() == before)
            continue;
        const std::vector<std::vector<const Glyph *>> parts = partsOf(group);
        if (parts.size() > 1)
            for (const auto &part : parts)
                rowOf(part, rows.back().parts);
    }
    if (acrossGaps)
        *acrossGaps = rowsAcrossGaps(groups, outlines);
    std::sort(rows.begin(), rows.end(),
              [](const Row &a, const Row &b) { return a.centre.y < b.centre.y; });
    return rows;
}

// The transform that turns a row level and scales it to kTextHeight, with a margin: a turn
// (an affine transform, 2 x 3), or for a row seen obliquely the perspective that makes its
// height even (3 x 3); and the size of the row's image.
cv::Mat rowTransform(const Row &row, cv::Size &size) {
    const double scale = kTextHeight / row.height;
    size = cv::Size(int((row.length + 1.2 * row.height) * scale), int(2.0 * row.height * scale));
    if (!row.oblique) {
        cv::Mat turn = cv::getRotationMatrix2D(row.centre, row.angle, scale);
        turn.at<double>(0, 2) += size.width / 2.0 - row.centre.x;
        turn.at<double>(1, 2) += size.height / 2.0 - row.centre.y;
        return turn;
    }
    const cv::Point2d along(std::cos(row.angle * CV_PI / 180), std::sin(row.angle * CV_PI / 180));
    const cv::Point2d across(-along.y, along.x);
    const cv::Point2d centre(row.centre);
    const auto height = [&](double t) {
        return row.bottom[0] - row.top[0] + (row.bottom[1] - row.top[1]) * t;
    };
    // The ends, each with a margin of its own height's share; above and below, half the height.
    const double ends[2] = {-row.length / 2 - 0.6 * height(-row.length / 2),
                            row.length / 2 + 0.6 * height(row.length / 2)};
    std::vector<cv::Point2f> from, to;
    const double outHeight = 2 * kTextHeight;
    const double outWidth =
        (ends[1] - ends[0]) * kTextHeight / std::sqrt(height(ends[0]) * height(ends[1]));
    for (const int end : {0, 1}) {
        const double t = ends[end];
        const double top = row.top[0] + row.top[1] * t - 0.5 * height(t);
        const double bottom = row.bottom[0] + row.bottom[1] * t + 0.5 * height(t);
        from.emplace_back(centre + along * t + across * top);
        from.emplace_back(centre + along * t + across * bottom);
        to.emplace_back(float(end * outWidth), 0.0f);
        to.emplace_back(float(end * outWidth), float(outHeight));
    }
    size = cv::Size(int(outWidth), int(outHeight));
    return cv::getPerspectiveTransform(from, to);
}

// Where a point along the row's centre line (from its centre) is in the row's image.
double columnOf(const Row &row, const cv::Mat &transform, double t) {
    const cv::Point2f along = alongOf(row);
    const std::vector<cv::Point2f> point{row.centre + along * float(t)};
    std::vector<cv::Point2f> mapped;
    if (transform.rows == 2)
        cv::transform(point, mapped, transform);
    else
        cv::perspectiveTransform(point, mapped, transform);
    return mapped[0].x;
}

// The row turned level and scaled to kTextHeight, with a margin, dark text on light.
cv::Mat straightened(const cv::Mat &grey, const Row &row) {
    cv::Size size;
    const cv::Mat transform = rowTransform(row, size);
    cv::Mat out;
    if (transform.rows == 2)
        cv::warpAffine(grey, out, transform, size, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    else
        cv::warpPerspective(grey, out, transform, size, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    // The bands above and below the text are background: light text is turned dark.
    const int band = std::max(1, size.height / 8);
    const double background = (cv::mean(out.rowRange(0, band))[0] +
                               cv::mean(out.rowRange(size.height - band, size.height))[0]) /
                              2;
    const double middle = cv::mean(out.rowRange(size.height / 3, 2 * size.height / 3))[0];
    if (background < middle)
        cv::bitwise_not(out, out);
    return out;
}

// The versions of a row that are read in turn until one holds a sure number: as it is,
// thresholded, and with uneven light (a shadow, a gradient of paint) taken out.
std::vector<cv::Mat> versionsOf(const cv::Mat &row) {
    std::vector<cv::Mat> versions{row};
    cv::Mat binary;
    cv::threshold(row, binary, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    versions.push_back(binary);
    cv::Mat background, even;
    cv::morphologyEx(row, background, cv::MORPH_CLOSE,
                     cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(31, 31)));
    cv::divide(row, background, even, 255);
    cv::normalize(even, even, 0, 255, cv::NORM_MINMAX);
    versions.push_back(even);
    return versions;
}

// A character as the recogniser read it: its text, how certain it was, and the columns it
// stands in.
struct Symbol {
    std::string text;
    float confidence = 0;
    cv::Rect box;
    // The middle of the recogniser's own box along the row; a blank's, where the next begins.
    float middle = 0;
    // Where it begins along the row; a blank, where the word before it ends.
    float from = 0;
};

// The shapes of the characters' ink in a straightened row, those that cross its middle, where
// all its characters stand. Ink is dark or light: what the row's middle beside and between its
// words is not. Shapes taller than any character (a plate's or a window's edge, a mast) are left
// out.
std::vector<cv::Rect> inkShapesOf(const cv::Mat &image, const std::vector<Symbol> &symbols) {
    cv::Mat ink;
    cv::threshold(image, ink, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    const int middle = ink.rows / 2;
    cv::Mat between = ink.rowRange(middle - 1, middle + 2).clone();
    int left = ink.cols, right = 0;
    for (const Symbol &s : symbols) {
        if (s.box.empty())
            continue;
        left = std::min(left, s.box.x);
        right = std::max(right, s.box.x + s.box.width);
        const int from = std::clamp(s.box.x, 0, ink.cols);
        between.colRange(from, std::clamp(s.box.x + s.box.width, from, ink.cols)).setTo(128);
    }
    const int beside = int(0.3 * kTextHeight);
    int dark = 0, light = 0;
    for (int y = 0; y < between.rows; ++y)
        for (int x = std::max(0, left - beside); x < std::min(right + beside, between.cols); ++x) {
            dark += between.at<uchar>(y, x) == 255;
            light += between.at<uchar>(y, x) == 0;
        }
    if (dark > light)
        cv::bitwise_not(ink, ink);
    cv::Mat labels, stats, centres;
    const int count = cv::connectedComponentsWithStats(ink, labels, stats, centres, 8, CV_32S);
    std::vector<cv::Rect> shapes;
    for (int i = 1; i < count; ++i) {
        const cv::Rect box(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                           stats.at<int>(i, cv::CC_STAT_WIDTH),
                           stats.at<int>(i, cv::CC_STAT_HEIGHT));
        if (box.height <= 1.3 * kTextHeight && box.y <= middle && box.y + box.height > middle)
            shapes.push_back(box);
    }
    return shapes;
}

// The height of the character in the columns of box, in text heights: of the ink's shapes, the
// one most of whose width stands there (a plate's border around all the characters stands there
// too, with little of its width). Null where none does.
std::optional<float> inkHeightOf(const std::vector<cv::Rect> &shapes, const cv::Rect &box) {
    const cv::Rect *best = nullptr;
    double most = 0;
    for (const cv::Rect &shape : shapes) {
        const int overlap =
            std::min(shape.x + shape.width, box.x + box.width) - std::max(shape.x, box.x);
        const double share = double(overlap) / shape.width;
        if (overlap > 0 && share > most) {
            most = share;
            best = &shape;
        }
    }
    if (!best)
        return std::nullopt;
    return float(best->height / kTextHeight);
}

// Whether the line's digits are about as tall as the row they were read in. Where they are far
// smaller, the row was one of larger shapes around them (a plate's border beside a logo): the
// digits have a row of their own.
bool ofItsRow(const LineRead &line) {
    std::vector<float> heights;
    for (std::size_t i = 0; i < line.text.size() && i < line.height.size(); ++i)
        if (line.text[i] >= '0' && line.text[i] <= '9' && !std::isnan(line.height[i]))
            heights.push_back(line.height[i]);
    if (heights.empty())
        return true;
    std::nth_element(heights.begin(), heights.begin() + long(heights.size() / 2), heights.end());
    return heights[heights.size() / 2] >= kSmallestInRow;
}

QRect placeOf(const Row &row, double scale) {
    return QRect(int(row.bounds.x / scale), int(row.bounds.y / scale),
                 int(std::ceil(row.bounds.width / scale)),
                 int(std::ceil(row.bounds.height / scale)));
}

// A number read at place added to found, each number once: where it was read before, the read
// that says more stays, a sure one before one not sure, one with a suggestion before one without
// (a number read across a mast has the hidden digit's).
void addRead(std::vector<PhotoNumber> &found, const QRect &place, const LineNumber &read) {
    const auto known = std::find_if(found.begin(), found.end(), [&](const PhotoNumber &p) {
        return p.read.number == read.number;
    });
    const auto rank = [](const LineNumber &n) { return n.sure ? 2 : n.suggestion ? 1 : 0; };
    if (known == found.end())
        found.push_back({place, read});
    else if (rank(read) > rank(known->read))
        *known = {place, read};
}

// What a pass knows of the photo's edges, to find what stands in front of a row (a mast): the
// outlines of its shapes, and where it changes from left to right. Either is empty where not
// known.
struct Edges {
    cv::Mat outlines;
    cv::Mat across;
};

// A line read whole that held no number, and where something stands in front of its row: the
// places of the blanks the recogniser read for what a mast hides, or the line's ends (0, the
// text's size) where the mast stands just beyond them.
struct Unread {
    Row row;
    LineRead line;
    std::vector<std::size_t> gaps;
};

// Whether something stands in front of the row between the columns from and to of its image
// (transform: the row's, size: its image's): an edge, in across (the photo's edges from left to
// right), that runs straight up and down through the row from a text height above it to one
// below. A mast's edge does; a plate's border ends closer, and a character's strokes and a
// stripe stay within.
bool standsInFront(const cv::Mat &across, const cv::Mat &transform, cv::Size size, float from,
                   float to) {
    cv::Mat back;
    if (transform.rows == 2)
        cv::invertAffineTransform(transform, back);
    else
        back = transform.inv();
    const float middle = float(size.height) / 2, half = float(kTextHeight) / 2;
    const std::vector<cv::Point2f> points{{from, middle},
                                          {to, middle},
                                          {(from + to) / 2, middle - half},
                                          {(from + to) / 2, middle + half}};
    std::vector<cv::Point2f> mapped;
    if (back.rows == 2)
        cv::transform(points, mapped, back);
    else
        cv::perspectiveTransform(points, mapped, back);
    const double h = cv::norm(mapped[3] - mapped[2]);
    const int top = int(std::min(mapped[2].y, mapped[3].y) - h);
    const int bottom = int(std::max(mapped[2].y, mapped[3].y) + h);
    if (top < 0 || bottom > across.rows)
        return false;
    const int first = std::max(1, int(std::min(mapped[0].x, mapped[1].x) - 0.2 * h));
    const int last = std::min(across.cols - 1, int(std::max(mapped[0].x, mapped[1].x) + 0.2 * h));
    for (int x = first; x < last; ++x) {
        int present = 0;
        for (int y = top; y < bottom; ++y) {
            const uchar *line = across.ptr<uchar>(y);
            present += (line[x - 1] | line[x] | line[x + 1]) != 0;
        }
        if (present >= 0.95 * (bottom - top))
            return true;
    }
    return false;
}

// The gaps of a line read off row where something stands in front of it (across: the photo's
// edges from left to right): its blanks, and its ends, a character's width beyond them.
// middles and starts: each byte's character's middle and beginning in the row's image.
std::vector<std::size_t> gapsInFront(const cv::Mat &across, const Row &row, const LineRead &line,
                                     const std::vector<float> &middles,
                                     const std::vector<float> &starts) {
    std::vector<std::size_t> gaps;
    const std::size_t n = line.text.size();
    if (n == 0)
        return gaps;
    cv::Size size;
    const cv::Mat transform = rowTransform(row, size);
    const auto inFront = [&](float from, float to) {
        return standsInFront(across, transform, size, from, to);
    };
    const float width = 0.8f * float(kTextHeight);
    if (inFront(std::max(0.0f, starts[0] - width), starts[0]))
        gaps.push_back(0);
    for (std::size_t i = 1; i + 1 < n; ++i)
        if (line.text[i] == ' ' && inFront(starts[i], middles[i]))
            gaps.push_back(i);
    const float end = 2 * middles[n - 1] - starts[n - 1];
    if (inFront(end, std::min(float(size.width), end + width)))
        gaps.push_back(n);
    return gaps;
}

// The recogniser: Tesseract, set up to read one line of digits.
class TesseractRecogniser : public Recogniser {
public:
    tesseract::TessBaseAPI api;

    std::vector<PhotoNumber> read(const QImage &photo, const std::atomic_bool *stop) override;

private:
    // The passes at the working size and, where they read nothing sure, for a close-up.
    void readNear(const QImage &photo, std::vector<PhotoNumber> &found,
                  const std::atomic_bool *stop);
    // The passes at the working size on the photo turned by 90°, 270° and 180°, for a photo
    // turned without an orientation tag: the first turn that reads a sure number gives found,
    // each number's place turned back.
    void readTurned(const QImage &photo, std::vector<PhotoNumber> &found,
                    const std::atomic_bool *stop);
    // The passes for characters too small at the working size.
    void readFar(const QImage &photo, std::vector<PhotoNumber> &found,
                 const std::atomic_bool *stop);
    // The numbers in the rows of grey (scale: its pixels to one of the photo's) added to found,
    // each once; with masts, also of the rows that run on behind a mast, found in colour (the
    // photo at grey's size) where given.
    void readRows(const cv::Mat &grey, double scale, int tallest, std::vector<PhotoNumber> &found,
                  const std::atomic_bool *stop, bool masts = true, const cv::Mat &colour = {});
    // The numbers in one row: the sure ones, or the first of those not sure.
    // With doubtful, whether it held a number not sure too. Where across (the photo's edges from
    // left to right, at grey's size) is given, unread gets the lines that held no number and
    // where something stands in front of them.
    std::vector<LineNumber> readRow(const cv::Mat &grey, const Row &row, bool *doubtful = nullptr,
                                    const cv::Mat *across = nullptr,
                                    std::vector<Unread> *unread = nullptr);
    // The numbers in the rows that glyphs of grey stand in; with edges (of grey, or none known),
    // also of the rows that run on behind a mast.
    void readRowsOf(const cv::Mat &grey, double scale, std::vector<Glyph> glyphs,
                    std::vector<PhotoNumber> &found, const std::atomic_bool *stop,
                    const Edges *edges);
    void readAcrossGaps(const cv::Mat &grey, double scale, const std::vector<Row> &rows,
                        std::vector<PhotoNumber> &found, const std::atomic_bool *stop);
    // The numbers of a row that runs on behind something in front of it.
    std::vector<LineNumber> readAcrossGap(const cv::Mat &grey, const Row &row);
    // One straightened row, character by character with Tesseract's confidence in each; and
    // where given, the middle of each byte's character along the row and where it begins
    // (pixels).
    LineRead readLine(const cv::Mat &image, std::vector<float> *middles = nullptr,
                      std::vector<float> *starts = nullptr) {
        api.SetImage(image.data, image.cols, image.rows, 1, int(image.step));
        api.SetSourceResolution(300);
        LineRead line;
        if (api.Recognize(nullptr) != 0)
            return line;
        std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
        if (!it)
            return line;
        // The recogniser's boxes of single characters are rough, the more so the smaller the
        // row was on the photo; its words' boxes are not: each character gets its share of its
        // word's.
        std::vector<Symbol> symbols;
        std::size_t wordStart = 0;
        cv::Rect word;
        const auto shareWord = [&] {
            const std::size_t n = symbols.size() - wordStart;
            for (std::size_t k = 0; k < n; ++k) {
                const int from = word.x + int(word.width * k / n);
                const int to = word.x + int(word.width * (k + 1) / n);
                symbols[wordStart + k].box = cv::Rect(from, word.y, to - from, word.height);
            }
        };
        do {
            const std::unique_ptr<char[]> symbol(it->GetUTF8Text(tesseract::RIL_SYMBOL));
            if (!symbol)
                continue;
            int left = 0, top = 0, right = 0, bottom = 0;
            const bool boxed = it->BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom);
            if (it->IsAtBeginningOf(tesseract::RIL_WORD)) {
                shareWord();
                if (!symbols.empty())
                    symbols.push_back({" ", 100, {}, float(left), float(word.x + word.width)});
                wordStart = symbols.size();
                int wordLeft = 0, wordTop = 0, wordRight = 0, wordBottom = 0;
                it->BoundingBox(tesseract::RIL_WORD, &wordLeft, &wordTop, &wordRight, &wordBottom);
                word = cv::Rect(wordLeft, wordTop, wordRight - wordLeft, wordBottom - wordTop);
            }
            symbols.push_back({symbol.get(),
                               it->Confidence(tesseract::RIL_SYMBOL),
                               {},
                               boxed ? float(left + right) / 2 : float(left),
                               float(left)});
        } while (it->Next(tesseract::RIL_SYMBOL));
        shareWord();
        // The characters' heights are measured on their ink.
        const std::vector<cv::Rect> ink = inkShapesOf(image, symbols);
        for (const Symbol &s : symbols) {
            line.text += s.text;
            line.confidence.insert(line.confidence.end(), s.text.size(), s.confidence);
            const float height =
                s.box.empty() ? 1 : inkHeightOf(ink, s.box).value_or(std::nanf(""));
            line.height.insert(line.height.end(), s.text.size(), height);
            if (middles)
                middles->insert(middles->end(), s.text.size(), s.middle);
            if (starts)
                starts->insert(starts->end(), s.text.size(), s.from);
        }
        return line;
    }
};

std::vector<PhotoNumber> TesseractRecogniser::read(const QImage &photo,
                                                   const std::atomic_bool *stop) {
    std::vector<PhotoNumber> found;
    if (photo.isNull())
        return found;
    const auto sure = [](const PhotoNumber &n) { return n.read.sure; };
    readNear(photo, found, stop);
    // A large photo whose numbers were too small at the working size is most likely a far shot;
    // a smaller one, where no row had a number's shape, most likely turned.
    const bool large = std::max(photo.width(), photo.height()) >= kFarSize;
    if (!large && found.empty())
        readTurned(photo, found, stop);
    if (std::none_of(found.begin(), found.end(), sure))
        readFar(photo, found, stop);
    if (large && found.empty())
        readTurned(photo, found, stop);
    // Two sure numbers that cannot both stand on the photo: one of them, or both, misread.
    std::vector<LineNumber> reads;
    for (const PhotoNumber &n : found)
        reads.push_back(n.read);
    // One place: most of the same part of the photo. The numbers of one row read together
    // (the row's place theirs) stand side by side.
    unsureWhereContradicting(reads, [&](std::size_t i, std::size_t j) {
        const QRect &a = found[i].place, &b = found[j].place;
        if (a == b)
            return false;
        const QRect both = a.intersected(b);
        return qint64(both.width()) * both.height() * 2 >
               std::max(qint64(a.width()) * a.height(), qint64(b.width()) * b.height());
    });
    for (std::size_t i = 0; i < found.size(); ++i)
        found[i].read = reads[i];
    return found;
}

void TesseractRecogniser::readTurned(const QImage &photo, std::vector<PhotoNumber> &found,
                                     const std::atomic_bool *stop) {
    const auto sure = [](const PhotoNumber &n) { return n.read.sure; };
    for (const int angle : {90, 270, 180}) {
        if (stop && stop->load())
            break;
        const QTransform turn = QTransform().rotate(angle);
        std::vector<PhotoNumber> turned;
        readNear(photo.transformed(turn), turned, stop);
        const QTransform back = QImage::trueMatrix(turn, photo.width(), photo.height()).inverted();
        for (PhotoNumber &n : turned)
            n.place = back.mapRect(n.place);
        if (std::any_of(turned.begin(), turned.end(), sure)) {
            found = std::move(turned);
            return;
        }
    }
}

void TesseractRecogniser::readNear(const QImage &photo, std::vector<PhotoNumber> &found,
                                   const std::atomic_bool *stop) {
    const auto sure = [](const PhotoNumber &n) { return n.read.sure; };
    const cv::Mat grey = greyOf(photo, kWorkingSize);
    // A sixth of the photo's height: taller regions are the body's doors and windows.
    readRows(grey, double(grey.cols) / photo.width(), grey.rows / 6, found, stop, true,
             colourOf(photo, kWorkingSize));
    if (std::none_of(found.begin(), found.end(), sure)) {
        // A close-up or a crop: its characters may be as tall as the photo.
        const double smaller = kCloseUpSize / std::max(grey.cols, grey.rows);
        cv::Mat small;
        cv::resize(grey, small, cv::Size(), smaller, smaller, cv::INTER_AREA);
        // Too coarse to read a number across a mast.
        readRows(small, double(small.cols) / photo.width(), small.rows, found, stop, false);
    }
}

void TesseractRecogniser::readFar(const QImage &photo, std::vector<PhotoNumber> &found,
                                  const std::atomic_bool *stop) {
    const auto sure = [](const PhotoNumber &n) { return n.read.sure; };
    // Far: the characters were too small at the working size. The photo at its own size, as large
    // as it was decoded; a smaller one at the working size, where only the search on the ink is
    // new.
    const int longSide = std::max(photo.width(), photo.height());
    const double size = std::max(double(longSide), kWorkingSize);
    const cv::Mat grey = greyOf(photo, size);
    const double scale = double(grey.cols) / photo.width();
    // First on their outlines, as at the working size; where that gives no sure number, on
    // their ink, where the smallest characters' outlines run together (a mast is then found
    // only by the gap it leaves).
    if (longSide >= kFarSize)
        readRows(grey, scale, grey.rows / 6, found, stop);
    // At the working size, only where no row had a number's shape: a row read there unsure (a
    // mast in front) is no far shot's.
    if (std::none_of(found.begin(), found.end(), sure) && (longSide >= kFarSize || found.empty()) &&
        std::min(grey.cols, grey.rows) >= kNarrowest) {
        const Edges none;
        readRowsOf(grey, scale, inkGlyphsOf(grey, kFarShortest, grey.rows / 6), found, stop, &none);
    }
}

// The text left and right of the gap, the gap itself laid over with the background: what is in
// front (a mast) and a sliver of a character beside it are not read.
std::vector<LineNumber> TesseractRecogniser::readAcrossGap(const cv::Mat &grey, const Row &row) {
    // Only the text's own height: a plate's border above and below would be read as a line of
    // its own beside the mast.
    const cv::Mat whole = straightened(grey, row);
    cv::Mat image = whole.rowRange(int(0.15 * whole.rows), int(0.85 * whole.rows)).clone();
    cv::Size size;
    const cv::Mat transform = rowTransform(row, size);
    const double pad = 0.1 * kTextHeight;
    const int from = std::clamp(int(columnOf(row, transform, row.gapFrom) - pad), 0, image.cols);
    const int to =
        std::clamp(int(std::ceil(columnOf(row, transform, row.gapTo) + pad)), from, image.cols);
    std::vector<uchar> levels;
    for (int y = 0; y < image.rows; ++y)
        for (int x = 0; x < image.cols; ++x)
            if (x < from || x >= to)
                levels.push_back(image.at<uchar>(y, x));
    if (levels.empty())
        return {};
    std::nth_element(levels.begin(), levels.begin() + long(levels.size() / 2), levels.end());
    const uchar background = levels[levels.size() / 2];
    image.colRange(from, to).setTo(background);
    // The margins beyond the outer characters, where a plate's border would be read as a 1;
    // not at an end the row was made longer at, for what the mast hid there.
    const int margin = int(0.35 * kTextHeight);
    if (row.gapFrom > -row.length / 2 + 1.3 * row.height)
        image.colRange(0, std::min(margin, from)).setTo(background);
    if (row.gapTo < row.length / 2 - 1.3 * row.height)
        image.colRange(std::max(to, image.cols - margin), image.cols).setTo(background);
    const float middle = float(from + to) / 2;
    for (const cv::Mat &version : versionsOf(image)) {
        std::vector<float> middles;
        const LineRead line = readLine(version, &middles);
        LineRead left, right;
        for (std::size_t i = 0; i < line.text.size(); ++i) {
            LineRead &side = middles[i] < middle ? left : right;
            side.text += line.text[i];
            side.confidence.push_back(line.confidence[i]);
            side.height.push_back(line.height[i]);
        }
        std::vector<LineNumber> numbers = numbersAcrossGap(left, right);
        if (!numbers.empty())
            return numbers;
    }
    return {};
}

void TesseractRecogniser::readRows(const cv::Mat &grey, double scale, int tallest,
                                   std::vector<PhotoNumber> &found, const std::atomic_bool *stop,
                                   bool masts, const cv::Mat &colour) {
    if (std::min(grey.cols, grey.rows) < kNarrowest)
        return;
    Edges edges;
    std::vector<Glyph> glyphs = glyphsOf(grey, tallest, masts ? &edges.outlines : nullptr);
    if (masts)
        edges.across = edgesAcrossOf(colour.empty() ? grey : colour);
    readRowsOf(grey, scale, std::move(glyphs), found, stop, masts ? &edges : nullptr);
}

std::vector<LineNumber> TesseractRecogniser::readRow(const cv::Mat &grey, const Row &row,
                                                     bool *doubtful, const cv::Mat *across,
                                                     std::vector<Unread> *unread) {
    // Read in turn until the reads settle the row: a number read clearly, or read alike twice.
    std::vector<std::vector<LineNumber>> reads;
    for (const cv::Mat &version : versionsOf(straightened(grey, row))) {
        std::vector<float> middles, starts;
        const LineRead line = readLine(version, &middles, &starts);
        if (!ofItsRow(line))
            continue;
        std::vector<LineNumber> numbers = numbersInLine(line);
        if (numbers.empty() && across && !across->empty() && unread) {
            Unread read{row, line, gapsInFront(*across, row, line, middles, starts)};
            if (!read.gaps.empty())
                unread->push_back(std::move(read));
        }
        reads.push_back(std::move(numbers));
        if (settled(reads))
            break;
    }
    std::vector<LineNumber> numbers = agreedNumbers(reads);
    if (doubtful)
        *doubtful = std::any_of(reads.begin(), reads.end(),
                                [](const auto &read) {
                                    return std::any_of(read.begin(), read.end(),
                                                       [](const LineNumber &n) { return !n.sure; });
                                }) ||
                    std::none_of(numbers.begin(), numbers.end(),
                                 [](const LineNumber &n) { return n.sure; });
    return numbers;
}

void TesseractRecogniser::readRowsOf(const cv::Mat &grey, double scale, std::vector<Glyph> glyphs,
                                     std::vector<PhotoNumber> &found, const std::atomic_bool *stop,
                                     const Edges *edges) {
    const auto add = [&](const Row &row, const std::vector<LineNumber> &reads) {
        for (const LineNumber &read : reads)
            addRead(found, placeOf(row, scale), read);
    };
    std::vector<Row> acrossGaps;
    std::vector<Unread> unread;
    for (const Row &row : rowsOf(std::move(glyphs), edges ? &acrossGaps : nullptr,
                                 edges ? edges->outlines : cv::Mat())) {
        if (stop && stop->load())
            break;
        // Where a row split in parts holds a number not sure whole, its parts are read too:
        // where they hold a sure one, the row ran over a number and a logo or a second plate,
        // and what it read whole and not sure is no number.
        bool doubtful = false;
        std::vector<LineNumber> whole =
            readRow(grey, row, &doubtful, edges ? &edges->across : nullptr, &unread);
        if (doubtful && !row.parts.empty()) {
            bool partSure = false;
            for (const Row &part : row.parts) {
                const std::vector<LineNumber> reads = readRow(grey, part);
                if (reads.empty() || !reads.front().sure)
                    continue;
                partSure = true;
                add(part, reads);
            }
            if (partSure && (whole.empty() || !whole.front().sure))
                continue;
        }
        add(row, whole);
    }
    readAcrossGaps(grey, scale, acrossGaps, found, stop);
    // Still nothing sure and no suggestion: the rows read whole with a mast in front.
    const auto known = [](const PhotoNumber &n) { return n.read.sure || n.read.suggestion; };
    if (std::any_of(found.begin(), found.end(), known))
        return;
    for (const Unread &u : unread)
        for (const LineNumber &n : numbersAcrossBlanks(u.line, u.gaps))
            addRead(found, placeOf(u.row, scale), n);
}

// Where no number was read sure: the rows that run on behind something in front of them, their
// numbers never sure.
void TesseractRecogniser::readAcrossGaps(const cv::Mat &grey, double scale,
                                         const std::vector<Row> &rows,
                                         std::vector<PhotoNumber> &found,
                                         const std::atomic_bool *stop) {
    if (std::any_of(found.begin(), found.end(), [](const PhotoNumber &n) { return n.read.sure; }))
        return;
    for (const Row &row : rows) {
        if (stop && stop->load())
            break;
        for (const LineNumber &n : readAcrossGap(grey, row))
            addRead(found, placeOf(row, scale), n);
    }
}

} // namespace

} // namespace photo

extern "C" Q_DECL_EXPORT photo::Recogniser *loknumeratorNewRecogniser(QString *error) {
    // Tesseract would start a team of threads for every line; readers run side by side
    // instead, one thread each, or they slow each other down many times over.
    // (Windows' Tesseract is built without OpenMP: it has no threads of its own to hold back.)
#ifdef _OPENMP
    omp_set_max_active_levels(0);
#endif
    // OpenCV's own threads likewise: its filters run in the reader's thread alone.
    cv::setNumThreads(0);
    auto recogniser = std::make_unique<photo::TesseractRecogniser>();
    tesseract::TessBaseAPI &api = recogniser->api;
    if (api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
#ifdef _WIN32
        // Windows has no package of the data: it lies beside the program, where Tesseract looks.
        *error = QStringLiteral("Die Texterkennung kann nicht starten: Tesseract findet seine "
                                "englischen Sprachdaten nicht (tessdata\\eng.traineddata neben "
                                "dem Programm).");
#else
        *error = QStringLiteral("Die Texterkennung kann nicht starten: Tesseract findet seine "
                                "englischen Sprachdaten nicht (Paket tesseract-ocr-eng).");
#endif
        return nullptr;
    }
    api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    api.SetVariable("tessedit_char_whitelist", "0123456789 -");
    api.SetVariable("debug_file", "/dev/null");
    return recogniser.release();
}
