// Generated photos of locomotive sides: a body in a railway's colour with windows, stripes and
// grilles, other texts with digits in them (dates, weights, lengths), and the number painted on
// the body or on a plate; then the camera's tilt and skew, blur, noise, glare and dirt.
#include "photogenerator.h"

#include "number.h"

#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <random>

namespace support {

namespace {

// std::mt19937's numbers are the same everywhere; the standard's distributions are not.
class Dice {
public:
    explicit Dice(unsigned seed)
        : m_engine(seed) {}
    double between(double low, double high) {
        return low + (high - low) * (double(m_engine()) / double(std::mt19937::max()));
    }
    int below(int n) { return int(m_engine() % unsigned(n)); }
    template <typename T, std::size_t N> const T &pick(const std::array<T, N> &from) {
        return from[std::size_t(below(int(N)))];
    }

private:
    std::mt19937 m_engine;
};

struct Conditions {
    double heightLow, heightHigh; // the number's height, share of the photo's
    double tilt;                  // degrees either way
    double skew;                  // horizontal shear either way
    double blurLow, blurHigh;     // Gaussian sigma, pixels
    double noise;                 // sigma, grey levels
    int quality;                  // JPEG
    bool blemishes;               // glare and dirt
};

Conditions conditionsOf(PhotoLevel level) {
    switch (level) {
    case PhotoLevel::Clear:
        return {0.04, 0.10, 2, 0, 0.3, 0.6, 2, 92, false};
    case PhotoLevel::Moderate:
        return {0.03, 0.08, 8, 0.08, 0.6, 1.1, 5, 75, false};
    case PhotoLevel::Hard:
        break;
    case PhotoLevel::CloseUp:
    case PhotoLevel::Transparent:
    case PhotoLevel::Logo:
        return {0.04, 0.09, 4, 0.05, 0.3, 0.9, 3, 85, false};
    case PhotoLevel::Far:
        return {0.006, 0.012, 3, 0.03, 0.3, 0.8, 3, 85, false};
    case PhotoLevel::Distant:
        return {0.0033, 0.005, 3, 0.03, 0.3, 0.8, 3, 85, false};
    case PhotoLevel::Oblique:
    case PhotoLevel::Mast:
    case PhotoLevel::Steep:
        return {0.04, 0.08, 3, 0.03, 0.4, 0.9, 4, 80, false};
    }
    return {0.02, 0.04, 8, 0.15, 1.1, 1.6, 10, 50, true};
}

QString numberFor(Dice &dice, bool evn, bool wrongCheckDigit) {
    number::DbNumber db;
    static constexpr std::array<int, 8> firstDigits{1, 1, 1, 2, 2, 3, 6, 1};
    db.body[0] = std::uint8_t(dice.pick(firstDigits));
    for (std::size_t k = 1; k < 6; ++k)
        db.body[k] = std::uint8_t(dice.below(10));
    db.check = std::uint8_t((number::checkDigitOf(db) + wrongCheckDigit) % 10);
    const std::optional<int> type = number::usualType(db);
    if (evn && type && !wrongCheckDigit)
        return QString::fromStdString(number::format(number::toEvn(db, *type)));
    return QString::fromStdString(number::format(db));
}

// A font whose digits are height pixels tall (a digit is about 0.73 of the pixel size).
QFont fontFor(const QString &family, double height, bool bold) {
    QFont font(family);
    font.setPixelSize(std::max(4, int(height / 0.73)));
    font.setBold(bold);
    font.setStretch(bold ? QFont::SemiCondensed : QFont::Unstretched);
    return font;
}

void drawText(QPainter &p, const QString &text, const QPointF &at, const QFont &font,
              const QColor &colour) {
    p.setFont(font);
    p.setPen(colour);
    p.drawText(at, text);
}

// What some ways of taking a photo add to a scene.
struct Extras {
    bool logo = false; // a DB logo beside the number's plate
};

// Draws the scene; returns where the number is, in the photo's pixels.
QRectF drawScene(QPainter &p, Dice &dice, const QSize &size, const Conditions &c,
                 const QString &lok, const QString &family, const Extras &extras = {}) {
    const double w = size.width(), h = size.height();
    // Sky and ballast.
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(150, 180, 215));
    sky.setColorAt(1, QColor(95, 90, 85));
    p.fillRect(QRectF(-w, -h, 3 * w, 3 * h), sky);
    // The body.
    static constexpr std::array<std::array<int, 3>, 4> bodies{
        {{180, 22, 27}, {29, 79, 145}, {125, 130, 133}, {232, 232, 228}}};
    const auto &rgb = dice.pick(bodies);
    const QColor body(rgb[0], rgb[1], rgb[2]);
    const bool lightBody = body.lightness() > 160;
    const QRectF side(-0.1 * w, 0.15 * h, 1.2 * w, 0.7 * h);
    p.fillRect(side, body);
    // Stripes, windows, doors, grilles.
    // The number first placed, on the body or on a white plate; the rest keeps clear of it.
    double textHeight = dice.between(c.heightLow, c.heightHigh) * h;
    // The whole number is on the photo.
    const double wanted = QFontMetricsF(fontFor(family, textHeight, true)).horizontalAdvance(lok);
    if (wanted > 0.85 * w)
        textHeight *= 0.85 * w / wanted;
    const QFont numberFont = fontFor(family, textHeight, true);
    const double width = QFontMetricsF(numberFont).horizontalAdvance(lok);
    const QPointF at(dice.between(0.03, std::max(0.04, 0.95 - width / w)) * w,
                     side.top() + dice.between(0.35, 0.9) * side.height());
    const QRectF clear(at.x() - 0.6 * textHeight, at.y() - 1.6 * textHeight,
                       width + 1.2 * textHeight, 2.2 * textHeight);
    const auto placed = [&](double width, double height) {
        for (int tries = 0; tries < 20; ++tries) {
            const QRectF r(dice.between(0.0, 0.95) * w,
                           side.top() + dice.between(0.05, 0.95) * (side.height() - height), width,
                           height);
            if (!r.intersects(clear))
                return r;
        }
        return QRectF();
    };
    // A stripe along the body, clear of the number.
    for (const double y : {0.62, 0.3, 0.95}) {
        const QRectF stripe(side.left(), side.top() + y * side.height(), side.width(), 0.012 * h);
        if (!stripe.intersects(clear)) {
            p.fillRect(stripe, lightBody ? QColor(180, 20, 25) : QColor(240, 240, 240));
            break;
        }
    }
    for (int i = 0; i < 3; ++i)
        if (const QRectF window = placed(0.09 * w, 0.16 * h); !window.isNull())
            p.fillRect(window, QColor(40, 45, 55));
    p.setPen(QPen(body.darker(150), std::max(1.0, 0.003 * h)));
    if (const QRectF grille = placed(0.1 * w, 0.2 * side.height()); !grille.isNull())
        for (int i = 0; i < 12; ++i)
            p.drawLine(QPointF(grille.left() + i * 0.008 * w, grille.top()),
                       QPointF(grille.left() + i * 0.008 * w, grille.bottom()));
    if (const QRectF door = placed(0.06 * w, 0.5 * side.height()); !door.isNull())
        p.drawRect(door);
    // Other texts, with digits in them.
    static constexpr std::array<const char *, 9> others{
        "DB Schenker", "DB Cargo",      "Bw Hamm",       "Rev. Bw Hmb 20.06.2018",
        "84 t",        "Lüp 19 440 mm", "Vmax 140 km/h", "Bh 07.03.2016",
        "DB"};
    const QColor ink = lightBody ? QColor(25, 25, 25) : QColor(245, 245, 245);
    for (int i = 0; i < 3; ++i) {
        const QString text = QString::fromUtf8(dice.pick(others));
        const double height = dice.between(0.015, 0.06) * h;
        const bool bold = dice.below(2) == 0;
        const QFont font = fontFor(family, height, bold);
        const QRectF r = placed(QFontMetricsF(font).horizontalAdvance(text), 1.4 * height);
        if (!r.isNull())
            drawText(p, text, r.bottomLeft(), font, ink);
    }
    const bool plate = extras.logo || lightBody || dice.below(3) == 0;
    if (extras.logo) {
        // The logo as tall as the plate or taller, just left of it (or right where no room).
        const double height = dice.between(1.8, 2.4) * textHeight;
        const double gap = dice.between(0.2, 0.8) * textHeight;
        const double left = at.x() - 0.4 * textHeight - gap - 1.4 * height;
        const QRectF logo(left > 0 ? left : at.x() + width + 0.4 * textHeight + gap,
                          at.y() - 1.4 * textHeight + dice.between(-0.3, 0.3) * textHeight,
                          1.4 * height, height);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(236, 0, 22));
        p.drawRoundedRect(logo, 0.12 * height, 0.12 * height);
        QFont font = fontFor(family, 0.55 * height, true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(logo, Qt::AlignCenter, QStringLiteral("DB"));
        p.setBrush(Qt::NoBrush);
    }
    if (plate) {
        const QRectF board(at.x() - 0.4 * textHeight, at.y() - 1.4 * textHeight,
                           width + 0.8 * textHeight, 1.8 * textHeight);
        p.fillRect(board, QColor(245, 245, 240));
        p.setPen(QPen(QColor(20, 20, 20), std::max(1.0, 0.06 * textHeight)));
        p.drawRect(board);
    }
    drawText(p, lok, at, numberFont, plate ? QColor(20, 20, 20) : ink);
    return p.transform().mapRect(QRectF(at.x(), at.y() - textHeight, width, textHeight));
}

void blemish(QPainter &p, Dice &dice, const QSize &size) {
    const double w = size.width(), h = size.height();
    // Glare: a bright patch, here and there over the number.
    QRadialGradient glare(QPointF(dice.between(0, 1) * w, dice.between(0.2, 0.8) * h),
                          dice.between(0.05, 0.2) * w);
    glare.setColorAt(0, QColor(255, 255, 255, 150));
    glare.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, 0, w, h), glare);
    // Dirt: dark spots.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
        p.setBrush(QColor(60, 45, 30, dice.below(90)));
        const double r = dice.between(0.002, 0.012) * w;
        p.drawEllipse(QPointF(dice.between(0, 1) * w, dice.between(0.1, 0.9) * h), r, r * 0.7);
    }
}

// The camera's blur and noise, the noise the same for the same index and level.
QImage throughTheCamera(QImage image, double blur, double noiseLevel, int index, PhotoLevel level) {
    cv::Mat view(image.height(), image.width(), CV_8UC4, image.bits(),
                 std::size_t(image.bytesPerLine()));
    cv::GaussianBlur(view, view, cv::Size(0, 0), blur);
    cv::Mat noise(view.size(), CV_16SC4);
    cv::RNG rng(std::uint64_t(index) * 7919u + unsigned(level));
    rng.fill(noise, cv::RNG::NORMAL, 0, noiseLevel);
    cv::Mat noisy;
    view.convertTo(noisy, CV_16SC4);
    noisy += noise;
    noisy.convertTo(view, CV_8UC4);
    // Opaque again: the noise touched the alpha byte too.
    return image.convertToFormat(QImage::Format_RGB888);
}

} // namespace

QString levelName(PhotoLevel level) {
    switch (level) {
    case PhotoLevel::Clear:
        return QStringLiteral("clear");
    case PhotoLevel::Moderate:
        return QStringLiteral("moderate");
    case PhotoLevel::Hard:
        return QStringLiteral("hard");
    case PhotoLevel::CloseUp:
        return QStringLiteral("closeup");
    case PhotoLevel::Transparent:
        return QStringLiteral("transparent");
    case PhotoLevel::Far:
        return QStringLiteral("far");
    case PhotoLevel::Oblique:
        return QStringLiteral("oblique");
    case PhotoLevel::Mast:
        return QStringLiteral("mast");
    case PhotoLevel::Logo:
        return QStringLiteral("logo");
    case PhotoLevel::Distant:
        return QStringLiteral("distant");
    case PhotoLevel::Steep:
        break;
    }
    return QStringLiteral("steep");
}

namespace {

// The ways of taking a photo that came after the first three levels, whose photos stay as they
// were.
GeneratedPhoto generateTaken(int index, PhotoLevel level) {
    Dice dice(unsigned(index) * 16u + unsigned(level) + 7919u);
    const Conditions c = conditionsOf(level);
    static const std::array<QString, 3> families{QStringLiteral("DejaVu Sans"),
                                                 QStringLiteral("Liberation Sans"),
                                                 QStringLiteral("Liberation Sans Narrow")};
    const QString family = families[std::size_t(index) % families.size()];
    GeneratedPhoto photo;
    photo.number = numberFor(dice, dice.below(3) == 0, false);
    photo.jpegQuality = c.quality;
    if (level == PhotoLevel::Transparent) {
        // Dark digits alone, cut out: the rest is transparent.
        const QSize size(int(dice.between(500, 1400)), int(dice.between(160, 600)));
        photo.image = QImage(size, QImage::Format_ARGB32);
        photo.image.fill(Qt::transparent);
        QPainter p(&photo.image);
        p.setRenderHint(QPainter::Antialiasing);
        double height = dice.between(0.25, 0.6) * size.height();
        const double wanted =
            QFontMetricsF(fontFor(family, height, true)).horizontalAdvance(photo.number);
        if (wanted > 0.9 * size.width())
            height *= 0.9 * size.width() / wanted;
        const QFont font = fontFor(family, height, true);
        const double width = QFontMetricsF(font).horizontalAdvance(photo.number);
        drawText(p, photo.number,
                 QPointF(dice.between(0.02, 0.98) * (size.width() - width),
                         height + dice.between(0.05, 0.9) * (size.height() - 1.3 * height)),
                 font, QColor(dice.below(60), dice.below(60), dice.below(60)));
        photo.format = "png";
        return photo;
    }
    const QSize size = level == PhotoLevel::Far || level == PhotoLevel::Distant ? QSize(4000, 3000)
                       : dice.below(4) == 0                                     ? QSize(1200, 1600)
                                                                                : QSize(1600, 1067);
    photo.image = QImage(size, QImage::Format_RGB32);
    QRectF where;
    {
        QPainter p(&photo.image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.translate(size.width() / 2.0, size.height() / 2.0);
        if (level == PhotoLevel::Oblique || level == PhotoLevel::Mast ||
            level == PhotoLevel::Steep) {
            // The side turned away from the camera, the near end larger.
            const double turn =
                (level == PhotoLevel::Steep ? dice.between(30, 45) : dice.between(15, 30)) *
                (dice.below(2) == 0 ? 1 : -1);
            QTransform perspective;
            perspective.rotate(turn, Qt::YAxis);
            p.setTransform(perspective, true);
        }
        p.rotate(dice.between(-c.tilt, c.tilt));
        p.shear(dice.between(-c.skew, c.skew), 0);
        p.translate(-size.width() / 2.0, -size.height() / 2.0);
        Extras extras;
        extras.logo = level == PhotoLevel::Logo;
        where = drawScene(p, dice, size, c, photo.number, family, extras);
        p.resetTransform();
        if (level == PhotoLevel::Mast) {
            // A mast in front, over one of the digits.
            const double width = dice.between(0.25, 0.6) * where.height();
            const double x = where.left() + dice.between(0.1, 0.9) * where.width();
            QLinearGradient shade(x - width / 2, 0, x + width / 2, 0);
            shade.setColorAt(0, QColor(70, 72, 70));
            shade.setColorAt(0.4, QColor(120, 122, 118));
            shade.setColorAt(1, QColor(55, 56, 55));
            p.fillRect(QRectF(x - width / 2, 0, width, size.height()), shade);
        }
    }
    const double sigma = dice.between(c.blurLow, c.blurHigh);
    photo.image = throughTheCamera(photo.image, sigma, c.noise, index, level);
    if (level == PhotoLevel::CloseUp) {
        // A crop from a little around the number to a third of the photo, shown large as a
        // phone shows a close-up.
        const double h = where.height();
        const QRectF crop = where.adjusted(-dice.between(0.1, 4) * h, -dice.between(0.1, 2) * h,
                                           dice.between(0.1, 4) * h, dice.between(0.1, 2) * h);
        photo.image = photo.image.copy(crop.toAlignedRect().intersected(photo.image.rect()));
        const int wide = int(dice.between(600, 1800));
        photo.image = photo.image.scaledToWidth(wide, Qt::SmoothTransformation);
    }
    return photo;
}

} // namespace

GeneratedPhoto generatePhoto(int index, PhotoLevel level, bool wrongCheckDigit) {
    if (level > PhotoLevel::Hard)
        return generateTaken(index, level);
    Dice dice(unsigned(index) * 3u + unsigned(level) + 1u);
    const Conditions c = conditionsOf(level);
    const QSize size = dice.below(4) == 0 ? QSize(1200, 1600) : QSize(1600, 1067);
    GeneratedPhoto photo;
    photo.number = numberFor(dice, dice.below(3) == 0, wrongCheckDigit);
    photo.jpegQuality = c.quality;
    photo.image = QImage(size, QImage::Format_RGB32);
    {
        QPainter p(&photo.image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.translate(size.width() / 2.0, size.height() / 2.0);
        p.rotate(dice.between(-c.tilt, c.tilt));
        p.shear(dice.between(-c.skew, c.skew), 0);
        p.translate(-size.width() / 2.0, -size.height() / 2.0);
        // Painted numbers come in many typefaces; three that differ in width and spacing.
        static const std::array<QString, 3> families{QStringLiteral("DejaVu Sans"),
                                                     QStringLiteral("Liberation Sans"),
                                                     QStringLiteral("Liberation Sans Narrow")};
        drawScene(p, dice, size, c, photo.number, families[std::size_t(index) % families.size()]);
        p.resetTransform();
        if (c.blemishes)
            blemish(p, dice, size);
    }
    const double sigma = dice.between(c.blurLow, c.blurHigh);
    photo.image = throughTheCamera(photo.image, sigma, c.noise, index, level);
    return photo;
}

} // namespace support
