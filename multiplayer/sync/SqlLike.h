#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Orvex::MP {

// The pattern language of object selectors and modification rules, matched against names and
// hierarchy paths. "%" stands for any run of characters, "?" for one character, "[abc]" for one of
// a set, "[^abc]" for one outside it and "[a-c]" for one of a range; letters compare without regard
// to case (the invariant per-code-point upper case, never the locale). Text and pattern are UTF-8;
// "?" and a set take one code point.
//
// The match is a single pass with a limited return to the last "%", with its quirks kept so that
// every peer agrees on what a selector picks:
// - after a failure the pattern returns to its last "%" and goes on with the next text character;
//   the failing character is not tried again ("%ab" does not match "aab");
// - once the pattern is used up, each further text character is compared with its last character
//   ("ab" matches "abbb");
// - a set or "?" right after "%" is compared as its literal character while the run lasts.
// A "[" so near the end that its set cannot be read is a malformed pattern: it matches nothing.
//
// One matcher keeps its buffers between matches, so a match allocates nothing once they have
// grown, and it reads a pattern asked again straight after only once; a matcher is used by one
// thread at a time.
class SqlLike {
public:
    bool Match(std::string_view pattern, std::string_view text);

private:
    struct Range {
        char32_t first;
        char32_t last;
    };
    // Reads the set whose "[" is at `at` into `set`; false when the pattern ends inside its head.
    bool ReadSet(std::size_t& at, bool& negated);
    bool SetHolds(char32_t code) const;

    std::vector<char32_t> pattern;  // upper-cased code points of the pattern being matched
    std::string patternRead;        // the text they were read from
    std::vector<Range> set;         // the character set of the last set read
};

}  // namespace Orvex::MP
