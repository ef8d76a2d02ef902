// A row seen obliquely, and every row turned level and scaled to the height the text recogniser
// reads best: the lines through its characters' tops and bottoms, the transform, the image.
// Built into the recogniser's module.
#include "straightening.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace photo {

namespace {

// A row's foreshortening is fitted where its glyphs are this tall at least (pixels).
constexpr double kObliqueShortest = 20;

} // namespace

void fitEdges(const std::vector<const Glyph *> &group, Row &row) {
    const cv::Point2f along = alongOf(row);
    const cv::Point2f across(-along.y, along.x);
    std::vector<int> heights;
    for (const Glyph *g : group)
        heights.push_back(g->box.height);
    std::nth_element(heights.begin(), heights.begin() + long(heights.size() / 2), heights.end());
    const double median = heights[heights.size() / 2];
    // On glyphs a few pixels tall (a far shot's) a pixel is a tenth of the height: too coarse to
    // tell foreshortening from.
    if (median < kObliqueShortest)
        return;
    // Least squares through (along, across) of the tops and of the bottoms, dashes left out.
    std::vector<cv::Vec3d> points; // along, top, bottom
    for (const Glyph *g : group) {
        if (g->box.height < 0.7 * median)
            continue;
        // The box of a glyph on a tilted row is taller than the glyph by its width's share.
        const double tilt = std::abs(std::tan(row.angle * CV_PI / 180));
        const double height = g->box.height - tilt * g->box.width;
        const double middle = (g->centre - row.centre).dot(across);
        points.push_back(
            {(g->centre - row.centre).dot(along), middle - height / 2, middle + height / 2});
    }
    if (points.size() < 4)
        return;
    double st = 0, stt = 0, sa = 0, sta = 0, sb = 0, stb = 0;
    for (const cv::Vec3d &p : points) {
        st += p[0];
        stt += p[0] * p[0];
        sa += p[1];
        sta += p[0] * p[1];
        sb += p[2];
        stb += p[0] * p[2];
    }
    const double n = double(points.size());
    const double spread = n * stt - st * st;
    if (spread <= 0)
        return;
    const cv::Vec2d top((sa * stt - st * sta) / spread, (n * sta - st * sa) / spread);
    const cv::Vec2d bottom((sb * stt - st * stb) / spread, (n * stb - st * sb) / spread);
    const auto height = [&](double t) { return bottom[0] - top[0] + (bottom[1] - top[1]) * t; };
    for (const cv::Vec3d &p : points)
        if (height(p[0]) <= 0 || std::abs((p[2] - p[1]) / height(p[0]) - 1) > 0.12)
            return;
    const double first = height(-row.length / 2), last = height(row.length / 2);
    if (std::min(first, last) <= 0)
        return;
    const double ratio = std::max(first, last) / std::min(first, last);
    if (ratio < 1.1 || ratio > 2)
        return;
    row.oblique = true;
    row.top = top;
    row.bottom = bottom;
}

cv::Mat rowTransform(const Row &row, cv::Size &size) {
    const double scale = kTextHeight / row.height;
    size = cv::Size(int((row.length + 1.2 * row.height) * scale), int(2.0 * row.height * scale));
    if (!row.oblique) {
        cv::Mat turn = cv::getRotationMatrix2D(row.centre, row.angle, scale);
        turn.at<double>(0, 2) += size.width / 2.0 - row.centre.x;
        turn.at<double>(1, 2) += size.height / 2.0 - row.centre.y;
        return turn;
    }
    const cv::Point2d along(std::cos(row.angle * CV_PI / 180), std::sin(row.angle * CV_PI / 180));
    const cv::Point2d across(-along.y, along.x);
    const cv::Point2d centre(row.centre);
    const auto height = [&](double t) {
        return row.bottom[0] - row.top[0] + (row.bottom[1] - row.top[1]) * t;
    };
    // The ends, each with a margin of its own height's share; above and below, half the height.
    const double ends[2] = {-row.length / 2 - 0.6 * height(-row.length / 2),
                            row.length / 2 + 0.6 * height(row.length / 2)};
    std::vector<cv::Point2f> from, to;
    const double outHeight = 2 * kTextHeight;
    const double outWidth =
        (ends[1] - ends[0]) * kTextHeight / std::sqrt(height(ends[0]) * height(ends[1]));
    for (const int end : {0, 1}) {
        const double t = ends[end];
        const double top = row.top[0] + row.top[1] * t - 0.5 * height(t);
        const double bottom = row.bottom[0] + row.bottom[1] * t + 0.5 * height(t);
        from.emplace_back(centre + along * t + across * top);
        from.emplace_back(centre + along * t + across * bottom);
        to.emplace_back(float(end * outWidth), 0.0f);
        to.emplace_back(float(end * outWidth), float(outHeight));
    }
    size = cv::Size(int(outWidth), int(outHeight));
    return cv::getPerspectiveTransform(from, to);
}

double columnOf(const Row &row, const cv::Mat &transform, double t) {
    const cv::Point2f along = alongOf(row);
    const std::vector<cv::Point2f> point{row.centre + along * float(t)};
    std::vector<cv::Point2f> mapped;
    if (transform.rows == 2)
        cv::transform(point, mapped, transform);
    else
        cv::perspectiveTransform(point, mapped, transform);
    return mapped[0].x;
}

cv::Mat straightened(const cv::Mat &grey, const Row &row) {
    cv::Size size;
    const cv::Mat transform = rowTransform(row, size);
    cv::Mat out;
    if (transform.rows == 2)
        cv::warpAffine(grey, out, transform, size, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    else
        cv::warpPerspective(grey, out, transform, size, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    // The bands above and below the text are background: light text is turned dark.
    const int band = std::max(1, size.height / 8);
    const double background = (cv::mean(out.rowRange(0, band))[0] +
                               cv::mean(out.rowRange(size.height - band, size.height))[0]) /
                              2;
    const double middle = cv::mean(out.rowRange(size.height / 3, 2 * size.height / 3))[0];
    if (background < middle)
        cv::bitwise_not(out, out);
    return out;
}

} // namespace photo
