/*
 * Gathers the address layout of the services requests in one class, so callers pass raw values and
 * get back a finished string. The builders are static, hold no state and need no order among
 * themselves; a request differs from the next by its endpoint, its block form and its own keys.
 */
#pragma once
#include "multiplayer/services/ClientIdentification.h"

#include <cstdint>
#include <string>

namespace Orvex::MP {

// The services server's request addresses, each with its block form and its own keys at their
// places. `base` is the services address ("https://host/"); every value is form-encoded.
class ServicesUrls {
public:
    using Form = ClientIdentification::Form;

    static std::string Status(const std::string& base, const ClientIdentification& id);
    static std::string LatencyList(const std::string& base, const ClientIdentification& id);
    // The finish key is sent in both cases, as true or false, and is not left out for false.
    static std::string LatencyReport(const std::string& base, const ClientIdentification& id, bool finish);
    static std::string SessionIdRequest(const std::string& base, const ClientIdentification& id);
    // Callers pass managerDataJson already serialised; it is added as text and not checked here.
    static std::string NewSession(const std::string& base, const ClientIdentification& id,
                                  const std::string& reserveSessionId, const std::string& type,
                                  const std::string& name, const std::string& password, bool hidden,
                                  std::int32_t maxPlayer, const std::string& managerDataJson);
    // Takes no identification, so the address holds just the session id and the password as its
    // pairs.
    static std::string SessionPasswordCheck(const std::string& base, const std::string& sessionId,
                                            const std::string& password);
    static std::string SessionList(const std::string& base, const ClientIdentification& id,
                                   const std::string& search);
    static std::string SessionFind(const std::string& base, const ClientIdentification& id,
                                   const std::string& sessionId, const std::string& password);
    static std::string SessionConnect(const std::string& base, const ClientIdentification& id,
                                      const std::string& sessionId, const std::string& password);
};

}  // namespace Orvex::MP
