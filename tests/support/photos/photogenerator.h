// Generated photos of locomotive sides with a known number on them, for the tests and the
// benchmark of the photo reader.
#pragma once

#include <QImage>
#include <QString>

namespace support {

// Changes whenever the photos generated change, so that sets kept on disk are made anew.
constexpr int kPhotoGeneratorVersion = 3;

// How hard a photo is to read, and how it was taken. Clear: level, sharp, the number large.
// Moderate: tilted up to 8°, skewed, slightly blurred and noisy, JPEG-compressed. Hard: the
// number small, more blur, noise and compression, glare and dirt. The same as before for these
// three; then: CloseUp, a crop around the number, which fills it up to the whole image;
// Transparent, dark digits on a transparent PNG; Far, 12 megapixels with the number 18 to 36
// pixels tall; Oblique, the side turned 15° to 30° away (in perspective); Mast, oblique with a
// mast in front of one of the number's digits; Logo, the number's plate beside a DB logo;
// Distant, 12 megapixels with the number 10 to 15 pixels tall; Steep, the side turned 30° to 45°
// away, its far end's digits about 0.6 of the near end's height.
enum class PhotoLevel {
    Clear,
    Moderate,
    Hard,
    CloseUp,
    Transparent,
    Far,
    Oblique,
    Mast,
    Logo,
    Distant,
    Steep
};
QString levelName(PhotoLevel level);

struct GeneratedPhoto {
    QImage image;
    QString number; // what is painted, in the program's form ("103 245-7", "91 80 6103 245-7")
    int jpegQuality = 90;
    const char *format = "jpeg"; // "png" for a transparent one
};

// The photo of the given index: the same for the same index and level on every machine with
// the same fonts. With wrongCheckDigit, the number painted has a check digit one too high.
GeneratedPhoto generatePhoto(int index, PhotoLevel level, bool wrongCheckDigit = false);

} // namespace support
