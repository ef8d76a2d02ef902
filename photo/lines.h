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

// A grey image closed (dilated, then eroded) by a shape whose rows are each one run of set
// pixels, such as cv::getStructuringElement's ellipse: what cv::morphologyEx(MORPH_CLOSE) gives
// with it (its middle the anchor, the default border). Each of its rows' runs is the largest of
// two overlapping runs of a power of two, so a pixel takes a few comparisons a row of the shape
// where OpenCV's morphology takes one for each of its pixels: a row's light evened out by an
// ellipse 31 pixels across took an eighth of a photo's reading in the browser.
cv::Mat closedByShape(const cv::Mat &grey, const cv::Mat &shape);

} // namespace photo
