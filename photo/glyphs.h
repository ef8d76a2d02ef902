// The characters of a photo found as shapes, before any is read: the photo in grey or in colour
// at a size, and the regions of a character's size and shape on it (glyphs), by their outlines
// or by their ink. Built into the recogniser's module.
#pragma once

#include "recogniser.h"

#include <opencv2/core.hpp>
#include <vector>

namespace photo {

// A character-like region: the outline of a character in the gradient image.
struct Glyph {
    cv::Rect box;
    cv::Point2f centre;
};

// The photo in grey (one channel) or in colour (red, green, blue), its long side size pixels.
cv::Mat greyOf(const Pixels &photo, double size);

cv::Mat colourOf(const Pixels &photo, double size);

// The outlines of light and dark shapes alike: a thresholded morphological gradient, whose
// connected regions of a character's size and shape are the glyphs, none taller than tallest.
// Where outlines is given, the edges go there, all of them.
std::vector<Glyph> glyphsOf(const cv::Mat &grey, int tallest, cv::Mat *outlines = nullptr);

// Small characters, whose outlines run into each other and into a plate's border: the shapes
// darker and lighter than their surroundings, each a glyph where it is of a character's size.
std::vector<Glyph> inkGlyphsOf(const cv::Mat &grey, int shortest, int tallest);

} // namespace photo
