#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A 128-bit identifier. New ones are random (version 4) from the system's strong random source.
// Text: 32 lower-case hex digits in groups 8-4-4-4-12 joined by "-".
class Guid {
public:
    constexpr Guid() = default;
    explicit constexpr Guid(const std::array<std::uint8_t, 16>& bytes) : bytes(bytes) {}

    static const Guid Empty;
    static Guid NewGuid();
    // Reads "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", the same in braces, or 32 digits without
    // hyphens; either letter case. Nothing for anything else.
    static std::optional<Guid> Parse(std::string_view text);

    bool IsEmpty() const { return *this == Empty; }
    const std::array<std::uint8_t, 16>& Bytes() const { return bytes; }
    // "D" (default, hyphens), "N" (digits only) or "B" (braces).
    std::string ToString(std::string_view format = "D") const;

    constexpr auto operator<=>(const Guid&) const = default;

private:
    std::array<std::uint8_t, 16> bytes{};
};

inline constexpr Guid Guid::Empty{};

template <>
struct std::hash<Guid> {
    std::size_t operator()(const Guid& guid) const noexcept {
        std::size_t h = 1469598103934665603ull;
        for (const std::uint8_t b : guid.Bytes()) h = (h ^ b) * 1099511628211ull;
        return h;
    }
};
