/*
 * Works the new-game window, the room lobby and the consent dialog as a player would, mostly by
 * pressing a simulated finger on their widgets and letting frames pass, and prints what they then
 * show. Arguments tells the parser how many words a step takes, and Run sends the step to its
 * method. Server answers are awaited in RunUntil, which weighs virtual frames against real time.
 * The row step stores the chosen room's id, which the password and enter steps need, so it has to
 * come before them. A step returns false when the window or control it needs is missing, while a
 * refused room or a failed join is printed as an ordinary result.
 */
#include "NewGameSteps.h"

#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/Invariant.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/EncryptedPrefs.h"
#include "foundation/ModeButton.h"
#include "foundation/NewConsentWindow.h"
#include "foundation/SwitchToggleButton.h"
#include "foundation/UIManager.h"
#include "game/GameCreationMapSlot.h"
#include "game/GameCreator.h"
#include "game/MultiplayerPlayerData.h"
#include "game/MultiplayerRoomData.h"
#include "game/MultiplayerRoomSelection.h"
#include "game/RunOptionNames.h"

namespace {

using namespace Orvex;

constexpr int AnswerFrames = 600;  // 10 s for a server's answer
constexpr int JoinFrames = 2400;   // a room's find gives up after 35 s
// The real-time part of a wait in RunUntil; the frame counts above are the virtual part.
constexpr int AnswerWallSeconds = 10;

std::string Flag(bool value) {
    return value ? "true" : "false";
}

// Finds the window afresh on each call, since a scene change can replace it. Inactive or disabled
// windows do not count, and an empty result means that none is open.
Ref<GameCreator> ShownWindow() {
    for (const Ref<GameCreator>& window :
         FindObjectsByType<GameCreator>(FindObjectsInactive::Exclude, FindObjectsSortMode::None))
        if (window && window->isActiveAndEnabled()) return window;
    return {};
}

// The index is checked at both ends, so a button with nothing selected (-1) or an index of 3 among
// three options gives "none" and no read outside the list.
std::string OptionOf(const Ref<ModeButton>& mode) {
    if (!mode || mode->selectedOptionIndex < 0 ||
        mode->selectedOptionIndex >= static_cast<int>(mode->options.size()))
        return "none";
    return mode->options[static_cast<std::size_t>(mode->selectedOptionIndex)].optionName;
}

std::string TextOf(const Ref<Text>& text) {
    return text ? text->text() : "none";
}

std::string FieldOf(const Ref<InputField>& field) {
    return field ? field->text() : "none";
}

std::string SwitchOf(const Ref<SwitchToggleButton>& toggle) {
    return toggle ? (toggle->isOn ? "on" : "off") : "none";
}

// An empty component gives an empty result, so a caller can pass on a widget it has not found.
Ref<RectTransform> RectOf(const Ref<Component>& component) {
    return component ? component->GetComponent<RectTransform>() : Ref<RectTransform>();
}

}  // namespace

// The number of words that follow a step name, or -1 for a name that is not a new-game step.
// FlowRunner also uses the -1 test to route steps, so a name added here needs its line in Run, and
// the other way round.
int NewGameSteps::Arguments(std::string_view name) {
    for (const char* none : {"newgame", "create-room-window", "create", "lobby", "rows", "enter", "ingame",
                             "apply", "back", "players"})
        if (name == none) return 0;
    for (const char* one : {"search", "sort", "row", "password", "dialog"})
        if (name == one) return 1;
    if (name == "set") return 2;
    return -1;
}

// Prints the reason and returns false, so that "return Fail(...)" both reports and ends the step.
// The flush keeps the line even if the process stops soon after.
bool NewGameSteps::Fail(const std::string& why) {
    std::fprintf(out, "%s\n", why.c_str());
    std::fflush(out);
    return false;
}

// One frame with the finger down and one with it up, because the interface has to see both states.
// The press goes to the point at the widget's centre, so the layout must be settled before the
// call. A click thus costs two frames.
void NewGameSteps::Click(const RectTransform& widget) {
    finger.Press(PointerSimulator::CentreOf(widget));
    tick();
    finger.Release();
    tick();
}

// Runs frames until done() holds or both limits are used up: the frame count and ten seconds of
// real time. With 150 frames, the first 150 run at full speed, and later ones sleep a millisecond
// each until the ten seconds are over. A condition that already holds costs no frame. The outcome
// is not returned, so callers look at the state themselves.
void NewGameSteps::RunUntil(const std::function<bool()>& done, int frames) {
    // Server answers come in real time while the frames run on the virtual clock: the frames are
    // the least to wait, and real time (with a short sleep per frame) bounds the rest.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(AnswerWallSeconds);
    for (int i = 0; !done() && (i < frames || std::chrono::steady_clock::now() < end); ++i) {
        tick();
        if (i >= frames) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool NewGameSteps::Run(const std::string& name, const std::string& argument, const std::string& value) {
    if (name == "newgame") return OpenWindow(false);
    if (name == "create-room-window") return OpenWindow(true);
    if (name == "set") return Set(argument, value);
    if (name == "create") return Create();
    if (name == "lobby") return OpenLobby();
    if (name == "search") return Search(argument);
    if (name == "sort") return Sort(argument);
    if (name == "rows") return PrintRows();
    if (name == "row") return SelectRow(argument);
    if (name == "password") return TypePassword(argument);
    if (name == "enter") return Enter();
    if (name == "ingame") return InGame();
    if (name == "apply") return Apply();
    if (name == "back") return Back();
    if (name == "dialog") return Dialog(argument);
    if (name == "players") return PrintPlayers();
    return Fail("unknown new-game step: " + name);
}

// Opens the same window for a single game or for a room; the room section's active state makes the
// difference. It has to be set while the window is closed, because the window reads it when it is
// enabled.
bool NewGameSteps::OpenWindow(bool roomSection) {
    const Ref<UIManager> ui = UIManager::Instance();
    const Ref<UIWindow> container = ui ? ui->GetWindow("GameCreator") : Ref<UIWindow>();
    if (!container) return Fail("there is no new-game window in this scene");
    // As the menu's play (no room section) and the lobby's create room (with it) open it: closed
    // first, so that its enable step runs with the section as it is now.
    container->SetEnabled(false);
    tick();
    // There are two layouts of the window, and the section is switched in whichever of them exist,
    // so both agree.
    for (const char* layout : {"GameCreatorP/Room", "GameCreatorL/Room"})
        if (const Ref<Transform> section = container->transform()->Find(layout))
            section->gameObject()->SetActive(roomSection);
    ui->EnableWindow("GameCreator");
    tick();
    // With a room section the window is usable only once its create button can be pressed. If that
    // does not happen in time, the window is still printed, and create_button.interactable shows
    // false.
    if (roomSection)
        RunUntil(
            [] {
                const Ref<GameCreator> w = ShownWindow();
                return w && w->_createButton && w->_createButton->interactable();
            },
            AnswerFrames);
    return PrintWindow();
}

// Prints the window as name=value lines: first what the widgets show, then the values stored in
// the preferences. Having both lets a reader see whether a change on screen has reached the store.
// The steps that open or change the window end here, so their output has the same form.
bool NewGameSteps::PrintWindow() {
    const Ref<GameCreator> w = ShownWindow();
    if (!w) return Fail("the new-game window is not open");
    // The chosen map is the slot whose indicator is lit. -1 stands for no lit slot and prints
    // "none"; an index that has no theme name prints "?".
    int map = -1;
    for (std::size_t i = 0; i < w->_mapSlots.size(); ++i)
        if (w->_mapSlots[i] && w->_mapSlots[i]->indicator && w->_mapSlots[i]->indicator->activeSelf())
            map = static_cast<int>(i);
    const auto line = [this](const std::string& name, const std::string& value) {
        std::fprintf(out, "%s=%s\n", name.c_str(), value.c_str());
    };
    line("window", w->windowName);
    line("map_slots", map < 0 ? "none" : RunOptionNames::NameOf(RunOptionNames::Theme(), map).value_or("?"));
    line("weather_time_mode_button", OptionOf(w->_weatherTimeModeButton));
    line("weather_type_mode_button", OptionOf(w->_weatherTypeModeButton));
    line("game_duration_mode_button", OptionOf(w->_gameDurationModeButton));
    line("reward_text", TextOf(w->_rewardText));
    line("traffic_density_text", TextOf(w->_trafficDensityText));
    line("traffic_skins_toggle", SwitchOf(w->_trafficSkinsToggle));
    line("traffic_player_collision_toggle", SwitchOf(w->_trafficPlayerCollisionToggle));
    line("multiplayer_section", Flag(w->_multiplayerSection && w->_multiplayerSection->activeSelf()));
    line("room_id_input_field", FieldOf(w->_roomIDInputField));
    line("room_password_input_field", FieldOf(w->_roomPasswordInputField));
    line("player_count_input_field", FieldOf(w->_playerCountInputField));
    line("voice_toggle", SwitchOf(w->_voiceToggle));
    line("chat_toggle", SwitchOf(w->_chatToggle));
    line("player_skins_toggle", SwitchOf(w->_playerSkinsToggle));
    line("create_button.interactable", Flag(w->_createButton && w->_createButton->interactable()));
    line("locked", Flag(w->_roomConfigLocked));
    for (const auto& [name, label] : {std::pair{"room_id_label_text", w->_roomIDLabelText},
                                      std::pair{"map_type_label_text", w->_mapTypeLabelText},
                                      std::pair{"game_time_label_text", w->_gameTimeLabelText}})
        line(name, TextOf(label));
    // A key that was never written prints "unset", which keeps it apart from a stored 0.
    for (const char* key :
         {GameCreator::ThemeKey, GameCreator::TimeKey, GameCreator::WeatherKey, GameCreator::DurationKey,
          GameCreator::TrafficAmountKey, GameCreator::TrafficSkinsKey, GameCreator::TrafficCollisionKey,
          GameCreator::PlayerSkinsKey, GameCreator::VoiceKey, GameCreator::ChatKey})
        line(std::string("prefs.") + key,
             PlayerPrefs::HasKey(key) ? Invariant::ToString(PlayerPrefs::GetInt(key)) : "unset");
    line("room.session", EncryptedPrefs::GetString(GameCreator::SessionKey));
    // Falls back to 4 players when nothing is stored.
    line("room.playerCount", Invariant::ToString(EncryptedPrefs::GetInt(GameCreator::PlayerCountKey, 4)));
    std::fflush(out);
    return true;
}

// Changes one control, found by its key in the window's reference table, and prints the window
// afterwards. The control's type decides how the value is read: an option name, on or off, a
// number, or text. The map slots are handled first, by index, because they are a list and not a
// single control.
bool NewGameSteps::Set(const std::string& key, const std::string& value) {
    const Ref<GameCreator> w = ShownWindow();
    if (!w) return Fail("\"set\": the new-game window is not open");
    const Ref<CommonReferenceData> table = w->ReferenceData();
    if (key == "map_slots") {
        const auto index = Invariant::ParseInt(value);
        // Valid indices run from 0 to one below the number of slots, so with four slots "3" is
        // accepted and "4" is refused.
        if (!index || *index < 0 || *index >= static_cast<int>(w->_mapSlots.size()))
            return Fail("\"set\": no map slot " + value);
        Click(*RectOf(w->_mapSlots[static_cast<std::size_t>(*index)]));
        return PrintWindow();
    }
    const Ref<Object> control = table ? table->Get<Object>(key) : Ref<Object>();
    if (!control) return Fail("\"set\": no control " + key);
    if (const Ref<ModeButton> mode = RefCast<ModeButton>(control)) {
        // Clicks until the button shows the wanted option, and does not click at all if it already
        // does. The limit is one click more than there are options, four for a button with three,
        // so a name the button does not have ends in the failure below and not in an endless loop.
        for (std::size_t i = 0; i <= mode->options.size() && OptionOf(mode) != value; ++i)
            Click(*RectOf(mode));
        if (OptionOf(mode) != value) return Fail("\"set\": " + key + " has no option " + value);
    } else if (const Ref<SwitchToggleButton> toggle = RefCast<SwitchToggleButton>(control)) {
        if (value != "on" && value != "off") return Fail("\"set\": a switch is on or off");
        // A click flips the switch, so it is pressed only when its state differs: "on" for a
        // switch that is already on does nothing.
        if ((value == "on") != toggle->isOn) Click(*RectOf(toggle));
    } else if (const Ref<Slider> slider = RefCast<Slider>(control)) {
        const auto number = Invariant::ParseFloat(value);
        if (!number) return Fail("\"set\": not a number: " + value);
        slider->SetValue(*number);  // as a drag to that value notifies
        tick();
    } else if (const Ref<InputField> field = RefCast<InputField>(control)) {
        // For a field, "+" and "-" are not text: they press the Plus or Minus button that sits
        // beside the field under the same parent.
        if (value == "+" || value == "-") {
            const Ref<Transform> button =
                field->transform()->parent()
                    ? field->transform()->parent()->Find(value == "+" ? "Plus" : "Minus")
                    : Ref<Transform>();
            if (!button) return Fail("\"set\": " + key + " has no " + value + " button");
            Click(*button->GetComponent<RectTransform>());
        } else {
            field->SetText(value);
            // Setting the text from code does not end an edit the way a player leaving the field
            // does, so the event is raised here for its listeners.
            field->onEndEdit.Invoke(value);
            tick();
        }
    } else {
        return Fail("\"set\": " + key + " is no control the step can work");
    }
    return PrintWindow();
}

bool NewGameSteps::Create() {
    const Ref<GameCreator> w = ShownWindow();
    if (!w || !w->_createButton)
        return Fail("\"create\": the new-game window with a room section is not open");
    // Printed before the click, while the window still stands; a successful creation leaves this
    // scene.
    std::fprintf(out, "type=%s\nmanagerData=%s\n", GameCreator::RoomTypeText().c_str(),
                 GameCreator::RoomManagerDataText().c_str());
    Click(*RectOf(w->_createButton));
    // The wait ends in one of three ways: the window is gone, its create button can be pressed
    // again, or "World" is the active scene. The missing window is tested first, since the next
    // test reads through it. The limit is 1200 frames, 20 s of virtual time.
    RunUntil(
        [w] {
            return !w || w->_createButton->interactable() || SceneManager::GetActiveScene().name() == "World";
        },
        AnswerFrames * 2);
    if (SceneManager::GetActiveScene().name() == "World" || !w)
        std::fprintf(out, "answer=created %s\n", EncryptedPrefs::GetString(GameCreator::SessionKey).c_str());
    else
        std::fprintf(out, "answer=refused (the window is editable again)\n");
    std::fflush(out);
    return true;
}

// Opens the lobby and waits for the first rooms. A server without rooms never meets the condition,
// so the step then uses its full wait and prints "0 rows", which is not a failure.
bool NewGameSteps::OpenLobby() {
    const Ref<UIManager> ui = UIManager::Instance();
    if (!ui || !ui->GetWindow("Multiplayer Room Selection"))
        return Fail("there is no room lobby in this scene");
    ui->EnableWindow("Multiplayer Room Selection");
    RunUntil(
        [] {
            const Ref<MultiplayerRoomSelection> lobby = MultiplayerRoomSelection::Instance();
            return lobby && !lobby->rooms.empty();
        },
        AnswerFrames / 4);
    return PrintRows();
}

bool NewGameSteps::Search(const std::string& text) {
    const Ref<MultiplayerRoomSelection> lobby = MultiplayerRoomSelection::Instance();
    if (!lobby) return Fail("\"search\": the room lobby is not open");
    const Ref<Transform> field = lobby->transform()->Find("Search");
    const Ref<InputField> input = field ? field->GetComponent<InputField>() : Ref<InputField>();
    if (!input) return Fail("\"search\": the lobby has no search field");
    input->SetText(text);
    // 70 frames are about 1.17 s of virtual time, just past the lobby's one-second delay.
    for (int i = 0; i < 70; ++i) tick();  // the lobby asks a second after the last change
    // 100 frames with 5 ms of sleep give the answer at least half a second of real time. There is
    // no condition to wait for, because a search may rightly leave the list empty or unchanged.
    for (int i = 0; i < 100; ++i) {       // and the answer comes in real time
        tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return PrintRows();
}

// The column is the name of a child of the lobby that carries a button; a child without one is
// refused like a missing name. The rows are printed straight after the click, in their new order.
bool NewGameSteps::Sort(const std::string& column) {
    const Ref<MultiplayerRoomSelection> lobby = MultiplayerRoomSelection::Instance();
    const Ref<Transform> header = lobby ? lobby->transform()->Find(column) : Ref<Transform>();
    if (!header || !header->GetComponent<Button>()) return Fail("\"sort\": no column " + column);
    Click(*header->GetComponent<RectTransform>());
    return PrintRows();
}

// Walks the children of the scroll area and not the lobby's room list, so the rows come out in the
// order in which they are laid out. Inactive rows are neither printed nor counted. A row reads:
// id, locked or open, time/weather/theme, player count, alpha.
bool NewGameSteps::PrintRows() {
    const Ref<MultiplayerRoomSelection> lobby = MultiplayerRoomSelection::Instance();
    if (!lobby || !lobby->_roomsScrollRect || !lobby->_roomsScrollRect->content)
        return Fail("the room lobby is not open");
    const Ref<RectTransform> content = lobby->_roomsScrollRect->content;
    int shown = 0;
    for (int i = 0; i < content->childCount(); ++i) {
        const Ref<GameObject> object = content->GetChild(i)->gameObject();
        const Ref<MultiplayerRoomData> row = object->GetComponent<MultiplayerRoomData>();
        if (!row || !object->activeSelf()) continue;
        const Ref<CanvasGroup> group = object->GetComponent<CanvasGroup>();
        // Values without a known name print "?", and a row without a canvas group counts as fully
        // opaque, with alpha 1.
        std::fprintf(
            out, "row %s %s %s/%s/%s %s alpha %s\n", row->roomID.c_str(), row->lockedRoom ? "locked" : "open",
            RunOptionNames::NameOf(RunOptionNames::Time(), int(row->roomTime)).value_or("?").c_str(),
            RunOptionNames::NameOf(RunOptionNames::Weather(), int(row->roomWeather)).value_or("?").c_str(),
            RunOptionNames::NameOf(RunOptionNames::Theme(), int(row->roomTheme)).value_or("?").c_str(),
            row->roomPlayerCountText ? row->roomPlayerCountText->text().c_str() : "?",
            Invariant::ToString(group ? group->alpha : 1.0f).c_str());
        ++shown;
    }
    std::fprintf(out, "%d rows\n", shown);
    std::fflush(out);
    return true;
}

// Presses the row of the room with this id and remembers the id for the password and enter steps.
// The id is kept, not the row, so those steps look the row up again in the list as it is then. If
// no room matches, the earlier selection stays.
bool NewGameSteps::SelectRow(const std::string& id) {
    const Ref<MultiplayerRoomSelection> lobby = MultiplayerRoomSelection::Instance();
    if (!lobby) return Fail("\"row\": the room lobby is not open");
    for (const Ref<MultiplayerRoomData>& row : lobby->rooms)
        if (row && row->roomID == id && row->roomButton) {
            Click(*RectOf(row->roomButton));
            // 15 frames are a quarter of a second of virtual time; printed any sooner, the panel's
            // state could still be that of the slide.
            for (int i = 0; i < 15; ++i) tick();  // the enter panel slides open
            selectedRow = id;
            std::fprintf(out, "row %s selected, enter panel %s\n", id.c_str(),
                         row->enterMenuActivated ? "open" : "closed");
            std::fflush(out);
            return true;
        }
    return Fail("\"row\": no room " + id);
}

// Fills in the password of the room chosen by the row step. It presses nothing and runs no frame;
// the text is used when enter follows.
bool NewGameSteps::TypePassword(const std::string& text) {
    const Ref<MultiplayerRoomSelection> lobby = MultiplayerRoomSelection::Instance();
    // Without a lobby the loop runs over an empty list, so a closed lobby and an unselected room
    // end in the same failure message.
    for (const Ref<MultiplayerRoomData>& row : lobby ? lobby->rooms : std::vector<Ref<MultiplayerRoomData>>{})
        if (row && row->roomID == selectedRow && row->passwordInput) {
            row->passwordInput->SetText(text);
            return true;
        }
    return Fail("\"password\": no selected room with a password field");
}

// Presses the selected room's enter button and waits for the join to succeed or be given up. A
// join that fails is printed as "not joined" and the run goes on, so that refusals, such as a
// wrong password, can be played through as well.
bool NewGameSteps::Enter() {
    const Ref<MultiplayerRoomSelection> lobby = MultiplayerRoomSelection::Instance();
    Ref<MultiplayerRoomData> chosen;
    for (const Ref<MultiplayerRoomData>& row : lobby ? lobby->rooms : std::vector<Ref<MultiplayerRoomData>>{})
        if (row && row->roomID == selectedRow) chosen = row;
    if (!chosen || !chosen->enterButton) return Fail("\"enter\": no selected room");
    Click(*RectOf(chosen->enterButton));
    // The wait ends when "World" is active, the lobby is gone or it no longer reports a join. The
    // 2400 frames are 40 s of virtual time, which outlasts the 35 s after which the find gives up.
    RunUntil(
        [lobby] { return SceneManager::GetActiveScene().name() == "World" || !lobby || !lobby->joining(); },
        JoinFrames);
    // A join can be over in the lobby while the scene is still to be changed, so a pending load
    // counts as joined too.
    const bool joined = SceneManager::GetActiveScene().name() == "World" || SceneManager::HasPendingLoad();
    std::fprintf(out, "enter: %s\n", joined ? "joining" : "not joined");
    std::fflush(out);
    return true;
}

// Opens the new-game window during a run. The scene is checked as well as the window, because the
// menu has a window of the same name, opened by the newgame step.
bool NewGameSteps::InGame() {
    const Ref<UIManager> ui = UIManager::Instance();
    if (SceneManager::GetActiveScene().name() != "World" || !ui || !ui->GetWindow("GameCreator"))
        return Fail("\"ingame\": there is no new-game window in this run");
    ui->EnableWindow("GameCreator");
    tick();
    return PrintWindow();
}

// Presses the button named "Apply" under the open window. A window without that button fails with
// the same message as no window at all.
bool NewGameSteps::Apply() {
    const Ref<GameCreator> w = ShownWindow();
    const Ref<Transform> button = w ? w->transform()->Find("Apply") : Ref<Transform>();
    if (!button) return Fail("\"apply\": the window inside a run is not open");
    Click(*button->GetComponent<RectTransform>());
    std::fprintf(out, "applied\n");
    std::fflush(out);
    return true;
}

// Presses the window's home button and prints the title and text of the consent dialog if one has
// come up within the click's two frames. Leaving without a question is a valid result, so "no
// dialog" does not fail the step; the dialog step gives the answer.
bool NewGameSteps::Back() {
    const Ref<GameCreator> w = ShownWindow();
    if (!w || !w->_homeButton) return Fail("\"back\": the new-game window is not open");
    Click(*RectOf(w->_homeButton));
    if (const Ref<NewConsentWindow> dialog = FindObjectOfType<NewConsentWindow>())
        std::fprintf(out, "dialog: %s | %s\n", TextOf(dialog->_title).c_str(),
                     TextOf(dialog->_description).c_str());
    else
        std::fprintf(out, "no dialog\n");
    std::fflush(out);
    return true;
}

// Presses the dialog button whose label matches the answer. The label is put in lower case and the
// answer is not, so a button labelled "Yes" is chosen with "yes".
bool NewGameSteps::Dialog(const std::string& answer) {
    const Ref<NewConsentWindow> dialog = FindObjectOfType<NewConsentWindow>();
    if (!dialog) return Fail("\"dialog\": no dialog is open");
    for (std::size_t i = 0; i < dialog->_buttonDatas.size(); ++i) {
        std::string label = dialog->_buttonDatas[i].labelText;
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which bytes of non-ASCII labels can have where char is signed.
        for (char& c : label) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (label == answer) {
            // The button is run by its index in the dialog's list, without a finger press, and one
            // frame then lets the effect take place.
            dialog->InvokeButton(static_cast<int>(i));  // the button's own binding
            tick();
            std::fprintf(out, "dialog: pressed %s\n",
                         dialog->_buttonDatas.size() > i ? answer.c_str() : answer.c_str());
            std::fflush(out);
            return true;
        }
    }
    return Fail("\"dialog\": no button " + answer);
}

// Lists the players the open window holds, with their ready and manager flags. The avatar is shown
// only as present or not, since the picture itself cannot be printed.
bool NewGameSteps::PrintPlayers() {
    const Ref<GameCreator> w = ShownWindow();
    if (!w) return Fail("\"players\": the new-game window is not open");
    for (const Ref<MultiplayerPlayerData>& row : w->players)
        if (row)
            std::fprintf(out, "player %s ready=%s manager=%s avatar=%s\n", row->playerName.c_str(),
                         Flag(row->playerReady).c_str(), Flag(row->playerManager).c_str(),
                         row->playerIcon ? "yes" : "no");
    std::fprintf(out, "%zu players\n", w->players.size());
    std::fflush(out);
    return true;
}
