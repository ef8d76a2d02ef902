// UTF-8 in standard C++: the one decoder of the number model and the command line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace number {

// The length of the UTF-8 sequence at text[at], with its character in code; 0 where the byte
// there starts none.
std::size_t utf8Sequence(std::string_view text, std::size_t at, char32_t *code = nullptr);

// Whether c is one of the invisible characters that turn the direction of the text around them:
// the marks U+200E and U+200F, the embeddings and overrides U+202A to U+202E, the isolates U+2066
// to U+2069. A line can pass for another with them: U+202E before "7-542 301" shows "103 245-7".
// In UTF-8 each is three bytes, the first of them 0xE2.
bool isDirectionControl(char32_t c);

// The text, UTF-8, with each direction control in it written as its code, "<U+202E>", where it
// stands, so that it shows; every other byte as it is. A view of text itself where it holds none
// (found by one search for the byte 0xE2), otherwise of shown.
std::string_view withDirectionControlsShown(std::string_view text, std::string &shown);

} // namespace number
