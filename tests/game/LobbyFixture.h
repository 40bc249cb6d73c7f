/*
 * Builds a room lobby in code for the tests, with the widgets that the selection window looks up
 * by key, and gives them ways to read the resulting list. The constructor assembles everything
 * while the lobby is inactive; a test then activates the object and feeds it sessions, which
 * become copies of the row template under Content. Screen and ScreenIds read the displayed order
 * from Content, while Row searches the window's own list. Session makes the input for such a list.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RegisterUiTypes.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "foundation/CommonReferenceData.h"
#include "game/GameFolderTypes.h"
#include "game/MultiplayerRoomData.h"
#include "game/MultiplayerRoomSelection.h"
#include "multiplayer/transport/SessionItem.h"

namespace Orvex {

// A room lobby with its list and an inactive row template, made inactive so that the test opens it.
struct Lobby {
    Ref<GameObject> object;
    Ref<MultiplayerRoomSelection> window;
    Ref<RectTransform> content;
    Ref<GameObject> rowTemplate;

    static Ref<GameObject> Ui(const std::string& name, Ref<Transform> parent) {
        auto created = GameObject::Create(name, parent);
        created->AddComponent<RectTransform>();
        return created;
    }
    // Stores one widget under both orientations, so a lookup by key finds it whichever way the
    // screen is turned.
    template <class T>
    static void File(CommonReferenceData& table, const std::string& key, Ref<T> widget) {
        OrientationDependedReference<> entry;
        entry.portraitReference = widget;
        entry.landscapeReference = widget;
        table.references.Set(key, entry);
    }

    Lobby() {
        // The rows are copies of the template: its types must be known to the scene data.
        TypeRegistry& registry = TypeRegistry::Global();
        registry.Use(RegisterSceneTypes);
        registry.Use(RegisterUiTypes);
        registry.Use(RegisterGameFolderTypes);
        object = Ui("Lobby", {});
        // Switched off before any component is added, so the window cannot start until its table,
        // scroll area and template are in place.
        object->SetActive(false);
        auto table = object->AddComponent<CommonReferenceData>();
        auto list = Ui("Rooms", object->transform());
        auto scroll = list->AddComponent<ScrollRect>();
        content = Ui("Content", list->transform())->GetComponent<RectTransform>();
        scroll->content = content;
        File(*table, "rooms_scroll_rect", scroll);
        // The template hangs under the lobby and not under Content, so Screen never counts it as a
        // row.
        rowTemplate = Ui("Row", object->transform());
        rowTemplate->SetActive(false);
        rowTemplate->AddComponent<CanvasGroup>();
        auto row = rowTemplate->AddComponent<MultiplayerRoomData>();
        row->roomIDText = Ui("Id", rowTemplate->transform())->AddComponent<Text>();
        row->roomVisibilityIcon = Ui("Lock", rowTemplate->transform())->AddComponent<Image>();
        // Green for public and red for private; tests compare the lock icon with these exact
        // colours.
        row->roomPublicColor = Color(0, 1, 0, 1);
        row->roomPrivateColor = Color(1, 0, 0, 1);
        row->roomTimeIcon = Ui("Time", rowTemplate->transform())->AddComponent<Image>();
        row->roomWeatherIcon = Ui("Weather", rowTemplate->transform())->AddComponent<Image>();
        row->roomMapIcon = Ui("Map", rowTemplate->transform())->AddComponent<Image>();
        row->roomPlayerCountText = Ui("Count", rowTemplate->transform())->AddComponent<Text>();
        row->roomButton = rowTemplate->AddComponent<Button>();
        auto views = Ui("Views", rowTemplate->transform());
        // The panel that slides when a row opens: tests read its anchored y position. The password
        // block and the enter button are its children and move with it.
        row->views = views->GetComponent<RectTransform>();
        auto passwordBlock = Ui("Password", views->transform());
        row->passwordCanvasGroup = passwordBlock->AddComponent<CanvasGroup>();
        row->passwordInput = passwordBlock->AddComponent<InputField>();
        row->enterButton = Ui("Enter", views->transform())->AddComponent<Button>();
        File(*table, "room_list_item", rowTemplate);
        window = object->AddComponent<MultiplayerRoomSelection>();
        window->windowName = "Multiplayer Room Selection";
    }
    // The rows as the screen shows them, top first.
    std::vector<Ref<MultiplayerRoomData>> Screen() const {
        // Walks the children in sibling order and skips those without row data. Rows of an earlier
        // answer may remain children until the frame ends, so run a frame after a refill before
        // reading.
        std::vector<Ref<MultiplayerRoomData>> shown;
        for (int i = 0; i < content->childCount(); ++i)
            if (const auto row = content->GetChild(i)->gameObject()->GetComponent<MultiplayerRoomData>())
                shown.push_back(row);
        return shown;
    }
    std::vector<std::string> ScreenIds() const {
        std::vector<std::string> ids;
        for (const auto& row : Screen()) ids.push_back(row->roomID);
        return ids;
    }
    // Looks in the window's list, whose order can differ from the screen's. Gives an empty
    // reference when no row has the id, so check it before use.
    Ref<MultiplayerRoomData> Row(const std::string& id) const {
        for (const auto& row : window->rooms)
            if (row && row->roomID == id) return row;
        return {};
    }
};

// Defaults to an unlocked, open room. The type is the options text that the list parses, the
// password field only says whether the room is locked, and open = false makes a room that the list
// leaves out.
inline MP::SessionItem Session(std::string id, std::string type, int current, int max, bool locked = false,
                               bool open = true) {
    MP::SessionItem item;
    item.sessionId = std::move(id);
    item.type = std::move(type);
    item.currentPlayer = current;
    item.maxPlayer = max;
    item.password = locked;
    item.status = open;
    return item;
}

}  // namespace Orvex
