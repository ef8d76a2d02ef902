// What stands in front of a row (a mast, most often): its edges in the photo, the rows that run
// on behind it, and where it hides part of a line read whole. Built into the recogniser's module.
#pragma once

#include "numbersinline.h"
#include "rows.h"

#include <opencv2/core.hpp>
#include <vector>

namespace photo {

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

// Where an image, grey or in colour, changes from left to right, as it does at a mast's edges.
// In colour: a grey mast before a red or blue body as light as itself differs from it only there.
cv::Mat edgesAcrossOf(const cv::Mat &image);

// The whole edges of a mast in front, from the long straight pieces of them found (lines): where
// it passes a character or a plate of the same darkness its edge breaks off, and the pieces
// between (below a plate, between two stripes) are too short to be found alone. They are grown
// along their columns over such breaks, and take the pixels beside them.
cv::Mat mastEdges(const cv::Mat &edges, cv::Mat lines, int tallest);

// The rows that run on behind something in front of them, a mast most often: two groups of
// glyphs of one height on one line, the gap between them one or two characters wide, a
// number's characters together. Where the gap is, is kept with the row.
// Also a row with a mast across it, found by the mast's edges in outlines.
std::vector<Row> rowsAcrossGaps(const std::vector<std::vector<const Glyph *>> &groups,
                                const cv::Mat &outlines);

// Whether something stands in front of the row between the columns from and to of its image
// (transform: the row's, size: its image's): an edge, in across (the photo's edges from left to
// right), that runs straight up and down through the row from a text height above it to one
// below. A mast's edge does; a plate's border ends closer, and a character's strokes and a
// stripe stay within.
bool standsInFront(const cv::Mat &across, const cv::Mat &transform, cv::Size size, float from,
                   float to);

// Whether something stands in front of row anywhere along it (across as for standsInFront).
bool inFrontOf(const cv::Mat &across, const Row &row);

// The gaps of a line read off row where something stands in front of it (across: the photo's
// edges from left to right): its blanks, and its ends, a character's width beyond them.
// middles and starts: each byte's character's middle and beginning in the row's image.
std::vector<std::size_t> gapsInFront(const cv::Mat &across, const Row &row, const LineRead &line,
                                     const std::vector<float> &middles,
                                     const std::vector<float> &starts);

} // namespace photo
