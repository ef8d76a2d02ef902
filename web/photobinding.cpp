// The web edition's photo reader: the program's recogniser (photo/) compiled to WebAssembly, run
// in a Web Worker (photoworker.js). The worker writes Tesseract's English data into the module's
// file system, starts the one recogniser, and hands it each photo's pixels as the browser
// decoded them.
#include "numbersinline.h"
#include "recogniser.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <exception>
#include <memory>
#include <string>

using emscripten::val;

namespace {

std::unique_ptr<photo::Recogniser> &recogniser() {
    static std::unique_ptr<photo::Recogniser> r;
    return r;
}

// The recogniser started on the English data in the folder tessdata: "" or why it cannot start.
std::string startReader(const std::string &tessdata) {
    if (recogniser())
        return {};
    std::string error;
    recogniser().reset(loknumeratorNewRecogniser(tessdata.c_str(), &error));
    return recogniser() ? std::string() : error;
}

val boxObject(const photo::Box &b) {
    val o = val::object();
    o.set("x", b.x);
    o.set("y", b.y);
    o.set("width", b.width);
    o.set("height", b.height);
    return o;
}

// The numbers on a photo whose pixels (red, green, blue, alpha; opaque) lie at address in the
// module's memory: for each its place, the number and verdict as loknummer foto writes them, and
// as the list of numbers found offers it (text, verdict, the DB number stored, "" for none). Or
// an object with error, where the recogniser failed.
val readPhoto(std::uintptr_t address, int width, int height) {
    const photo::Pixels pixels{reinterpret_cast<const std::uint8_t *>(address), width, height,
                               std::size_t(width) * 4};
    try {
        val numbers = val::array();
        for (const photo::FoundNumber &n : recogniser()->read(pixels, nullptr)) {
            const photo::Choice choice = photo::choiceOf(n.read);
            val o = val::object();
            o.set("place", boxObject(n.place));
            o.set("number", number::format(n.read.number));
            o.set("verdict", photo::verdictText(n.read));
            o.set("sure", n.read.sure);
            o.set("text", choice.text);
            o.set("choiceVerdict", choice.verdict);
            o.set("storable", choice.storable ? number::format(*choice.storable) : std::string());
            numbers.call<void>("push", o);
        }
        val result = val::object();
        result.set("numbers", numbers);
        return result;
    } catch (const std::exception &e) {
        val result = val::object();
        result.set("error", std::string("Die Texterkennung ist gescheitert: ") + e.what());
        return result;
    }
}

} // namespace

EMSCRIPTEN_BINDINGS(lokfoto) {
    emscripten::function("startReader", &startReader);
    emscripten::function("readPhoto", &readPhoto);
}
