#pragma once
#include "multiplayer/transport/DataStoreHooks.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex::MP {

// What the owner sets on a codec that both its halves read: the log label, the diagnostic switches,
// the data store and its hooks. The owner sets them on the main thread before the transports start;
// afterwards only the main thread changes DataStoreUrl (the connect step, and the data store on a
// "Data-Store" notice 99).
struct NetworkPackageSettings {
    using WebHeaders = std::vector<std::pair<std::string, std::string>>;
    // (success, reply text) or (false, the failure text); on the main thread.
    using WebCompletion = std::function<void(bool ok, const std::string& text)>;

    std::shared_ptr<DataStoreHooks> DataStore;  // oversize commands and "Data-Store" notices
    std::string Info;                           // "TCP" or "UDP" in log lines
    std::string LogPath;
    std::string DataStoreUrl;  // base address of the data store, ending in "/"
    // The data store's HTTPS transfers; called on the main thread, each completes once, later.
    std::function<void(const std::string& url, const WebHeaders& headers, WebCompletion done)> WebRequestGet;
    std::function<void(const std::string& url, const std::string& body, const WebHeaders& headers,
                       WebCompletion done)>
        WebRequestPost;
    // Runs this transport's dispatcher with an empty byte run, so downloaded commands are delivered.
    std::function<void()> CommandProcessQuickly;
    bool DeveloperMode = false;  // raw byte dumps go to the log only in developer mode
    bool ReceivePackageDebugLog = false;
    bool ReceivePackageFileLog = false;
    bool TransmitPackageDebugLog = false;
    bool TransmitPackageFileLog = false;

    // One line of the codec's log, tagged "NetworkPackage" and the label.
    void LogLine(bool error, const std::string& text) const;
};

}  // namespace Orvex::MP
