/*
 * Builds the JSON scene that the calendar tests load. The options become reward records, then one
 * button node per day with a matching entry of links to its parts, and finally the fields of the
 * calendar component and the canvas tree around it. Links are plain text paths, so renaming a node
 * means changing each link, call and test that spells out its path.
 */
#pragma once
#include <string>
#include <vector>

#include "RewardFixture.h"

// A calendar of one button per day (children Icon, State, Name) on a canvas, its menu button
// "Canvas/Open", the pulsing icon "Canvas/Pulse" and the reward-received panel "Canvas/Received".
struct CalendarOptions {
    // The position in the list is the day when the order is not random: "money" is day 1 and
    // "gold" day 7.
    std::vector<std::string> ids = {"money", "card_a", "card_b", "more_money", "card_c", "card_d", "gold"};
    bool randomOrder = false;
    std::vector<std::string> lastDay;  // the last-day pool in random order
    bool test = false;
};

inline Json CalendarScene(const CalendarOptions& options = {}) {
    using namespace RewardScenes;
    // The texts are derived from the id, so a test can predict them: "card_b" is shown as "Name of
    // card_b".
    const auto reward = [](const std::string& id) {
        return Json{{"id", id}, {"name", "Name of " + id}, {"description", "About " + id}};
    };
    Json rewards = Json::array();
    for (const auto& id : options.ids) rewards.push_back(reward(id));
    Json lastDay = Json::array();
    for (const auto& id : options.lastDay) lastDay.push_back(reward(id));
    // The last-day pool adds a single day however many ids it holds, and only in random order: six
    // ids and a pool of three make 7 buttons, not 9.
    const std::size_t days = options.ids.size() + (options.randomOrder && !lastDay.empty() ? 1 : 0);

    Json buttons = Json::array();
    Json dayNodes = Json::array();
    for (std::size_t i = 0; i < days; ++i) {
        const std::string name = "Day" + std::to_string(i + 1);
        const std::string path = "Canvas/Panel/" + name;
        // Buttons stand 100 apart from x = -450, so day 7 is at 150.
        dayNodes.push_back(ButtonNode(name, -450.0f + 100.0f * float(i), 0.0f,
                                      {Node("Icon", {Box(0, 0, 40, 40), {{"type", "Image"}}}),
                                       Node("State", {Box(0, 30, 20, 20), {{"type", "Image"}}}),
                                       Node("Name", {Box(0, -30, 80, 20), {{"type", "Text"}}})}));
        // Pushed in the same order as the nodes, so entry i belongs to the button "Day" + (i + 1).
        buttons.push_back({{"button", Link(path, "Button")},
                           {"iconImage", Link(path + "/Icon", "Image")},
                           {"stateImage", Link(path + "/State", "Image")},
                           {"nameText", Link(path + "/Name", "Text")}});
    }
    // Close joins the panel's children but gets no entry in buttons, so the calendar does not take
    // it for a day.
    dayNodes.push_back(ButtonNode("Close", 0, -200, Json::array(),
                                  {Call("Calendar", "Orvex.DailyRewardSystem", "CloseDailyRewardPanel")}));

    // The ids go under "rewards" in random order and under "dailyRewards" otherwise, never both.
    // The last-day list is written in either case, even when empty.
    Json fields = {{"testDailyReward", options.test},
                   {"canvas", Link("Canvas", "Canvas")},
                   {"randomOrder", options.randomOrder},
                   {options.randomOrder ? "rewards" : "dailyRewards", rewards},
                   {"lastDayRewards", lastDay},
                   {"dailyRewardButtons", buttons},
                   {"dailyRewardPanelButton", Link("Canvas/Open", "Button")},
                   {"dailyRewardPanel", Link("Canvas/Panel")},
                   {"scaleIcon", Link("Canvas/Pulse", "Image")},
                   {"rewardIsReceivedPanel", Link("Canvas/Received")},
                   {"rewardIsReceivedIcon", Link("Canvas/Received/Icon", "Image")},
                   {"rewardIsReceivedName", Link("Canvas/Received/Name", "Text")},
                   {"rewardIsReceivedDescription", Link("Canvas/Received/Description", "Text")}};

    Json objects = Managers();
    // The calendar is a root object beside the canvas, so hiding the panel does not switch off the
    // component that runs it.
    objects.push_back(Node("Calendar", {{{"type", "Orvex.DailyRewardSystem"}, {"fields", fields}}}));
    // Panel and Received start hidden: a click on Open shows the first and a claim the second.
    // Pulse is no raycast target, so it cannot catch clicks.
    objects.push_back(Node(
        "Canvas", {{{"type", "RectTransform"}}, {{"type", "Canvas"}}, {{"type", "GraphicRaycaster"}}},
        {ButtonNode("Open", 0, 400, Json::array(),
                    {Call("Calendar", "Orvex.DailyRewardSystem", "OpenDailyRewardPanel")}),
         Node("Pulse", {Box(200, 400, 40, 40), {{"type", "Image"}, {"fields", {{"raycastTarget", false}}}}}),
         Node("Panel", {Box(0, 0, 1000, 300)}, dayNodes, false),
         Node("Received",
              {Box(0, 700, 300, 200),
               {{"type", "CanvasGroup"}},
               {{"type", "Orvex.DailyRewardReceivedAnim"},
                {"fields",
                 {{"canvasGroup", Link("Canvas/Received", "CanvasGroup")},
                  {"icon", Link("Canvas/Received/Icon", "Image")},
                  {"iconDefaultPosition", Link("Canvas/Received/Down")},
                  {"iconUpPosition", Link("Canvas/Received/Up")}}}}},
              {Node("Icon", {Box(0, 0, 60, 60), {{"type", "Image"}}}),
               Node("Name", {Box(0, -50, 200, 30), {{"type", "Text"}}}),
               Node("Description", {Box(0, -80, 200, 30), {{"type", "Text"}}}),
               Node("Down", {Box(0, 0, 1, 1)}), Node("Up", {Box(0, 20, 1, 1)})},
              false)}));
    return {{"objects", objects}};
}
