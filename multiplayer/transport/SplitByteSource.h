#pragma once
#include <cstdint>
#include <random>

namespace Orvex::MP {

// The uniform byte source from which a codec draws its separators. Injected so tests are deterministic.
class SplitByteSource {
public:
    virtual ~SplitByteSource() = default;
    // A byte drawn uniformly from 0 to 255.
    virtual std::uint8_t NextByte() = 0;
};

// A seeded pseudo-random source; the default codec seeds it from the clock.
class SeededSplitByteSource final : public SplitByteSource {
public:
    explicit SeededSplitByteSource(std::uint64_t seed) : engine(seed) {}
    std::uint8_t NextByte() override { return static_cast<std::uint8_t>(engine() & 0xFFu); }

private:
    std::mt19937_64 engine;
};

}  // namespace Orvex::MP
