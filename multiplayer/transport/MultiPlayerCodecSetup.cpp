/*
 * Prepares a codec for use by a connection. SetUpCodec is the entry point: it copies the limits,
 * then fills in the log path, the label and the list of commands kept out of the data store, and
 * last binds the web hooks. The component itself is only read. Path and list are built at the
 * moment of the call, so a later change of the player name or of an exempt flag reaches a codec
 * only when they are assigned again.
 */
#include "multiplayer/transport/MultiPlayer.h"

#include "engine/store/Folders.h"
#include "multiplayer/transport/BasicDataStore.h"
#include "multiplayer/transport/DataStoreWebHooks.h"
#include "multiplayer/transport/MultiPlayerTables.h"

namespace Orvex::MP {

namespace {
// A player's name as part of a file name: separators and control characters become "_", so the
// log always lands in the persistent data folder itself.
std::string BareFileName(const std::string& name) {
    std::string bare = name;
    for (char& c : bare) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and count as below
        // 0x20; the cast keeps accented names intact.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) c = '_';
    }
    // Only a whole name of dots is replaced: "../x" has already become ".._x" above. An empty name
    // stays empty.
    if (bare == "." || bare == "..") bare = "_";
    return bare;
}

template <class Table>
void AppendCommands(std::vector<std::string>& list, const Table& table) {
    for (const auto& row : table) {
        // Decided at compile time for each table: rows with a first member give their key, other
        // rows are the command name themselves.
        if constexpr (requires { row.first; }) {
            list.emplace_back(row.first);
        } else {
            list.emplace_back(row);
        }
    }
}
}  // namespace

std::vector<std::string> MultiPlayer::DataStoreExemptList() const {
    std::vector<std::string> list = {"Quick-Command"};
    if (dataStoreExempt_Active) list.emplace_back("GameObject-Active");
    if (dataStoreExempt_Position) {
        list.emplace_back("GameObject-Position-Latency");
        AppendCommands(list, MultiPlayerTables::commandsPositionXYZ);
    }
    if (dataStoreExempt_Rotation) {
        list.emplace_back("GameObject-Rotation-Latency");
        AppendCommands(list, MultiPlayerTables::commandsRotationXYZ);
    }
    if (dataStoreExempt_Scale) {
        list.emplace_back("GameObject-Scale-Latency");
        AppendCommands(list, MultiPlayerTables::commandsScaleXYZ);
    }
    if (dataStoreExempt_RigidBody) {
        list.emplace_back("GameObject-Rigidbody");
        AppendCommands(list, MultiPlayerTables::instanceList_SyncRigidbody_Fields);
    }
    if (dataStoreExempt_SplineFollower) {
        list.emplace_back("GameObject-SplineController");
        AppendCommands(list, MultiPlayerTables::instanceList_SyncSplineController_Fields);
    }
    // The configured extra commands go last; a name that is already in the list is added again,
    // not merged.
    list.insert(list.end(), DataStore_DontUse_CommandList.begin(), DataStore_DontUse_CommandList.end());
    return list;
}

std::string MultiPlayer::CommunicationLogPath() const {
    // Without a player name the path simply ends in "-CLIENT-.txt".
    const std::string name = playerInfo.name().value_or("");
    return Folders::PersistentData().string() + "/orvex-mp-communication-" + startDate() + "-CLIENT-" +
           BareFileName(name) + ".txt";
}

void MultiPlayer::SetUpCodec(NetworkPackage& codec, const std::string& label) const {
    CopyLimitsTo(codec);
    codec.LogPath = CommunicationLogPath();
    codec.Info = label;
    codec.DataStore_DontUse_CommandList = DataStoreExemptList();
    // The data store and its two web hooks; the connection binds the send and process hooks.
    if (!codec.DataStore) codec.DataStore = BasicDataStore::Create(codec);
    BindDataStoreWebHooks(codec);
}

}  // namespace Orvex::MP
