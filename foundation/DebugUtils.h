/*
 * Writes each element of a vector to the log as its own line, with the type name and index in
 * front. The text comes from the caller's function if given, otherwise from a conversion chosen at
 * compile time for the element type.
 */
#pragma once
#include <cxxabi.h>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Invariant.h"
#include "engine/core/Log.h"

namespace Orvex {

// Logs a list one element per line: "List<{type}>[{index}] {text}".
class DebugUtils {
public:
    // `typeName` names the element type in the lines; by default its short name ("Int32", "String",
    // or the class name without its namespace).
    template <class T>
    static void LogList(const std::vector<T>& list, std::function<std::string(const T&)> logAction = nullptr,
                        std::string typeName = {}) {
        if (typeName.empty()) typeName = ShortName<T>();
        for (std::size_t i = 0; i < list.size(); ++i) {
            // An empty std::function tests false, which selects the default text.
            const std::string text = logAction ? logAction(list[i]) : DefaultText(list[i]);
            Debug::Log(Invariant::Format("List<{0}>[{1}] {2}", typeName, int(i), text));
        }
    }

private:
    template <class T>
    static std::string ShortName() {
        if constexpr (std::is_same_v<T, int>)
            return "Int32";
        else if constexpr (std::is_same_v<T, float>)
            return "Single";
        else if constexpr (std::is_same_v<T, double>)
            return "Double";
        else if constexpr (std::is_same_v<T, bool>)
            return "Boolean";
        else if constexpr (std::is_same_v<T, std::string>)
            return "String";
        else {
            // The demangled name is allocated with malloc, so it is copied into the string before
            // being freed here; free accepts the null left by a failed call. On failure the raw
            // type name is used.
            int status = 0;
            char* demangled = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
            std::string name = status == 0 && demangled != nullptr ? demangled : typeid(T).name();
            std::free(demangled);
            // Template arguments are cut before the scope, because they may hold "::" themselves:
            // "A::Box<B::C>" becomes "A::Box" and then "Box".
            if (const auto template_ = name.find('<'); template_ != std::string::npos) name.resize(template_);
            if (const auto scope = name.rfind("::"); scope != std::string::npos) name.erase(0, scope + 2);
            return name;
        }
    }
    template <class T>
    static std::string DefaultText(const T& value) {
        // The first matching branch wins, so a type that converts to a string never reaches its
        // ToString. The last branch needs an operator<< for T, or the call does not compile.
        if constexpr (std::is_convertible_v<const T&, std::string>) {
            return std::string(value);
        } else if constexpr (std::is_arithmetic_v<T>) {
            return Invariant::ToString(value);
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
