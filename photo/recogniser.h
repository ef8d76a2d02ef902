// The reading of a photo's numbers behind PhotoReader, with the text recogniser (Tesseract) and
// the image library (OpenCV). It is a module of its own, lokrecogniser, loaded when the first
// reader is made: the window and the command line start without those libraries, which would
// double the time a start takes. It knows no GUI toolkit: the web edition builds the same
// recogniser for the browser and hands it the pixels the browser decoded.
#pragma once

#include "numbersinline.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace photo {

// A photo's pixels, upright and opaque: row after row of red, green, blue and one byte more
// (alpha, not looked at), stride bytes from one row to the next.
struct Pixels {
    const std::uint8_t *data = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
};

// A rectangle of the photo, in its pixels.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Box &, const Box &) = default;
};

// A number found on a photo, and where: the rectangle of its text row.
struct FoundNumber {
    Box place;
    LineNumber read;
};

// One instance of the text recogniser, used by one thread at a time.
class Recogniser {
public:
    virtual ~Recogniser() = default;
    // Every number on the photo, top to bottom, each once. Stops early, with what it has, once
    // stop is set.
    virtual std::vector<FoundNumber> read(const Pixels &photo, const std::atomic_bool *stop) = 0;
};

// The module's one entry, found by its name: a new recogniser, or null and the reason in error.
// tessdata is the folder of Tesseract's English data, or empty for the one it was built with.
using NewRecogniser = Recogniser *(*)(const char *tessdata, std::string *error);
inline constexpr char kNewRecogniser[] = "loknumeratorNewRecogniser";

} // namespace photo

#ifdef _WIN32
#define LOK_RECOGNISER_ENTRY extern "C"
#else
#define LOK_RECOGNISER_ENTRY extern "C" __attribute__((visibility("default")))
#endif

LOK_RECOGNISER_ENTRY photo::Recogniser *loknumeratorNewRecogniser(const char *tessdata,
                                                                  std::string *error);
