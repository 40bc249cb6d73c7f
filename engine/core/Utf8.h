#pragma once
#include <cstddef>
#include <string_view>

// UTF-8 text read one code point at a time, and the invariant upper case of a code point.
namespace Utf8 {

// The code point starting at `at`, moving `at` past it. A byte that does not start a well-formed
// sequence (overlong, surrogate, past U+10FFFF, cut short) reads as U+FFFD and moves one byte.
// Requires at < text.size().
char32_t Next(std::string_view text, std::size_t& at);

// The upper case of one code point when the Unicode database gives a single code point for it,
// else the code point itself. The same on every machine: no locale is consulted.
char32_t UpperCase(char32_t code);

}  // namespace Utf8
