#include "app/mpsession/SessionTool.h"

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/store/Folders.h"
#include "engine/store/Settings.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/NetValueJson.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

using namespace Orvex::MP;

namespace {

struct Options {
    SessionItem item;
    std::string password;
    double seconds = 10.0;
    bool udp = false;
    bool log = false;
    std::optional<std::pair<std::string, std::string>> queue;  // command, file
};

const char* ReasonName(LeaveReason reason) {
    switch (reason) {
        case LeaveReason::Disconnect:
            return "Disconnect";
        case LeaveReason::NetworkProblem:
            return "NetworkProblem";
        case LeaveReason::Kick:
            return "Kick";
        case LeaveReason::Timeout:
            return "Timeout";
        default:
            return "Null";
    }
}

bool Parse(const std::vector<std::string>& args, Options& options, std::string& error) {
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto next = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (arg == "--seconds" || arg == "--assets" || arg == "--data-dir") {
            const auto value = next();
            if (!value) {
                error = arg + " needs a value";
                return false;
            }
            if (arg == "--seconds") {
                try {
                    options.seconds = std::stod(*value);
                } catch (...) {
                    error = "--seconds needs a number";
                    return false;
                }
            } else if (arg == "--assets") {
                Folders::SetAssets(*value);
            } else {
                Folders::SetPersistentData(*value);
            }
        } else if (arg == "--queue") {
            const auto command = next();
            const auto file = next();
            if (!command || !file) {
                error = "--queue needs a command and a file";
                return false;
            }
            options.queue = std::make_pair(*command, *file);
        } else if (arg == "--udp") {
            options.udp = true;
        } else if (arg == "--log") {
            options.log = true;
        } else if (arg.rfind("--", 0) == 0) {
            error = "unknown option " + arg;
            return false;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 4) {
        error = "expected HOST PORT DOMAIN PASSWORD";
        return false;
    }
    options.item.host = positional[0];
    try {
        options.item.port = std::stoi(positional[1]);
    } catch (...) {
        error = "PORT must be a number";
        return false;
    }
    options.item.domain = positional[2];
    options.password = positional[3];
    return true;
}

}  // namespace

const char* SessionTool::Usage() {
    return "usage: mpsession HOST PORT DOMAIN PASSWORD [--seconds S] [--udp] [--queue COMMAND FILE]\n"
           "                 [--assets DIR] [--data-dir DIR] [--log]\n"
           "Connects to a session server, runs the frame loop headless and prints each library event:\n"
           "  command NAME OBJECT-ID VALUE   a received command (value as JSON)\n"
           "  error ...                      an error as its log line\n"
           "  ready NAME SESSION-ID players N/MAX [resumed]   both transports accepted\n"
           "  game KEY VALUE                 a change of the session record\n"
           "  manager OLD -> NEW             a change of the session's manager (player server ids)\n"
           "  leave PLAYER REASON [deleted]  a player left\n"
           "  system-error CODE TEXT         an error report\n"
           "  disconnect REASON              the end of the session\n"
           "--udp opens the UDP side once the TCP handshake is out; --queue sends FILE's text as the\n"
           "value of COMMAND (large texts take the data-store path). After S seconds (default 10) it\n"
           "disconnects: exit 0 after its own disconnect, 1 after a failure.\n";
}

int SessionTool::Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    for (const std::string& arg : arguments) {
        if (arg == "--help") {
            out << Usage();
            return 0;
        }
    }
    Options options;
    std::string error;
    if (!Parse(arguments, options, error)) {
        err << "mpsession: " << error << "\n" << Usage();
        return 2;
    }
    std::string queuedText;
    if (options.queue) {
        std::ifstream in(options.queue->second, std::ios::binary);
        if (!in) {
            err << "mpsession: cannot read " << options.queue->second << "\n";
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        queuedText = text.str();
    }
    Settings::Load(Folders::Assets() / "config" / "settings.json");
    const int logListener =
        Debug::AddListener([&](const std::string& text, const std::string&, LogType type) {
            if (type != LogType::Log) {
                out << "error " << text << "\n";
            } else if (options.log) {
                err << text << "\n";
            }
        });

    Engine::Reset();
    Ref<GameObject> object = GameObject::Create("MultiPlayer");
    Ref<MultiPlayer> mp = object->AddComponent<MultiPlayer>();
    const auto frame = std::chrono::microseconds(16667);
    Engine::Tick(1.0f / 60.0f);

    bool ended = false;
    bool ownDisconnect = false;
    mp->session().onCommandAll += [&](std::string name, std::int32_t id, NetValue value) {
        out << "command " << name << " " << id << " " << NetValueJson::ToJsonText(value) << "\n";
    };
    const auto playerText = [](const std::shared_ptr<PlayerInfo>& player) {
        return player ? std::to_string(player->playerServerId) : std::string("none");
    };
    mp->OnSessionConnect += [&](Session session, bool reconnect) {
        out << "ready " << session.name.value_or("") << " " << session.sessionId.value_or("") << " players "
            << session.currentPlayer << "/" << session.maxPlayer << (reconnect ? " resumed" : "") << "\n";
    };
    mp->onGameChanges +=
        [&](std::string key, nlohmann::json value) { out << "game " << key << " " << value.dump() << "\n"; };
    mp->OnManagerChange += [&](std::shared_ptr<PlayerInfo> previous, std::shared_ptr<PlayerInfo> next) {
        out << "manager " << playerText(previous) << " -> " << playerText(next)
            << (mp->gameManager ? " (this client)" : "") << "\n";
    };
    mp->OnPlayerLeave += [&](std::shared_ptr<PlayerInfo> player, LeaveReason reason, bool deleted) {
        out << "leave " << playerText(player) << " " << ReasonName(reason) << (deleted ? " deleted" : "")
            << "\n";
    };
    mp->OnUiSystemError() +=
        [&](std::string code, std::string text) { out << "system-error " << code << " " << text << "\n"; };
    mp->session().OnSessionDisconnect += [&](SessionInfo, LeaveReason reason) {
        out << "disconnect " << ReasonName(reason) << "\n";
        ended = true;
    };
    mp->SessionConnect(options.item, options.password);

    bool udpOpened = false;
    bool queued = false;
    const auto start = std::chrono::steady_clock::now();
    while (!ended) {
        const auto now = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(now - start).count();
        if (elapsed >= options.seconds) {
            ownDisconnect = true;
            mp->Disconnect(false);
            break;
        }
        if (mp->session().TcpOpen() && elapsed > 0.25) {
            if (options.udp && !udpOpened) {
                mp->session().OpenUdpConnection();
                udpOpened = true;
            }
            if (options.queue && !queued) {
                mp->session().TcpCommandAdd(options.queue->first, 0, queuedText);
                mp->session().DrainQueues();
                queued = true;
            }
        }
        Engine::Tick(1.0f / 60.0f);
        out.flush();
        std::this_thread::sleep_for(frame);
    }
    Engine::Tick(1.0f / 60.0f);
    out.flush();
    Debug::RemoveListener(logListener);
    Engine::Reset();
    return ownDisconnect ? 0 : 1;
}
