// What stands in front of a row (a mast, most often): its edges in the photo, the rows that run
// on behind it, and where it hides part of a line read whole. Built into the recogniser's module.
#include "masts.h"

#include "lines.h"
#include "straightening.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace photo {

namespace {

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

} // namespace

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

cv::Mat mastEdges(const cv::Mat &edges, cv::Mat lines, int tallest) {
    const cv::Size along(1, std::max(3, tallest / 3) | 1);
    for (int i = 0; i < 8; ++i) {
        cv::Mat grown = dilatedByLine(lines, along);
        grown &= edges;
        grown |= lines;
        if (cv::countNonZero(grown != lines) == 0)
            break;
        lines = grown;
    }
    return dilatedByLine(lines, cv::Size(5, 1));
}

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

bool inFrontOf(const cv::Mat &across, const Row &row) {
    cv::Size size;
    const cv::Mat transform = rowTransform(row, size);
    return standsInFront(across, transform, size, 0, float(size.width));
}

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

} // namespace photo
