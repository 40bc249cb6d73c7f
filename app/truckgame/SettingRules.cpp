/*
 * Holds the table of allowed settings: one row for each key, giving its kind and, where there are
 * any, its limits or permitted words. Game builds the table on its first call and returns the same
 * one from then on. The rows only describe what is allowed; they read no settings and supply no
 * defaults, so a changed range here must still match what the code reading that key can take.
 */
#include "SettingRules.h"

#include <cstdint>

const std::vector<SettingRule>& SettingRules::Game() {
    using Rule = SettingRule;
    // A double holds every 32-bit integer exactly, so these bounds lose nothing by being kept as
    // doubles.
    constexpr double Int32Min = INT32_MIN;
    constexpr double Int32Max = INT32_MAX;
    static const std::vector<SettingRule> rules = {
        Rule::Integer("game.frameRate", 0, 1000),  // 0: as fast as possible
        Rule::Flag("game.developerMode"),          // the engine log and the debug overlay
        Rule::Integer("device.screenWidth", 1, 16384),
        Rule::Integer("device.screenHeight", 1, 16384),
        Rule::Number("device.dpi", 1, 9999),
        Rule::Integer("device.memoryMegabytes", 0, 1073741824),  // 0: the system's own figure
        Rule::Text("application.productName"),
        Rule::Text("application.version"),
        Rule::Flag("application.mobilePlatform"),
        Rule::Flag("application.editor"),
        Rule::Text("profileStore.password", 1),
        Rule::Text("profileStore.salt", 16, 16),  // the profile store's IV: one AES block of UTF-8
        Rule::Text("timeSource.host", 1, 253),
        Rule::Integer("timeSource.port", 1, 65535),
        Rule::Number("timeSource.connectTimeoutSeconds", 0.01, 600),
        Rule::Number("timeSource.readTimeoutSeconds", 0.01, 600),
        Rule::Integer("mods.gameKeys.Bexmoor", Int32Min, Int32Max),
        Rule::Integer("mods.gameKeys.Caldrith", Int32Min, Int32Max),
        Rule::Integer("mods.gzipOutputCapBytes", 1, 9007199254740992.0),  // 2^53
        Rule::Text("multiplayer.serverMainUrl", 10, 2048),                // "https://" + host + "/"
        Rule::Text("multiplayer.gameEncryptionKey", 1),                   // the handshake key
        Rule::Integer("multiplayer.dataStore.transferSeconds", 1, 3600),  // one upload or download
        Rule::Integer("multiplayer.dataStore.maxBodyBytes", 1024, 1073741824),
        Rule::Number("multiplayer.session.receiveTimeoutSeconds", 0.01, 600),
        Rule::Number("multiplayer.session.sendTimeoutSeconds", 0.01, 600),
        Rule::Number("multiplayer.session.connectTimeoutSeconds", 0.01, 600),
        Rule::Integer("multiplayer.session.maxUnsentBytes", 65536, 1073741824),
        Rule::Integer("multiplayer.session.maxQueuedRuns", 1, 1048576),
        Rule::Integer("multiplayer.session.maxMainThreadSteps", 1, 16777216),
        Rule::Number("audio.streamOpenSeconds", 0.1, 600),  // an internet radio stream's opening
        Rule::Number("net.http.connectTimeoutSeconds", 0.01, 600),
        Rule::Number("net.http.stallSeconds", 0.01, 3600),
        Rule::Integer("net.http.maxResponseBytes", 1, 9007199254740992.0),
        Rule::Integer("net.http.maxRedirects", 0, 50),
        Rule::Integer("net.http.maxTransfers", 1, 256),
        Rule::Text("net.http.resolve"),
        Rule::Text("net.tls.caFile"),
        Rule::Number("net.ping.timeoutSeconds", 0.01, 600),
        Rule::Choice("services.reachability", {"", "none", "carrier", "local"}),
        Rule::Choice("services.notifications.permission", {"allowed", "denied"}),
        Rule::Flag("services.consent.required"),
        Rule::Choice("services.consent.answer", {"", "accept", "decline"}),
        Rule::Flag("services.analytics.enabled"),
        Rule::Flag("services.urlOpener.launch"),
        Rule::Text("services.gallery.folder"),
        Rule::Text("services.imagePicker.path"),
        Rule::Choice("services.location.permission", {"", "granted", "denied"}),
        Rule::Number("services.location.latitude", -90, 90),
        Rule::Number("services.location.longitude", -180, 180),
        Rule::Text("services.language"),
        Rule::Integer("rewards.randomSeed", Int32Min, Int32Max),  // 0: the reward draws are not seeded
        Rule::Integer("world.randomSeed", Int32Min, Int32Max),    // the road chain's draws
    };
    // The reference stays valid after the call because the table is static, so callers need no
    // copy of it.
    return rules;
}
