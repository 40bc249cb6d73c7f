#include "app/mpservices/ServicesTool.h"

#include "app/mpservices/ServicesToolOptions.h"
#include "engine/core/Invariant.h"
#include "engine/core/Log.h"
#include "engine/net/HttpUrl.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Reachability.h"
#include "engine/store/Folders.h"
#include "engine/store/Settings.h"
#include "multiplayer/services/DataStoreClient.h"
#include "multiplayer/services/ServicesClient.h"
#include "multiplayer/services/ServicesText.h"
#include "multiplayer/transport/MultiPlayer.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <thread>

using namespace Orvex::MP;

namespace {

std::string Quoted(const std::string& text) {
    return nlohmann::json(text).dump();
}
const char* Bool(bool value) {
    return value ? "true" : "false";
}
const char* TypeName(ServerStatusType type) {
    return type == ServerStatusType::Info ? "Info" : "Update";
}
std::string Room(const SessionItem& room) {
    return room.sessionId + " " + Quoted(room.name) + " " + Quoted(room.type) + " " +
           std::to_string(room.currentPlayer) + "/" + std::to_string(room.maxPlayer) + " " + room.domain +
           " " + room.host + ":" + std::to_string(room.port) + " password=" + Bool(room.password) +
           " hidden=" + Bool(room.hidden);
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One run: the component trio on a headless engine, the command's requests, and the frame loop
// until the command says it is done or the time is up.
class Runner {
public:
    Runner(const ServicesToolOptions& options, std::ostream& out) : options(options), out(out) {}

    int Run() {
        object = GameObject::Create("MultiPlayer");
        mp = object->AddComponent<MultiPlayer>();
        client = object->AddComponent<ServicesClient>();
        store = object->AddComponent<DataStoreClient>();
        mp->playerInfo.SetId(MultiPlayer::GenerateUserId());
        mp->networkInfo.dataStoreServer = options.store.value_or(client->BaseUrl());
        // The reconnection hash a joined session would give, kept off the command line; without one
        // the tool makes one up, as it joins no session.
        const char* hash = std::getenv("MPSERVICES_PLAYER_HASH");
        mp->PlayerHash = hash != nullptr && *hash != '\0' ? hash : ServicesText::RandomString(32);
        client->onServerStatus.AddListener(
            [this](bool status, ServerStatusType type, std::string text, std::string link) {
                out << "status " << Bool(status) << " " << TypeName(type) << " " << Quoted(text) << " "
                    << Quoted(link) << "\n";
                if (!status) failed = true;
                ++statusEvents;
            });
        Engine::Tick(1.0f / 60.0f);
        if (!Start()) return 1;
        const double limit = options.seconds >= 0 ? options.seconds : DefaultSeconds();
        const auto begin = std::chrono::steady_clock::now();
        while (!done) {
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            if (elapsed >= limit) {
                if (options.command != "watch") {
                    out << options.command << " timeout\n";
                    failed = true;
                }
                break;
            }
            if (watchStep) watchStep(elapsed);
            Engine::Tick(1.0f / 60.0f);
            out.flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        out.flush();
        return failed ? 1 : 0;
    }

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
    Ref<MultiPlayer> mp;
    Ref<ServicesClient> client;
    Ref<DataStoreClient> store;
    bool done = false;
    bool failed = false;
    int statusEvents = 0;
    std::function<void(double elapsed)> watchStep;
};

bool Runner::Start() {
    const std::string& command = options.command;
    const auto& args = options.arguments;
    if (command == "status") {
        client->StatusCheck();
        watchStep = [this](double) {
            if (statusEvents >= 2) End(!failed);
        };
    } else if (command == "latency") {
        client->ServerLatencyTest([this](bool finished, const std::string& json) {
            out << "latency " << Bool(finished) << " " << json << "\n";
            if (finished) End(true);
        });
    } else if (command == "id") {
        client->SessionIdRequest(
            [this](bool ok, const std::string& id, const std::string& code, const std::string& detail) {
                out << "id " << Bool(ok) << " " << Quoted(id) << " " << Quoted(code) << " " << Quoted(detail)
                    << "\n";
                End(ok);
            });
    } else if (command == "create") {
        const auto create = [this](const std::string& reserved) {
            client->SessionCreate(
                [this](bool ok, const std::optional<SessionItem>& room, const std::string& code,
                       const std::string& detail) {
                    out << "create " << Bool(ok) << " " << (room ? Room(*room) : std::string("-")) << " "
                        << Quoted(code) << " " << Quoted(detail) << "\n";
                    End(ok);
                },
                options.arguments[0], options.type, reserved, options.password, options.hidden,
                options.maxPlayer, options.managerData);
        };
        if (options.reserve) {
            create(*options.reserve);
        } else {
            client->SessionIdRequest([this, create](bool ok, const std::string& id, const std::string& code,
                                                    const std::string& detail) {
                out << "id " << Bool(ok) << " " << Quoted(id) << " " << Quoted(code) << " " << Quoted(detail)
                    << "\n";
                if (ok)
                    create(id);
                else
                    End(false);
            });
        }
    } else if (command == "rooms") {
        client->SessionList(args.empty() ? "" : args[0], [this](const std::vector<SessionItem>& rooms,
                                                                const SessionStats& stats) {
            nlohmann::json types = nlohmann::json::object();
            for (const auto& [type, count] : stats.sessionTypes) types[type] = count;
            out << "rooms " << rooms.size() << " total=" << stats.sessionCount
                << " password=" << stats.sessionPassword << " hidden=" << stats.sessionHidden
                << " available=" << stats.sessionAvailable << " types=" << types.dump() << "\n";
            for (const SessionItem& room : rooms) out << "room " << Room(room) << "\n";
            End(true);
        });
    } else if (command == "check") {
        client->SessionPasswordCheck(
            args[0], args[1], [this](bool ok, const std::string& code, const std::string& detail) {
                out << "check " << Bool(ok) << " " << Quoted(code) << " " << Quoted(detail) << "\n";
                End(ok);
            });
    } else if (command == "find") {
        client->SessionFind(args[0], args[1],
                            [this](bool ok, const std::optional<SessionItem>& room, const std::string& code,
                                   const std::string& detail) {
                                out << "find " << Bool(ok) << " " << (room ? Room(*room) : std::string("-"))
                                    << " " << Quoted(code) << " " << Quoted(detail) << "\n";
                                End(ok);
                            });
    } else if (command == "probe") {
        const std::string url = args.empty() ? client->BaseUrl() : args[0];
        client->CheckSSL(url, [this, url](bool valid) {
            out << "probe " << HttpUrl::ForLog(url) << " " << Bool(valid) << "\n";
            End(valid);
        });
    } else if (command == "upload") {
        return StartUpload();
    } else if (command == "download") {
        StartDownload();
    } else if (command == "watch") {
        StartWatch();
    }
    return true;
}

bool Runner::StartUpload() {
    const auto bytes = ReadFile(options.arguments[0]);
    if (!bytes) {
        out << "upload cannot read " << options.arguments[0] << "\n";
        return false;
    }
    const auto complete = [this](bool ok, const std::string& url, float progress, std::int64_t length) {
        if (!ok && progress >= 0) {
            out << "progress " << Invariant::Format("{0:0.000}", progress) << " " << length << "\n";
            return;
        }
        out << "upload " << Bool(ok) << " " << (url.empty() ? "-" : url) << " "
            << Invariant::ToString(progress) << " " << length << "\n";
        End(ok);
    };
    if (options.texture == ServicesToolOptions::Texture::None) {
        store->UploadByte(*bytes, options.metadata, complete, options.fileName);
        return true;
    }
    Ref<Texture2D> texture = Texture2D::Create(1, 1, TextureFormat::RGBA32, false);
    if (!texture->LoadImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()))) {
        out << "upload " << options.arguments[0] << " is no PNG or JPEG image\n";
        return false;
    }
    if (options.texture == ServicesToolOptions::Texture::Raw)
        store->UploadTextureRaw(*texture, options.metadata, complete, options.fileName);
    else
        store->UploadTexture(*texture, options.metadata, complete, options.fileName);
    return true;
}

void Runner::StartDownload() {
    const auto received = [this](bool ok, Ref<Texture2D> texture) {
        if (!ok || !texture) {
            out << "download false\n";
            End(false);
            return;
        }
        out << "download true " << texture->width() << "x" << texture->height() << " "
            << texture->formatName() << "\n";
        if (options.out) {
            const auto png = texture->EncodeToPNG();
            std::ofstream file(*options.out, std::ios::binary);
            file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
            if (!file) {
                out << "download cannot write " << *options.out << "\n";
                End(false);
                return;
            }
        }
        End(true);
    };
    if (options.raw)
        store->DownloadTextureRaw(options.arguments[0], received);
    else
        store->DownloadTexture(options.arguments[0], received);
}

// The start-up checks as the game runs them: probe the services address whenever the device is
// reachable and every 10 s while the probe fails; after a good probe the latency test and the
// status at once, then the status every 10 s and the latency test every 30 s.
void Runner::StartWatch() {
    struct Watch {
        bool probing = false;
        bool probed = false;
        double nextProbe = 0;
        double nextStatus = 0;
        double nextLatency = 0;
        bool reachable = true;
    };
    auto watch = std::make_shared<Watch>();
    watchStep = [this, watch](double elapsed) {
        const bool reachable = Reachability::Current() != NetworkReachability::NotReachable;
        if (!reachable) {
            if (watch->reachable) client->StatusFailure("Please connect to the internet");
            watch->reachable = false;
            watch->probed = false;
            return;
        }
        watch->reachable = true;
        if (!watch->probed && !watch->probing && elapsed >= watch->nextProbe) {
            watch->probing = true;
            client->CheckSSL(client->BaseUrl(), [this, watch, elapsed](bool valid) {
                out << "probe " << HttpUrl::ForLog(client->BaseUrl()) << " " << Bool(valid) << "\n";
                watch->probing = false;
                mp->internetStatus = true;
                mp->sslStatus = valid;
                if (!valid) {
                    failed = true;
                    watch->nextProbe = elapsed + 10;
                    client->StatusFailure("SSL certificate not verified");
                    return;
                }
                watch->probed = true;
                watch->nextStatus = watch->nextLatency = 0;
            });
            return;
        }
        if (!watch->probed) return;
        if (mp->startupLatencyCheck() && elapsed >= watch->nextLatency) {
            watch->nextLatency = elapsed + 30;
            client->ServerLatencyTest([this](bool finished, const std::string& json) {
                out << "latency " << Bool(finished) << " " << json << "\n";
            });
        }
        if (mp->startupStatusCheck() && elapsed >= watch->nextStatus) {
            watch->nextStatus = elapsed + 10;
            client->StatusCheck();
        }
    };
}

}  // namespace

const char* ServicesTool::Usage() {
    return "usage: mpservices COMMAND [ARGUMENTS] [--url BASE] [--store BASE] [--ca FILE] [--seconds S]\n"
           "                  [--assets DIR] [--data-dir DIR] [--log]\n"
           "Sends one request to the game-services server (the setting multiplayer.serverMainUrl, or --url)\n"
           "or to a data store (--store, else the services address) and prints each callback as a line:\n"
           "  status                      status BOOL Info|Update \"TEXT\" \"LINK\" (twice)\n"
           "  latency                     latency FINISHED TABLE-JSON, once per measurement\n"
           "  id                          id OK \"ID\" \"CODE\" \"DETAIL\"\n"
           "  create NAME [--type T] [--password P] [--hidden] [--max N] [--reserve ID]\n"
           "         [--manager-data JSON]  reserves an id (unless --reserve), then create OK ROOM \"CODE\" "
           "\"DETAIL\"\n"
           "  rooms [SEARCH]              rooms N total= password= hidden= available= types=, then room ROOM "
           "lines\n"
           "  check ID PASSWORD           check OK \"CODE\" \"DETAIL\"\n"
           "  find ID PASSWORD            find OK ROOM \"CODE\" \"DETAIL\" (polls up to 35 s)\n"
           "  probe [URL]                 probe ADDRESS VALID\n"
           "  upload FILE [--texture|--raw-texture] [--name NAME] [--metadata JSON]\n"
           "                              progress P LENGTH lines, then upload OK URL PROGRESS LENGTH\n"
           "  download URL [--raw] [--out FILE.png]   download OK WIDTHxHEIGHT FORMAT\n"
           "  watch [--seconds S]         the start-up checks for S seconds (default 30): probe, latency, "
           "status\n"
           "A ROOM is: ID \"NAME\" \"TYPE\" CURRENT/MAX DOMAIN HOST:PORT password=B hidden=B.\n"
           "Uploads send the environment's MPSERVICES_PLAYER_HASH as the player's hash (else a random one).\n"
           "Log errors print as "
           "\"error TEXT\" (--log prints every log line to stderr). Exit 0 when every callback succeeded,\n"
           "1 after a failure or when no answer came in time (default 20 s, find 40 s), 2 for a wrong "
           "line.\n";
}

int ServicesTool::Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    for (const std::string& arg : arguments) {
        if (arg == "--help") {
            out << Usage();
            return 0;
        }
    }
    ServicesToolOptions options;
    std::string error;
    if (!ServicesToolOptions::Parse(arguments, options, error)) {
        err << "mpservices: " << error << "\n" << Usage();
        return 2;
    }
    Settings::Load(Folders::Assets() / "config" / "settings.json");
    if (options.url) Settings::SetOverride("multiplayer.serverMainUrl", *options.url);
    if (options.caFile) Settings::SetOverride("net.tls.caFile", *options.caFile);
    const int logListener =
        Debug::AddListener([&](const std::string& text, const std::string&, LogType type) {
            if (type != LogType::Log)
                out << "error " << text << "\n";
            else if (options.log)
                err << text << "\n";
        });
    Engine::Reset();
    int code = 0;
    {
        Runner runner(options, out);
        code = runner.Run();
    }
    Debug::RemoveListener(logListener);
    Engine::Reset();
    return code;
}
