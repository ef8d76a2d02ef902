// The reading of a photo's numbers behind PhotoReader, with the text recogniser (Tesseract) and
// the image library (OpenCV). It is a module of its own, lokrecogniser, loaded when the first
// reader is made: the window and the command line start without those libraries, which would
// double the time a start takes.
#pragma once

#include "numbersinline.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <atomic>
#include <vector>

namespace photo {

// A number found on a photo, and where: the rectangle of its text row in the upright photo.
struct PhotoNumber {
    QRect place;
    LineNumber read;
};

// One instance of the text recogniser, used by one thread at a time.
class Recogniser {
public:
    virtual ~Recogniser() = default;
    // Every number on the photo, top to bottom, each once. Stops early, with what it has, once
    // stop is set.
    virtual std::vector<PhotoNumber> read(const QImage &photo, const std::atomic_bool *stop) = 0;
};

// The module's one entry, found by its name: a new recogniser, or null and the reason in error.
using NewRecogniser = Recogniser *(*)(QString *error);
inline constexpr char kNewRecogniser[] = "loknumeratorNewRecogniser";

} // namespace photo
