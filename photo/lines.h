// Binary images (0 and 255) opened and dilated by a line, a rectangle one pixel across: the long
// edges of stripes, plate borders and masts found and grown. They give what OpenCV's erode and
// dilate give with such a rectangle (its middle the anchor, the default border), but run by run
// of set pixels along the line, a few operations a pixel whatever the line's length, where
// OpenCV's morphology takes the line's length for every pixel: without vector instructions, in
// the browser, that took four fifths of a photo's reading, and natively 82 ms of a far shot's.
// Built into the recogniser's module.
#pragma once

#include <opencv2/core.hpp>

namespace photo {

// Set where a line of size around the pixel holds a set pixel: cv::dilate with the rectangle.
cv::Mat dilatedByLine(const cv::Mat &binary, cv::Size line);

// The set pixels that a line of size set throughout covers: cv::morphologyEx(MORPH_OPEN) with
// the rectangle.
cv::Mat openedByLine(const cv::Mat &binary, cv::Size line);

} // namespace photo
