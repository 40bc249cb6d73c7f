/*
 * Reads rule lists in two steps: Split cuts the text into trimmed entries, and ParseComponentEntry
 * takes one such entry apart into form, path, type and excluded classes. Neither step checks that
 * a path or type exists.
 */
#include "multiplayer/sync/OtherPlayerLists.h"

namespace Orvex::MP {

namespace {

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of nothing but blanks has to leave here, since substr throws when it is given npos as
    // its start.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The length of the separator starting at `at`, 0 when none does; the longer forms are tried first.
std::size_t SeparatorAt(std::string_view text, std::size_t at) {
    // "\n," must be tried before "\n": in "A\n,B" the shorter form would leave ",B" as the next
    // entry, because a lone comma does not split.
    for (const std::string_view separator :
         {std::string_view(", "), std::string_view(",\n"), std::string_view("\n,"), std::string_view("\n")}) {
        if (text.substr(at, separator.size()) == separator) return separator.size();
    }
    return 0;
}

}  // namespace

std::vector<std::string> OtherPlayerLists::Split(std::string_view text) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    const auto take = [&](std::size_t end) {
        const std::string_view entry = Trimmed(text.substr(start, end - start));
        if (!entry.empty()) entries.emplace_back(entry);
    };
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = SeparatorAt(text, at);
        if (length == 0) {
            ++at;
            continue;
        }
        take(at);
        at += length;
        start = at;
    }
    // The last entry has no separator behind it, so it is taken here.
    take(text.size());
    return entries;
}

OtherPlayerLists::ComponentEntry OtherPlayerLists::ParseComponentEntry(std::string_view entry) {
    ComponentEntry out;
    const auto colon = entry.find(':');
    if (colon == std::string_view::npos && !entry.empty() && entry[0] == '*') {
        out.form = ComponentEntry::Form::Everywhere;
        // "*Type!A!B": the pieces between the "!"s, the first the type.
        std::string_view rest = entry.substr(1);
        bool first = true;
        for (;;) {
            const auto bang = rest.find('!');
            const std::string_view piece = Trimmed(rest.substr(0, bang));
            if (first) {
                out.type = std::string(piece);
                first = false;
            } else if (!piece.empty()) {
                // An empty piece is dropped, so "*T!!B" excludes only B.
                out.excluded.emplace_back(piece);
            }
            if (bang == std::string_view::npos) break;
            rest = rest.substr(bang + 1);
        }
        return out;
    }
    std::string_view type = entry;
    if (colon != std::string_view::npos) {
        out.form = ComponentEntry::Form::Path;
        out.path = std::string(Trimmed(entry.substr(0, colon)));
        type = entry.substr(colon + 1);
    }
    // Without a "!" find gives npos and the whole text is kept; "a/b:T!X" yields path "a/b" and
    // type "T".
    out.type = std::string(Trimmed(type.substr(0, type.find('!'))));
    return out;
}

}  // namespace Orvex::MP
