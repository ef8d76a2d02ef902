// UTF-8 in standard C++: the one decoder of the number model and the command line.
#include "utf8.h"

#include <cstdio>

namespace number {

std::size_t utf8Sequence(std::string_view text, std::size_t at, char32_t *code) {
    const auto b = static_cast<unsigned char>(text[at]);
    const std::size_t length = b < 0x80         ? 1
                               : (b >> 5) == 6  ? 2
                               : (b >> 4) == 14 ? 3
                               : (b >> 3) == 30 ? 4
                                                : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    char32_t value = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
    for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(text[at + k]);
        if ((c >> 6) != 2)
            return 0;
        value = value << 6 | (c & 0x3F);
    }
    if (code)
        *code = value;
    return length;
}

bool isDirectionControl(char32_t c) {
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

std::string_view withDirectionControlsShown(std::string_view text, std::string &shown) {
    constexpr char kLead = '\xE2';
    shown.clear();
    std::size_t copied = 0;
    for (std::size_t at = text.find(kLead); at != std::string_view::npos;
         at = text.find(kLead, at)) {
        char32_t c = 0;
        const std::size_t length = utf8Sequence(text, at, &c);
        if (length == 0 || !isDirectionControl(c)) {
            ++at;
            continue;
        }
        shown.append(text.substr(copied, at - copied));
        char code[9];
        std::snprintf(code, sizeof code, "<U+%04X>", unsigned(c));
        shown += code;
        at += length;
        copied = at;
    }
    if (copied == 0)
        return text;
    shown.append(text.substr(copied));
    return shown;
}

} // namespace number
