#pragma once
#include <cstdint>
#include <memory>

namespace Orvex::MP {

// The time source of a codec: UTC milliseconds for its bookkeeping and the sleep of the delay byte.
// Injected so that tests run on a virtual clock.
class CodecClock {
public:
    virtual ~CodecClock() = default;
    // Milliseconds since 1 January 1970 UTC, rounded to the nearest millisecond.
    virtual std::int64_t NowMs() = 0;
    // Blocks the calling thread for the given milliseconds.
    virtual void SleepMs(int ms) = 0;
};

// The machine's clock.
class SystemCodecClock final : public CodecClock {
public:
    std::int64_t NowMs() override;
    void SleepMs(int ms) override;
    static std::shared_ptr<CodecClock> Shared();
};

}  // namespace Orvex::MP
