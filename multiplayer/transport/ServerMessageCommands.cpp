/*
 * Turns the server's requests to the client into main-thread work. Route compares the command's
 * name, copies its value on the thread processing the run and posts a step that calls one of the
 * methods below; a name that matches no branch does nothing. The steps share the state held by
 * MultiPlayer: the pending scene loads, the player list and the maps of shown user-interface
 * objects. A request that wants an answer carries a callback id, which goes back through
 * UiResponse or travels on with the event.
 */
#include "multiplayer/transport/ServerMessageCommands.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/UrlOpener.h"
#include "engine/services/WebAddress.h"
#include "engine/store/Folders.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/MultiPlayerSync.h"
#include "multiplayer/transport/NetworkPackageReader.h"
#include "multiplayer/transport/ServerMethodCall.h"
#include "multiplayer/transport/SessionCore.h"

#include <filesystem>
#include <stdexcept>

namespace Orvex::MP {

namespace {
using Json = nlohmann::json;
constexpr const char* Tag = "MultiPlayer";
constexpr std::size_t MaxSceneNameLength = 64;
constexpr std::size_t MaxPendingSceneLoads = 32;
constexpr std::size_t MaxUiSettingsBytes = 64 * 1024;

// The returned reference points into the command. Route uses it inside lambda captures, which copy
// it, so a posted step owns its data and can run after the command is gone. The capture is
// evaluated before Post is entered, so a value of the wrong form throws with nothing posted.
template <class T>
const T& ValueAs(const ServerCommand& command) {
    const T* value = std::get_if<T>(&command.value);
    if (!value) throw std::invalid_argument("its value is of another form");
    return *value;
}

bool IsUiRequest(const std::string& name) {
    for (const char* ui : {"Ui-Alert", "Ui-Confirm", "Ui-Prompt", "Ui-Notify", "Ui-Vote"}) {
        if (name == ui) return true;
    }
    return false;
}

// Gives the address of the event inside mp, or null for a name outside the five. The names must
// stay in step with IsUiRequest: one added only there would be posted and then raise no event.
Action<std::string, std::string, Json, std::int32_t>* UiEventOf(MultiPlayer& mp, const std::string& name) {
    if (name == "Ui-Alert") return &mp.OnUiAlert;
    if (name == "Ui-Confirm") return &mp.OnUiConfirm;
    if (name == "Ui-Prompt") return &mp.OnUiPrompt;
    if (name == "Ui-Notify") return &mp.OnUiNotify;
    if (name == "Ui-Vote") return &mp.OnUiVote;
    return nullptr;
}

// The name becomes part of a file path in IsGameScene, so dots and slashes are refused along with
// everything else outside letters, digits, space, '_' and '-'. "../Level" fails at its first
// character, while "Level 2-b" passes. Empty names and names over 64 bytes fail too.
bool IsPlainSceneName(const std::string& name) {
    if (name.empty() || name.size() > MaxSceneNameLength) return false;
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == ' ' || c == '_' || c == '-';
        if (!allowed) return false;
    }
    return true;
}
}  // namespace

void ServerMessageCommands::Route(SessionCore& session, const ServerCommand& command) {
    const std::uint64_t generation = command.generation;
    const std::int32_t id = command.objectId;
    const std::string& name = command.name;
    if (name == "Send-Message-Broadcast-Message") {
        session.Post(generation, [id, request = ValueAs<JObject>(command).value](MultiPlayer& mp) {
            // An empty result means the request was dropped, and then no response is sent for its
            // callback id.
            if (auto answer = ServerMethodCall::Run(mp, request)) mp.UiResponse(id, std::move(*answer));
        });
    } else if (name == "Load-Scene") {
        session.Post(generation, [id, texts = ValueAs<std::vector<std::string>>(command)](MultiPlayer& mp) {
            LoadScene(mp, id, texts);
        });
    } else if (name == "Open-Url") {
        session.Post(generation,
                     [address = ValueAs<std::string>(command)](MultiPlayer&) { OpenUrl(address); });
    } else if (name == "Main-Network-Object" || name == "Secondary-Network-Object") {
        const bool secondary = name == "Secondary-Network-Object";
        session.Post(generation, [id, secondary, serverId = ValueAs<std::int32_t>(command)](MultiPlayer& mp) {
            SetNetworkObject(mp, id, serverId, secondary);
        });
    } else if (name == "Ui-Remove") {
        session.Post(generation, [id](MultiPlayer& mp) { UiRemove(mp, id); });
    } else if (IsUiRequest(name)) {
        // A "Ui-Lua" just before carries the request's script text; scripts are never run, so it is
        // not passed on.
        session.Post(generation, [id, name, texts = ValueAs<std::vector<std::string>>(command)](
                                     MultiPlayer& mp) { UiRequest(mp, name, id, texts); });
    }
}

bool ServerMessageCommands::IsGameScene(const std::string& name) {
    if (!IsPlainSceneName(name)) return false;
    // The build list is asked first, so a scene known there needs no file. The file test takes an
    // error code, so a file system failure reads as "not a game scene" instead of throwing on the
    // main thread.
    if (SceneManager::BuildIndexOf(name) >= 0) return true;
    std::error_code error;
    return std::filesystem::is_regular_file(Folders::Assets() / "scenes" / (name + ".json"), error);
}

void ServerMessageCommands::LoadScene(MultiPlayer& mp, std::int32_t callbackId,
                                      const std::vector<std::string>& texts) {
    if (texts.size() < 2) {
        mp.UiResponse(callbackId, std::string("Load Scene Error a scene name and a load mode are expected"));
        return;
    }
    const std::string& scene = texts[0];
    if (!IsGameScene(scene)) {
        mp.UiResponse(callbackId, std::string("Load Scene Error Scene '") + PlainUiText(scene).substr(0, 64) +
                                      "' is not one of the game's scenes");
        return;
    }
    // Only the exact "Additive" adds; any other mode text replaces the loaded scenes.
    const LoadSceneMode mode = texts[1] == "Additive" ? LoadSceneMode::Additive : LoadSceneMode::Single;
    auto& pending = mp.pendingServerSceneLoads;
    // The list holds at most 32 loads: a further one pushes out the oldest record, though its
    // scene load is not cancelled. The new record is in place before LoadScene starts, with the
    // callback id and the frame it was asked in.
    if (pending.size() >= MaxPendingSceneLoads) pending.erase(pending.begin());
    pending.push_back({scene, callbackId, Time::frameCount()});
    SceneManager::LoadScene(scene, mode);
}

void ServerMessageCommands::OpenUrl(const std::string& address) {
    // Anything but an absolute http or https address is ignored.
    if (!WebAddress::IsHttpOrHttps(address)) return;
    UrlOpener::Open(address);
}

void ServerMessageCommands::SetNetworkObject(MultiPlayer& mp, std::int32_t playerServerId,
                                             std::int32_t serverObjectId, bool secondary) {
    // The object and its instance id stay null and 0 together unless the server id leads to a
    // registered object with a network object. Id 0 and an unknown id therefore both clear the
    // player's entry.
    Ref<NetworkObject> object;
    std::int32_t instanceId = 0;
    if (serverObjectId != 0) {
        if (const auto& sync = mp.sync()) {
            if (const auto local = sync->InstanceIdOfServerId(serverObjectId);
                local && sync->GetObjectById(*local)) {
                object = sync->NetworkObjectOf(*local);
                if (object) instanceId = *local;
            }
        }
    }
    // The object was looked up before this lock is taken, so the synchronisation is not called
    // while sessionLock is held. The lock covers the walk through playerList and the assignments;
    // a player not in the list leaves everything unchanged.
    std::lock_guard<std::mutex> guard(mp.session().core().sessionLock);
    for (auto& [serverId, player] : mp.playerList) {
        if (serverId != playerServerId || !player) continue;
        (secondary ? player->secondaryNetworkObject : player->mainNetworkObject) = object;
        if (player->me) {
            // Set by the server, so the consistency sweep does not announce it back.
            (secondary ? mp.secondaryNetworkObject : mp.mainNetworkObject) = object;
            (secondary ? mp._secondaryNetworkObject_InstanceId : mp._mainNetworkObject_InstanceId) =
                instanceId;
        }
        return;
    }
}

void ServerMessageCommands::UiRequest(MultiPlayer& mp, const std::string& command, std::int32_t callbackId,
                                      const std::vector<std::string>& texts) {
    if (texts.size() < 2) {
        Log::Error(Tag, "{0}: request {1} dropped: it carries fewer than two texts", command, callbackId);
        return;
    }
    Json settings = Json::object();
    // Settings are read only when there are exactly three texts. Parsing without exceptions gives
    // a discarded value for broken JSON, and a text over 64 KiB becomes null unparsed. Neither is
    // an object, so both end in the warning and the request is still shown, with empty settings.
    if (texts.size() == 3) {
        Json parsed = texts[2].size() <= MaxUiSettingsBytes ? Json::parse(texts[2], nullptr, false) : Json();
        if (parsed.is_object()) {
            settings = std::move(parsed);
        } else {
            Log::Warning(Tag, "{0}: the settings of request {1} are not a JSON object; shown without them",
                         command, callbackId);
        }
    }
    if (auto* event = UiEventOf(mp, command))
        event->Invoke(PlainUiText(texts[0]), PlainUiText(texts[1]), settings, callbackId);
}

void ServerMessageCommands::UiRemove(MultiPlayer& mp, std::int32_t callbackId) {
    const auto found = mp.listUiSetGameObject.find(callbackId);
    if (found == mp.listUiSetGameObject.end()) return;
    const Ref<GameObject> object = found->second;
    if (!object) return;  // destroyed by an earlier removal: left alone
    // An object with a living clone entry is only hidden and can be shown again. Without one it is
    // destroyed, through the synchronisation when there is one. The map entries stay in either
    // case, which is why a repeated removal has to test the object first.
    const auto clone = mp.listUiSetGameObjectClone.find(callbackId);
    if (clone != mp.listUiSetGameObjectClone.end() && clone->second) {
        object->SetActive(false);
    } else if (const auto& sync = mp.sync()) {
        sync->SafeDestroy(object);
    } else {
        Object::Destroy(object);
    }
}

std::string ServerMessageCommands::PlainUiText(const std::string& text) {
    std::string plain;
    plain.reserve(std::min(text.size(), MaxUiTextBytes));
    for (const char c : text) {
        // The byte is compared unsigned, because a plain char may be negative for UTF-8 bytes from
        // 0x80 up and would then count as a control character.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F) continue;
        plain += c;
    }
    if (plain.size() > MaxUiTextBytes) {
        // plain[cut] is the first byte to be dropped. While it is a UTF-8 continuation byte
        // (10xxxxxx) the cut moves back to the character's lead byte, so the whole character goes.
        // If a three-byte character starts at 4095, plain[4096] is a continuation byte, cut
        // becomes 4095 and the text ends just before it.
        std::size_t cut = MaxUiTextBytes;
        while (cut > 0 && (static_cast<unsigned char>(plain[cut]) & 0xC0) == 0x80) --cut;
        plain.resize(cut);
    }
    return plain;
}

}  // namespace Orvex::MP
