/*
 * Walks a JSON tree recursively, lengthening the prefix at each level, and prints only on reaching
 * a leaf, so an empty object or array prints nothing.
 */
#include "app/toolkit/JsonLines.h"

#include <cstdint>

#include "engine/core/Invariant.h"

void JsonLines::Write(std::ostream& out, const std::string& prefix, const nlohmann::json& value) {
    if (value.is_object()) {
        for (const auto& [key, child] : value.items()) Write(out, prefix + "." + key, child);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            Write(out, prefix + "[" + std::to_string(i) + "]", value[i]);
    } else if (value.is_number_integer()) {
        // Integers are caught before is_number, which accepts them too; the float branch would
        // round large ones.
        out << prefix << "=" << value.get<std::int64_t>() << "\n";
    } else if (value.is_number()) {
        out << prefix << "=" << Invariant::ToString(value.get<float>()) << "\n";
    } else if (value.is_string()) {
        out << prefix << "=" << value.get<std::string>() << "\n";
    } else {
        out << prefix << "=" << value.dump() << "\n";
    }
}
