#include "foundation/TimeManager.h"

#include <cmath>
#include <list>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/TcpClient.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/MainThread.h"
#include "engine/store/Settings.h"

namespace Orvex {

namespace {

// A Daytime reply is one short line; anything longer is not one.
constexpr std::size_t MaxReplyBytes = 1024;

std::int64_t RealtimeTicks() {
    return std::llround(Time::realtimeSinceStartupAsDouble() * double(TimeSpan::TicksPerSecond));
}

struct Clock {
    DateTime anchor;  // _utcStartTime: UTC at start-up, kept in 100 ns ticks
    std::list<std::shared_ptr<TcpClient>> queries;
};

Clock& State() {
    static auto& clock = *[] {
        auto* made = new Clock();
        made->anchor = DateTime(DateTime::UtcNow().Ticks() - RealtimeTicks(), DateTimeKind::Utc);
        // A fresh engine is a fresh start: its real time begins again at 0.
        Engine::AddHook(EngineHook::Reset, [made](float) {
            made->queries.clear();
            made->anchor = DateTime(DateTime::UtcNow().Ticks(), DateTimeKind::Utc);
        });
        return made;
    }();
    return clock;
}

// Ends a query: its client is released in a later frame, never inside its own completion.
void Finish(const std::shared_ptr<TcpClient>& client, bool corrected, const std::function<void(bool)>& done) {
    client->Close();
    MainThread::Post([client] { State().queries.remove(client); });
    if (done) done(corrected);
}

}  // namespace

DateTime TimeManager::UtcNow() {
    return DateTime(State().anchor.Ticks() + RealtimeTicks(), DateTimeKind::Utc);
}

void TimeManager::InitializeTime() {
    GetUtcTimeAsync();
}

bool TimeManager::ParseDaytimeReply(std::string_view reply, DateTime& utc) {
    if (reply.size() < 24) return false;
    const auto parsed = DateTime::ParseExact(reply.substr(7, 17), "yy-MM-dd HH:mm:ss", DateTimeKind::Utc);
    if (!parsed) return false;
    utc = DateTime(parsed->Ticks(), DateTimeKind::Utc);
    return true;
}

void TimeManager::GetUtcTimeAsync(std::function<void(bool corrected)> done) {
    Clock& clock = State();
    TcpClient::Limits limits;
    limits.connectTimeoutSeconds = float(Settings::GetDouble("timeSource.connectTimeoutSeconds", 3.0));
    limits.readTimeoutSeconds = float(Settings::GetDouble("timeSource.readTimeoutSeconds", 3.0));
    const std::string host = Settings::GetString("timeSource.host", "time.nist.gov");
    const int port = int(Settings::GetInt("timeSource.port", 13));

    auto client = std::make_shared<TcpClient>(limits);
    clock.queries.push_back(client);
    std::weak_ptr<TcpClient> weak = client;
    client->ConnectAsync(host, port, [weak, done](const NetResult& connected) {
        const std::shared_ptr<TcpClient> query = weak.lock();
        if (!query) return;
        if (!connected.Ok()) {
            Finish(query, false, done);
            return;
        }
        query->ReadToEndAsync(MaxReplyBytes, [weak, done](const NetResult& read, std::string reply) {
            const std::shared_ptr<TcpClient> query = weak.lock();
            if (!query) return;
            DateTime server;
            const bool corrected = read.Ok() && ParseDaytimeReply(reply, server);
            // The real time is taken when the reply is parsed, as the anchor means "UTC at start-up".
            if (corrected) State().anchor = DateTime(server.Ticks() - RealtimeTicks(), DateTimeKind::Utc);
            Finish(query, corrected, done);
        });
    });
}

}  // namespace Orvex
