// Generated photos of locomotive sides with a known number on them, for the tests and the
// benchmark of the photo reader.
#pragma once

#include <QImage>
#include <QString>

namespace fotos {

// How hard a photo is to read. Klar: level, sharp, the number large. Mittel: tilted up to 8°,
// skewed, slightly blurred and noisy, JPEG-compressed. Schwer: the number small, more blur,
// noise and compression, glare and dirt.
enum class Level { Klar, Mittel, Schwer };
QString levelName(Level level);

struct Photo {
    QImage image;
    QString number; // what is painted, in the program's form ("103 245-7", "91 80 6103 245-7")
    int jpegQuality = 90;
};

// The photo of the given index: the same for the same index and level on every machine with
// the same fonts. With wrongCheckDigit, the number painted has a check digit one too high.
Photo generate(int index, Level level, bool wrongCheckDigit = false);

} // namespace fotos
