#pragma once
#include <cstddef>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace Orvex {

// Logs a list one element per line: "List<{type}>[{index}] {text}".
class DebugUtils {
public:
    template <class T>
    static void LogList(const std::vector<T>& list, std::function<std::string(const T&)> logAction = nullptr,
                        const std::string& typeName = "T") {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string text = logAction ? logAction(list[i]) : DefaultText(list[i]);
            Debug::Log(Text::Format("List<{0}>[{1}] {2}", typeName, int(i), text));
        }
    }

private:
    template <class T>
    static std::string DefaultText(const T& value) {
        if constexpr (std::is_convertible_v<const T&, std::string>) {
            return std::string(value);
        } else if constexpr (std::is_arithmetic_v<T>) {
            return Text::ToString(value);
        } else if constexpr (requires { value.ToString(); }) {
            return value.ToString();
        } else {
            std::ostringstream out;
            out << value;
            return out.str();
        }
    }
};

}  // namespace Orvex
