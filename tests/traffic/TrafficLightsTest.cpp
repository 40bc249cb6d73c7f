/*
 * Runs traffic lights frame by frame and compares the seconds at which lamps switch with the green
 * and yellow times set on the manager. Lights builds the heads, Watch runs the frames and turns
 * each switch into a timed note, and When picks the seconds of one note out of the list. Groups
 * take turns at green, and the first phase is one second shorter than the later ones, which shifts
 * the expected times. The manager and its times are in place before the lights are made, and one
 * frame runs before watching so that the first lamps are already set.
 */
#include <cmath>

#include "TrafficFixture.h"
#include "engine/core/Time.h"
#include "traffic/TrafficLights.h"

namespace Orvex::TrafficTesting {
namespace {

// Lights of one signal head per group (five lamps and an obstruction), watched frame by frame on
// the 1/60 s clock; a lamp change is noted with its whole second since the lights started.
class TrafficLightsTest : public TrafficTest {
protected:
    // Built inactive so that the groups are complete when the lights start. With groups = 0 the
    // list stays empty, which the last test relies on.
    Ref<TrafficLights> Lights(int groups) {
        const Ref<GameObject> object = GameObject::Create("Lights");
        object->SetActive(false);
        const Ref<TrafficLights> lights = object->AddComponent<TrafficLights>();
        for (int g = 0; g < groups; ++g) {
            TrafficLights::TrafficLight light;
            light.light = GameObject::Create("Head " + std::to_string(g), object->transform());
            // Parents each lamp to the head, so light.light has to be set before the first call.
            const auto lamp = [&](const char* name) {
                return GameObject::Create(name, light.light->transform());
            };
            light.properties.red = lamp("Red");
            light.properties.yellow = lamp("Yellow");
            light.properties.green = lamp("Green");
            light.properties.redPedestrian = lamp("Red Pedestrian");
            light.properties.greenPedestrian = lamp("Green Pedestrian");
            light.properties.obstruction = lamp("Obstruction");
            // x carries the group number, so one group's obstruction can be told from another's.
            light.properties.obstructionPosition = {float(g), 0.0f, 3.0f};
            lights->lightGroups.push_back({{light}});
        }
        object->SetActive(true);
        return lights;
    }
    // Refers into lightGroups, so the result holds as long as no group is added or removed.
    static const TrafficLights::TrafficLightProperties& Lamps(const Ref<TrafficLights>& lights, int group) {
        return lights->lightGroups[std::size_t(group)].lights[0].properties;
    }
    // "g1 yellow on" style notes with their second, for `seconds` of running.
    std::vector<std::pair<int, std::string>> Watch(const Ref<TrafficLights>& lights, float seconds) {
        std::vector<std::pair<int, std::string>> notes;
        std::vector<bool> before = States(lights);
        // Time counts from the start of the lights, not of this call, so a second Watch goes on
        // where the first ended: after 9.5 s of watching, a switch 10 s into the second phase is
        // noted as 19.
        const float start = lights->cycleStart();
        for (int f = 0; f < int(seconds * 60.0f); ++f) {
            Frames(1);
            const std::vector<bool> now = States(lights);
            for (std::size_t i = 0; i < now.size(); ++i)
                if (now[i] != before[i]) {
                    const char* lamps[] = {"red", "yellow", "green"};
                    // A switch falls on a frame near its second, and rounding takes off that small
                    // difference. Index 4 gives group 4 / 3 = 1 and lamp 4 % 3 = 1, so its note
                    // starts with "g1 yellow".
                    notes.emplace_back(
                        int(std::lround(Time::time() - start)),
                        "g" + std::to_string(i / 3) + " " + lamps[i % 3] + (now[i] ? " on" : " off"));
                }
            // Checked in each frame and not just at switches, so even a single frame with both or
            // neither pedestrian lamp lit fails.
            for (int g = 0; g < int(lights->lightGroups.size()); ++g) {
                const auto& l = Lamps(lights, g);
                EXPECT_EQ(l.greenPedestrian->activeSelf(), l.red->activeSelf()) << "pedestrians cross on red";
                EXPECT_NE(l.redPedestrian->activeSelf(), l.red->activeSelf());
            }
            before = now;
        }
        return notes;
    }
    // Three entries per group in the order red, yellow, green; the lamp names in Watch and its
    // division by 3 depend on this order.
    static std::vector<bool> States(const Ref<TrafficLights>& lights) {
        std::vector<bool> states;
        for (int g = 0; g < int(lights->lightGroups.size()); ++g) {
            const auto& l = Lamps(lights, g);
            states.insert(states.end(), {l.red->activeSelf(), l.yellow->activeSelf(), l.green->activeSelf()});
        }
        return states;
    }
    // The seconds at which a note was made.
    static std::vector<int> When(const std::vector<std::pair<int, std::string>>& notes,
                                 const std::string& note) {
        std::vector<int> seconds;
        for (const auto& [second, text] : notes)
            if (text == note) seconds.push_back(second);
        return seconds;
    }
};

TEST_F(TrafficLightsTest, TwoGroupsFollowTheGreenAndYellowTimesOfTheManager) {
    struct Case {
        float green, yellow;
        std::vector<int> g1Green, yellows;  // both groups show yellow: the green one and the next
        const char* why;
    };
    // Yellow starts when the whole seconds counted equal green minus yellow: 10 - 2 = 8 is
    // reached, 10 - 2.5 = 7.5 is not, and 10.5 - 2.5 = 8 is again. A full phase lasts green
    // rounded up, so with 10.5 the phases end at 10, 21 and 32, and group 1 turns green at 10 and
    // 32.
    const Case cases[] = {
        {10.0f, 2.0f, {9, 29}, {7, 17, 27}, "defaults: 7 s green and 2 s yellow first, then 8 and 2"},
        {10.0f, 2.5f, {9, 29}, {}, "a yellow time of half seconds never shows"},
        {10.0f, 0.0f, {9, 29}, {}, "no yellow: the count is reset in the step it reaches G"},
        {10.5f, 2.5f, {10, 32}, {7, 18, 29}, "green counted up to 11 whole seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Engine::Reset();
        const Ref<TrafficManager> manager = MakeManager();
        manager->trafficConfig.greenLightTime = c.green;
        manager->trafficConfig.yellowLightTime = c.yellow;
        const Ref<TrafficLights> lights = Lights(2);
        // The first frame lights group 0. Watch compares against the state after it, so this first
        // green makes no note.
        Frames(1);
        EXPECT_TRUE(Lamps(lights, 0).green->activeSelf());
        EXPECT_TRUE(Lamps(lights, 1).red->activeSelf());
        EXPECT_EQ(Lamps(lights, 0).obstruction->transform()->localPosition(), Vector3(0.0f, 15.0f, 3.0f))
            << "a green group's obstruction is lifted out of the lane";
        EXPECT_EQ(Lamps(lights, 1).obstruction->transform()->localPosition(), Vector3(1.0f, 0.0f, 3.0f));
        // Long enough to pass 32, the latest switch expected in the table, and short of the next
        // yellow at 37.
        const auto notes = Watch(lights, 33.5f);
        EXPECT_EQ(When(notes, "g1 green on"), c.g1Green);
        // The green group's yellow comes with the next group's, shown beside its red.
        EXPECT_EQ(When(notes, "g0 yellow on"), c.yellows);
        EXPECT_EQ(When(notes, "g1 yellow on"), c.yellows);
    }
}

TEST_F(TrafficLightsTest, ASingleGroupShowsYellowAloneBeforeTurningGreenAgain) {
    MakeManager();
    const Ref<TrafficLights> lights = Lights(1);
    Frames(1);
    Watch(lights, 9.5f);  // the first, shorter phase ends at second 9
    const auto& lamps = Lamps(lights, 0);
    ASSERT_TRUE(lamps.green->activeSelf());
    // Runs from about 9.5 to 19.5. The second phase began at 9, so yellow is due at 9 + 8 = 17 and
    // green at 9 + 10 = 19.
    const auto notes = Watch(lights, 10.0f);
    EXPECT_EQ(When(notes, "g0 yellow on"), std::vector<int>{17}) << "8 s into the phase";
    EXPECT_EQ(When(notes, "g0 green off"), std::vector<int>{17});
    EXPECT_EQ(When(notes, "g0 green on"), std::vector<int>{19}) << "10 s into the phase";
    EXPECT_TRUE(When(notes, "g0 red on").empty()) << "yellow alone";
}

TEST_F(TrafficLightsTest, TheYellowPhasePutsTheObstructionBackInTheLane) {
    MakeManager();
    const Ref<TrafficLights> lights = Lights(2);
    Frames(1);
    // Stops between the first yellow at 7 and the end of the phase at 9.
    Watch(lights, 7.5f);
    const auto& lamps = Lamps(lights, 0);
    EXPECT_TRUE(lamps.yellow->activeSelf());
    EXPECT_EQ(lamps.obstruction->transform()->localPosition(), lamps.obstructionPosition);
}

TEST_F(TrafficLightsTest, LightsWithoutGroupsShowNothingAndKeepTicking) {
    MakeManager();
    const Ref<TrafficLights> lights = Lights(0);
    // 25 s take the lights past the phase ends at 9 and 19, where choosing the next group out of
    // none would show as an error or a changed index.
    Frames(60 * 25);
    EXPECT_TRUE(lights);
    EXPECT_EQ(lights->currentGreenLight, 0);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace Orvex::TrafficTesting
