/*
 * Keeps channels and notifications in one JSON file and holds no copy of them in memory: a change
 * loads the whole schedule, edits it and writes all of it back through Save, while a query loads
 * it and returns one list. Public calls other than PermissionStatus first run CheckOnOpen, which
 * does its work once for as long as the file path stays the same. Load salvages what it can from a
 * damaged file and marks the schedule when that file could not be moved, and Save refuses a
 * schedule so marked. The permission answer lives apart from the file, in one atomic.
 */
#include "engine/services/LocalNotifications.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <climits>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/JsonFields.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/DamagedFile.h"
#include "engine/store/Folders.h"
#include "engine/store/Settings.h"

namespace {

constexpr const char* Tag = "Notifications";
constexpr std::size_t MaxFileBytes = 1u << 20;

// Holds the enum as its int value, cast back on reading. It is not part of the schedule file, so
// it starts over with each process.
std::atomic<int> permission{static_cast<int>(NotificationPermission::NotRequested)};

// The whole file in memory. The damage flag travels with the lists from Load to Save, so callers
// can edit the lists without testing it themselves.
struct StoredSchedule {
    std::vector<NotificationChannel> channels;
    std::vector<LocalNotification> notifications;
    bool damagedInPlace = false;  // a damaged file could not be set aside and must not be replaced
};

// Built afresh on each call, so a changed data folder takes effect at once; CheckOnOpen compares
// this path to notice the change.
std::filesystem::path SchedulePath() {
    return Folders::PersistentData() / LocalNotifications::FileName;
}

// The keys must match those in ChannelFrom. A key renamed on one side only would read back as its
// default without an error, since "id" is the only field that is checked.
nlohmann::json ChannelJson(const NotificationChannel& c) {
    return {{"id", c.id},
            {"name", c.name},
            {"description", c.description},
            {"importance", c.importance},
            {"canShowBadge", c.canShowBadge},
            {"enableLights", c.enableLights},
            {"enableVibration", c.enableVibration},
            {"canBypassDnd", c.canBypassDnd},
            {"lockScreenVisibility", c.lockScreenVisibility},
            {"group", c.group}};
}

NotificationChannel ChannelFrom(const nlohmann::json& j) {
    NotificationChannel c;
    c.id = JsonFields::String(j, "id");
    c.name = JsonFields::String(j, "name");
    c.description = JsonFields::String(j, "description");
    // A missing importance reads as Default (3); the helper's own fallback of 0 would mean None.
    c.importance = static_cast<int>(JsonFields::Integer(j, "importance", NotificationChannel::Default));
    c.canShowBadge = JsonFields::Bool(j, "canShowBadge");
    c.enableLights = JsonFields::Bool(j, "enableLights");
    c.enableVibration = JsonFields::Bool(j, "enableVibration");
    c.canBypassDnd = JsonFields::Bool(j, "canBypassDnd");
    c.lockScreenVisibility = static_cast<int>(JsonFields::Integer(j, "lockScreenVisibility"));
    c.group = JsonFields::String(j, "group");
    return c;
}

nlohmann::json NotificationJson(const LocalNotification& n) {
    nlohmann::json j = {{"id", n.id},     {"channel", n.channelId},   {"title", n.title},
                        {"text", n.text}, {"smallIcon", n.smallIcon}, {"largeIcon", n.largeIcon}};
    // An unset time writes none of the three time keys, and NotificationFrom takes the missing
    // ticks as unset again.
    if (n.fireTime) {
        // Ticks keep the exact time; the text is for people reading the file.
        j["fireTimeTicks"] = n.fireTime->Ticks();
        // Any kind other than Utc is stored as local and comes back as Local.
        j["fireTimeLocal"] = n.fireTime->Kind() != DateTimeKind::Utc;
        j["fireTime"] = n.fireTime->ToString("yyyy-MM-dd HH:mm:ss");
    }
    return j;
}

LocalNotification NotificationFrom(const nlohmann::json& j) {
    LocalNotification n;
    n.id = static_cast<int>(JsonFields::Integer(j, "id"));
    n.channelId = JsonFields::String(j, "channel");
    n.title = JsonFields::String(j, "title");
    n.text = JsonFields::String(j, "text");
    n.smallIcon = JsonFields::String(j, "smallIcon");
    n.largeIcon = JsonFields::String(j, "largeIcon");
    // -1 marks a missing time because 0 is a valid tick count; a negative number in the file reads
    // as unset too.
    const auto ticks = JsonFields::Integer(j, "fireTimeTicks", -1);
    if (ticks >= 0) {
        const bool local = JsonFields::Bool(j, "fireTimeLocal", true);
        // Built from the ticks alone: editing the readable "fireTime" text in the file changes
        // nothing.
        n.fireTime = DateTime(ticks, local ? DateTimeKind::Local : DateTimeKind::Utc);
    }
    return n;
}

// An entry reads when it is an object holding its id; the other fields read as their defaults.
bool ChannelReads(const nlohmann::json& j) {
    const auto id = j.find("id");
    // An empty id is turned down here as it is in RegisterChannel.
    return id != j.end() && id->is_string() && !id->get_ref<const std::string&>().empty();
}

// The range test protects the narrowing to int in NotificationFrom: an id of 2147483648, one above
// INT_MAX, is skipped instead of turning into another id.
bool NotificationReads(const nlohmann::json& j) {
    const auto id = j.find("id");
    return id != j.end() && id->is_number_integer() && JsonFields::Integer(j, "id") >= INT_MIN &&
           JsonFields::Integer(j, "id") <= INT_MAX;
}

// Reads the entries of an optional array field that read into out, skipping the others; why some
// did not read, or empty when all did.
template <class Item>
std::string ReadList(const nlohmann::json& json, const char* field, const char* what,
                     bool (*reads)(const nlohmann::json&), Item (*read)(const nlohmann::json&),
                     std::vector<Item>& out) {
    const auto it = json.find(field);
    // A missing field is no damage: the list stays empty and no problem is reported.
    if (it == json.end()) return {};
    if (!it->is_array()) return std::string("the ") + what + " are not a list of objects";
    std::size_t skipped = 0;
    for (const auto& item : *it) {
        // The check must come before the conversion, which would turn a bad entry into one with a
        // default id.
        if (item.is_object() && reads(item)) {
            out.push_back(read(item));
        } else {
            ++skipped;
        }
    }
    if (skipped == 0) return {};
    // With five channels of which two have no id, three end up in out and the text begins "2 of
    // the channels".
    return std::to_string(skipped) + " of the " + what + " are not a list of objects with an id";
}

// Fills in what of the stored text reads as a schedule; why some or all of it did not, or empty.
std::string Parse(const std::string& text, StoredSchedule& schedule) {
    // The false turns exceptions off, so broken text gives a discarded value, tested on the next
    // line.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return "not valid JSON";
    std::string problems =
        ReadList(json, "channels", "channels", &ChannelReads, &ChannelFrom, schedule.channels);
    const std::string notifications = ReadList(json, "notifications", "notifications", &NotificationReads,
                                               &NotificationFrom, schedule.notifications);
    // Trouble in the channels does not stop the notifications from being read; two reports are
    // joined with "; ".
    if (!notifications.empty()) problems += (problems.empty() ? "" : "; ") + notifications;
    return problems;
}

bool Save(const StoredSchedule& schedule);

// Reads the stored schedule. A damaged file is set aside (one logged error) and what of it reads is
// kept: stored again at once, so the next start finds it.
StoredSchedule Load() {
    StoredSchedule schedule;
    const auto path = SchedulePath();
    std::string error;
    const auto text = AtomicFile::Read(path, MaxFileBytes, &error);
    if (!text && error.empty()) return schedule;  // nothing scheduled yet
    // When the read itself failed, its error stays in place and the file is treated as damaged,
    // with nothing kept.
    if (text) error = Parse(*text, schedule);
    if (error.empty()) return schedule;
    // The damaged file has to be moved before the Save below, which writes to the same path.
    schedule.damagedInPlace = !DamagedFile::SetAsideLogged(path, Tag, error);
    if (!schedule.damagedInPlace && (!schedule.channels.empty() || !schedule.notifications.empty()))
        Save(schedule);
    return schedule;
}

// The first use of the schedule in a process, or of another data folder: removes what crashed
// writes left and checks the stored file, so damage is noticed at start, not at the next change.
void CheckOnOpen() {
    // Starts empty, so the first call goes through. Just the latest path is remembered: returning
    // to an earlier folder checks it again.
    static std::filesystem::path checked;
    const auto path = SchedulePath();
    if (path == checked) return;
    checked = path;
    AtomicFile::RemoveStaleTemporaries(path);
    // Called for its repair and logging; the schedule it returns is not needed here.
    Load();
}

// Replaces the whole file with the given schedule, so callers must pass everything they loaded,
// not just the changed entry. False means the change was not stored; the reason is logged.
bool Save(const StoredSchedule& schedule) {
    if (schedule.damagedInPlace) {
        Log::Error(Tag, "the schedule is not stored while the damaged one cannot be moved aside");
        return false;
    }
    // Both arrays are created up front, so an empty schedule still writes both fields, as empty
    // lists.
    nlohmann::json json = {{"channels", nlohmann::json::array()}, {"notifications", nlohmann::json::array()}};
    for (const auto& c : schedule.channels) json["channels"].push_back(ChannelJson(c));
    for (const auto& n : schedule.notifications) json["notifications"].push_back(NotificationJson(n));
    std::string error;
    // Replacement characters keep a title with broken UTF-8 from failing the whole file.
    if (!AtomicFile::Write(SchedulePath(), json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace),
                           &error)) {
        Log::Error(Tag, "cannot store the schedule: " + error);
        return false;
    }
    return true;
}

}  // namespace

// A known id is overwritten at its place in the list, a new one goes to the end. Notifications
// refer to a channel by id alone, so those already scheduled stay attached to the replaced
// channel.
bool LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    CheckOnOpen();
    if (channel.id.empty()) {
        Log::Error(Tag, "a channel needs an id");
        return false;
    }
    auto schedule = Load();
    auto& channels = schedule.channels;
    const auto it =
        std::find_if(channels.begin(), channels.end(), [&](const auto& c) { return c.id == channel.id; });
    if (it != channels.end()) {
        *it = channel;
    } else {
        channels.push_back(channel);
    }
    return Save(schedule);
}

// The channel has to be registered first, since its id is looked up in the stored list.
bool LocalNotifications::Schedule(const LocalNotification& notification) {
    CheckOnOpen();
    auto schedule = Load();
    const auto& channels = schedule.channels;
    if (std::none_of(channels.begin(), channels.end(),
                     [&](const auto& c) { return c.id == notification.channelId; })) {
        Log::Error(Tag, "notification " + std::to_string(notification.id) +
                            " names the unregistered channel \"" + notification.channelId + "\"");
        return false;
    }
    auto& list = schedule.notifications;
    // Erasing before adding keeps one entry per id and moves a rescheduled one to the end: with
    // ids 1, 2, 3, scheduling 2 again leaves 1, 3, 2.
    std::erase_if(list, [&](const auto& n) { return n.id == notification.id; });
    list.push_back(notification);
    return Save(schedule);
}

bool LocalNotifications::Cancel(int id) {
    CheckOnOpen();
    auto schedule = Load();
    // An unknown id returns without writing the file. False can therefore mean either nothing to
    // cancel or a failed store.
    if (std::erase_if(schedule.notifications, [&](const auto& n) { return n.id == id; }) == 0) return false;
    return Save(schedule);
}

// Channels stay registered. An already empty list skips the write, and a failed store shows only
// in the log.
void LocalNotifications::CancelAll() {
    CheckOnOpen();
    auto schedule = Load();
    if (schedule.notifications.empty()) return;
    schedule.notifications.clear();
    Save(schedule);
}

// Reads and parses the file on each call, so a caller that loops over the result should fetch it
// once.
std::vector<NotificationChannel> LocalNotifications::Channels() {
    CheckOnOpen();
    return Load().channels;
}

std::vector<LocalNotification> LocalNotifications::Scheduled() {
    CheckOnOpen();
    return Load().notifications;
}

NotificationPermission LocalNotifications::RequestPermission() {
    CheckOnOpen();
    const auto answer = Settings::GetString("services.notifications.permission", "allowed");
    // Only the exact text "denied" denies; any other value, even a misspelt one, counts as
    // allowed.
    const auto status = answer == "denied" ? NotificationPermission::Denied : NotificationPermission::Allowed;
    permission = static_cast<int>(status);
    return status;
}

// Returns the last answer without touching the settings or the file, so a setting changed since
// shows only after another RequestPermission.
NotificationPermission LocalNotifications::PermissionStatus() {
    return static_cast<NotificationPermission>(permission.load());
}
