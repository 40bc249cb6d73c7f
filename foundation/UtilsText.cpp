/*
 * Turns numbers and names into display or file texts and remembers each result, so a repeated
 * request is a lookup instead of a new string. Every function first searches the pool for its kind
 * of conversion and fills it on a miss. The pools are unordered maps from which nothing is erased,
 * and such maps do not move their entries when they grow, so returned references stay valid.
 */
#include <bit>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/Invariant.h"
#include "foundation/Utils.h"

namespace Orvex {

namespace {

using TextPool = std::unordered_map<std::string, std::string>;
// Number pools keyed by the float's bits (exact values; both zeros share one entry).
using NumberPool = std::unordered_map<std::uint32_t, std::string>;

// Comparing with 0 is true for -0 as well, which gives both the same key. Using bits lets a NaN
// find its own entry, which float comparison would not.
std::uint32_t NumberKey(float number) {
    return std::bit_cast<std::uint32_t>(number == 0.0f ? 0.0f : number);
}

// Never freed: texts handed out stay valid for the life of the program.
TextPool& Pool(int which) {
    static auto* pools = new TextPool[4];
    return pools[which];
}
// These values index the array in Pool, so a new one also needs a larger array there. Conversions
// have separate maps because the same input gives different results.
enum PoolIndex { Sanitized = 0, SanitizedNumbered = 1, Title = 2, Snake = 3 };

NumberPool& StringPool() {
    static auto& pool = *new NumberPool();
    return pool;
}
NumberPool& TimePool() {
    static auto& pool = *new NumberPool();
    return pool;
}

// Covers ASCII letters only and ignores the locale, so the bytes of other UTF-8 characters pass
// through unchanged.
bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
char Lower(char c) {
    return IsUpper(c) ? char(c - 'A' + 'a') : c;
}
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// The search goes on from the place of the removal, so a match formed across the join is kept:
// "(Cl(Clone)one)" becomes "(Clone)". The text to remove must not be empty, or the loop would not
// end.
void RemoveAll(std::string& text, std::string_view what) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
}

}  // namespace

const std::string& Utils::GetStringFromPool(float number, bool isTime,
                                            std::optional<std::string_view> customText) {
    // With isTime, 5 uses the time pool and becomes "05", while 10 uses the ordinary pool. Keeping
    // them apart lets "5" and "05" exist side by side.
    NumberPool& pool = (isTime && number <= 9.0f) ? TimePool() : StringPool();
    auto [entry, added] = pool.try_emplace(NumberKey(number));
    if (added) {
        if (customText) {
            entry->second = std::string(*customText);
        } else if (&pool == &TimePool()) {
            entry->second = "0" + Invariant::ToString(number);
        } else {
            entry->second = Invariant::ToString(number);
        }
    }
    return entry->second;
}

const std::string& Utils::SanitizeText(const std::string& text, bool allowNumbers) {
    TextPool& pool = Pool(allowNumbers ? SanitizedNumbered : Sanitized);
    if (auto found = pool.find(text); found != pool.end()) return found->second;
    std::string sanitizedTextResult = text;
    // Removing the suffix before trimming also drops the space in front of it: "Tree (Clone)"
    // becomes "Tree " and then "Tree".
    RemoveAll(sanitizedTextResult, "(Clone)");
    sanitizedTextResult = std::string(Invariant::Trim(sanitizedTextResult));
    std::erase_if(sanitizedTextResult,
                  [](char c) { return unsafeCharacters().find(c) != std::string_view::npos; });
    if (!allowNumbers)
        std::erase_if(sanitizedTextResult, [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
    // The key is the text as it was passed in, so the next call finds it without any cleaning.
    return pool.emplace(text, std::move(sanitizedTextResult)).first->second;
}

const std::string& Utils::CamelCaseToTitleCase(const std::string& text) {
    // This returns the caller's own string instead of a pooled one, so here the reference lives
    // only as long as the argument.
    if (text.empty()) return text;
    TextPool& pool = Pool(Title);
    if (auto found = pool.find(text); found != pool.end()) return found->second;
    // The first letter is handled outside the loop so that a leading capital gets no space before
    // it. "HUDText" becomes "H U D Text".
    std::string titleCaseResult(1, Upper(text[0]));
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (IsUpper(text[i])) titleCaseResult += ' ';
        titleCaseResult += text[i];
    }
    return pool.emplace(text, std::move(titleCaseResult)).first->second;
}

const std::string& Utils::PascalCaseToSnakeCase(const std::string& text) {
    if (text.empty()) return text;
    TextPool& pool = Pool(Snake);
    if (auto found = pool.find(text); found != pool.end()) return found->second;
    // "PlayerId" starts with "p", copies "layer", then adds "_i" and "d", giving "player_id".
    std::string snakeCaseResult(1, Lower(text[0]));
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (IsUpper(text[i])) snakeCaseResult += '_';
        snakeCaseResult += Lower(text[i]);
    }
    return pool.emplace(text, std::move(snakeCaseResult)).first->second;
}

}  // namespace Orvex
