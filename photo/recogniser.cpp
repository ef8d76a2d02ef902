// Locomotive numbers read off photos. Tesseract alone on a whole photo finds a painted number
// as a line of text only about half the time; so the rows of characters are found first, each
// straightened to the height Tesseract reads best, and only then read, one row at a time.
#include "recogniser.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>
#ifdef _OPENMP
#include <omp.h>
#endif
#include <opencv2/imgproc.hpp>
#include <tesseract/baseapi.h>

namespace photo {

namespace {

// The photo is worked on at about this size (the long side, in pixels): enough for a number
// of 2 % of its height, and quick.
constexpr double kWorkingSize = 1600;
// Rows are straightened to this text height (pixels), where Tesseract reads best.
constexpr double kTextHeight = 40;

// A character-like region: the outline of a character in the gradient image.
struct Glyph {
    cv::Rect box;
    cv::Point2f centre;
};

// A row of glyphs of about one height, on one (tilted) line.
struct Row {
    cv::Point2f centre;
    double angle = 0; // degrees, counter-clockwise
    double length = 0;
    double height = 0;
    cv::Rect bounds;
    // Where the row stops being one of even height and spacing, its parts.
    std::vector<Row> parts;
};

// A close-up or a crop, whose characters are taller than a sixth of the photo, is read again at
// this size, where a whole row of a number's characters still fits.
constexpr double kCloseUpSize = 540;

// A photo this large whose numbers are too small at kWorkingSize is read again at its own size,
// as large as it was decoded (up to 3200 pixels): a far shot, its number 12 pixels tall.
constexpr double kFarSize = 2000;
// There its glyphs are found on their ink, down to this height (pixels): a number 10 pixels
// tall on a 12 megapixel photo is 8 as decoded, and blur makes some of its digits 7.
constexpr int kFarShortest = 7;

// A row is split where one glyph is this many times as tall as the next, or where a gap is this
// many glyph heights wide and this many times the row's usual gap.
constexpr double kHeightJump = 1.25;
constexpr double kGapJump = 1.0;
constexpr double kGapToUsual = 2.5;

// A line's digits are read where they are at least this share of their row's height.
constexpr float kSmallestInRow = 0.6f;

// The photo in grey, its long side size pixels.
cv::Mat greyOf(const QImage &photo, double size) {
    const QImage grey = photo.convertToFormat(QImage::Format_Grayscale8);
    const cv::Mat view(grey.height(), grey.width(), CV_8UC1, const_cast<uchar *>(grey.constBits()),
                       std::size_t(grey.bytesPerLine()));
    cv::Mat out;
    const double scale = size / std::max(grey.width(), grey.height());
    cv::resize(view, out, cv::Size(), scale, scale, scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
    return out;
}

// The regions of a binary image of a character's size and shape, none shorter than shortest or
// taller than tallest, added to glyphs.
void glyphsIn(const cv::Mat &binary, int shortest, int tallest, std::vector<Glyph> &glyphs) {
    cv::Mat labels, stats, centres;
    const int count = cv::connectedComponentsWithStats(binary, labels, stats, centres, 8, CV_32S);
    for (int i = 1; i < count; ++i) {
        const cv::Rect box(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                           stats.at<int>(i, cv::CC_STAT_WIDTH),
                           stats.at<int>(i, cv::CC_STAT_HEIGHT));
        const double fill = double(stats.at<int>(i, cv::CC_STAT_AREA)) / box.area();
        // As wide as four characters: blur and tight letter spacing run characters together.
        if (box.height < shortest || box.height > tallest || box.width > 4 * box.height ||
            box.width < 2 || fill > 0.9)
            continue;
        glyphs.push_back(
            {box, cv::Point2f(float(box.x + box.width / 2.0), float(box.y + box.height / 2.0))});
    }
}

// The outlines of light and dark shapes alike: a thresholded morphological gradient, whose
// connected regions of a character's size and shape are the glyphs, none taller than tallest.
std::vector<Glyph> glyphsOf(const cv::Mat &grey, int tallest) {
    cv::Mat smooth, gradient, edges;
    cv::GaussianBlur(grey, smooth, cv::Size(3, 3), 0);
    cv::morphologyEx(smooth, gradient, cv::MORPH_GRADIENT,
                     cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3)));
    cv::threshold(gradient, edges, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    // Stripes, plate borders and door edges longer than any character would join the
    // characters they touch into one region: they go first.
    for (const cv::Size line : {cv::Size(grey.cols / 7, 1), cv::Size(1, tallest)}) {
        cv::Mat lines;
        cv::morphologyEx(edges, lines, cv::MORPH_OPEN,
                         cv::getStructuringElement(cv::MORPH_RECT, line));
        edges -= lines;
    }
    std::vector<Glyph> glyphs;
    glyphsIn(edges, 12, tallest, glyphs);
    return glyphs;
}

// Small characters, whose outlines run into each other and into a plate's border: the shapes
// darker and lighter than their surroundings, each a glyph where it is of a character's size.
std::vector<Glyph> inkGlyphsOf(const cv::Mat &grey, int shortest, int tallest) {
    // The light around a character, over about two characters' size, and how much darker or
    // lighter than that a character's ink is.
    constexpr int block = 31;
    constexpr double c = 12;
    std::vector<Glyph> glyphs;
    cv::Mat ink;
    for (const int polarity : {cv::THRESH_BINARY_INV, cv::THRESH_BINARY}) {
        cv::adaptiveThreshold(grey, ink, 255, cv::ADAPTIVE_THRESH_MEAN_C, polarity, block,
                              polarity == cv::THRESH_BINARY ? -c : c);
        glyphsIn(ink, shortest, tallest, glyphs);
    }
    return glyphs;
}

int rootOf(std::vector<int> &parent, int i) {
    while (parent[std::size_t(i)] != i)
        i = parent[std::size_t(i)] = parent[std::size_t(parent[std::size_t(i)])];
    return i;
}

// The row through a group of glyphs, added to rows where they are five characters at least.
void rowOf(const std::vector<const Glyph *> &group, std::vector<Row> &rows) {
    // The characters a glyph holds, by its width; a row needs five.
    double characters = 0;
    for (const Glyph *g : group)
        characters += std::max(1.0, std::round(g->box.width / (0.6 * g->box.height)));
    // A line is fitted through two glyphs at least: a number's groups, each run together, and
    // on a far shot a number's characters may run into two. No row is steeper than 45°.
    if (characters < 5 || group.size() < 2)
        return;
    std::vector<cv::Point2f> centres;
    std::vector<int> heights;
    cv::Rect bounds = group.front()->box;
    for (const Glyph *g : group) {
        centres.push_back(g->centre);
        heights.push_back(g->box.height);
        bounds |= g->box;
    }
    cv::Vec4f line;
    cv::fitLine(centres, line, cv::DIST_HUBER, 0, 0.01, 0.01);
    const cv::Point2f direction(line[0] >= 0 ? line[0] : -line[0],
                                line[0] >= 0 ? line[1] : -line[1]);
    double first = 1e9, last = -1e9;
    const cv::Point2f origin(line[2], line[3]);
    for (const Glyph *g : group) {
        const double along = (g->centre - origin).dot(direction);
        first = std::min(first, along - g->box.width / 2.0);
        last = std::max(last, along + g->box.width / 2.0);
    }
    std::nth_element(heights.begin(), heights.begin() + long(heights.size() / 2), heights.end());
    Row row;
    row.centre = origin + direction * float((first + last) / 2);
    row.angle = std::atan2(direction.y, direction.x) * 180 / CV_PI;
    if (std::abs(row.angle) > 45)
        return;
    row.length = last - first;
    row.height = heights[heights.size() / 2] * std::cos(row.angle * CV_PI / 180);
    row.bounds = bounds;
    rows.push_back(row);
}

// A group of glyphs (left to right) split where it stops being one row of even height and
// spacing: where the height changes from one glyph to the next, or at a gap far wider than the
// others, such as lies between a number's plate and a logo or another plate beside it.
std::vector<std::vector<const Glyph *>> partsOf(const std::vector<const Glyph *> &group) {
    std::vector<int> gaps;
    int right = group.empty() ? 0 : group.front()->box.br().x;
    for (std::size_t i = 1; i < group.size(); ++i) {
        gaps.push_back(std::max(0, group[i]->box.x - right));
        right = std::max(right, group[i]->box.br().x);
    }
    std::vector<int> sorted = gaps;
    std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
    const double usual = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    std::vector<std::vector<const Glyph *>> parts(1);
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (i > 0) {
            const int a = group[i - 1]->box.height, b = group[i]->box.height;
            const double gap = gaps[i - 1];
            if (std::max(a, b) > kHeightJump * std::min(a, b) ||
                (gap > kGapJump * std::min(a, b) && gap > kGapToUsual * usual))
                parts.emplace_back();
        }
        parts.back().push_back(group[i]);
    }
    return parts;
}

// Glyphs of about one height side by side, close enough to be one word or number, grouped into
// rows of five characters at least (a DB number has seven digits).
std::vector<Row> rowsOf(std::vector<Glyph> glyphs) {
    std::sort(glyphs.begin(), glyphs.end(),
              [](const Glyph &a, const Glyph &b) { return a.box.x < b.box.x; });
    std::vector<int> parent(glyphs.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph &a = glyphs[i];
        for (std::size_t j = i + 1; j < glyphs.size(); ++j) {
            const Glyph &b = glyphs[j];
            const double h = std::max(a.box.height, b.box.height);
            if (b.box.x - (a.box.x + a.box.width) > 1.2 * h)
                break;
            if (std::min(a.box.height, b.box.height) < h / 1.4 ||
                std::abs(a.centre.y - b.centre.y) > 0.35 * h)
                continue;
            parent[std::size_t(rootOf(parent, int(i)))] = rootOf(parent, int(j));
        }
    }
    std::vector<std::vector<const Glyph *>> groups(glyphs.size());
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        groups[std::size_t(rootOf(parent, int(i)))].push_back(&glyphs[i]);
    std::vector<Row> rows;
    for (const auto &group : groups) {
        const std::size_t before = rows.size();
        rowOf(group, rows);
        if (rows.size() == before)
            continue;
        const std::vector<std::vector<const Glyph *>> parts = partsOf(group);
        if (parts.size() > 1)
            for (const auto &part : parts)
                rowOf(part, rows.back().parts);
    }
    std::sort(rows.begin(), rows.end(),
              [](const Row &a, const Row &b) { return a.centre.y < b.centre.y; });
    return rows;
}

// The row turned level and scaled to kTextHeight, with a margin, dark text on light.
cv::Mat straightened(const cv::Mat &grey, const Row &row) {
    const double scale = kTextHeight / row.height;
    const cv::Size size(int((row.length + 1.2 * row.height) * scale),
                        int(2.0 * row.height * scale));
    cv::Mat turn = cv::getRotationMatrix2D(row.centre, row.angle, scale);
    turn.at<double>(0, 2) += size.width / 2.0 - row.centre.x;
    turn.at<double>(1, 2) += size.height / 2.0 - row.centre.y;
    cv::Mat out;
    cv::warpAffine(grey, out, turn, size, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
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

// The versions of a row that are read in turn until one holds a sure number: as it is,
// thresholded, and with uneven light (a shadow, a gradient of paint) taken out.
std::vector<cv::Mat> versionsOf(const cv::Mat &row) {
    std::vector<cv::Mat> versions{row};
    cv::Mat binary;
    cv::threshold(row, binary, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    versions.push_back(binary);
    cv::Mat background, even;
    cv::morphologyEx(row, background, cv::MORPH_CLOSE,
                     cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(31, 31)));
    cv::divide(row, background, even, 255);
    cv::normalize(even, even, 0, 255, cv::NORM_MINMAX);
    versions.push_back(even);
    return versions;
}

// A character as the recogniser read it: its text, how certain it was, and the columns it
// stands in.
struct Symbol {
    std::string text;
    float confidence = 0;
    cv::Rect box;
};

// The shapes of the characters' ink in a straightened row, those that cross its middle, where
// all its characters stand. Ink is dark or light: what the row's middle beside and between its
// words is not. Shapes taller than any character (a plate's or a window's edge, a mast) are left
// out.
std::vector<cv::Rect> inkShapesOf(const cv::Mat &image, const std::vector<Symbol> &symbols) {
    cv::Mat ink;
    cv::threshold(image, ink, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    const int middle = ink.rows / 2;
    cv::Mat between = ink.rowRange(middle - 1, middle + 2).clone();
    int left = ink.cols, right = 0;
    for (const Symbol &s : symbols) {
        if (s.box.empty())
            continue;
        left = std::min(left, s.box.x);
        right = std::max(right, s.box.x + s.box.width);
        const int from = std::clamp(s.box.x, 0, ink.cols);
        between.colRange(from, std::clamp(s.box.x + s.box.width, from, ink.cols)).setTo(128);
    }
    const int beside = int(0.3 * kTextHeight);
    int dark = 0, light = 0;
    for (int y = 0; y < between.rows; ++y)
        for (int x = std::max(0, left - beside); x < std::min(right + beside, between.cols); ++x) {
            dark += between.at<uchar>(y, x) == 255;
            light += between.at<uchar>(y, x) == 0;
        }
    if (dark > light)
        cv::bitwise_not(ink, ink);
    cv::Mat labels, stats, centres;
    const int count = cv::connectedComponentsWithStats(ink, labels, stats, centres, 8, CV_32S);
    std::vector<cv::Rect> shapes;
    for (int i = 1; i < count; ++i) {
        const cv::Rect box(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                           stats.at<int>(i, cv::CC_STAT_WIDTH),
                           stats.at<int>(i, cv::CC_STAT_HEIGHT));
        if (box.height <= 1.3 * kTextHeight && box.y <= middle && box.y + box.height > middle)
            shapes.push_back(box);
    }
    return shapes;
}

// The height of the character in the columns of box, in text heights: of the ink's shapes, the
// one most of whose width stands there (a plate's border around all the characters stands there
// too, with little of its width). Null where none does.
std::optional<float> inkHeightOf(const std::vector<cv::Rect> &shapes, const cv::Rect &box) {
    const cv::Rect *best = nullptr;
    double most = 0;
    for (const cv::Rect &shape : shapes) {
        const int overlap =
            std::min(shape.x + shape.width, box.x + box.width) - std::max(shape.x, box.x);
        const double share = double(overlap) / shape.width;
        if (overlap > 0 && share > most) {
            most = share;
            best = &shape;
        }
    }
    if (!best)
        return std::nullopt;
    return float(best->height / kTextHeight);
}

// Whether the line's digits are about as tall as the row they were read in. Where they are far
// smaller, the row was one of larger shapes around them (a plate's border beside a logo): the
// digits have a row of their own.
bool ofItsRow(const LineRead &line) {
    std::vector<float> heights;
    for (std::size_t i = 0; i < line.text.size() && i < line.height.size(); ++i)
        if (line.text[i] >= '0' && line.text[i] <= '9' && !std::isnan(line.height[i]))
            heights.push_back(line.height[i]);
    if (heights.empty())
        return true;
    std::nth_element(heights.begin(), heights.begin() + long(heights.size() / 2), heights.end());
    return heights[heights.size() / 2] >= kSmallestInRow;
}

QRect placeOf(const Row &row, double scale) {
    return QRect(int(row.bounds.x / scale), int(row.bounds.y / scale),
                 int(std::ceil(row.bounds.width / scale)),
                 int(std::ceil(row.bounds.height / scale)));
}

bool sameNumber(const LineNumber &a, const LineNumber &b) {
    return a.number == b.number;
}

// The recogniser: Tesseract, set up to read one line of digits.
class TesseractRecogniser : public Recogniser {
public:
    tesseract::TessBaseAPI api;

    std::vector<PhotoNumber> read(const QImage &photo, const std::atomic_bool *stop) override;

private:
    // The numbers in the rows of grey (scale: its pixels to one of the photo's) added to found,
    // each once.
    void readRows(const cv::Mat &grey, double scale, int tallest, std::vector<PhotoNumber> &found,
                  const std::atomic_bool *stop) {
        readRowsOf(grey, scale, glyphsOf(grey, tallest), found, stop);
    }
    // The numbers in one row: the sure ones, or the first of those not sure.
    // With doubtful, whether it held a number not sure too.
    std::vector<LineNumber> readRow(const cv::Mat &grey, const Row &row, bool *doubtful = nullptr);
    // The numbers in the rows that glyphs of grey stand in.
    void readRowsOf(const cv::Mat &grey, double scale, std::vector<Glyph> glyphs,
                    std::vector<PhotoNumber> &found, const std::atomic_bool *stop);
    // One straightened row, character by character with Tesseract's confidence in each.
    LineRead readLine(const cv::Mat &image) {
        api.SetImage(image.data, image.cols, image.rows, 1, int(image.step));
        api.SetSourceResolution(300);
        LineRead line;
        if (api.Recognize(nullptr) != 0)
            return line;
        std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
        if (!it)
            return line;
        // The recogniser's boxes of single characters are rough, the more so the smaller the
        // row was on the photo; its words' boxes are not: each character gets its share of its
        // word's.
        std::vector<Symbol> symbols;
        std::size_t wordStart = 0;
        cv::Rect word;
        const auto shareWord = [&] {
            const std::size_t n = symbols.size() - wordStart;
            for (std::size_t k = 0; k < n; ++k) {
                const int from = word.x + int(word.width * k / n);
                const int to = word.x + int(word.width * (k + 1) / n);
                symbols[wordStart + k].box = cv::Rect(from, word.y, to - from, word.height);
            }
        };
        do {
            const std::unique_ptr<char[]> symbol(it->GetUTF8Text(tesseract::RIL_SYMBOL));
            if (!symbol)
                continue;
            if (it->IsAtBeginningOf(tesseract::RIL_WORD)) {
                shareWord();
                if (!symbols.empty())
                    symbols.push_back({" ", 100, {}});
                wordStart = symbols.size();
                int left = 0, top = 0, right = 0, bottom = 0;
                it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom);
                word = cv::Rect(left, top, right - left, bottom - top);
            }
            symbols.push_back({symbol.get(), it->Confidence(tesseract::RIL_SYMBOL), {}});
        } while (it->Next(tesseract::RIL_SYMBOL));
        shareWord();
        // The characters' heights are measured on their ink.
        const std::vector<cv::Rect> ink = inkShapesOf(image, symbols);
        for (const Symbol &s : symbols) {
            line.text += s.text;
            line.confidence.insert(line.confidence.end(), s.text.size(), s.confidence);
            const float height =
                s.box.empty() ? 1 : inkHeightOf(ink, s.box).value_or(std::nanf(""));
            line.height.insert(line.height.end(), s.text.size(), height);
        }
        return line;
    }
};

std::vector<PhotoNumber> TesseractRecogniser::read(const QImage &photo,
                                                   const std::atomic_bool *stop) {
    std::vector<PhotoNumber> found;
    if (photo.isNull())
        return found;
    const auto sure = [](const PhotoNumber &n) { return n.read.sure; };
    {
        const cv::Mat grey = greyOf(photo, kWorkingSize);
        // A sixth of the photo's height: taller regions are the body's doors and windows.
        readRows(grey, double(grey.cols) / photo.width(), grey.rows / 6, found, stop);
        if (std::none_of(found.begin(), found.end(), sure)) {
            // A close-up or a crop: its characters may be as tall as the photo.
            const double smaller = kCloseUpSize / std::max(grey.cols, grey.rows);
            cv::Mat small;
            cv::resize(grey, small, cv::Size(), smaller, smaller, cv::INTER_AREA);
            readRows(small, double(small.cols) / photo.width(), small.rows, found, stop);
        }
    }
    if (std::none_of(found.begin(), found.end(), sure) &&
        std::max(photo.width(), photo.height()) >= kFarSize) {
        // Far: the characters were too small at the working size.
        const cv::Mat grey = greyOf(photo, std::max(photo.width(), photo.height()));
        readRowsOf(grey, 1.0, inkGlyphsOf(grey, kFarShortest, grey.rows / 6), found, stop);
    }
    return found;
}

std::vector<LineNumber> TesseractRecogniser::readRow(const cv::Mat &grey, const Row &row,
                                                     bool *doubtful) {
    std::vector<LineNumber> unsure;
    std::vector<LineNumber> sure;
    for (const cv::Mat &version : versionsOf(straightened(grey, row))) {
        const LineRead line = readLine(version);
        if (!ofItsRow(line))
            continue;
        for (LineNumber &n : numbersInLine(line))
            (n.sure ? sure : unsure).push_back(std::move(n));
        if (!sure.empty()) {
            if (doubtful)
                *doubtful = !unsure.empty();
            return sure;
        }
    }
    if (doubtful)
        *doubtful = true;
    if (unsure.size() > 1)
        unsure.erase(unsure.begin() + 1, unsure.end());
    return unsure;
}

void TesseractRecogniser::readRowsOf(const cv::Mat &grey, double scale, std::vector<Glyph> glyphs,
                                     std::vector<PhotoNumber> &found,
                                     const std::atomic_bool *stop) {
    const auto add = [&](const Row &row, const std::vector<LineNumber> &reads) {
        for (const LineNumber &read : reads) {
            const auto same = [&](const PhotoNumber &p) { return sameNumber(p.read, read); };
            const auto known = std::find_if(found.begin(), found.end(), same);
            if (known == found.end())
                found.push_back({placeOf(row, scale), read});
            else if (!known->read.sure && read.sure)
                *known = {placeOf(row, scale), read};
        }
    };
    for (const Row &row : rowsOf(std::move(glyphs))) {
        if (stop && stop->load())
            break;
        // Where a row split in parts holds a number not sure whole, its parts are read too:
        // where they hold a sure one, the row ran over a number and a logo or a second plate,
        // and what it read whole and not sure is no number.
        bool doubtful = false;
        std::vector<LineNumber> whole = readRow(grey, row, &doubtful);
        if (doubtful && !row.parts.empty()) {
            bool partSure = false;
            for (const Row &part : row.parts) {
                const std::vector<LineNumber> reads = readRow(grey, part);
                if (reads.empty() || !reads.front().sure)
                    continue;
                partSure = true;
                add(part, reads);
            }
            if (partSure && (whole.empty() || !whole.front().sure))
                continue;
        }
        add(row, whole);
    }
}

} // namespace

} // namespace photo

extern "C" Q_DECL_EXPORT photo::Recogniser *loknumeratorNewRecogniser(QString *error) {
    // Tesseract would start a team of threads for every line; readers run side by side
    // instead, one thread each, or they slow each other down many times over.
    // (Windows' Tesseract is built without OpenMP: it has no threads of its own to hold back.)
#ifdef _OPENMP
    omp_set_max_active_levels(0);
#endif
    auto recogniser = std::make_unique<photo::TesseractRecogniser>();
    tesseract::TessBaseAPI &api = recogniser->api;
    if (api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
#ifdef _WIN32
        // Windows has no package of the data: it lies beside the program, where Tesseract looks.
        *error = QStringLiteral("Die Texterkennung kann nicht starten: Tesseract findet seine "
                                "englischen Sprachdaten nicht (tessdata\\eng.traineddata neben "
                                "dem Programm).");
#else
        *error = QStringLiteral("Die Texterkennung kann nicht starten: Tesseract findet seine "
                                "englischen Sprachdaten nicht (Paket tesseract-ocr-eng).");
#endif
        return nullptr;
    }
    api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    api.SetVariable("tessedit_char_whitelist", "0123456789 -");
    api.SetVariable("debug_file", "/dev/null");
    return recogniser.release();
}
