/*
 * Combines the package writer and reader in one object, uses the system clock when none is given,
 * and resets both halves together.
 */
#include "multiplayer/transport/NetworkPackage.h"

namespace Orvex::MP {

NetworkPackage::NetworkPackage(std::shared_ptr<CodecClock> clock, std::shared_ptr<SplitByteSource> random)
    : NetworkPackageWriter(*this, clock ? clock : SystemCodecClock::Shared(), std::move(random)),
      NetworkPackageReader(*this, clock ? std::move(clock) : SystemCodecClock::Shared()) {}

void NetworkPackage::Reset() {
    NetworkPackageReader::Reset();
    NetworkPackageWriter::Reset();
}

}  // namespace Orvex::MP
