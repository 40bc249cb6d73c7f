/*
 * Gives the game tests a small card catalogue, a builder for vehicle records and a fixture with
 * its own store on disk. StoreTest makes a new temporary folder for each test, points the
 * persistent data there and opens both preference stores over it. Restart reopens them in the same
 * folder, so a test can check what was really saved. TearDown closes the stores before the folder
 * is removed.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"
#include "foundation/EncryptedPrefs.h"
#include "game/CardCatalogue.h"
#include "game/VehicleDataManager.h"
#include "tests/support/EngineTestSupport.h"

namespace Orvex {

// A card of the fixture catalogue.
class FixtureCard : public CatalogueCard {
public:
    FixtureCard(std::string id, int initial) : id(std::move(id)), initial(initial) {}
    const std::string& cardID() const override { return id; }
    int initialCardAmount() const override { return initial; }

private:
    std::string id;
    int initial;
};

// A card catalogue standing in for the garage's.
class FixtureCardCatalogue : public Behaviour, public CardCatalogue {
public:
    std::vector<FixtureCard> list;
    // The pointers lead into list, so adding or removing cards can leave them dangling; fill the
    // list before handing them out.
    std::vector<const CatalogueCard*> cards() const override {
        std::vector<const CatalogueCard*> out;
        for (const FixtureCard& card : list) out.push_back(&card);
        return out;
    }
    // Returns the first card with this id, or null when there is none; the pointer is bound to
    // list in the same way.
    const CatalogueCard* GetCardByID(std::string_view cardID) const override {
        for (const FixtureCard& card : list)
            if (card.cardID() == cardID) return &card;
        return nullptr;
    }
};

inline VehicleProperties Truck(std::string id, int maxEnergy, bool comingSoon = false) {
    VehicleProperties record;
    record.vehicleID = std::move(id);
    record.maxEnergy = maxEnergy;
    record.comingSoon = comingSoon;
    return record;
}

// A fresh engine over a real encrypted store in a temporary data folder.
class StoreTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "truckgame-game-XXXXXX").string();
        // mkdtemp replaces the six X's in the buffer itself, so pattern holds the real path
        // afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // The folder must be set before the stores are opened, as they take their files from it.
        Folders::SetPersistentData(folder);
        PlayerPrefs::Reopen();
        EncryptedPrefs::CloseForTests();
        EncryptedPrefs::Initialize("TestPassword-20chars", "TestSalt16Bytes!");
    }
    void TearDown() override {
        // The engine goes first, while the stores and the folder still exist for anything that
        // uses them as it shuts down.
        EngineTest::TearDown();
        PlayerPrefs::Reopen();
        EncryptedPrefs::CloseForTests();
        std::error_code error;
        // With an error code passed in, a failed removal does not throw out of TearDown.
        std::filesystem::remove_all(folder, error);
        Folders::SetPersistentData(std::filesystem::temp_directory_path() / "truckgame-tests-unused");
    }
    // As a new process would: the store is read again from its file.
    void Restart() {
        PlayerPrefs::Reopen();
        EncryptedPrefs::CloseForTests();
        // The password and salt must match those in SetUp, or the values saved before could not be
        // read back.
        EncryptedPrefs::Initialize("TestPassword-20chars", "TestSalt16Bytes!");
    }

    std::filesystem::path folder;
};

}  // namespace Orvex
