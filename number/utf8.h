// UTF-8 in standard C++: the one decoder of the number model and the command line.
#pragma once

#include <cstddef>
#include <string_view>

namespace number {

// The length of the UTF-8 sequence at text[at], with its character in code; 0 where the byte
// there starts none.
std::size_t utf8Sequence(std::string_view text, std::size_t at, char32_t *code = nullptr);

} // namespace number
