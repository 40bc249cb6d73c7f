/*
 * Builds the addresses of the services server's requests as strings and sends nothing itself. The
 * usual path is the same: the identification makes a block from a form and three groups of
 * key-value pairs, and ClientIdentification::Url joins the base, an endpoint name and that block.
 * SessionPasswordCheck passes its own pairs to Url instead. No state is kept between calls.
 */
#include "multiplayer/services/ServicesUrls.h"

namespace Orvex::MP {

namespace {
using Pairs = ClientIdentification::Pairs;
// The server gets the words true and false here, where std::to_string would turn a bool into 1 or
// 0.
const char* Flag(bool value) {
    return value ? "true" : "false";
}
}  // namespace

std::string ServicesUrls::Status(const std::string& base, const ClientIdentification& id) {
    return ClientIdentification::Url(base, "status", id.Block(Form::Full, {}, {}, {}));
}

std::string ServicesUrls::LatencyList(const std::string& base, const ClientIdentification& id) {
    // LatencyReport uses the same endpoint, so the key in the first group tells the two requests
    // apart: list here, finish there.
    return ClientIdentification::Url(base, "latencyTest", id.Block(Form::Full, {{"list", ""}}, {}, {}));
}

std::string ServicesUrls::LatencyReport(const std::string& base, const ClientIdentification& id,
                                        bool finish) {
    return ClientIdentification::Url(base, "latencyTest",
                                     id.Block(Form::Full, {{"finish", Flag(finish)}}, {}, {}));
}

std::string ServicesUrls::SessionIdRequest(const std::string& base, const ClientIdentification& id) {
    // SessionIdRequest and SessionConnect ask for the Short form; the other requests with an
    // identification block ask for the Full one.
    return ClientIdentification::Url(base, "sessionIdRequest", id.Block(Form::Short, {}, {}, {}));
}

std::string ServicesUrls::NewSession(const std::string& base, const ClientIdentification& id,
                                     const std::string& reserveSessionId, const std::string& type,
                                     const std::string& name, const std::string& password, bool hidden,
                                     std::int32_t maxPlayer, const std::string& managerDataJson) {
    // These pairs form the third group, while reserveSessionId goes alone into the second. Values
    // are turned into text here, so hidden = true with maxPlayer = 8 gives "true" and "8". The
    // manager data travels as one value, its JSON text unsplit.
    const Pairs after{{"type", type},
                      {"name", name},
                      {"password", password},
                      {"hidden", Flag(hidden)},
                      {"maxPlayer", std::to_string(maxPlayer)},
                      {"managerData", managerDataJson}};
    return ClientIdentification::Url(
        base, "newSession", id.Block(Form::Full, {}, {{"reserveSessionId", reserveSessionId}}, after));
}

std::string ServicesUrls::SessionPasswordCheck(const std::string& base, const std::string& sessionId,
                                               const std::string& password) {
    return ClientIdentification::Url(base, "sessionPasswordCheck",
                                     {{"sessionId", sessionId}, {"password", password}});
}

std::string ServicesUrls::SessionList(const std::string& base, const ClientIdentification& id,
                                      const std::string& search) {
    return ClientIdentification::Url(base, "sessionList", id.Block(Form::Full, {}, {{"search", search}}, {}));
}

std::string ServicesUrls::SessionFind(const std::string& base, const ClientIdentification& id,
                                      const std::string& sessionId, const std::string& password) {
    // Carries the same two pairs in the same group as SessionConnect; only the endpoint and the
    // form differ, so a change to the pairs probably concerns both.
    return ClientIdentification::Url(
        base, "sessionFind",
        id.Block(Form::Full, {}, {{"sessionId", sessionId}, {"password", password}}, {}));
}

std::string ServicesUrls::SessionConnect(const std::string& base, const ClientIdentification& id,
                                         const std::string& sessionId, const std::string& password) {
    return ClientIdentification::Url(
        base, "sessionConnect",
        id.Block(Form::Short, {}, {{"sessionId", sessionId}, {"password", password}}, {}));
}

}  // namespace Orvex::MP
