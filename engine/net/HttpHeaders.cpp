/*
 * Compares header names byte by byte in lower case and scans the fields in order, so among
 * duplicate names the first one added is the one found.
 */
#include "engine/net/HttpHeaders.h"

#include <cctype>

bool HttpHeaders::NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

const std::string* HttpHeaders::Find(std::string_view name) const {
    for (const auto& field : fields) {
        if (NamesEqual(field.first, name)) return &field.second;
    }
    return nullptr;
}
