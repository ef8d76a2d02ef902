// Locomotive numbers read off photos. Tesseract alone on a whole photo finds a painted number
// as a line of text only about half the time; so the rows of characters are found first, each
// straightened to the height Tesseract reads best, and only then read, one row at a time. Here
// the passes over a photo and the reading of a row; the glyphs are found in glyphs.h, grouped
// into rows in rows.h, straightened in straightening.h, and what stands in front of a row is
// found in masts.h.
#include "recogniser.h"

#include "glyphs.h"
#include "lines.h"
#include "masts.h"
#include "rows.h"
#include "straightening.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#ifdef _OPENMP
#include <omp.h>
#endif
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <tesseract/baseapi.h>

namespace photo {

namespace {

// The photo is worked on at about this size (the long side, in pixels): enough for a number
// of 2 % of its height, and quick.
constexpr double kWorkingSize = 1600;

// A close-up or a crop, whose characters are taller than a sixth of the photo, is read again at
// this size, where a whole row of a number's characters still fits.
constexpr double kCloseUpSize = 540;

// A photo whose numbers are too small at kWorkingSize is read again on its characters' ink;
// one this large, at its own size, as large as it was decoded (up to 3200 pixels), first on
// their outlines too: a far shot, its number 12 pixels tall.
constexpr double kFarSize = 1.25 * kWorkingSize;

// There its glyphs are found on their ink, down to this height (pixels): a number 10 pixels
// tall on a 12 megapixel photo is 8 as decoded, and blur makes some of its digits 7.
constexpr int kFarShortest = 7;

// A row this many times as long as it is high is a long one, a word's or a number's: a photo
// turned by a quarter has none, its characters standing one above the other.
constexpr double kLongRow = 5;

// At a pass's size, a photo narrower than this (a strip of one, a few pixels across there) holds
// no row of characters, and its filters would not fit it.
constexpr int kNarrowest = 12;

// A row at least this tall (pixels, at the size it was found at) is read well as it is: where
// its first version's read is far from a number's shape (farFromNumber), its other versions
// are not read. Those of smaller rows are: on a distant shot a number 9 pixels tall was read
// only once its light was evened out.
constexpr double kPlainRow = 16;

// Rows at least this tall at the working size (pixels) are read there: the far passes over a
// large photo leave them. The working size's glyphs are 12 pixels tall at the least.
constexpr double kReadNear = 18;

// A line's digits are read where they are at least this share of their row's height.
constexpr float kSmallestInRow = 0.6f;

// The grey levels of an image stretched over the whole range, darkest to black and lightest to
// white. Through a table of the 256 levels: cv::normalize rounds a level differently with the
// processor's vector instructions than without (as in the browser), and a row read differently
// would give another number there.
cv::Mat stretched(const cv::Mat &grey) {
    double darkest = 0, lightest = 0;
    cv::minMaxLoc(grey, &darkest, &lightest);
    const double range = std::max(lightest - darkest, 1.0);
    cv::Mat table(1, 256, CV_8U);
    for (int v = 0; v < 256; ++v)
        table.at<uchar>(v) = cv::saturate_cast<uchar>((v - darkest) * 255 / range);
    cv::Mat out;
    cv::LUT(grey, table, out);
    return out;
}

// The versions of a row that are read in turn until one holds a sure number: as it is,
// thresholded, and with uneven light (a shadow, a gradient of paint) taken out.
std::vector<cv::Mat> versionsOf(const cv::Mat &row) {
    std::vector<cv::Mat> versions{row};
    cv::Mat binary;
    cv::threshold(row, binary, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    versions.push_back(binary);
    static const cv::Mat ellipse = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(31, 31));
    const cv::Mat background = closedByShape(row, ellipse);
    cv::Mat even;
    cv::divide(row, background, even, 255);
    versions.push_back(stretched(even));
    return versions;
}

// A character as the recogniser read it: its text, how certain it was, and the columns it
// stands in.
struct Symbol {
    std::string text;
    float confidence = 0;
    cv::Rect box;
    // The middle of the recogniser's own box along the row; a blank's, where the next begins.
    float middle = 0;
    // Where it begins along the row; a blank, where the word before it ends.
    float from = 0;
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

Box placeOf(const Row &row, double scale) {
    return {int(row.bounds.x / scale), int(row.bounds.y / scale),
            int(std::ceil(row.bounds.width / scale)), int(std::ceil(row.bounds.height / scale))};
}

// A place on the photo turned clockwise by angle (90, 180 or 270 degrees) on the photo upright,
// width by height pixels.
Box turnedBack(const Box &b, int angle, int width, int height) {
    switch (angle) {
    case 90:
        return {b.y, height - b.x - b.width, b.height, b.width};
    case 270:
        return {width - b.y - b.height, b.x, b.height, b.width};
    default:
        return {width - b.x - b.width, height - b.y - b.height, b.width, b.height};
    }
}

// Whether a and b are mostly the same part of the photo: their overlap more than half the
// larger.
bool mostlyOneSpot(const Box &a, const Box &b) {
    const long long w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const long long h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    if (w <= 0 || h <= 0)
        return false;
    return w * h * 2 > std::max(1LL * a.width * a.height, 1LL * b.width * b.height);
}

// A number read at place added to found, each number once: where it was read before, the read
// that says more stays, a sure one before one not sure, one with a suggestion before one without
// (a number read across a mast has the hidden digit's).
void addRead(std::vector<FoundNumber> &found, const Box &place, const LineNumber &read) {
    const auto known = std::find_if(found.begin(), found.end(), [&](const FoundNumber &p) {
        return p.read.number == read.number;
    });
    const auto rank = [](const LineNumber &n) { return n.sure ? 2 : n.suggestion ? 1 : 0; };
    if (known == found.end())
        found.push_back({place, read});
    else if (rank(read) > rank(known->read))
        *known = {place, read};
}

// The recogniser: Tesseract, set up to read one line of digits.
class TesseractRecogniser : public Recogniser {
public:
    tesseract::TessBaseAPI api;

    std::vector<FoundNumber> read(const Pixels &photo, const std::atomic_bool *stop) override;

private:
    // The passes over the photo read so far, and the numbers they read unclearly, each with the
    // pass that read it.
    int m_passes = 0;
    std::vector<std::pair<number::Number, int>> m_unclear;
    // The rows found by the last pass that are long ones, of a word's or a number's length.
    int m_longRows = 0;
    // The passes at the working size (grey: the photo at that size, scale: its pixels to one of
    // the photo's) and, where they read nothing sure, for a close-up; with colour (the photo in
    // colour at grey's size), also of the rows that run on behind a mast. Whether the first
    // found long rows of characters.
    bool readNear(const cv::Mat &grey, double scale, const cv::Mat &colour,
                  std::vector<FoundNumber> &found, const std::atomic_bool *stop);
    // The passes at the working size on the photo turned by 90°, 270° and 180° (grey and scale
    // as for readNear, upright), for a photo turned without an orientation tag: the first turn
    // that reads a sure number gives found, each number's place turned back. Masts are not
    // looked for there. Where the photo upright has long rows of characters (rowsUpright), it
    // is turned by 180° alone: text turned by a quarter makes none.
    void readTurned(const Pixels &photo, const cv::Mat &grey, double scale, bool rowsUpright,
                    std::vector<FoundNumber> &found, const std::atomic_bool *stop);
    // The passes for characters too small at the working size.
    void readFar(const Pixels &photo, std::vector<FoundNumber> &found,
                 const std::atomic_bool *stop);
    // The numbers in the rows of grey (scale: its pixels to one of the photo's) added to found,
    // each once; with masts, also of the rows that run on behind a mast, found in colour (the
    // photo at grey's size) where given.
    void readRows(const cv::Mat &grey, double scale, int tallest, std::vector<FoundNumber> &found,
                  const std::atomic_bool *stop, bool masts = true, const cv::Mat &colour = {},
                  double tallestRow = 0);
    // The numbers in one row: the sure ones, or the first of those not sure.
    // With doubtful, whether it held a number not sure too. Where across (the photo's edges from
    // left to right, at grey's size) is given, unread gets the lines that held no number and
    // where something stands in front of them.
    std::vector<LineNumber> readRow(const cv::Mat &grey, const Row &row, bool *doubtful = nullptr,
                                    const cv::Mat *across = nullptr,
                                    std::vector<Unread> *unread = nullptr);
    // The numbers in the rows that glyphs of grey stand in, none taller than tallestRow (pixels;
    // 0: any); with edges (of grey, or none known), also of the rows that run on behind a mast.
    void readRowsOf(const cv::Mat &grey, double scale, std::vector<Glyph> glyphs,
                    std::vector<FoundNumber> &found, const std::atomic_bool *stop,
                    const Edges *edges, double tallestRow = 0);
    void readAcrossGaps(const cv::Mat &grey, double scale, const std::vector<Row> &rows,
                        std::vector<FoundNumber> &found, const std::atomic_bool *stop);
    // The numbers of a row that runs on behind something in front of it.
    std::vector<LineNumber> readAcrossGap(const cv::Mat &grey, const Row &row);
    // One straightened row, character by character with Tesseract's confidence in each; and
    // where given, the middle of each byte's character along the row and where it begins
    // (pixels).
    LineRead readLine(const cv::Mat &image, std::vector<float> *middles = nullptr,
                      std::vector<float> *starts = nullptr) {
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
            int left = 0, top = 0, right = 0, bottom = 0;
            const bool boxed = it->BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom);
            if (it->IsAtBeginningOf(tesseract::RIL_WORD)) {
                shareWord();
                if (!symbols.empty())
                    symbols.push_back({" ", 100, {}, float(left), float(word.x + word.width)});
                wordStart = symbols.size();
                int wordLeft = 0, wordTop = 0, wordRight = 0, wordBottom = 0;
                it->BoundingBox(tesseract::RIL_WORD, &wordLeft, &wordTop, &wordRight, &wordBottom);
                word = cv::Rect(wordLeft, wordTop, wordRight - wordLeft, wordBottom - wordTop);
            }
            symbols.push_back({symbol.get(),
                               it->Confidence(tesseract::RIL_SYMBOL),
                               {},
                               boxed ? float(left + right) / 2 : float(left),
                               float(left)});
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
            if (middles)
                middles->insert(middles->end(), s.text.size(), s.middle);
            if (starts)
                starts->insert(starts->end(), s.text.size(), s.from);
        }
        return line;
    }
};

std::vector<FoundNumber> TesseractRecogniser::read(const Pixels &photo,
                                                   const std::atomic_bool *stop) {
    std::vector<FoundNumber> found;
    if (!photo.data || photo.width <= 0 || photo.height <= 0)
        return found;
    m_unclear.clear();
    const auto sure = [](const FoundNumber &n) { return n.read.sure; };
    const cv::Mat grey = greyOf(photo, kWorkingSize);
    const double scale = double(grey.cols) / photo.width;
    const bool rowsUpright = readNear(grey, scale, colourOf(photo, kWorkingSize), found, stop);
    // A large photo whose numbers were too small at the working size is most likely a far shot;
    // a smaller one, where no row had a number's shape, most likely turned.
    const bool large = std::max(photo.width, photo.height) >= kFarSize;
    if (!large && found.empty())
        readTurned(photo, grey, scale, rowsUpright, found, stop);
    if (std::none_of(found.begin(), found.end(), sure))
        readFar(photo, found, stop);
    if (large && found.empty())
        readTurned(photo, grey, scale, rowsUpright, found, stop);
    // Two sure numbers that cannot both stand on the photo: one of them, or both, misread.
    std::vector<LineNumber> reads;
    for (const FoundNumber &n : found)
        reads.push_back(n.read);
    // One place: most of the same part of the photo. The numbers of one row read together
    // (the row's place theirs) stand side by side.
    unsureWhereContradicting(reads, [&](std::size_t i, std::size_t j) {
        const Box &a = found[i].place, &b = found[j].place;
        return a != b && mostlyOneSpot(a, b);
    });
    for (std::size_t i = 0; i < found.size(); ++i)
        found[i].read = reads[i];
    return found;
}

void TesseractRecogniser::readTurned(const Pixels &photo, const cv::Mat &grey, double scale,
                                     bool rowsUpright, std::vector<FoundNumber> &found,
                                     const std::atomic_bool *stop) {
    const auto sure = [](const FoundNumber &n) { return n.read.sure; };
    static constexpr std::array<int, 3> kTurns{90, 270, 180};
    for (const int angle : rowsUpright ? std::span(kTurns).last(1) : std::span(kTurns)) {
        if (stop && stop->load())
            break;
        cv::Mat turned;
        cv::rotate(grey, turned,
                   angle == 90    ? cv::ROTATE_90_CLOCKWISE
                   : angle == 270 ? cv::ROTATE_90_COUNTERCLOCKWISE
                                  : cv::ROTATE_180);
        std::vector<FoundNumber> numbers;
        readNear(turned, scale, {}, numbers, stop);
        for (FoundNumber &n : numbers)
            n.place = turnedBack(n.place, angle, photo.width, photo.height);
        if (std::any_of(numbers.begin(), numbers.end(), sure)) {
            found = std::move(numbers);
            return;
        }
    }
}

bool TesseractRecogniser::readNear(const cv::Mat &grey, double scale, const cv::Mat &colour,
                                   std::vector<FoundNumber> &found, const std::atomic_bool *stop) {
    const auto sure = [](const FoundNumber &n) { return n.read.sure; };
    // A sixth of the photo's height: taller regions are the body's doors and windows.
    m_longRows = 0;
    readRows(grey, scale, grey.rows / 6, found, stop, !colour.empty(), colour);
    const bool longRows = m_longRows > 0;
    if (std::none_of(found.begin(), found.end(), sure)) {
        // A close-up or a crop: its characters may be as tall as the photo.
        const double smaller = kCloseUpSize / std::max(grey.cols, grey.rows);
        cv::Mat small;
        cv::resize(grey, small, cv::Size(), smaller, smaller, cv::INTER_AREA);
        // Too coarse to read a number across a mast.
        readRows(small, scale * smaller, small.rows, found, stop, false);
    }
    return longRows;
}

void TesseractRecogniser::readFar(const Pixels &photo, std::vector<FoundNumber> &found,
                                  const std::atomic_bool *stop) {
    const auto sure = [](const FoundNumber &n) { return n.read.sure; };
    // Far: the characters were too small at the working size. The photo at its own size, as large
    // as it was decoded; a smaller one at the working size, where only the search on the ink is
    // new.
    const int longSide = std::max(photo.width, photo.height);
    const double size = std::max(double(longSide), kWorkingSize);
    const cv::Mat grey = greyOf(photo, size);
    const double scale = double(grey.cols) / photo.width;
    // First on their outlines, as at the working size; where that gives no sure number, on
    // their ink, where the smallest characters' outlines run together (a mast is then found
    // only by the gap it leaves). A photo this large had its rows of larger characters read at
    // the working size: here only the smaller ones are.
    const double tallestRow = longSide >= kFarSize ? kReadNear * size / kWorkingSize : 0;
    if (longSide >= kFarSize)
        readRows(grey, scale, grey.rows / 6, found, stop, true, {}, tallestRow);
    // At the working size, only where no row had a number's shape: a row read there unsure (a
    // mast in front) is no far shot's.
    if (std::none_of(found.begin(), found.end(), sure) && (longSide >= kFarSize || found.empty()) &&
        std::min(grey.cols, grey.rows) >= kNarrowest) {
        const Edges none;
        readRowsOf(grey, scale, inkGlyphsOf(grey, kFarShortest, grey.rows / 6), found, stop, &none,
                   tallestRow);
    }
}

// The text left and right of the gap, the gap itself laid over with the background: what is in
// front (a mast) and a sliver of a character beside it are not read.
std::vector<LineNumber> TesseractRecogniser::readAcrossGap(const cv::Mat &grey, const Row &row) {
    // Only the text's own height: a plate's border above and below would be read as a line of
    // its own beside the mast.
    const cv::Mat whole = straightened(grey, row);
    cv::Mat image = whole.rowRange(int(0.15 * whole.rows), int(0.85 * whole.rows)).clone();
    cv::Size size;
    const cv::Mat transform = rowTransform(row, size);
    const double pad = 0.1 * kTextHeight;
    const int from = std::clamp(int(columnOf(row, transform, row.gapFrom) - pad), 0, image.cols);
    const int to =
        std::clamp(int(std::ceil(columnOf(row, transform, row.gapTo) + pad)), from, image.cols);
    std::vector<uchar> levels;
    for (int y = 0; y < image.rows; ++y)
        for (int x = 0; x < image.cols; ++x)
            if (x < from || x >= to)
                levels.push_back(image.at<uchar>(y, x));
    if (levels.empty())
        return {};
    std::nth_element(levels.begin(), levels.begin() + long(levels.size() / 2), levels.end());
    const uchar background = levels[levels.size() / 2];
    image.colRange(from, to).setTo(background);
    // The margins beyond the outer characters, where a plate's border would be read as a 1;
    // not at an end the row was made longer at, for what the mast hid there.
    const int margin = int(0.35 * kTextHeight);
    if (row.gapFrom > -row.length / 2 + 1.3 * row.height)
        image.colRange(0, std::min(margin, from)).setTo(background);
    if (row.gapTo < row.length / 2 - 1.3 * row.height)
        image.colRange(std::max(to, image.cols - margin), image.cols).setTo(background);
    const float middle = float(from + to) / 2;
    for (const cv::Mat &version : versionsOf(image)) {
        std::vector<float> middles;
        const LineRead line = readLine(version, &middles);
        LineRead left, right;
        for (std::size_t i = 0; i < line.text.size(); ++i) {
            LineRead &side = middles[i] < middle ? left : right;
            side.text += line.text[i];
            side.confidence.push_back(line.confidence[i]);
            side.height.push_back(line.height[i]);
        }
        std::vector<LineNumber> numbers = numbersAcrossGap(left, right);
        if (!numbers.empty())
            return numbers;
    }
    return {};
}

void TesseractRecogniser::readRows(const cv::Mat &grey, double scale, int tallest,
                                   std::vector<FoundNumber> &found, const std::atomic_bool *stop,
                                   bool masts, const cv::Mat &colour, double tallestRow) {
    if (std::min(grey.cols, grey.rows) < kNarrowest)
        return;
    Edges edges;
    std::vector<Glyph> glyphs = glyphsOf(grey, tallest, masts ? &edges.outlines : nullptr);
    if (masts)
        edges.across = edgesAcrossOf(colour.empty() ? grey : colour);
    readRowsOf(grey, scale, std::move(glyphs), found, stop, masts ? &edges : nullptr, tallestRow);
}

std::vector<LineNumber> TesseractRecogniser::readRow(const cv::Mat &grey, const Row &row,
                                                     bool *doubtful, const cv::Mat *across,
                                                     std::vector<Unread> *unread) {
    // Read in turn until the reads settle the row: a number read clearly, or read alike twice.
    std::vector<std::vector<LineNumber>> reads;
    for (const cv::Mat &version : versionsOf(straightened(grey, row))) {
        std::vector<float> middles, starts;
        const LineRead line = readLine(version, &middles, &starts);
        if (!ofItsRow(line))
            continue;
        std::vector<LineNumber> numbers = numbersInLine(line);
        if (numbers.empty() && across && !across->empty() && unread) {
            Unread read{row, line, gapsInFront(*across, row, line, middles, starts)};
            if (!read.gaps.empty())
                unread->push_back(std::move(read));
        }
        reads.push_back(std::move(numbers));
        if (settled(reads))
            break;
        // A row large enough to be read well as it is, read far from a number's shape: its other
        // versions are of the same text. A blank read is one only where the pass knows that
        // nothing stands in front of the row: a mast's edges beside a number can leave its first
        // version blank (the close-up and the ink passes do not look for masts).
        const bool blank = line.text.find_first_not_of(' ') == std::string::npos;
        const bool clearOfMasts = across && !across->empty() && !inFrontOf(*across, row);
        if (row.height >= kPlainRow && farFromNumber(line.text) && (!blank || clearOfMasts))
            break;
    }
    std::vector<LineNumber> numbers = agreedNumbers(reads);
    if (doubtful)
        *doubtful = std::any_of(reads.begin(), reads.end(),
                                [](const auto &read) {
                                    return std::any_of(read.begin(), read.end(),
                                                       [](const LineNumber &n) { return !n.sure; });
                                }) ||
                    std::none_of(numbers.begin(), numbers.end(),
                                 [](const LineNumber &n) { return n.sure; });
    return numbers;
}

void TesseractRecogniser::readRowsOf(const cv::Mat &grey, double scale, std::vector<Glyph> glyphs,
                                     std::vector<FoundNumber> &found, const std::atomic_bool *stop,
                                     const Edges *edges, double tallestRow) {
    const int pass = ++m_passes;
    const auto add = [&](const Row &row, const std::vector<LineNumber> &reads) {
        for (LineNumber read : reads) {
            // A number read unclearly in another pass too (at another size, its glyphs found
            // otherwise): two witnesses.
            if (read.why == kUnclear) {
                const bool before =
                    std::any_of(m_unclear.begin(), m_unclear.end(), [&](const auto &u) {
                        return u.first == read.number && u.second != pass;
                    });
                if (before) {
                    read.sure = true;
                    read.why.clear();
                    read.suggestion.reset();
                } else {
                    m_unclear.emplace_back(read.number, pass);
                }
            }
            addRead(found, placeOf(row, scale), read);
        }
    };
    std::vector<Row> acrossGaps;
    std::vector<Unread> unread;
    const std::vector<Row> rows = rowsOf(std::move(glyphs), edges ? &acrossGaps : nullptr,
                                         edges ? edges->outlines : cv::Mat());
    m_longRows = int(std::count_if(rows.begin(), rows.end(), [](const Row &row) {
        return row.length > kLongRow * row.height;
    }));
    for (const Row &row : rows) {
        if (stop && stop->load())
            break;
        if (tallestRow > 0 && row.height > tallestRow)
            continue;
        // Where a row split in parts holds a number not sure whole, its parts are read too:
        // where they hold a sure one, the row ran over a number and a logo or a second plate,
        // and what it read whole and not sure is no number.
        bool doubtful = false;
        std::vector<LineNumber> whole =
            readRow(grey, row, &doubtful, edges ? &edges->across : nullptr, &unread);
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
    readAcrossGaps(grey, scale, acrossGaps, found, stop);
    // Still nothing sure and no suggestion: the rows read whole with a mast in front.
    const auto known = [](const FoundNumber &n) { return n.read.sure || n.read.suggestion; };
    if (std::any_of(found.begin(), found.end(), known))
        return;
    for (const Unread &u : unread)
        for (const LineNumber &n : numbersAcrossBlanks(u.line, u.gaps))
            addRead(found, placeOf(u.row, scale), n);
}

// Where no number was read sure: the rows that run on behind something in front of them, their
// numbers never sure.
void TesseractRecogniser::readAcrossGaps(const cv::Mat &grey, double scale,
                                         const std::vector<Row> &rows,
                                         std::vector<FoundNumber> &found,
                                         const std::atomic_bool *stop) {
    if (std::any_of(found.begin(), found.end(), [](const FoundNumber &n) { return n.read.sure; }))
        return;
    for (const Row &row : rows) {
        if (stop && stop->load())
            break;
        for (const LineNumber &n : readAcrossGap(grey, row))
            addRead(found, placeOf(row, scale), n);
    }
}

} // namespace

} // namespace photo

photo::Recogniser *loknumeratorNewRecogniser(const char *tessdata, std::string *error) {
    // Tesseract would start a team of threads for every line; readers run side by side
    // instead, one thread each, or they slow each other down many times over.
    // (Windows' Tesseract is built without OpenMP: it has no threads of its own to hold back.)
#ifdef _OPENMP
    omp_set_max_active_levels(0);
#endif
    // OpenCV's own threads likewise: its filters run in the reader's thread alone.
    cv::setNumThreads(0);
    auto recogniser = std::make_unique<photo::TesseractRecogniser>();
    tesseract::TessBaseAPI &api = recogniser->api;
    if (api.Init(tessdata && *tessdata ? tessdata : nullptr, "eng", tesseract::OEM_LSTM_ONLY) !=
        0) {
#if defined(_WIN32)
        // Windows has no package of the data: it lies beside the program, where Tesseract looks.
        *error = "Die Texterkennung kann nicht starten: Tesseract findet seine englischen "
                 "Sprachdaten nicht (tessdata\\eng.traineddata neben dem Programm).";
#elif defined(__EMSCRIPTEN__)
        *error = "Die Texterkennung kann nicht starten: ihre englischen Sprachdaten fehlen.";
#else
        *error = "Die Texterkennung kann nicht starten: Tesseract findet seine englischen "
                 "Sprachdaten nicht (Paket tesseract-ocr-eng).";
#endif
        return nullptr;
    }
    api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    api.SetVariable("tessedit_char_whitelist", "0123456789 -");
    api.SetVariable("debug_file", "/dev/null");
    return recogniser.release();
}
