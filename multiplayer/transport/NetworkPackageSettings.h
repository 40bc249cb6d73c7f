#pragma once
#include "multiplayer/transport/DataStoreHooks.h"

#include <memory>
#include <string>

namespace Orvex::MP {

// What the owner sets on a codec that both its halves read: the log label, the diagnostic switches
// and the data store. The owner sets them before the transports start; afterwards only the reader
// changes DataStoreUrl (a "Data-Store" notice 99).
struct NetworkPackageSettings {
    std::shared_ptr<DataStoreHooks> DataStore;  // oversize commands and "Data-Store" notices
    std::string Info;                           // "TCP" or "UDP" in log lines
    std::string LogPath;
    std::string DataStoreUrl;    // base address of the data store; notice 99 replaces it
    bool DeveloperMode = false;  // raw byte dumps go to the log only in developer mode
    bool ReceivePackageDebugLog = false;
    bool ReceivePackageFileLog = false;
    bool TransmitPackageDebugLog = false;
    bool TransmitPackageFileLog = false;

    // One line of the codec's log, tagged "NetworkPackage" and the label.
    void LogLine(bool error, const std::string& text) const;
};

}  // namespace Orvex::MP
