/*
 * Runs a multiplayer session without a window and prints its events as text lines. Run parses the
 * arguments, loads the settings, prepares the engine and an optional scene, hooks printing
 * handlers to the library's events, connects, and then drives a frame loop until the time is up or
 * an unplanned disconnect ends it. The handlers and the loop share local flags of Run: the
 * handlers record what happened, and the loop acts on it in the next frame. The exit code comes
 * from those flags at the end.
 */
#include "app/mpsession/SessionTool.h"

#include "app/mpsession/SceneActions.h"
#include "app/mpsession/SessionScene.h"
#include "app/toolkit/InputFile.h"
#include "app/toolkit/NumberOption.h"
#include "app/truckgame/GameTypes.h"
#include "engine/core/Invariant.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/UrlOpener.h"
#include "engine/store/Folders.h"
#include "engine/store/Settings.h"
#include "multiplayer/transport/DataStoreLimits.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/NetValueJson.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

using namespace Orvex::MP;

namespace {

// The longest run and the latest timed step: a day.
constexpr double MaxSeconds = 86400.0;
// How long the tool waits after an unplanned disconnect before it connects again.
constexpr double ReconnectDelaySeconds = 1.0;

// Filled by Parse; the defaults are what a run with just the four positional words uses. An empty
// optional means the option was not given, which keeps a time of 0 apart from no time at all.
struct Options {
    SessionItem item;
    std::string password;
    double seconds = 10.0;
    bool udp = false;
    bool log = false;
    bool reconnect = false;  // connect again after a disconnect the tool did not ask for
    std::optional<std::pair<std::string, std::string>> queue;  // command, file
    // Seconds after the start at which the tool pauses, resumes, disconnects and reconnects.
    std::optional<double> pauseAt, resumeAt, disconnectAt, reconnectAt;
    std::optional<std::string> uiResponse;  // the answer to every user-interface request
    std::optional<std::string> scene;       // a scene file to load and register
    std::int32_t syncSceneMs = 1000;        // the scene timer's period while a scene is loaded
    SceneActions actions;                   // timed changes and watches of the scene's objects
};

// "true" and "false" answer as booleans, anything else as its text.
NetValue ResponseValue(const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    // The two matches above are exact, so "True" or "1" goes out as text.
    return text;
}

// One event line's field: line breaks and other control characters shown as spaces, so a server
// text can never start a line of its own.
std::string Field(const std::string& text) {
    std::string field = text;
    for (char& c : field) {
        // Without the cast, a platform with signed char would see the bytes of non-ASCII text as
        // negative, below 0x20, and blank them: 0xC3 would compare as -61.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = ' ';
    }
    return field;
}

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
        // A reason without a case of its own prints as Null instead of failing.
        default:
            return "Null";
    }
}

// Whether a logged error tells that COMMAND was refused (by the data store or the packet writer).
bool IsRefusalOf(const std::string& text, const std::string& command) {
    // The quotes are part of the search, so a refusal of "MoveAll" does not count for Move.
    const std::string quoted = "\"" + command + "\"";
    const auto at = text.find(quoted);
    if (at == std::string::npos) return false;
    const std::string rest = text.substr(at + quoted.size());
    // Two wordings count: " refused" directly after the quoted name, or "not sent" anywhere later
    // in the line. Changing either message where it is logged would make the tool miss the refusal
    // and exit 0.
    return rest.rfind(" refused", 0) == 0 || rest.find("not sent") != std::string::npos;
}

// Walks the words once, left to right, and stops at the first problem with its text in error.
// Options and positional words may be mixed; checks that depend on several options wait until the
// loop is done, so the order on the command line does not matter for them. Repeating a
// single-valued option keeps the last value, while --at and --watch add up.
bool Parse(const std::vector<std::string>& args, Options& options, std::string& error) {
    std::vector<std::string> positional;
    bool syncSceneGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the following word whatever it looks like, so a value may itself begin with
        // dashes. At the end of the list it returns nothing and leaves the index alone, so several
        // calls in a row are fine.
        const auto next = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (arg == "--pause-at" || arg == "--resume-at" || arg == "--disconnect-at" ||
            arg == "--reconnect-at") {
            const auto value = next();
            const auto seconds = NumberOption::Real(arg, value.value_or(""), 0.0, MaxSeconds);
            if (!seconds) {
                error = seconds.Error();
                return false;
            }
            (arg == "--pause-at"        ? options.pauseAt
             : arg == "--resume-at"     ? options.resumeAt
             : arg == "--disconnect-at" ? options.disconnectAt
                                        : options.reconnectAt) = seconds.Value();
        } else if (arg == "--scene") {
            const auto value = next();
            if (!value) {
                error = "--scene needs a file";
                return false;
            }
            options.scene = *value;
        } else if (arg == "--at") {
            // These calls consume words in order, so they must stay separate statements in this
            // sequence.
            const auto seconds = next();
            const auto target = next();
            const auto action = next();
            // "destroy" takes no value; every other action one.
            const auto value = action && *action == "destroy" ? std::optional<std::string>("") : next();
            if (!seconds || !target || !action || !value) {
                error = "--at needs S TARGET ACTION VALUE";
                return false;
            }
            auto change = SceneActions::ParseChange(*seconds, *target, *action, *value);
            if (!change) {
                error = change.Error();
                return false;
            }
            options.actions.Add(std::move(change).Value());
        } else if (arg == "--watch") {
            const auto value = next();
            if (!value) {
                error = "--watch needs a path";
                return false;
            }
            options.actions.Watch(*value);
        } else if (arg == "--sync-scene-ms") {
            const auto value = next();
            const auto ms = NumberOption::Whole(arg, value.value_or(""), 0, 1000);
            if (!ms) {
                error = ms.Error();
                return false;
            }
            // The range check above has limited the value to 0 to 1000, so the narrowing loses
            // nothing.
            options.syncSceneMs = static_cast<std::int32_t>(ms.Value());
            syncSceneGiven = true;
        } else if (arg == "--ui-response") {
            const auto value = next();
            if (!value) {
                error = "--ui-response needs a value";
                return false;
            }
            options.uiResponse = *value;
        } else if (arg == "--seconds" || arg == "--assets" || arg == "--data-dir") {
            const auto value = next();
            if (!value) {
                error = arg + " needs a value";
                return false;
            }
            if (arg == "--seconds") {
                const auto seconds = NumberOption::Real(arg, *value, 0.0, MaxSeconds);
                if (!seconds) {
                    error = seconds.Error();
                    return false;
                }
                options.seconds = seconds.Value();
            } else if (arg == "--assets") {
                // Takes effect during parsing, which is why Run loads the settings file only after
                // Parse has returned.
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
        } else if (arg == "--reconnect") {
            options.reconnect = true;
        } else if (arg == "--udp") {
            options.udp = true;
        } else if (arg == "--log") {
            // Comes after the known options, so what still starts with two dashes here is unknown.
            // A word with a single dash falls through to the positional ones.
            options.log = true;
        } else if (arg.rfind("--", 0) == 0) {
            error = "unknown option " + arg;
            return false;
        } else {
            positional.push_back(arg);
        }
    }
    // The default period is set in either case, so a separate flag tells whether the option was
    // really given.
    if (syncSceneGiven && !options.scene) {
        error = "--sync-scene-ms needs --scene";
        return false;
    }
    if (!options.actions.Empty() && !options.scene) {
        error = "--at and --watch need --scene";
        return false;
    }
    // Checked before the words are indexed; too many words fail just like too few.
    if (positional.size() != 4) {
        error = "expected HOST PORT DOMAIN PASSWORD";
        return false;
    }
    options.item.host = positional[0];
    const auto port = NumberOption::Port("PORT", positional[1]);
    if (!port) {
        error = port.Error();
        return false;
    }
    options.item.port = port.Value();
    options.item.domain = positional[2];
    options.password = positional[3];
    return true;
}

}  // namespace

// One text for --help, which prints it to the normal output, and for argument errors, which print
// it to the error output. It also spells out the line formats, so a change to a printed line in
// Run or SceneActions belongs here too.
const char* SessionTool::Usage() {
    return "usage: mpsession HOST PORT DOMAIN PASSWORD [--seconds S] [--udp] [--queue COMMAND FILE]\n"
           "                 [--pause-at S] [--resume-at S] [--disconnect-at S] [--reconnect-at S]\n"
           "                 [--ui-response VALUE] [--reconnect] [--scene FILE [--sync-scene-ms MS]]\n"
           "                 [--at S TARGET ACTION [VALUE]]... [--watch PATH]...\n"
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
           "  ui KIND CALLBACK-ID CODE MESSAGE SETTINGS   a user-interface request (Alert, Confirm, ...)\n"
           "  answer CALLBACK-ID VALUE       the tool's answer to it (--ui-response)\n"
           "  scene NAME                     a scene the server had loaded\n"
           "  open-url ADDRESS               an address the server had opened (recorded, not launched)\n"
           "  pause | resume | reconnect     the tool's own steps, at their times\n"
           "  at TARGET ACTION [VALUE]       a scene change of --at, when made\n"
           "  object PATH position=(x, y, z) rotation=(x, y, z) scale=(x, y, z) active=B\n"
           "                                 a watched object's local pose, every 0.1 s (--watch)\n"
           "  object PATH destroyed          a watched object is gone\n"
           "--udp opens the UDP side once the TCP handshake is out; --queue sends FILE's text as the\n"
           "value of COMMAND (large texts take the data-store path). The --*-at options pause, resume,\n"
           "disconnect and connect again S seconds after the start; --ui-response answers every\n"
           "user-interface request with VALUE (true and false as booleans, anything else as text).\n"
           "--reconnect connects again a second after a disconnect the tool did not ask for (printing\n"
           "reconnect), as the game's error dialog offers; without it such a disconnect ends the run.\n"
           "--scene loads a scene file headless before connecting and attaches the object synchronisation\n"
           "with the selector list of the scene's MultiPlayerSyncLink or, without one, every object\n"
           "selector of the scene in hierarchy-path order (equal paths in creation order),\n"
           "to the scene's active library component or, without one, the tool's: the scene passes\n"
           "register its networked objects with the server. The scene timer runs a pass every MS\n"
           "milliseconds (default 1000; 0: none), and once a second each object whose creation request\n"
           "has waited more than 4 s gets a pass of its own, which drops a request left unanswered for\n"
           "10 s so the next pass makes it again. A scene file that is missing or not a scene exits 2\n"
           "without connecting.\n"
           "--at S TARGET ACTION VALUE changes the scene object at hierarchy path TARGET S seconds after\n"
           "the ready line: position X,Y,Z, rotation X,Y,Z (Euler degrees) and scale X,Y,Z as local\n"
           "values, active true|false, name TEXT, parent PATH|root (the world pose kept), destroy (no\n"
           "VALUE); repeatable. --watch PATH prints that object every 0.1 s once it exists; repeatable.\n"
           "Both need --scene.\n"
           "After S seconds (default 10, at most 86400) it disconnects: exit 0 after its own disconnect,\n"
           "1 after a failure or when the queued command was refused. PORT is 1 to 65535.\n";
}

// Returns 0 after the tool's own final disconnect, 2 for bad arguments or a scene that does not
// load, and 1 for an unreadable queue file, a session that ended by itself or a refused queue
// command. The event handlers refer to locals of this method, so the engine is reset before it
// returns.
int SessionTool::Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    // Looked for before parsing, so --help works beside incomplete or wrong arguments, and even
    // where it stands as another option's value.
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
    Settings::Load(Folders::Assets() / "config" / "settings.json");
    bool queueRefused = false;  // the queued command was refused on its way out
    std::string queuedText;
    if (options.queue) {
        // The data store carries a value as JSON text of at least twice its bytes in its batch
        // estimate; a file past half its limit would be read and encoded only to be refused.
        const auto read = InputFile::Read(options.queue->second, DataStoreLimits::Read().maxBodyBytes / 2);
        if (!read) {
            err << "mpsession: " << read.Error() << "\n";
            return 1;
        }
        // The file is read before the engine is touched, so a bad file fails early with nothing to
        // undo.
        queuedText = read.Value();
    }
    // Added before the scene is loaded so that errors logged by the load are printed as well. It
    // captures locals by reference and must be removed on each way out of Run after this point.
    const int logListener =
        Debug::AddListener([&](const std::string& text, const std::string&, LogType type) {
            // Whatever is not a plain log entry prints as an error line, with or without --log;
            // plain entries appear only with --log and go to the error output, apart from the
            // event lines.
            if (type != LogType::Log) {
                out << "error " << text << "\n";
                // A refusal is recognised by its log text, as the call that queues the command
                // reports nothing back to this method.
                if (options.queue && IsRefusalOf(text, options.queue->first)) queueRefused = true;
            } else if (options.log) {
                err << text << "\n";
            }
        });

    // Server requests name the components' methods through the registry, and scene files name the
    // game's types; addresses are recorded and printed, never handed to a browser.
    RegisterGameTypes();
    // Set after the settings file is loaded and before the session can ask for an address to be
    // opened.
    Settings::SetOverride("services.urlOpener.launch", "false");
    // The recorded list is emptied because urlsPrinted starts at 0 below; entries left from before
    // would otherwise print as this run's.
    UrlOpener::ClearRecorded();
    Engine::Reset();
    std::optional<SessionScene> scene;
    Ref<MultiPlayer> mp;
    if (options.scene) {
        Result<SessionScene> loaded = SessionScene::Load(*options.scene);
        if (!loaded) {
            err << "mpsession: " << loaded.Error() << "\n";
            // The listener and the engine state are cleared here by hand, since this return skips
            // the clean-up at the end of the method.
            Debug::RemoveListener(logListener);
            Engine::Reset();
            return 2;
        }
        scene = std::move(loaded).Value();
        // Attached before the first tick, so the scene's objects find the layer in place when they
        // first run.
        scene->Attach(options.syncSceneMs);
        mp = scene->Library();
    } else {
        mp = GameObject::Create("MultiPlayer")->AddComponent<MultiPlayer>();
    }
    // One sixtieth of a second, 1,000,000 / 60, rounded to whole microseconds. It is the pause
    // between frames, so the real frame is longer by the work done in it.
    const auto frame = std::chrono::microseconds(16667);
    // One frame passes before the handlers are added and the connection is made; session events
    // raised in it are not printed, though logged errors are.
    Engine::Tick(1.0f / 60.0f);

    // Tells the loop to stop after a disconnect the tool did not ask for. The second flag is set
    // where the time runs out, and the exit code rests on it.
    bool ended = false;
    bool ownDisconnect = false;
    mp->session().onCommandAll += [&](std::string name, std::int32_t id, NetValue value) {
        out << "command " << name << " " << id << " " << NetValueJson::ToJsonText(value) << "\n";
    };
    const auto playerText = [](const std::shared_ptr<PlayerInfo>& player) {
        return player ? std::to_string(player->playerServerId) : std::string("none");
    };
    // Kept from the first ready line on, so a reconnect does not restart the clock of --at. With
    // ready at 1.2 s, a change at 3 is due from 4.2 s.
    std::optional<double> readyAt;  // seconds after the start of the first ready line
    // A copy of the loop's frame time for the handlers, which cannot see the loop's own variable.
    // It stays 0 until the first frame.
    double elapsedNow = 0.0;
    mp->OnSessionConnect += [&](Session session, bool reconnect) {
        if (!readyAt) readyAt = elapsedNow;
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
    // The disconnect handler reads this while the event is raised. After --disconnect-at it stays
    // true, so the run goes on, disconnected, until --reconnect-at or the end of the time.
    bool planned = false;       // a disconnect of the tool's own that the run goes on after
    // The handler just sets this flag; the connection is made again from the loop, not from inside
    // the library's own disconnect event.
    bool reconnectDue = false;  // an unplanned disconnect with --reconnect: connect again soon
    // Zero means that no reconnect is pending. A real due time is at least ReconnectDelaySeconds,
    // so the two cannot be confused.
    double reconnectAt = 0.0;
    mp->session().OnSessionDisconnect += [&](SessionInfo, LeaveReason reason) {
        out << "disconnect " << ReasonName(reason) << "\n";
        if (planned) return;
        if (options.reconnect) {
            reconnectDue = true;
        } else {
            ended = true;
        }
    };
    // Makes one handler for each kind of request. The kind is captured by value because the
    // parameter is gone once this call returns; the rest refers to locals of Run, which live on.
    const auto ui = [&](const char* kind) {
        return [&, kind](std::string code, std::string message, nlohmann::json settings, std::int32_t id) {
            // Code and message go through Field to keep the request on one line; the settings need
            // no such step, since JSON output escapes line breaks in its strings.
            out << "ui " << kind << " " << id << " " << Field(code) << " " << Field(message) << " "
                << settings.dump() << "\n";
            if (!options.uiResponse) return;
            // Printed before the answer is given, so output caused by the answer follows this
            // line.
            out << "answer " << id << " " << Field(*options.uiResponse) << "\n";
            mp->UiResponse(id, ResponseValue(*options.uiResponse));
        };
    };
    mp->OnUiAlert += ui("Alert");
    mp->OnUiConfirm += ui("Confirm");
    mp->OnUiPrompt += ui("Prompt");
    mp->OnUiNotify += ui("Notify");
    mp->OnUiVote += ui("Vote");
    // The event is static and would outlive this method, so the handler is kept to be removed at
    // the end. It is added after the --scene file is loaded, so that load prints no scene line.
    const auto sceneListener = SceneManager::sceneLoaded +=
        [&](Scene scene, LoadSceneMode) { out << "scene " << scene.name() << "\n"; };
    // Counts the recorded addresses already printed. The list keeps growing, so with 2 printed and
    // 3 recorded, the next call prints just the third.
    std::size_t urlsPrinted = 0;
    const auto printUrls = [&] {
        const auto urls = UrlOpener::Recorded();
        for (; urlsPrinted < urls.size(); ++urlsPrinted)
            out << "open-url " << Field(urls[urlsPrinted]) << "\n";
    };
    mp->SessionConnect(options.item, options.password);
    bool udpOpened = false;
    bool queued = false;
    // The timed steps, each run once when its time has come.
    struct Timed {
        std::optional<double> at;
        std::function<void()> step;
    };
    // Steps due in the same frame run in this order whatever their times: --pause-at 4 with
    // --resume-at 4 pauses and then resumes.
    std::vector<Timed> timed = {
        {options.pauseAt,
         [&] {
             out << "pause\n";
             Engine::SetApplicationPaused(true);
         }},
        {options.resumeAt,
         [&] {
             out << "resume\n";
             Engine::SetApplicationPaused(false);
         }},
        {options.disconnectAt,
         [&] {
             planned = true;
             mp->Disconnect(false);
         }},
        {options.reconnectAt,
         [&] {
             out << "reconnect\n";
             // True just around the disconnect call, so a disconnect event raised inside it is not
             // taken for an unplanned one, while a later one on the new connection is.
             planned = true;
             mp->Disconnect(false);
             planned = false;
             // The new connection needs its UDP side opened again. The queued flag is left alone,
             // so the --queue command goes out once a run.
             udpOpened = false;
             mp->SessionConnect(options.item, options.password);
         }},
    };

    // The clock starts after the first connect call, so the times of the options do not include
    // what that call takes.
    const auto start = std::chrono::steady_clock::now();
    auto lastTick = start;
    double nextRetry = 1.0;  // the pending-request retry runs once a second
    while (!ended) {
        const auto now = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(now - start).count();
        elapsedNow = elapsed;
        // Each frame advances game time by the real time since the last one, as the game's own loop
        // does, so the library's timers keep to the clock however slowly the frames come.
        const float frameSeconds = std::chrono::duration<float>(now - lastTick).count();
        lastTick = now;
        // Tested before the timed steps, so a step at or after the end does not run: with
        // --seconds 10, --pause-at 10 has no effect. Leaving by break also means that a disconnect
        // event raised here starts no reconnect.
        if (elapsed >= options.seconds) {
            ownDisconnect = true;
            mp->Disconnect(false);
            break;
        }
        if (reconnectDue) {
            // Set from the disconnect event: wait a moment, as the game's error dialog does.
            reconnectDue = false;
            // Counted from the frame that notices the flag: a disconnect during the frame at 5.00
            // s, seen at 5.02 s, reconnects from 6.02 s.
            reconnectAt = elapsed + ReconnectDelaySeconds;
        }
        if (reconnectAt > 0.0 && elapsed >= reconnectAt) {
            reconnectAt = 0.0;
            out << "reconnect\n";
            udpOpened = false;
            mp->SessionConnect(options.item, options.password);
        }
        for (Timed& t : timed) {
            if (!t.at || elapsed < *t.at) continue;
            // Cleared before the step runs, which is what makes it run once.
            t.at.reset();
            t.step();
        }
        // The quarter second counts from the start of the run, not from the connection, so after a
        // later reconnect the open TCP side is the one condition left.
        if (mp->session().TcpOpen() && elapsed > 0.25) {
            if (options.udp && !udpOpened) {
                mp->session().OpenUdpConnection();
                udpOpened = true;
            }
            if (options.queue && !queued) {
                mp->session().TcpCommandAdd(options.queue->first, 0, queuedText);
                // Drained at once, because the regular drain further down waits until the player
                // is ready.
                mp->session().DrainQueues();
                queued = true;
            }
        }
        Engine::Tick(frameSeconds);
        // Runs after the tick, so a ready event raised in that tick already counts: a change at 0
        // is made in the same frame. Before the first ready line the time is -1, which makes Step
        // do nothing.
        options.actions.Step(readyAt ? elapsed - *readyAt : -1.0, out);
        if (scene && elapsed >= nextRetry) {
            nextRetry = elapsed + 1.0;
            scene->RetryPendingRequests();
        }
        // The game's synchronisation step drains the queues; the tool has none, so it drains them
        // itself once the player is in (answers and queued commands leave with the next frame).
        if (mp->networkInfo.playerReady) mp->session().DrainQueues();
        printUrls();
        // Flushed once a frame so that a program reading the output through a pipe sees events as
        // they happen.
        out.flush();
        std::this_thread::sleep_for(frame);
    }
    // One more frame with the handlers and the log listener still in place, so events and errors
    // that follow the final disconnect are printed; the second printUrls call picks up addresses
    // recorded in it.
    Engine::Tick(1.0f / 60.0f);
    printUrls();
    SceneManager::sceneLoaded -= sceneListener;
    out.flush();
    // Removed before the reset, so messages logged while the engine is torn down do not appear as
    // errors of the run.
    Debug::RemoveListener(logListener);
    Engine::Reset();
    if (queueRefused) err << "mpsession: the queued command " << options.queue->first << " was refused\n";
    // Both conditions must hold for 0: a run that lasts its full time still returns 1 when the
    // queued command was refused.
    return ownDisconnect && !queueRefused ? 0 : 1;
}
