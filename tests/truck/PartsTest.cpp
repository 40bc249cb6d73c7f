/*
 * Assembles trucks from templates and checks the resulting objects, materials and logged errors:
 * skins, wheels, accessories and light bars. A test spawns a loader, edits its configuration texts
 * or its vehicle, and only then calls Load, since Load is what turns those texts into parts; bars
 * need a further call to LoadBars. Results are looked up by path below the truck, so the paths are
 * part of what is tested. The model table is checked on its own, without building a truck.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleWheel.h"
#include "foundation/Prefs.h"
#include "tests/truck/TruckFixture.h"
#include "truck/TruckModelTable.h"

namespace Orvex {
namespace {

// Tells whether the object at a path is switched on itself, whatever its parents' state. A path
// that does not exist also gives false, so a false result alone does not show that the object is
// there.
bool Active(const Ref<LoadVehicle>& loader, const char* path) {
    const Ref<Transform> found = loader->transform()->Find(path);
    return found && found->gameObject()->activeSelf();
}

// Returns an empty handle when the object or its renderer is absent. Several tests use the result
// at once, so they depend on the path being right. Two results can be compared to see whether
// parts share one material.
Ref<Material> MaterialAt(const Ref<Transform>& root, const std::string& path) {
    const Ref<Transform> found = root->Find(path);
    const Ref<Renderer> renderer = found ? found->GetComponent<Renderer>() : Ref<Renderer>();
    return renderer ? renderer->sharedMaterial() : Ref<Material>();
}

// Writes a small image that decodes; its pixels do not matter. The folders are made first because
// opening a file does not create them. The stream is a temporary, so the file is closed and
// complete when the function returns.
void WritePng(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    Texture2D image(4, 4, TextureFormat::RGBA32, false);
    const auto png = image.EncodeToPNG();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

// The user's skin image: its two folders come from the stored display name, so each must be a
// plain name; anything else leaves the truck unskinned with one error.
TEST_F(TruckTest, UserSkinFoldersMustBePlainNames) {
    // The stored name is split at the "@" into two folders, so Alice@Rig leads to Skins/Alice/Rig.
    // For the bad names the image lies in the default folders, so falling back to them would show
    // up as a skinned truck. A missing file is not an error, but a bad name or an unreadable image
    // logs exactly one.
    struct Case {
        int currentVehicle;
        const char* displayName;
        const char* fileAt;  // where the test puts the image, under <data>/Skins
        const char* content;
        bool skinned;
        int errors;
        const char* why;
    };
    const Case cases[] = {
        {0, "", "Orvex/Truck/Mine.png", "png", true, 0, "no current truck: the default folders"},
        {3, "Alice@Rig", "Alice/Rig/Mine.png", "png", true, 0, "the stored display name's folders"},
        {3, "Alice@Rig", "Orvex/Truck/Mine.png", "png", false, 0, "no file there: no skin"},
        {3, "../..@etc", "Orvex/Truck/Mine.png", "png", false, 1, "a folder that climbs out"},
        {3, "Alice/x@Rig", "Orvex/Truck/Mine.png", "png", false, 1, "a folder holding a slash"},
        {3, "Alice\\x@Rig", "Orvex/Truck/Mine.png", "png", false, 1, "a folder holding a backslash"},
        {3, ".@Rig", "Orvex/Truck/Mine.png", "png", false, 1, "a dot folder"},
        {3, "AliceRig", "Orvex/Truck/Mine.png", "png", false, 1, "no \"@\" between the folders"},
        {0, "", "Orvex/Truck/Mine.png", "not an image", false, 1, "an image that does not decode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Engine::Reset();
        UseScene("World");
        // Removes the images of earlier rows. Without this, the third row would still find the
        // file the second one put in Alice/Rig.
        std::filesystem::remove_all(data / "Skins");
        const auto file = data / "Skins" / c.fileAt;
        if (std::string(c.content) == "png") {
            WritePng(file);
        } else {
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file) << c.content;
        }
        // The current vehicle and its name are stored before Spawn, so they are in place by the
        // time Load looks for the image.
        Prefs::SetCurrentVehicle(c.currentVehicle);
        Prefs::SetCurrentVehicleDisplayName(c.displayName);
        const Ref<LoadVehicle> loader = Spawn(Legend);
        Edit(loader->truckDetails, {{"Skin", "Mine.png"}});
        // Starts recording after Spawn, so that only errors logged from Load onwards count.
        LogRecorder log;
        loader->Load();
        const Ref<Material> body = DrivingLayer(loader).colorMaterial;
        EXPECT_EQ(body->shader()->name(), c.skinned ? "Orvex/TruckWithSkin" : "Orvex/Truck");
        // Shader and texture must agree: an unskinned truck has the plain shader and no skin
        // texture.
        EXPECT_EQ(bool(body->GetTexture("_Skin")), c.skinned);
        EXPECT_EQ(int(log.errors.size()), c.errors) << (log.errors.empty() ? "" : log.errors[0]);
    }
}

TEST_F(TruckTest, ModelSkinsComeFromTheModelsFolderAndAMissingOneClearsTheSkin) {
    const Ref<LoadVehicle> scania = Spawn(Scania);  // the template's skin "Griffin" exists
    scania->Load();
    const Ref<Texture> griffin = DrivingLayer(scania).colorMaterial->GetTexture("_Skin");
    ASSERT_TRUE(griffin);

    const Ref<LoadVehicle> other = Spawn(Scania);
    Edit(other->truckDetails, {{"Skin", "NoSuchSkin"}});
    other->Load();
    // A missing model skin still selects the skin shader, only with no texture in it. A missing
    // user image differs: there the truck keeps the plain shader.
    EXPECT_EQ(DrivingLayer(other).colorMaterial->shader()->name(), "Orvex/TruckWithSkin");
    EXPECT_FALSE(DrivingLayer(other).colorMaterial->GetTexture("_Skin"));

    const Ref<LoadVehicle> plain = Spawn(Scania);
    Edit(plain->truckDetails, {{"Skin", ""}});
    plain->Load();
    EXPECT_EQ(DrivingLayer(plain).colorMaterial->shader()->name(), "Orvex/Truck");
}

TEST_F(TruckTest, TheLastWheelDesignOfEachTypeIsUsedAndSteeredAxlesTakeTheFront) {
    const Ref<LoadVehicle> loader = Spawn(Legend);
    // Two front designs with different tyres show which one wins. The single rear design has a
    // third tyre, which should appear nowhere once all axles steer.
    loader->truckWheels = R"({"WheelData":[
        {"Name":"Steel","Type":"Front","Tyre":"Michelin"},{"Name":"Alu","Type":"Front","Tyre":"Goodyear"},
        {"Name":"Steel","Type":"Rear","Tyre":"Bridgestone"}]})";
    // Every axle steers.
    std::vector<VehiclePhysics::Axle> axles = VehicleOf(loader).axles();
    for (auto& axle : axles) axle.steeringMode = VehiclePhysics::SteeringMode::Steered;
    ASSERT_TRUE(VehicleOf(loader).SetAxles(axles));
    loader->Load();
    for (int axle = 0; axle < int(axles.size()); ++axle) {
        for (const char* side : {"Left", "Right"}) {
            const std::string wheel = "Wheels/Axle" + std::to_string(axle) + "/" + side;
            SCOPED_TRACE(wheel);
            const Ref<Transform> tyre = loader->transform()->Find(wheel + "/Tyre");
            ASSERT_TRUE(tyre);
            EXPECT_TRUE(tyre->Find("Goodyear")) << "the second front design";
            EXPECT_FALSE(tyre->Find("Michelin")) << "other tyre variants are removed";
            EXPECT_TRUE(tyre->Find("Items")) << "the item slot stays";
            // The left rim is turned half a circle about the vertical axis and the right one is
            // not, so both sides can use the same model.
            const float turn = loader->transform()->Find(wheel + "/Rim")->localEulerAngles().y;
            EXPECT_NEAR(turn, std::string(side) == "Left" ? 180.0f : 0.0f, 0.01f);
        }
    }
}

TEST_F(TruckTest, WheelColoursPaintTheRimsOwnMaterialsOnly) {
    const Ref<LoadVehicle> loader = Spawn(Scania);
    loader->Load();
    const Ref<Transform> rim = loader->transform()->Find("Wheels/Axle0/Right/Rim");
    const Ref<Material> main = MaterialAt(rim, "Main");
    const Ref<Material> frame = MaterialAt(rim, "Frame");
    EXPECT_EQ(main->GetColor("_BaseColor"), Color(0.9f, 0.9f, 0.95f, 1)) << "decimal commas";
    EXPECT_FLOAT_EQ(main->GetFloat("_Metallic"), 0.9f);
    EXPECT_EQ(frame->GetColor("_BaseColor"), Color(0.1f, 0.1f, 0.1f, 1));
    // Main and Frame must have separate materials, or colouring one would colour the other too.
    EXPECT_NE(main, frame);
    const Ref<Material> rearFrame = MaterialAt(loader->transform(), "Wheels/Axle2/Right/Rim/Frame");
    // Asks whether the colour was ever set on the material. Reading the colour itself could not
    // tell an unset value from one that was written.
    EXPECT_FALSE(rearFrame->Values().Has(Shader::PropertyToID("_BaseColor")))
        << "an empty colour keeps the model's";
}

TEST_F(TruckTest, AccessoryNoneEmptiesTheSlotWithoutItsCascade) {
    const Ref<LoadVehicle> loader = Spawn(Scania);
    // Spoiler disables SideSkirts when an item is chosen; "None" must not.
    Edit(loader->truckDetails, {{"Accessories", "SideSkirts:Colored,Spoiler:None"}});
    loader->Load();
    EXPECT_FALSE(Active(loader, "Chassis/Parts/Spoiler/Plastic"));
    EXPECT_FALSE(Active(loader, "Chassis/Parts/Spoiler/Colored"));
    EXPECT_TRUE(Active(loader, "Chassis/Parts/Spoiler/Collider")) << "colliders stay";
    EXPECT_TRUE(Active(loader, "Chassis/Parts/SideSkirts/Colored"));
    // The catalogue must record the choice as well: hiding the items alone would leave the slot
    // marked as filled.
    EXPECT_TRUE(loader->accessoriesList->Slot("Spoiler")->Selected.empty());

    const Ref<LoadVehicle> cascade = Spawn(Scania);
    // SideSkirts comes first and is switched on before Spoiler is handled. The spoiler's list then
    // empties it again, so the order of the pairs decides the outcome.
    Edit(cascade->truckDetails, {{"Accessories", "SideSkirts:Colored,Spoiler:Plastic"}});
    cascade->Load();
    EXPECT_TRUE(Active(cascade, "Chassis/Parts/Spoiler/Plastic"));
    EXPECT_FALSE(Active(cascade, "Chassis/Parts/SideSkirts/Colored")) << "emptied by the spoiler's list";
    EXPECT_TRUE(Active(cascade, "Chassis.LOD/Parts.LOD/Spoiler.LOD/Plastic.LOD"))
        << "the low-detail twin too";
}

TEST_F(TruckTest, AccessoryFailuresAreLoggedPerPairAndAssemblyGoesOn) {
    const Ref<LoadVehicle> loader = Spawn(Scania);
    // Two pairs name a slot or an item that does not exist, one entry has no colon, and the last
    // is valid. The entry without a colon adds no accessory error, as the expected list shows.
    Edit(loader->truckDetails, {{"Accessories", "Nothing:Here,GrillsTop:Gold,Broken,Lamps:Square"}});
    LogRecorder log;
    loader->Load();
    // A failed pair is reported twice, first for the full model and then for its low-detail twin,
    // in the order of the text.
    const std::vector<std::string> expected = {"Acc Error: Nothing-Here", "LoD-Acc: Nothing-Here",
                                               "Acc Error: GrillsTop-Gold", "LoD-Acc: GrillsTop-Gold"};
    std::vector<std::string> accessoryErrors;
    // Load may log other errors too, so only the two accessory messages are kept. The part up to
    // the closing bracket is cut off, leaving the text to compare.
    for (const std::string& error : log.errors)
        if (error.find("Acc Error: ") != std::string::npos || error.find("LoD-Acc: ") != std::string::npos)
            accessoryErrors.push_back(error.substr(error.find("] ") + 2));
    EXPECT_EQ(accessoryErrors, expected);
    EXPECT_TRUE(Active(loader, "Chassis/Parts/Lamps/Square")) << "the pairs after a failure still apply";

    // A chassis without an accessory catalogue fails every pair the same way.
    const Ref<LoadVehicle> bare = Spawn(Scania);
    Edit(bare->truckInfo, {{"Chassis", "6x2"}});
    Edit(bare->truckDetails, {{"Accessories", "Lamps:Square"}});
    LogRecorder bareLog;
    bare->Load();
    // Without a catalogue the list is absent, so code that reads accessoriesList has to allow for
    // that.
    EXPECT_FALSE(bare->accessoriesList);
    EXPECT_TRUE(bareLog.AnyContains("Acc Error: Lamps-Square"));
    EXPECT_TRUE(bareLog.AnyContains("LoD-Acc: Lamps-Square"));
}

TEST_F(TruckTest, BeaconGlassStaysWhiteWhenTheItemColourIsBlack) {
    const Ref<LoadVehicle> loader = Spawn(Scania);
    // Both items get the same black, so any difference between the beacon and the H500 comes from
    // the kind of item and not from its colour.
    loader->truckBars = R"({"Items":[{"Bar":"MultiBar","Selected":"Bar1","Color":"","Metallic":1,
        "Items":[{"Slot":"Slot1","Item":"BeaconLight","Color":"0-0-0"},{"Slot":"Slot2","Item":"H500","Color":"0-0-0"}]}]})";
    loader->Load();
    // The bars are built by a separate call after Load.
    loader->LoadBars();
    const Ref<Transform> beacon = loader->transform()->Find("Bars/MultiBar/Bar1/Items/Slot1/BeaconLight");
    ASSERT_TRUE(beacon);
    // The beacon's paint takes the black at an opacity of 0.4, while the H500 below takes it at
    // full opacity.
    EXPECT_EQ(MaterialAt(beacon, "BeaconLight.PNT")->GetColor("_BaseColor"), Color(0, 0, 0, 0.4f));
    const Ref<Material> glass = MaterialAt(beacon, "BeaconLight_Metal");
    // The glass does not follow the item's colour: black there would leave the beacon without
    // visible light.
    EXPECT_EQ(glass->GetColor("_BaseColor"), Color(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(glass->GetFloat("_NightEmissive"), 100.0f);
    EXPECT_FLOAT_EQ(glass->GetFloat("_IsBeacon"), 1.0f);
    const Ref<Transform> h500 = loader->transform()->Find("Bars/MultiBar/Bar1/Items/Slot2/H500");
    EXPECT_EQ(MaterialAt(h500, "H500.PNT")->GetColor("_BaseColor"), Color(0, 0, 0, 1));
    // Two black items leave a single entry in the list.
    EXPECT_EQ(loader->lightColors, std::vector<Color>{Color(0, 0, 0, 1)});
    // Loading a bar set resets the global beacon switch to off. The next test shows that it is not
    // touched when there are no bars.
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_IsBeaconOn"), 0.0f);
    EXPECT_FALSE(loader->transform()->Find("Bars/RoofBar")) << "unused bars are pruned";
}

TEST_F(TruckTest, NoBarItemsMeansNoBars) {
    // The switch is set to 1 beforehand, so a reset to 0 would be noticed.
    Shader::SetGlobalFloat("_IsBeaconOn", 1.0f);
    const Ref<LoadVehicle> loader = Spawn(Legend);  // its bar list is empty
    loader->Load();
    loader->LoadBars();
    EXPECT_FALSE(loader->hasBars);
    // The whole Bars branch is removed, not just its unused children.
    EXPECT_FALSE(loader->transform()->Find("Bars"));
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_IsBeaconOn"), 1.0f) << "left alone when no bar set was made";
}

// Uses a plain TEST, since the lookup depends only on brand, model and year. Some rows match one
// year and others any year, so neighbouring years of a model can give different rules.
TEST(TruckModelTable, EachTruckFindsItsRow) {
    struct Case {
        const char* brand;
        const char* model;
        int year;
        const char* roofFolder;
        bool roofSelection;
        const char* wipers;
        const char* why;
    };
    // Pairs of rows differ only in the year: the R of 2016 and 2010, the Actros of 2011 and 2018,
    // the TGX of 2020 and 2019. They show where a rule is tied to its year.
    const Case cases[] = {
        {"Scania", "R", 2016, "R/Normal", true, "Cabin/R/Wipers", "the 2016 R"},
        {"Scania", "R", 2010, "", true, "Cabin/R/Wipers", "another year of the R: no roof folder"},
        {"Scania", "S", 2016, "S/Normal", true, "Cabin/S/Wipers", "the 2016 S"},
        {"Scania", "RT-Legend", 2008, "Normal", true, "Wipers", "any year of the RT-Legend"},
        {"Mercedes", "Actros", 2011, "Normal", true, "Wipers", "the 2011 Actros"},
        {"Mercedes", "Actros", 2018, "", true, "Wipers", "another Actros: wipers only"},
        {"Mercedes", "Axor", 2006, "", false, "Wipers", "the Axor selects no roof"},
        {"Ford", "Fmax", 2020, "", false, "Wipers", "the Fmax selects no roof"},
        {"Man", "TGX", 2020, "Normal", true, "Wipers", "the 2020 TGX"},
        {"Man", "TGX", 2019, "", true, "", "a TGX of another year is any truck"},
        {"Renault", "T-Range", 2018, "", true, "", "a truck of no row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Find returns a reference even for a truck that no row describes, so callers always have
        // a rule to read and need no null check.
        const TruckModelRule& rule = TruckModelTable::Find(c.brand, c.model, c.year);
        EXPECT_EQ(rule.roofFolder, c.roofFolder);
        EXPECT_EQ(rule.roofSelection, c.roofSelection);
        EXPECT_EQ(rule.wipers, c.wipers);
    }
    // The made-up slot name shows that this rule answers for slots it does not list. Other rules
    // answer per slot.
    EXPECT_EQ(TruckModelTable::Find("Man", "TGX", 2020).PlaceholderFor("AnySlot"), PlaceholderSource::Cabin);
    EXPECT_EQ(TruckModelTable::Find("Scania", "G", 2012).PlaceholderFor("GrillsTop"),
              PlaceholderSource::Model);
    // When no placeholder applies, the result is empty and converts to false, so it must be tested
    // before use.
    EXPECT_FALSE(TruckModelTable::Find("Volvo", "FH16", 2012).PlaceholderFor("Grills"));
    // The RT-Legend has a fixed bar set name, while the 2016 R joins brand, model and year with
    // hyphens.
    EXPECT_EQ(TruckModelTable::Find("Scania", "RT-Legend", 2008).BarSetName("Scania", "RT-Legend", 2008),
              "Scania-R-Series-Old");
    EXPECT_EQ(TruckModelTable::Find("Scania", "R", 2016).BarSetName("Scania", "R", 2016), "Scania-R-2016");
}

}  // namespace
}  // namespace Orvex

namespace Orvex {
namespace {

// Once the vehicle has its ground-contact wheel set, the models go under the set's wheels in its
// axle order, whatever the order of the wheel objects in the template.
TEST_F(TruckTest, WheelModelsFollowTheVehiclesWheelSetOrder) {
    const Ref<LoadVehicle> loader = Spawn(Legend);  // axle 0 steers
    loader->gameObject()->AddComponent<Physics::Rigidbody>();
    std::vector<Ref<VehiclePhysics::VehicleWheel>> wheels;
    // Collects the wheels from the last axle to the first, left before right. Axle 0 of the
    // vehicle thus gets the wheels of the object named Axle2, and axle 2 gets those of Axle0.
    for (const char* axle : {"Axle2", "Axle1", "Axle0"})
        for (const char* side : {"Left", "Right"})
            wheels.push_back(loader->transform()
                                 ->Find(std::string("Wheels/") + axle + "/" + side)
                                 ->GetComponent<VehiclePhysics::VehicleWheel>());
    // The set must be in place before Load, because the models are put under the wheels that Load
    // finds there.
    ASSERT_TRUE(VehicleOf(loader).SetWheelColliders(wheels));
    loader->Load();
    const Ref<Transform> root = loader->transform();
    // The front design paints the rim centre, the rear design the frame.
    EXPECT_EQ(MaterialAt(root, "Wheels/Axle2/Left/Rim/Main")->GetColor("_BaseColor"),
              Color(0.75f, 0.75f, 0.8f, 1));
    // Checks the other end: the object named Axle0 now belongs to the vehicle's last axle, so it
    // carries the rear design.
    EXPECT_EQ(MaterialAt(root, "Wheels/Axle0/Left/Rim/Frame")->GetColor("_BaseColor"),
              Color(0.9f, 0.1f, 0.1f, 1));
    // The middle axle stays in place under either order. Exactly four children means that no model
    // was added twice.
    EXPECT_EQ(root->Find("Wheels/Axle1/Right")->childCount(), 4) << "Rim, Tyre, Lod and ShadowCaster";
}

}  // namespace
}  // namespace Orvex
