// Binary images opened and dilated by a line, by counting (lines.h).
#include "lines.h"

#include <opencv2/imgproc.hpp>

namespace photo {

namespace {

// For each pixel, how many of ones' pixels (0 or 1) lie in the window of the line at it, anchored
// as OpenCV's morphology anchors a kernel; nothing beyond the image's edges counts. In 16 bits: a
// line is never longer than 65,535 pixels, and the counts of a photo 3200 pixels long take
// 15 MB so.
cv::Mat countsOf(const cv::Mat &ones, cv::Size line) {
    CV_Assert(line.area() <= 65535);
    cv::Mat counts;
    cv::boxFilter(ones, counts, CV_16U, line, cv::Point(line.width / 2, line.height / 2), false,
                  cv::BORDER_CONSTANT);
    return counts;
}

} // namespace

cv::Mat dilatedByLine(const cv::Mat &binary, cv::Size line) {
    cv::Mat ones;
    cv::threshold(binary, ones, 0, 1, cv::THRESH_BINARY);
    return countsOf(ones, line) > 0;
}

cv::Mat openedByLine(const cv::Mat &binary, cv::Size line) {
    // Eroded: where the window holds no unset pixel, what lies beyond the edges counting as set.
    cv::Mat holes;
    cv::threshold(binary, holes, 0, 1, cv::THRESH_BINARY_INV);
    return dilatedByLine(countsOf(holes, line) == 0, line);
}

} // namespace photo
