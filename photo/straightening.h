// A row seen obliquely, and every row turned level and scaled to the height the text recogniser
// reads best: the lines through its characters' tops and bottoms, the transform, the image.
// Built into the recogniser's module.
#pragma once

#include "rows.h"

#include <opencv2/core.hpp>
#include <vector>

namespace photo {

// A row seen obliquely: its characters grow towards the near end, and the lines through their
// tops and bottoms meet far off. They are kept with the row where the glyphs' heights change
// evenly along it, by a tenth at least from one end to the other: a step in them (a taller logo
// beside the number) is no foreshortening, and the row is read as it stands.
void fitEdges(const std::vector<const Glyph *> &group, Row &row);

// The transform that turns a row level and scales it to kTextHeight, with a margin: a turn
// (an affine transform, 2 x 3), or for a row seen obliquely the projective one that makes its
// height even (3 x 3); and the size of the row's image.
cv::Mat rowTransform(const Row &row, cv::Size &size);

// Where a point along the row's centre line (from its centre) is in the row's image.
double columnOf(const Row &row, const cv::Mat &transform, double t);

// The row turned level and scaled to kTextHeight, with a margin, dark text on light.
cv::Mat straightened(const cv::Mat &grey, const Row &row);

} // namespace photo
