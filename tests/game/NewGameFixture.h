/*
 * Builds a complete new-game window in code, so that tests can drive GameCreator without a scene
 * file. The constructor creates the widgets under one inactive root, files each under its string
 * key in the reference table and adds GameCreator last. The struct keeps a handle to the same
 * widgets, so a test can change or read directly what the window finds through the table. A test
 * sets up the surroundings between construction and Open, which activates the root and lets the
 * window run.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/CommonReferenceData.h"
#include "foundation/ModeButton.h"
#include "foundation/SwitchToggleButton.h"
#include "game/GameCreationMapSlot.h"
#include "game/GameCreator.h"

namespace Orvex {

// A new-game window with every widget of its table in one layout (both sides file the same ones),
// made inactive so that the test can set its neighbours before its creation step runs.
struct NewGameWindow {
    Ref<GameObject> object;
    Ref<GameCreator> window;
    Ref<CommonReferenceData> table;
    Ref<ModeButton> duration, time, weather;
    Ref<Button> home, create;
    Ref<Text> roomLabel, passwordLabel, playersLabel, mapLabel, timeLabel, trafficText, reward;
    Ref<InputField> roomId, password, playerCount;
    Ref<CanvasGroup> main, passwordGroup, playersGroup, mapGroup, timeGroup;
    Ref<SwitchToggleButton> voice, chat, playerSkins, trafficSkins, trafficCollision;
    Ref<GameObject> multiplayerSection, playersSection, playerRow;
    std::vector<Ref<GameCreationMapSlot>> slots;
    Ref<Slider> traffic;

    // Adds the RectTransform right after creation, so every object made here has one before its
    // widget component arrives. An empty parent makes a root object.
    static Ref<GameObject> Ui(const std::string& name, Ref<Transform> parent) {
        auto created = GameObject::Create(name, parent);
        created->AddComponent<RectTransform>();
        return created;
    }
    template <class T>
    Ref<T> Widget(const std::string& key, Ref<T> widget) {
        // Both orientations point to the same widget, so a lookup gives the same result whichever
        // layout is current. The widget is returned to let callers file it and keep it in one
        // expression.
        OrientationDependedReference<> entry;
        entry.portraitReference = widget;
        entry.landscapeReference = widget;
        table->references.Set(key, entry);
        return widget;
    }
    Ref<ModeButton> Mode(const std::string& key, std::vector<std::string> names) {
        auto button = Ui(key, object->transform());
        auto mode = button->AddComponent<ModeButton>();
        // The mode button needs its Button assigned by hand; both sit on the same object.
        mode->button = button->AddComponent<Button>();
        // The names are a by-value copy, so they can be moved out. Their order sets the option
        // index: with the duration names, index 0 is "2" and index 4 is "Endless".
        for (std::string& name : names) mode->options.push_back({std::move(name), {}});
        return Widget(key, mode);
    }
    Ref<SwitchToggleButton> Switch(const std::string& key) {
        return Widget(key, Ui(key, object->transform())->AddComponent<SwitchToggleButton>());
    }
    Ref<Text> Label(const std::string& key, const std::string& text) {
        auto label = Ui(key, object->transform())->AddComponent<Text>();
        label->SetText(text);
        return Widget(key, label);
    }
    Ref<CanvasGroup> Group(const std::string& key) {
        auto group = Ui(key, object->transform())->AddComponent<CanvasGroup>();
        // Groups start disabled, so a test can tell when the window has switched one on. The main
        // group does not come through here and keeps its default state.
        group->SetEnabled(false);
        return Widget(key, group);
    }
    Ref<InputField> Field(const std::string& key) {
        return Widget(key, Ui(key, object->transform())->AddComponent<InputField>());
    }

    explicit NewGameWindow(const std::string& name, bool withRoomSection) {
        object = Ui(name, {});
        // Has to come before the components are added: on an active object GameCreator could run
        // its creation step against a half-filled table.
        object->SetActive(false);
        table = object->AddComponent<CommonReferenceData>();
        main = Widget("main_canvas_group", object->AddComponent<CanvasGroup>());
        duration = Mode("game_duration_mode_button", {"2", "3", "4", "5", "Endless"});
        time = Mode("weather_time_mode_button", {"Realistic", "Day", "Night", "Dawn", "Dusk"});
        weather = Mode("weather_type_mode_button", {"Realistic", "Clear", "Rainy", "Foggy", "Cloudy"});
        home = Widget("home_button", Ui("Home", object->transform())->AddComponent<Button>());
        create = Widget("create_button", Ui("Create", object->transform())->AddComponent<Button>());
        roomLabel = Label("room_id_label_text", "Room ID");
        roomId = Field("room_id_input_field");
        passwordLabel = Label("password_label_text", "Password");
        password = Field("room_password_input_field");
        passwordGroup = Group("password_canvas_group");
        playersLabel = Label("players_label_text", "Players");
        playerCount = Field("player_count_input_field");
        playersGroup = Group("players_canvas_group");
        voice = Switch("voice_toggle");
        chat = Switch("chat_toggle");
        playerSkins = Switch("player_skins_toggle");
        multiplayerSection = Widget("multiplayer_section", Ui("Room", object->transform()));
        // Switches just the section object. The room fields and toggles are children of the window
        // root, not of this section, so they stay reachable with either value.
        multiplayerSection->SetActive(withRoomSection);
        playersSection = Widget("players_section", Ui("Players", object->transform()));
        playerRow = Widget("player_data", Ui("PlayerRow", object->transform()));
        mapLabel = Label("map_type_label_text", "Map");
        mapGroup = Group("map_type_canvas_group");
        OrientationDependedListReference list;
        for (int i = 0; i < 4; ++i) {
            auto slotObject = Ui("Map" + std::to_string(i), object->transform());
            slotObject->AddComponent<Button>();
            auto slot = slotObject->AddComponent<GameCreationMapSlot>();
            // The indicator is a child object of its own, which lets it be shown or hidden without
            // touching the slot's button.
            slot->indicator = Ui("Indicator", slotObject->transform());
            slots.push_back(slot);
            // The same slot goes into three lists at the same index, so position i means "Map" + i
            // in the table and in the results of Indicators.
            list.portraitReference.push_back(slot);
            list.landscapeReference.push_back(slot);
        }
        table->listReferences.Set("map_slots", list);
        trafficText = Label("traffic_density_text", "");
        traffic =
            Widget("traffic_density_slider", Ui("Traffic", object->transform())->AddComponent<Slider>());
        // Lets the slider hold percentages from its minimum up to 100.
        traffic->SetMaxValue(100.0f);
        trafficSkins = Switch("traffic_skins_toggle");
        trafficCollision = Switch("traffic_player_collision_toggle");
        timeLabel = Label("game_time_label_text", "Time");
        reward = Label("reward_text", "");
        timeGroup = Group("game_time_canvas_group");
        // Comes after the last table entry, so the window never exists beside an incomplete table.
        window = object->AddComponent<GameCreator>();
        window->windowName = "GameCreator";
    }
    // Runs the creation, enable and start steps.
    void Open() { object->SetActive(true); }
    // Gives one flag per slot in slot order. With the second map chosen alone, the result would be
    // {false, true, false, false}.
    std::vector<bool> Indicators() const {
        std::vector<bool> shown;
        for (const auto& slot : slots) shown.push_back(slot->indicator->activeSelf());
        return shown;
    }
};

}  // namespace Orvex
