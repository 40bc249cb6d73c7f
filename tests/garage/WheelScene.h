/*
 * Builds the JSON description of a small scene around one SpinWheelSystem, so tests can vary
 * angles, size and timing without an authored scene file. WheelScene turns the options into the
 * system's serialized fields and then builds the objects those fields point to. The two halves are
 * joined only by path strings, so renaming a node means changing its links here and the paths used
 * in the tests.
 */
#pragma once
#include <string>
#include <vector>

#include "RewardFixture.h"

// A wheel panel "Canvas/Panel" holding the wheel (template slice "Piece", template label "Label"
// with Icon and Name), the spin button with its text, the advert and close buttons; the menu button
// "Canvas/OpenWheel", the pulsing icon "Canvas/Pulse" and the won-reward panel "Canvas/Won".
struct WheelOptions {
    // The angles have to add up to 360 for slices to be built; a test passes {90, 90} to get a
    // wheel with labels and none.
    std::vector<int> angles = {90, 90, 180};
    float sliceHeight = 300.0f;   // the wheel size S is twice this
    float spinSeconds = 1.0f;     // both bounds of the random spin time
    float maxSpinSeconds = 0.0f;  // 0: the same as spinSeconds
    float speed = 20.0f;
    bool test = false;
};

inline Json WheelScene(const WheelOptions& options = {}) {
    using namespace RewardScenes;
    // Created explicitly as an array, so that an empty list of angles still gives an array and not
    // a null value.
    Json rewards = Json::array();
    for (std::size_t i = 0; i < options.angles.size(); ++i) {
        // Ids and names are derived from the index, so a test can tell from "prize1" which angle
        // won. The red part grows by 0.1 per reward, which gives neighbouring rewards different
        // slice colours.
        const std::string id = "prize" + std::to_string(i);
        rewards.push_back({{"id", id},
                           {"name", "Name of " + id},
                           {"description", "About " + id},
                           {"pieceColor", {{"r", 0.1 * double(i)}, {"g", 0.5}, {"b", 0.5}, {"a", 1}}},
                           {"angle", options.angles[i]}});
    }
    const float h = options.sliceHeight;
    // When no maximum is given, both time bounds are equal and the spin length is fixed, which the
    // tests built around midnight depend on. The curve falls from 1 to 0.5 over the spin.
    Json fields = {
        {"testSpinWheel", options.test},
        {"spinWheelPanel", Link("Canvas/Panel")},
        {"spinWheelRewards", rewards},
        {"rewardNameFont", "DejaVuSans"},
        {"rewardNameColor", {{"r", 1}, {"g", 1}, {"b", 0}, {"a", 1}}},
        {"spinWheel", Link("Canvas/Panel/Wheel")},
        {"spinWheelPiece", Link("Canvas/Panel/Wheel/Piece", "Image")},
        {"spinWheelPieceEffectColor", {{"r", 1}, {"g", 1}, {"b", 1}, {"a", 0.5}}},
        {"spinWheelSpeed", options.speed},
        {"minSpinWheelTime", options.spinSeconds},
        {"maxSpinWheelTime", options.maxSpinSeconds > 0 ? options.maxSpinSeconds : options.spinSeconds},
        {"spinWheelCurve", {{"keys", {{{"time", 0}, {"value", 1}}, {{"time", 1}, {"value", 0.5}}}}}},
        {"spinWheelPanelButton", Link("Canvas/OpenWheel", "Button")},
        {"spinButton", Link("Canvas/Panel/Spin", "Button")},
        {"spinButtonText", Link("Canvas/Panel/Spin/Text", "Text")},
        {"spinAfterWatchAdvertButton", Link("Canvas/Panel/Advert", "Button")},
        {"closeSpinWheelPanelButton", Link("Canvas/Panel/Close", "Button")},
        {"scaleIcon", Link("Canvas/Pulse", "Image")},
        {"spinWheelReward", Link("Canvas/Panel/Wheel/Label")},
        {"referenceSpinWheelIcon", Link("Canvas/Panel/Wheel/Label/Icon", "Image")},
        {"referenceSpinWheelName", Link("Canvas/Panel/Wheel/Label/Name", "Text")},
        {"rewardIsReceivedPanel", Link("Canvas/Won")},
        {"rewardIsReceivedIcon", Link("Canvas/Won/Icon", "Image")},
        {"rewardIsReceivedName", Link("Canvas/Won/Name", "Text")},
        {"rewardIsReceivedDescription", Link("Canvas/Won/Description", "Text")},
        {"spinWheelPlayingSource", Link("Wheel Audio", "AudioSource")}};

    // With the default h of 300 the wheel is 600 by 600 and the label sits 150 above its centre,
    // halfway to the rim. The template sizes of icon and text are only starting values, because
    // the system resizes its copies to suit the wheel and the slice.
    Json wheel = Node("Wheel", {Box(0, 0, 2 * h, 2 * h)},
                      {Node("Piece", {Box(0, 0, h / 2, h), {{"type", "Image"}}}),
                       Node("Label", {Box(0, h / 2, 100, 100)},
                            {Node("Icon", {Box(0, 0, 40, 40), {{"type", "Image"}}}),
                             Node("Name", {Box(0, -30, 80, 20), {{"type", "Text"}}})})});
    // The advert button sits 200 to the right of the spin button, so that both can be clicked
    // separately when they are shown together.
    Json panel =
        Node("Panel", {Box(0, 0, 1000, 1000)},
             {wheel, ButtonNode("Spin", 0, -450, {Node("Text", {Box(0, 0, 80, 30), {{"type", "Text"}}})}),
              Node("Advert", {Box(200, -450, 80, 80), {{"type", "Image"}}, {{"type", "Button"}}},
                   Json::array(), false),
              ButtonNode("Close", 400, 450, Json::array(),
                         {Call("Wheel", "Orvex.SpinWheelSystem", "CloseSpinWheelPanel")})},
             false);

    Json objects = Managers();
    // This root object carries the system and is the "Wheel" that the open and close buttons call.
    // The turning picture has the same name but lives at Canvas/Panel/Wheel.
    objects.push_back(Node("Wheel", {{{"type", "Orvex.SpinWheelSystem"}, {"fields", fields}}}));
    objects.push_back(Node("Wheel Audio", {{{"type", "AudioSource"}}}));
    // The panel spans -500 to 500 in height, so the menu button and pulsing icon at 700 and the
    // won panel at 900 stay clear of it and can be used while it is open.
    objects.push_back(Node(
        "Canvas", {{{"type", "RectTransform"}}, {{"type", "Canvas"}}, {{"type", "GraphicRaycaster"}}},
        {ButtonNode("OpenWheel", 0, 700, Json::array(),
                    {Call("Wheel", "Orvex.SpinWheelSystem", "OpenSpinWheelPanel")}),
         Node("Pulse", {Box(200, 700, 40, 40), {{"type", "Image"}, {"fields", {{"raycastTarget", false}}}}}),
         panel,
         Node("Won", {Box(0, 900, 300, 100)},
              {Node("Icon", {Box(0, 0, 60, 60), {{"type", "Image"}}}),
               Node("Name", {Box(0, -50, 200, 30), {{"type", "Text"}}}),
               Node("Description", {Box(0, -80, 200, 30), {{"type", "Text"}}})},
              false)}));
    return {{"objects", objects}};
}
