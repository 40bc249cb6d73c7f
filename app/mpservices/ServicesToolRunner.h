#pragma once
#include "app/mpservices/ServicesToolOptions.h"
#include "engine/scene/Ref.h"

#include <functional>
#include <iosfwd>
#include <string>

class GameObject;
namespace Orvex::MP {
class MultiPlayer;
class ServicesClient;
class DataStoreClient;
}  // namespace Orvex::MP

// One mpservices run: the multiplayer component with its services and data-store clients on a
// headless engine, the command's requests, and the frame loop until the command is done or the
// time is up. Every callback prints one line.
class ServicesToolRunner {
public:
    ServicesToolRunner(const ServicesToolOptions& options, std::ostream& out) : options(options), out(out) {}

    // The exit code: 0 when every callback succeeded, 1 after a failure or a time-out.
    int Run();

private:
    double DefaultSeconds() const {
        if (options.command == "find") return 40;
        if (options.command == "watch") return 30;
        return 20;
    }
    void End(bool ok) {
        if (!ok) failed = true;
        done = true;
    }

    bool Start();
    bool StartUpload();
    void StartDownload();
    void StartWatch();

    const ServicesToolOptions& options;
    std::ostream& out;
    Ref<GameObject> object;
    Ref<Orvex::MP::MultiPlayer> mp;
    Ref<Orvex::MP::ServicesClient> client;
    Ref<Orvex::MP::DataStoreClient> store;
    bool done = false;
    bool failed = false;
    int statusEvents = 0;
    std::function<void(double elapsed)> watchStep;
};
