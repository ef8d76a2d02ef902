// Binary images opened and dilated by a line, run by run (lines.h).
#include "lines.h"

#include <algorithm>
#include <map>
#include <opencv2/core.hpp>
#include <utility>
#include <vector>

namespace photo {

namespace {

// The pixels a line covers before and after its anchor, OpenCV's: its middle.
struct Reach {
    int before, after;
    explicit Reach(cv::Size line)
        : before(line.area() / 2)
        , after(line.area() - 1 - line.area() / 2) {}
};

// The binary image's rows (a line across) or columns (upright), each run of set pixels along
// them, from first to last of n, set from and to in the result as left(first, last, n) gives
// them (none where from > to).
template <class Left> cv::Mat byRuns(const cv::Mat &binary, cv::Size line, Left left) {
    const bool across = line.height == 1;
    cv::Mat strips = binary;
    if (!across)
        cv::transpose(binary, strips);
    cv::Mat out = cv::Mat::zeros(strips.size(), CV_8UC1);
    const int n = strips.cols;
    for (int y = 0; y < strips.rows; ++y) {
        const uchar *in = strips.ptr<uchar>(y);
        uchar *to = out.ptr<uchar>(y);
        for (int first = 0; first < n; ++first) {
            if (!in[first])
                continue;
            int last = first;
            while (last + 1 < n && in[last + 1])
                ++last;
            const auto [from, until] = left(first, last, n);
            if (std::max(from, 0) <= std::min(until, n - 1))
                std::fill(to + std::max(from, 0), to + std::min(until, n - 1) + 1, uchar(255));
            first = last;
        }
    }
    if (across)
        return out;
    cv::Mat upright;
    cv::transpose(out, upright);
    return upright;
}

} // namespace

cv::Mat dilatedByLine(const cv::Mat &binary, cv::Size line) {
    const Reach r(line);
    // A set pixel sets those the line reaches from it: after before it, before after it.
    return byRuns(binary, line, [r](int first, int last, int) {
        return std::pair(first - r.after, last + r.before);
    });
}

cv::Mat openedByLine(const cv::Mat &binary, cv::Size line) {
    const Reach r(line);
    return byRuns(binary, line, [r](int first, int last, int n) {
        // Where the line fits into the run (eroded; beyond the image the run goes on), then what
        // it covers from there (dilated).
        const int from = first == 0 ? 0 : first + r.before;
        const int to = last == n - 1 ? n - 1 : last - r.after;
        return from > to ? std::pair(1, 0) : std::pair(from - r.after, to + r.before);
    });
}

namespace {

// The largest (dilate) or smallest (erode) of grey's pixels under the shape placed at each pixel,
// its anchor in its middle; what lies beyond the image counts for nothing.
cv::Mat extremeUnder(const cv::Mat &grey, const cv::Mat &shape, bool dilate) {
    const cv::Point anchor(shape.cols / 2, shape.rows / 2);
    // Beyond the image: a level that never wins.
    cv::Mat padded;
    cv::copyMakeBorder(grey, padded, anchor.y, shape.rows - 1 - anchor.y, anchor.x,
                       shape.cols - 1 - anchor.x, cv::BORDER_CONSTANT, dilate ? 0 : 255);
    const auto extreme = [dilate](const cv::Mat &a, const cv::Mat &b, cv::Mat &out) {
        if (dilate)
            cv::max(a, b, out);
        else
            cv::min(a, b, out);
    };
    // The extreme over runs of 1, 2, 4 … pixels along each row, starting at each column.
    std::vector<cv::Mat> runs{padded};
    for (int length = 2; length <= shape.cols; length *= 2) {
        const cv::Mat &half = runs.back();
        cv::Mat next;
        extreme(half.colRange(0, half.cols - length / 2), half.colRange(length / 2, half.cols),
                next);
        runs.push_back(next);
    }
    // Each of the shape's rows: one run, from its first set column to its last.
    cv::Mat out(grey.size(), CV_8UC1, cv::Scalar(dilate ? 0 : 255));
    std::map<std::pair<int, int>, cv::Mat> overRun;
    for (int i = 0; i < shape.rows; ++i) {
        const uchar *row = shape.ptr<uchar>(i);
        const int first = int(std::find_if(row, row + shape.cols, [](uchar v) { return v; }) - row);
        if (first == shape.cols)
            continue;
        int last = shape.cols - 1;
        while (!row[last])
            --last;
        CV_Assert(std::all_of(row + first, row + last + 1, [](uchar v) { return v; }));
        cv::Mat &over = overRun[{first, last}];
        if (over.empty()) {
            // Over last - first + 1 pixels from first: two runs of a power of two that cover it.
            const int length = last - first + 1;
            int level = 0;
            while ((2 << level) <= length)
                ++level;
            const cv::Mat &r = runs[std::size_t(level)];
            const int size = 1 << level;
            extreme(r.colRange(first, first + grey.cols),
                    r.colRange(last + 1 - size, last + 1 - size + grey.cols), over);
        }
        extreme(out, over.rowRange(i, i + grey.rows), out);
    }
    return out;
}

} // namespace

cv::Mat closedByShape(const cv::Mat &grey, const cv::Mat &shape) {
    return extremeUnder(extremeUnder(grey, shape, true), shape, false);
}

} // namespace photo
