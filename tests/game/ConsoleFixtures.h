#pragma once
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "foundation/UIWindow.h"
#include "foundation/UIWindowManager.h"
#include "game/ControlsWindowRole.h"
#include "game/GameManager.h"
#include "game/Player.h"
#include "game/PlayerManager.h"
#include "game/VehicleInputRole.h"
#include "tests/game/GameFixtures.h"
#include "tests/game/RoleFixtures.h"

namespace Orvex {

// A card with a display name of its own.
class NamedCard : public FixtureCard {
public:
    NamedCard(std::string id, std::string displayName)
        : FixtureCard(std::move(id), 0), shown(std::move(displayName)) {}
    // A card made with no display name shows its id instead, so "energy" is shown as "energy"
    // while "repair" is shown as "Repair Kit".
    std::string GetDisplayName() const override { return shown.empty() ? cardID() : shown; }

private:
    std::string shown;
};

// Hands out pointers into its own vector. They stay valid only until the list is assigned or
// grows, so tests should fill the list before anything keeps a card.
class NamedCardCatalogue : public Behaviour, public CardCatalogue {
public:
    std::vector<NamedCard> list;
    std::vector<const CatalogueCard*> cards() const override {
        std::vector<const CatalogueCard*> out;
        for (const NamedCard& card : list) out.push_back(&card);
        return out;
    }
    // Matches the id exactly, including case, and returns the first hit. An unknown id gives null,
    // which the caller has to check.
    const CatalogueCard* GetCardByID(std::string_view cardID) const override {
        for (const NamedCard& card : list)
            if (card.cardID() == cardID) return &card;
        return nullptr;
    }
};

// A truck that tells its catalogue id.
class ConsoleTruck : public RecordingTruck {
public:
    // Public, so a test can turn the truck into another model; the default is one of the two
    // catalogued ids.
    std::string id = "hauler";
    std::string VehicleID() const override { return id; }
};

class RecordingControlsWindow : public UIWindow, public ControlsWindowRole {
public:
    // Counts the refreshes, so a test can tell one call from several or none.
    int updates = 0;
    void UpdateControls() override { ++updates; }
};

class RecordingInput : public Behaviour, public VehicleInputRole {
public:
    // Keeps the requested modes in call order, not just the latest one.
    std::vector<Enums::Control> modes;
    void SetControl(Enums::Control mode) override { modes.push_back(mode); }
    void SetControlsVisibility(bool state) override { visibility.push_back(state); }
    std::vector<bool> visibility;
};

// The run's neighbours of the console: a truck catalogue, a card catalogue, a profile and a game
// manager whose current truck is `truck`.
class ConsoleScene : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        GameManager::SetLogSwitchOverridden(true);  // these tests read the log
        auto catalogues = GameObject::Create("Catalogues");
        catalogues->AddComponent<VehicleDataManager>()->vehicleDatas = {Truck("rt_legend", 5),
                                                                        Truck("hauler", 3)};
        cards = catalogues->AddComponent<NamedCardCatalogue>();
        cards->list = {NamedCard("repair", "Repair Kit"), NamedCard("energy", "")};
        auto profile = GameObject::Create("PlayerManager");
        // The profile is inactive until the starting money and the link to the player are set, so
        // that activation works with these values and not the defaults.
        profile->SetActive(false);
        player = profile->AddComponent<Player>();
        player->InitialMoney = 1000;
        profile->AddComponent<PlayerManager>()->player = player;
        profile->SetActive(true);
        auto managerObject = GameObject::Create("GameManager");
        managerObject->SetActive(false);
        manager = managerObject->AddComponent<GameManager>();
        managerObject->SetActive(true);
        truck = GameObject::Create("Truck")->AddComponent<ConsoleTruck>();
        // Set once the manager is active. Without it the manager would have no truck from this
        // scene.
        manager->currentPlayer = truck;
    }
    void TearDown() override {
        GameManager::SetLogSwitchOverridden(false);
        // A test or the manager may have switched the log off, and that switch is global, so it is
        // turned on again for the tests that follow.
        Debug::SetEnabled(true);
        StoreTest::TearDown();
    }

    Ref<NamedCardCatalogue> cards;
    Ref<Player> player;
    Ref<GameManager> manager;
    Ref<ConsoleTruck> truck;
};

}  // namespace Orvex
