// Glyphs grouped into rows of characters: of about one height, on one (tilted) line, five
// characters at least; split where a row stops being one of even height and spacing. Built into
// the recogniser's module.
#pragma once

#include "glyphs.h"

#include <cmath>
#include <opencv2/core.hpp>
#include <vector>

namespace photo {

// Rows are straightened to this text height (pixels), where Tesseract reads best.
inline constexpr double kTextHeight = 40;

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
inline cv::Point2f alongOf(const Row &row) {
    return {float(std::cos(row.angle * CV_PI / 180)), float(std::sin(row.angle * CV_PI / 180))};
}

// The row through a group of glyphs, added to rows where they are five characters at least.
void rowOf(const std::vector<const Glyph *> &group, std::vector<Row> &rows);

// A group of glyphs (left to right) split where it stops being one row of even height and
// spacing: where the height changes from one glyph to the next, or at a gap far wider than the
// others, such as lies between a number's plate and a logo or another plate beside it.
std::vector<std::vector<const Glyph *>> partsOf(const std::vector<const Glyph *> &group);

// Glyphs of about one height side by side, close enough to be one word or number, grouped into
// rows of five characters at least (a DB number has seven digits); and into acrossGaps where
// given the rows that run on behind something in front of them.
std::vector<Row> rowsOf(std::vector<Glyph> glyphs, std::vector<Row> *acrossGaps = nullptr,
                        const cv::Mat &outlines = {});

} // namespace photo
