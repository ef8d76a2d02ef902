// Glyphs grouped into rows of characters: of about one height, on one (tilted) line, five
// characters at least; split where a row stops being one of even height and spacing. Built into
// the recogniser's module.
#include "rows.h"

#include "masts.h"
#include "straightening.h"

#include <algorithm>
#include <numeric>
#include <opencv2/imgproc.hpp>

namespace photo {

namespace {

// A row is split where one glyph is this many times as tall as the next, or where a gap is this
// many glyph heights wide and this many times the row's usual gap.
constexpr double kHeightJump = 1.25;

constexpr double kGapJump = 1.0;

constexpr double kGapToUsual = 2.5;

int rootOf(std::vector<int> &parent, int i) {
    while (parent[std::size_t(i)] != i)
        i = parent[std::size_t(i)] = parent[std::size_t(parent[std::size_t(i)])];
    return i;
}

} // namespace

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

std::vector<Row> rowsOf(std::vector<Glyph> glyphs, std::vector<Row> *acrossGaps,
                        const cv::Mat &outlines) {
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

} // namespace photo
