#include <gtest/gtest.h>

#include <random>

#include "engine/scene/Transform.h"
#include "tests/truck/TruckFixture.h"

namespace Orvex {
namespace {

// One random edit of a text: a byte dropped, doubled, replaced by a JSON-significant one, or a
// value swapped for one of another type.
std::string Mutate(std::string text, std::mt19937& random) {
    static const std::string significant = "{}[]\":,-.0123456789eE\\ ntf@/";
    static const char* values[] = {"null", "true", "-1",          "1e39",      "\"\"",
                                   "[]",   "{}",   "\"../../x\"", "\"a:b,c\"", "2147483648"};
    if (text.empty()) return values[random() % std::size(values)];
    const std::size_t at = random() % text.size();
    switch (random() % 5) {
        case 0:
            text.erase(at, 1);
            break;
        case 1:
            text.insert(at, 1, text[at]);
            break;
        case 2:
            text[at] = significant[random() % significant.size()];
            break;
        case 3: {
            const std::size_t colon = text.find(':', at);
            if (colon != std::string::npos) {
                const std::size_t end = text.find_first_of(",}", colon);
                text.replace(colon + 1, end == std::string::npos ? 0 : end - colon - 1,
                             values[random() % std::size(values)]);
            }
            break;
        }
        default:
            text.resize(at);
            break;
    }
    return text;
}

// Mods and templates can set every configuration text: broken ones are logged, never a crash, and
// the truck is still assembled as far as the texts allow.
TEST_F(TruckTest, MutatedConfigurationTextsNeverCrashTheAssembly) {
    std::mt19937 random(20261227);
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        const Ref<LoadVehicle> loader = Spawn(Scania);
        ASSERT_TRUE(loader);
        for (std::string* text : {&loader->truckInfo, &loader->truckDetails, &loader->truckCondition,
                                  &loader->truckGearbox, &loader->truckWheels, &loader->truckBars}) {
            const int edits = 1 + int(random() % 4);
            for (int i = 0; i < edits; ++i) *text = Mutate(*text, random);
        }
        LogRecorder quiet;
        loader->Load();
        loader->LoadBars();
        loader->CabinCombined();
        const Ref<GameObject> truck = loader->gameObject();
        EXPECT_TRUE(truck->transform()->Find("Lights"));
        Object::DestroyImmediate(truck);
    }
}

}  // namespace
}  // namespace Orvex
