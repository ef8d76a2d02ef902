// Binary images opened and dilated by a line, run by run (lines.h).
#include "lines.h"

#include <algorithm>
#include <utility>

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

} // namespace photo
