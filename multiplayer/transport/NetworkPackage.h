#pragma once
#include "multiplayer/transport/CodecClock.h"
#include "multiplayer/transport/NetworkPackageReader.h"
#include "multiplayer/transport/NetworkPackageSettings.h"
#include "multiplayer/transport/NetworkPackageWriter.h"
#include "multiplayer/transport/SplitByteSource.h"

#include <memory>

namespace Orvex::MP {

// The binary command codec of one transport (one for TCP, one for UDP): a writer and a reader over
// one set of settings, under the one name the transport's callers use.
//
// - The writer (NetworkPackageWriter) runs on the main thread only; the reader (NetworkPackageReader)
//   on the transport's receive thread. The halves share no fields but the settings, and meet only in
//   Reset. The codec takes no lock.
// - Every public name of both halves is a name of the codec. A receive thread can be handed the
//   reader half alone (a NetworkPackage converts to either half).
class NetworkPackage : public NetworkPackageSettings,
                       public NetworkPackageWriter,
                       public NetworkPackageReader {
public:
    // Null sources mean the system clock and a separator source seeded from the clocks; both halves
    // read the same clock.
    explicit NetworkPackage(std::shared_ptr<CodecClock> clock = nullptr,
                            std::shared_ptr<SplitByteSource> random = nullptr);

    // Returns both vocabularies to their built-in content; only the object dictionary survives.
    void Reset();
};

}  // namespace Orvex::MP
