/*
 * Carries out one command against the services or the data store and prints the answers as they
 * arrive. Run builds the object with its components, hooks up the event listeners and calls Start,
 * which issues the request and returns without waiting for the answer. The loop then ticks the
 * engine until a callback calls End or the time is up. The flags done and failed link the
 * callbacks to the loop, and watchStep is an optional check made once per frame. Once failed is
 * set it stays set, so one bad answer decides the exit code.
 */
#include "app/mpservices/ServicesToolRunner.h"

#include "app/mpservices/ServicesToolText.h"
#include "engine/core/Invariant.h"
#include "engine/net/HttpUrl.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Reachability.h"
#include "multiplayer/services/DataStoreClient.h"
#include "multiplayer/services/ServicesClient.h"
#include "multiplayer/services/ServicesText.h"
#include "multiplayer/transport/MultiPlayer.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

using namespace Orvex::MP;
using T = ServicesToolText;

int ServicesToolRunner::Run() {
    object = GameObject::Create("MultiPlayer");
    mp = object->AddComponent<MultiPlayer>();
    client = object->AddComponent<ServicesClient>();
    store = object->AddComponent<DataStoreClient>();
    mp->playerInfo.SetId(MultiPlayer::GenerateUserId());
    // Without --store the data store shares the services address, so the client has to exist
    // before this line.
    mp->networkInfo.dataStoreServer = options.store.value_or(client->BaseUrl());
    // The reconnection hash a joined session would give, kept off the command line; without one
    // the tool makes one up, as it joins no session.
    const char* hash = std::getenv("MPSERVICES_PLAYER_HASH");
    // An empty variable counts as unset.
    mp->PlayerHash = hash != nullptr && *hash != '\0' ? hash : ServicesText::RandomString(32);
    client->onServerStatus.AddListener(
        [this](bool status, ServerStatusType type, std::string text, std::string link) {
            out << "status " << T::Bool(status) << " " << T::TypeName(type) << " " << T::Quoted(text) << " "
                << T::Quoted(link) << "\n";
            // Marks the run as failed without ending it, so later events are still printed.
            if (!status) failed = true;
            ++statusEvents;
        });
    // A session this player may resume: its server and the time it is kept; the reconnection hash
    // lets anyone rejoin as this player, so it is never printed.
    client->OnResumableSessionFound.AddListener([this](Session session) {
        out << "resumable " << session.serverAddr.value_or("") << ":" << session.serverPort << " until "
            << session.reConnectDeathTime << "\n";
    });
    // Runs one frame of 1/60 s so the new components have had a tick before Start uses them.
    Engine::Tick(1.0f / 60.0f);
    // A false result ends the run before the loop, with exit code 1; among the commands only
    // upload can give it.
    if (!Start()) return 1;
    // A negative value means no --seconds was given. An explicit 0 counts as a limit, so the first
    // pass of the loop already stops the run.
    const double limit = options.seconds >= 0 ? options.seconds : DefaultSeconds();
    const auto begin = std::chrono::steady_clock::now();
    auto lastTick = begin;
    // Tested before the first frame too, so a request that ended within Start needs no further
    // tick.
    while (!done) {
        const auto now = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(now - begin).count();
        // Game time follows the real time between frames, so the clients' timers keep to the clock.
        const float frameSeconds = std::chrono::duration<float>(now - lastTick).count();
        lastTick = now;
        // Reaching the limit is the normal end of watch, but a time-out for any other command. A
        // watch that saw a false status still returns 1.
        if (elapsed >= limit) {
            if (options.command != "watch") {
                out << options.command << " timeout\n";
                failed = true;
            }
            break;
        }
        // Runs before the tick. A step that calls End still lets this frame's tick go ahead, as
        // done is read at the head of the loop.
        if (watchStep) watchStep(elapsed);
        Engine::Tick(frameSeconds);
        // Flushed each frame so that a reader of a pipe sees the lines while the run goes on.
        out.flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    out.flush();
    return failed ? 1 : 0;
}

// Issues the request for the command and leaves its callback to print and call End. The callbacks
// can run after this method has returned, so they capture this or copies, never the local
// references.
bool ServicesToolRunner::Start() {
    const std::string& command = options.command;
    const auto& args = options.arguments;
    if (command == "status") {
        client->StatusCheck();
        // The answers arrive through the onServerStatus listener set up in Run, so the step counts
        // them and ends after the second. If the first is false and the second true, the run still
        // fails.
        watchStep = [this](double) {
            if (statusEvents >= 2) End(!failed);
        };
    } else if (command == "latency") {
        client->ServerLatencyTest([this](bool finished, const std::string& json) {
            out << "latency " << T::Bool(finished) << " " << json << "\n";
            // Unfinished measurements print their line and leave the run going.
            if (finished) End(true);
        });
    } else if (command == "id") {
        client->SessionIdRequest(
            [this](bool ok, const std::string& id, const std::string& code, const std::string& detail) {
                out << "id " << T::Bool(ok) << " " << T::Quoted(id) << " " << T::Quoted(code) << " "
                    << T::Quoted(detail) << "\n";
                End(ok);
            });
    } else if (command == "create") {
        // Captures only this, so it can be copied into the id callback below and still work after
        // Start returns. That is why it reads options.arguments and not the local args.
        const auto create = [this](const std::string& reserved) {
            client->SessionCreate(
                [this](bool ok, const std::optional<SessionItem>& room, const std::string& code,
                       const std::string& detail) {
                    out << "create " << T::Bool(ok) << " " << (room ? T::Room(*room) : std::string("-"))
                        << " " << T::Quoted(code) << " " << T::Quoted(detail) << "\n";
                    End(ok);
                },
                options.arguments[0], options.type, reserved, options.password, options.hidden,
                options.maxPlayer, options.managerData);
        };
        if (options.reserve) {
            create(*options.reserve);
        } else {
            // Two requests in a row under one time limit. A successful id does not end the run;
            // the create callback does that, while a failed id ends it at once.
            client->SessionIdRequest([this, create](bool ok, const std::string& id, const std::string& code,
                                                    const std::string& detail) {
                out << "id " << T::Bool(ok) << " " << T::Quoted(id) << " " << T::Quoted(code) << " "
                    << T::Quoted(detail) << "\n";
                if (ok)
                    create(id);
                else
                    End(false);
            });
        }
    } else if (command == "rooms") {
        client->SessionList(args.empty() ? "" : args[0], [this](const std::vector<SessionItem>& rooms,
                                                                const SessionStats& stats) {
            // Building the type counts as JSON gets the names quoted and escaped, for example
            // types={"race":2}.
            nlohmann::json types = nlohmann::json::object();
            for (const auto& [type, count] : stats.sessionTypes) types[type] = count;
            // The replace handler puts a substitute character for invalid UTF-8 in a type name,
            // where the default handler would throw.
            out << "rooms " << rooms.size() << " total=" << stats.sessionCount
                << " password=" << stats.sessionPassword << " hidden=" << stats.sessionHidden
                << " available=" << stats.sessionAvailable
                << " types=" << types.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
            for (const SessionItem& room : rooms) out << "room " << T::Room(room) << "\n";
            // The callback carries no success flag, so any list counts as success, an empty one
            // included.
            End(true);
        });
    } else if (command == "check") {
        client->SessionPasswordCheck(
            args[0], args[1], [this](bool ok, const std::string& code, const std::string& detail) {
                out << "check " << T::Bool(ok) << " " << T::Quoted(code) << " " << T::Quoted(detail) << "\n";
                End(ok);
            });
    } else if (command == "find") {
        client->SessionFind(args[0], args[1],
                            [this](bool ok, const std::optional<SessionItem>& room, const std::string& code,
                                   const std::string& detail) {
                                out << "find " << T::Bool(ok) << " "
                                    << (room ? T::Room(*room) : std::string("-")) << " " << T::Quoted(code)
                                    << " " << T::Quoted(detail) << "\n";
                                End(ok);
                            });
    } else if (command == "probe") {
        const std::string url = args.empty() ? client->BaseUrl() : args[0];
        // The address is copied into the callback because the local string is gone once Start
        // returns.
        client->CheckSSL(url, [this, url](bool valid) {
            out << "probe " << HttpUrl::ForLog(url) << " " << T::Bool(valid) << "\n";
            End(valid);
        });
    } else if (command == "upload") {
        // Passes on the result of StartUpload, so an upload that cannot start ends the run without
        // entering the loop.
        return StartUpload();
    } else if (command == "download") {
        StartDownload();
    } else if (command == "watch") {
        StartWatch();
    }
    return true;
}
