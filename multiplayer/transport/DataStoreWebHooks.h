#pragma once
#include "multiplayer/transport/NetworkPackageSettings.h"

namespace Orvex::MP {

// Binds a codec's WebRequestGet and WebRequestPost hooks to the library's web requests: each hook
// posts its request to the main thread (WebRequests), limited by the data store's transfer time and
// reply size (DataStoreLimits), and completes with (true, reply) or (false, "Error: ..."). A
// transfer that gets no answer within the limit fails, so no upload or download waits for ever. A
// request an engine reset drops releases its completion uncalled.
void BindDataStoreWebHooks(NetworkPackageSettings& codec);

}  // namespace Orvex::MP
