// Generated photos of locomotive sides with a known number on them, for the tests and the
// benchmark of the photo reader.
#pragma once

#include <QImage>
#include <QString>

namespace support {

// Changes whenever the photos generated change, so that sets kept on disk are made anew.
constexpr int kPhotoGeneratorVersion = 2;

// How hard a photo is to read. Clear: level, sharp, the number large. Moderate: tilted up to 8°,
// skewed, slightly blurred and noisy, JPEG-compressed. Hard: the number small, more blur,
// noise and compression, glare and dirt.
enum class PhotoLevel { Clear, Moderate, Hard };
QString levelName(PhotoLevel level);

struct GeneratedPhoto {
    QImage image;
    QString number; // what is painted, in the program's form ("103 245-7", "91 80 6103 245-7")
    int jpegQuality = 90;
};

// The photo of the given index: the same for the same index and level on every machine with
// the same fonts. With wrongCheckDigit, the number painted has a check digit one too high.
GeneratedPhoto generatePhoto(int index, PhotoLevel level, bool wrongCheckDigit = false);

} // namespace support
