#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Orvex::MP {

// Per object and command: when a throttled member was last compared, on a millisecond clock that
// tests replace. An entry lives until its object is forgotten.
class SpecialTimers {
public:
    using Clock = std::function<std::int64_t()>;

    // The steady clock in milliseconds unless a clock is given.
    explicit SpecialTimers(Clock clock = {});

    std::int64_t GetTimeMs() const { return clock(); }
    // True when `command` was never timed for object `k`, or more than `periodMs` ago.
    bool CheckSpecialTimer(std::int32_t k, std::string_view command, std::int64_t periodMs) const;
    void SetSpecialTimer(std::int32_t k, std::string_view command);
    void Forget(std::int32_t k) { timers.erase(k); }

private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using Times = std::unordered_map<std::string, std::int64_t, StringHash, std::equal_to<>>;

    Clock clock;
    std::unordered_map<std::int32_t, Times> timers;
};

}  // namespace Orvex::MP
