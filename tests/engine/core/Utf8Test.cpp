#include "engine/core/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<char32_t> Decode(std::string_view text) {
    std::vector<char32_t> codes;
    for (std::size_t at = 0; at < text.size();) codes.push_back(Utf8::Next(text, at));
    return codes;
}

TEST(Utf8Test, DecodesWellFormedSequencesAndReplacesBrokenBytes) {
    struct Case {
        std::string text;
        std::vector<char32_t> codes;
    };
    const Case cases[] = {
        {"a\u00e9\u20ac\U0001F69A", {U'a', 0xE9, 0x20AC, 0x1F69A}},
        {"\xc3", {0xFFFD}},                                      // cut short
        {"\xc3(", {0xFFFD, U'('}},                               // no continuation byte
        {"\xc0\xaf", {0xFFFD, 0xFFFD}},                          // overlong "/"
        {"\xed\xa0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},              // a surrogate
        {"\xf4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // past U+10FFFF
        {"\x80z", {0xFFFD, U'z'}},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.text), c.codes) << c.text;
}

TEST(Utf8Test, UpperCaseIsOneCodePointOrUnchanged) {
    struct Case {
        char32_t in;
        char32_t out;
    };
    const Case cases[] = {
        {U'a', U'A'},       {U'Z', U'Z'},  {U'1', U'1'},
        {0xE9, 0xC9},       {0xFF, 0x178}, {0x3B1, 0x391},  // Greek alpha
        {0x434, 0x414},                                     // Cyrillic de
        {0xDF, 0xDF},        // sharp s: its upper case is two letters, so it stays
        {0x131, U'I'},       // dotless i
        {0x10428, 0x10400},  // Deseret, beyond the first plane
        {0x4E00, 0x4E00},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8::UpperCase(c.in), c.out) << std::hex << std::uint32_t(c.in);
}

}  // namespace
