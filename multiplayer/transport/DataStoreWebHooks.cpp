/*
 * Gives a codec its two web hooks, which hand a request to the main thread and start it there. The
 * limits are read inside the posted action, so they are the ones in force when the request starts,
 * not when the codec was bound. The codec's single completion is then split into the success and
 * failure callbacks that the web request takes.
 */
#include "multiplayer/transport/DataStoreWebHooks.h"

#include "multiplayer/transport/DataStoreLimits.h"
#include "multiplayer/transport/MainThreadQueue.h"
#include "multiplayer/transport/WebRequests.h"

#include <memory>

namespace Orvex::MP {

namespace {
// Both callbacks share one completion, so exactly one of them calls it.
struct Callbacks {
    WebRequests::TextCallback success;
    WebRequests::TextCallback failure;
};
// Both lambdas hold the completion through one shared pointer, so it lives until the last of them
// is released. An empty completion is skipped, so a caller may pass none.
Callbacks Split(NetworkPackageSettings::WebCompletion done) {
    auto shared = std::make_shared<NetworkPackageSettings::WebCompletion>(std::move(done));
    return {[shared](const std::string& text) {
                if (*shared) (*shared)(true, text);
            },
            [shared](const std::string& text) {
                if (*shared) (*shared)(false, text);
            }};
}
}  // namespace

void BindDataStoreWebHooks(NetworkPackageSettings& codec) {
    // The hook captures nothing, so it does not depend on how long the codec lives.
    codec.WebRequestGet = [](const std::string& url, const NetworkPackageSettings::WebHeaders& headers,
                             NetworkPackageSettings::WebCompletion done) {
        // Off the main thread the queued item keeps its own url, headers and completion, so the
        // caller's references may end as soon as the hook returns.
        MainThreadQueue::RunOnMainThread(
            [](const std::string& address, const NetworkPackageSettings::WebHeaders& fields,
               const NetworkPackageSettings::WebCompletion& completion) {
                const DataStoreLimits limits = DataStoreLimits::Read();
                Callbacks callbacks = Split(completion);
                WebRequests::WebRequestGet(address, fields, std::move(callbacks.success),
                                           std::move(callbacks.failure), limits.transferSeconds,
                                           limits.maxBodyBytes);
            },
            url, headers, std::move(done));
    };
    codec.WebRequestPost = [](const std::string& url, const std::string& body,
                              const NetworkPackageSettings::WebHeaders& headers,
                              NetworkPackageSettings::WebCompletion done) {
        MainThreadQueue::RunOnMainThread(
            [](const std::string& address, const std::string& text,
               const NetworkPackageSettings::WebHeaders& fields,
               const NetworkPackageSettings::WebCompletion& completion) {
                const DataStoreLimits limits = DataStoreLimits::Read();
                Callbacks callbacks = Split(completion);
                WebRequests::WebRequestPost(address, text, fields, std::move(callbacks.success),
                                            std::move(callbacks.failure), limits.transferSeconds,
                                            limits.maxBodyBytes);
            },
            url, body, headers, std::move(done));
    };
}

}  // namespace Orvex::MP
