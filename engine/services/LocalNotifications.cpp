#include "engine/services/LocalNotifications.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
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

std::atomic<int> permission{static_cast<int>(NotificationPermission::NotRequested)};

struct StoredSchedule {
    std::vector<NotificationChannel> channels;
    std::vector<LocalNotification> notifications;
    bool damagedInPlace = false;  // a damaged file could not be set aside and must not be replaced
};

std::filesystem::path SchedulePath() {
    return Folders::PersistentData() / LocalNotifications::FileName;
}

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
    if (n.fireTime) {
        // Ticks keep the exact time; the text is for people reading the file.
        j["fireTimeTicks"] = n.fireTime->Ticks();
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
    const auto ticks = JsonFields::Integer(j, "fireTimeTicks", -1);
    if (ticks >= 0) {
        const bool local = JsonFields::Bool(j, "fireTimeLocal", true);
        n.fireTime = DateTime(ticks, local ? DateTimeKind::Local : DateTimeKind::Utc);
    }
    return n;
}

// Reads the objects of an optional array field into out; false when the field is not such an array.
template <class Item>
bool ReadList(const nlohmann::json& json, const char* field, Item (*read)(const nlohmann::json&),
              std::vector<Item>& out) {
    const auto it = json.find(field);
    if (it == json.end()) return true;
    if (!it->is_array()) return false;
    for (const auto& item : *it) {
        if (!item.is_object()) return false;
        out.push_back(read(item));
    }
    return true;
}

// Why the stored text is not a schedule; empty when it is one (then filled in).
std::string Parse(const std::string& text, StoredSchedule& schedule) {
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return "not valid JSON";
    if (!ReadList(json, "channels", &ChannelFrom, schedule.channels))
        return "the channels are not a list of objects";
    if (!ReadList(json, "notifications", &NotificationFrom, schedule.notifications))
        return "the notifications are not a list of objects";
    return {};
}

StoredSchedule Load() {
    StoredSchedule schedule;
    const auto path = SchedulePath();
    std::string error;
    const auto text = AtomicFile::Read(path, MaxFileBytes, &error);
    if (!text && error.empty()) return schedule;  // nothing scheduled yet
    if (text) error = Parse(*text, schedule);
    if (!error.empty()) {
        schedule = StoredSchedule{};
        schedule.damagedInPlace = !DamagedFile::SetAsideLogged(path, Tag, error);
    }
    return schedule;
}

bool Save(const StoredSchedule& schedule) {
    if (schedule.damagedInPlace) {
        Log::Error(Tag, "the schedule is not stored while the damaged one cannot be moved aside");
        return false;
    }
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

bool LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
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

bool LocalNotifications::Schedule(const LocalNotification& notification) {
    auto schedule = Load();
    const auto& channels = schedule.channels;
    if (std::none_of(channels.begin(), channels.end(),
                     [&](const auto& c) { return c.id == notification.channelId; })) {
        Log::Error(Tag, "notification " + std::to_string(notification.id) +
                            " names the unregistered channel \"" + notification.channelId + "\"");
        return false;
    }
    auto& list = schedule.notifications;
    std::erase_if(list, [&](const auto& n) { return n.id == notification.id; });
    list.push_back(notification);
    return Save(schedule);
}

bool LocalNotifications::Cancel(int id) {
    auto schedule = Load();
    if (std::erase_if(schedule.notifications, [&](const auto& n) { return n.id == id; }) == 0) return false;
    return Save(schedule);
}

void LocalNotifications::CancelAll() {
    auto schedule = Load();
    if (schedule.notifications.empty()) return;
    schedule.notifications.clear();
    Save(schedule);
}

std::vector<NotificationChannel> LocalNotifications::Channels() {
    return Load().channels;
}

std::vector<LocalNotification> LocalNotifications::Scheduled() {
    return Load().notifications;
}

NotificationPermission LocalNotifications::RequestPermission() {
    const auto answer = Settings::GetString("services.notifications.permission", "allowed");
    const auto status = answer == "denied" ? NotificationPermission::Denied : NotificationPermission::Allowed;
    permission = static_cast<int>(status);
    return status;
}

NotificationPermission LocalNotifications::PermissionStatus() {
    return static_cast<NotificationPermission>(permission.load());
}
