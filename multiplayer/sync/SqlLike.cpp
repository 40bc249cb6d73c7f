/*
 * Matches text against a wildcard pattern in one forward pass. Match upper-cases the pattern into
 * code points, then reads the text one code point at a time while k marks the place in the pattern
 * and back the "%" to return to. ReadSet fills the shared set buffer, which SetHolds then tests.
 */
#include "multiplayer/sync/SqlLike.h"

#include "engine/crypto/Utf8.h"

#include <algorithm>

namespace Orvex::MP {

namespace {
// The upper case of the code point at `at`, which moves past it; ASCII without the decoder.
char32_t NextUpper(std::string_view text, std::size_t& at) {
    // The unsigned cast matters where char is signed, as bytes from 0x80 up would otherwise be
    // negative and miss the test for the decoder.
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x80) return Utf8::UpperCase(Utf8::Next(text, at));
    ++at;
    return byte >= 'a' && byte <= 'z' ? char32_t{byte} - ('a' - 'A') : char32_t{byte};
}
}  // namespace

bool SqlLike::ReadSet(std::size_t& at, bool& negated) {
    const std::size_t n = pattern.size();
    if (at + 1 >= n) return false;
    negated = pattern[at + 1] == U'^';
    const std::size_t first = at + (negated ? 2 : 1);
    if (first + 1 >= n) return false;
    set.clear();
    std::size_t reading = first;
    // A range is taken only when "]" follows its end at once. "[a-c]" gives A to C, "[a-cx]" gives
    // the four characters A, -, C and X, and "[c-a]" gives an empty set.
    if (pattern[first + 1] == U'-') {
        if (first + 3 >= n) return false;
        if (pattern[first + 3] == U']') {
            if (pattern[first] <= pattern[first + 2]) set.push_back({pattern[first], pattern[first + 2]});
            reading = first + 3;
        }
    }
    while (reading < n && pattern[reading] != U']') {
        set.push_back({pattern[reading], pattern[reading]});
        ++reading;
    }
    // If "]" is missing, at ends one past the pattern's size, so callers must test k against n
    // before using it.
    at = reading + 1;
    return true;
}

bool SqlLike::SetHolds(char32_t code) const {
    return std::any_of(set.begin(), set.end(),
                       [code](const Range& r) { return code >= r.first && code <= r.last; });
}

bool SqlLike::Match(std::string_view patternText, std::string_view text) {
    // A matcher asked with the same pattern again keeps the code points it read last time.
    if (patternText != patternRead) {
        pattern.clear();
        for (std::size_t at = 0; at < patternText.size();) pattern.push_back(NextUpper(patternText, at));
        patternRead.assign(patternText);
    }
    set.clear();

    const std::size_t n = pattern.size();
    std::size_t k = 0;
    char32_t p = 0;
    bool inRun = false;       // inside a "%" run
    bool anyPending = false;  // a "?" waits for a character
    bool setPending = false;
    bool negatedPending = false;
    std::ptrdiff_t back = -1;  // where the last "%" stands

    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = NextUpper(text, at);
        bool runStep = false;
        if (k < n) {
            p = pattern[k];
            if (p == U'%' && !inRun) {
                // Marks the start of the run for a later return, then skips neighbouring "%"
                // signs; p becomes the character that ends the run, or 0 when the pattern ends
                // here.
                back = static_cast<std::ptrdiff_t>(k);
                while (k < n && pattern[k] == U'%') ++k;
                p = k < n ? pattern[k] : 0;
                runStep = true;
            } else if (p == U'[') {
                bool negated = false;
                if (!ReadSet(k, negated)) return false;
                p = U'[';
                (negated ? negatedPending : setPending) = true;
                runStep = inRun;
            } else if (p == U'?') {
                ++k;
                if (!inRun) {
                    anyPending = false;
                    continue;
                }
                anyPending = true;
                runStep = true;
            }
        }
        if (inRun) runStep = true;

        if (runStep) {
            if (c == p) {
                inRun = false;
                ++k;
            } else {
                inRun = true;
            }
            continue;
        }

        bool failed = false;
        if (anyPending) {
            anyPending = false;
        } else if (setPending || negatedPending) {
            const bool holds = SetHolds(c);
            failed = (negatedPending && holds) || (setPending && !holds);
            if (!failed) setPending = negatedPending = false;
        } else if (c == p) {
            ++k;
        } else {
            failed = true;
        }
        if (!failed) continue;

        inRun = anyPending = setPending = negatedPending = false;
        if (back < 0) return false;
        // Going back to the "%" opens a new run at the next character: "%ab" against "acab" fails
        // at "c", returns, and then matches the last "ab".
        k = static_cast<std::size_t>(back);
    }
    // Pattern left over is accepted only if it is all "%", so "ab%" matches "ab". The size test
    // comes first because k may lie beyond the end.
    return k >= n || std::all_of(pattern.begin() + static_cast<std::ptrdiff_t>(k), pattern.end(),
                                 [](char32_t x) { return x == U'%'; });
}

}  // namespace Orvex::MP
