/*
 * Builds the request URLs of the services and compares them as whole strings, so key order and
 * encoding both count. One test checks the endpoints against a file of expected URLs; the others
 * use short literals for flag values and for an identification with nothing set.
 */
#include "multiplayer/services/ServicesUrls.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

using Orvex::MP::ClientIdentification;
using Orvex::MP::ServicesUrls;

namespace {

// The client of make_golden_urls.py.
ClientIdentification Client() {
    // Many values contain spaces, &, =, / or letters outside ASCII, which would break a query if
    // they were not encoded.
    ClientIdentification id;
    id.game = "Truck Game";
    id.gameVersion = "1.2 beta&x=y";
    id.version = "1.0.0";
    id.developer = true;
    id.network = "ReachableViaLocalAreaNetwork";
    id.scene = "World Map";
    id.sceneHandle = "3";
    id.pid = "4242";
    id.playerId = "id=7&8";
    id.playerLanguage = "Espa\u00f1ol";
    id.playerPlatform = "Linux";
    id.playerSource = "Store";
    id.playerDeviceType = "Desktop";
    id.playerDeviceInfo = "Ryzen 9 / 32 GB";
    id.playerLocation = "48.1,11.5";
    return id;
}

// Reads pairs of name and URL separated by white space, which works because an encoded URL
// contains no spaces. A file that cannot be opened gives an empty map.
std::map<std::string, std::string> Golden() {
    std::ifstream file(std::string(TRUCKGAME_SOURCE_DIR) + "/tests/multiplayer/services/golden_urls.txt");
    std::map<std::string, std::string> golden;
    std::string name, url;
    while (file >> name >> url) golden[name] = url;
    return golden;
}

TEST(ServicesUrlsTest, EveryEndpointMatchesAnIndependentFormEncoder) {
    const auto golden = Golden();
    // Stops the test here if entries are missing, since looking up an absent name below would
    // throw.
    ASSERT_EQ(golden.size(), 9u) << "golden_urls.txt is missing or short";
    const std::string base = "https://services.test/";
    const ClientIdentification id = Client();
    const std::string find = "S 1&2", password = "\u00fc=1";
    const std::map<std::string, std::string> built{
        {"Status", ServicesUrls::Status(base, id)},
        {"LatencyList", ServicesUrls::LatencyList(base, id)},
        {"LatencyReport", ServicesUrls::LatencyReport(base, id, true)},
        {"SessionIdRequest", ServicesUrls::SessionIdRequest(base, id)},
        {"NewSession",
         ServicesUrls::NewSession(base, id, "r 1", "Convoy = fun", "Night & Day run", "p@ss w=rd&", false, 16,
                                  "{\"cargo\":\"K\u00e4se\",\"map\":\"Route 66 & more\"}")},
        {"SessionPasswordCheck", ServicesUrls::SessionPasswordCheck(base, find, password)},
        {"SessionList", ServicesUrls::SessionList(base, id, "Night & Day")},
        {"SessionFind", ServicesUrls::SessionFind(base, id, find, password)},
        {"SessionConnect", ServicesUrls::SessionConnect(base, id, find, password)},
    };
    for (const auto& [name, url] : built) EXPECT_EQ(url, golden.at(name)) << name;
}

TEST(ServicesUrlsTest, OnlyTheFlagKeysKeepTheirTextAndOnlyForTrueOrFalse) {
    // The flag key "finish" with a value other than true or false is encoded like ordinary text,
    // so its space becomes a plus sign.
    const std::string url = ClientIdentification::Url(
        "b/", "e", {{"developer", "true"}, {"hidden", "false"}, {"finish", "maybe so"}, {"name", "true"}});
    EXPECT_EQ(url, "b/e?developer=true&hidden=false&finish=maybe+so&name=true");
}

TEST(ServicesUrlsTest, AbsentValuesLeaveAnEmptyValueAfterTheirKey) {
    // Unset strings still send their key, so the server sees the same set of keys. The developer
    // flag is a bool and reads false, not empty.
    ClientIdentification id;  // nothing set
    const std::string url = ServicesUrls::SessionIdRequest("b/", id);
    EXPECT_EQ(
        url,
        "b/sessionIdRequest?game=&version=&developer=false&network=&scene=&sceneHandle=&pid=&playerId=&"
        "playerLanguage=&playerPlatform=&playerSource=&playerDeviceType=&playerDeviceInfo=&playerLocation=");
}

}  // namespace
