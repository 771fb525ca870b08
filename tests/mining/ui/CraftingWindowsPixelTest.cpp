// The crafting prompts and the player's numbers windows on the GL renderer
// (Mesa under Xvfb), with the core data's items, art and looks: each opened
// on the game's container and the whole 256 x 144 container, drawn at twice
// its size (in viewport-sized tiles), compared with a golden picture
// (CRAGMERE_UPDATE_GOLDEN=1 writes them anew):
//   golden/build_prompt.png      the cost prompt, one ingredient short;
//   golden/dismantle_prompt.png  the take-down prompt with what comes back;
//   golden/stats_window.png      the statistics window with its pane;
//   golden/skill_window.png      the skill window with points to spend;
//   golden/uncraft_window.png    the uncraft list of crafted items, the
//                                focused row's ingredients in the pane;
//   golden/repair_window.png     the anvil's repairs of worn carried items;
//   golden/recipe_list.png       a recipe list with its "none" row and a
//                                row that cannot be chosen;
//   golden/change_equipment.png  the outfitter's change-equipment window;
//   golden/vehicle_equipment.png a battery rover's equipment window with its
//                                panel, the rider carrying batteries.

#include <gtest/gtest.h>

#include <string>

#include "controls/CEvent.hpp"
#include "controls/Controller.hpp"
#include "mining/MyController.hpp"
#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/Main.hpp"
#include "mining/structure/Equipment.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/ui/support/WideShot.hpp"
#include "mining/world/vehicle/VEquip.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/BuildPrompt.hpp"
#include "mining/ui/DismantlePrompt.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/RecipeList.hpp"
#include "mining/ui/RepairWindow.hpp"
#include "mining/ui/VehicleEquipment.hpp"
#include "mining/ui/SkillWindow.hpp"
#include "mining/ui/StatsWindow.hpp"
#include "mining/ui/UncraftWindow.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "platform/SharedObject.hpp"
#include "platform/render/GLFixture.hpp"
#include "support/GoldenPicture.hpp"

namespace {

using mining::npc::Requirement;

// Gives the pixel test a player fixture it can hold as a plain object. The empty TestBody is
// needed because a gtest fixture is abstract without one, and the using lines make members public
// that a fixture normally keeps protected, so that the test can call data.local() and
// Data::frame() from outside the class hierarchy.
struct CoreData : playertest::LocalPlayerFixture {
  void TestBody() override {}
  using playertest::LocalPlayerFixture::frame;
  using playertest::LocalPlayerFixture::local;
  using playertest::LocalPlayerFixture::type;
  using playertest::LocalPlayerFixture::SetUp;
  using playertest::LocalPlayerFixture::TearDown;
};

// Each test follows the same path: stock the player, open a window on layer(), run frames so that
// it settles, then compare the whole screen with its golden picture. The window reads the player
// and inventory it is handed, so the stock has to be in place before the window is made.
class CraftingWindowsPixelTest : public rendertest::GLSceneTest<CoreData> {
 protected:
  using Data = CoreData;
  void SetUp() override {
    GLSceneTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be asked for here
    // before anything else is built.
    if (IsSkipped()) return;
    // Tests send their taps through Controller::instance, so one must exist. An instance that is
    // already there is kept, and the member then stays null.
    if (!controls::Controller::instance)
      controller = rt::create<mining::MyController>(rt::Ref<platform::SharedObject>());
    // A player with the fixture's default type; miner() and the change-equipment test replace it
    // with a type of their own.
    player = data.local();
  }
  void clearScene() override {
    // The temporary reference keeps the GUI alive until destroy() has returned, even if the static
    // instance is cleared on the way.
    if (mining::ui::GUI::instance) rt::Ref<mining::ui::GUI>(mining::ui::GUI::instance)->destroy();
    GLSceneTest::clearScene();
    player = nullptr;
    controller = nullptr;
  }
  static rt::Ref<orvexfl::ContainerSprite> layer() { return orvexfl::Application::instance->container; }
  // Adds n of an item to the current player's inventory. An unknown id fails the test and adds
  // nothing, but the assertion leaves only this helper, so the calling test runs on.
  void give(const char* id, int32_t n) {
    rt::Ref<mining::item::ItemInfo> d = mining::item::ItemInfo::get(rt::String(id));
    ASSERT_TRUE(d) << id;
    player->inventory->addItems(d, n);
  }
  // Builds the ingredient list the prompts take: {"lantern", 10} becomes one Requirement of kind
  // "item" with id lantern and amount 10. The order of the list is kept.
  static rt::Ref<rt::DynArray> items(std::initializer_list<std::pair<const char*, int32_t>> list) {
    auto out = rt::make<rt::DynArray>();
    for (const auto& [id, n] : list)
      out->push(rt::Dynamic(rt::make<Requirement>(rt::String("item"), rt::String(), rt::String(id), n, false)));
    return out;
  }
  // A callback that ignores its arguments and returns an empty value, for windows whose choice is
  // never confirmed in these tests.
  static rt::Ref<rt::Function> nothing() {
    return rt::nativeFunction([](rt::Args) { return rt::Dynamic(); });
  }
  // The whole container at twice its size, a viewport at a time.
  rt::Ref<platform::display::BitmapData> screen() { return hudtest::wideShot(*renderer, stage, W, H); }
  // Takes the picture at the moment of the call, so the frames that a change needs must have run
  // before.
  void compare(const char* golden) { hudtest::expectWideShotAsGolden(screen(), golden); }

  // A miner with the core data's statistics and skills.
  void miner() {
    // Puts a new player in `player`. Call it before give() and before making a window, since both
    // use whichever player is current.
    player = data.local(Data::type(
        "<stat id='health'/><stat id='stamina'/><stat id='weight'/><stat id='defense'/><stat id='mine'/>"
        "<skill id='digging' maxLevel='5'/><skill id='endurance' maxLevel='5'/>"
        "<skill id='prospecting' maxLevel='4'/><skill id='toughness' maxLevel='4'/>"));
  }

  // Loads a core definitions file unless `present` says it already is.
  static void coreDefs(const char* file, bool present) {
    // Callers work out `present` by looking up one id from the file, so definitions that an
    // earlier test or loop round left loaded are not read a second time.
    if (present) return;
    auto loaders = rt::make<rt::DynStringMap>();
    // The table of loaders has to be filled before the file is read with it.
    mining::Main::addActionEntries(loaders);
    minetest::loadCoreDefs(loaders, file);
    playertest::loadCoreTexts(file);
  }

  rt::Ref<controls::Controller> controller;
  rt::Ref<mining::Player> player;
};

TEST_F(CraftingWindowsPixelTest, TheBuildPromptOneIngredientShort) {
  // Of the 10 lanterns asked for the player has 12, but of the 5 loaves only 2, so bread is the
  // one ingredient that falls short.
  give("lantern", 12);
  give("bread", 2);
  auto p = rt::make<mining::ui::BuildPrompt>(rt::Dynamic(rt::String("Build {structure}?")), rt::Ref<rt::Object>(layer()),
                                             rt::Ref<rt::Object>(player), rt::Dynamic(rt::String("a wall")),
                                             rt::Dynamic(player->inventory),
                                             rt::Dynamic(items({{"lantern", 10}, {"bread", 5}})), nothing());
  layer()->addDisplay(p, 3);
  // The frames let the prompt finish opening, so the picture shows its resting state.
  Data::frame(30);
  compare("build_prompt.png");
}

TEST_F(CraftingWindowsPixelTest, TheDismantlePromptWithWhatComesBack) {
  auto p = rt::make<mining::ui::DismantlePrompt>(
      rt::Dynamic(rt::String("Take {structure} down?")), rt::Ref<rt::Object>(layer()), rt::Ref<rt::Object>(player),
      rt::Dynamic(rt::String("the shed")), rt::Dynamic(player->inventory),
      rt::Dynamic(items({{"lantern", 10}, {"bread", 4}})), nothing(), 0.5);
  layer()->addDisplay(p, 3);
  Data::frame(30);
  compare("dismantle_prompt.png");
}

TEST_F(CraftingWindowsPixelTest, TheStatisticsWindow) {
  miner();
  auto w = rt::make<mining::ui::StatsWindow>(
      rt::Ref<rt::Object>(layer()), player,
      rt::Ref<rt::Object>(orvex::common::Lang::getText(rt::String("stats"), rt::String("view"))));
  layer()->addDisplay(w, 2);
  Data::frame(30);
  compare("stats_window.png");
}

TEST_F(CraftingWindowsPixelTest, TheSkillWindowWithPointsToSpend) {
  miner();
  // Set before the window is made, so that it opens with experience to spend.
  player->experience = 40;
  auto w = rt::make<mining::ui::SkillWindow>(rt::Ref<rt::Object>(layer()), rt::Ref<rt::Object>(player),
                                             rt::Dynamic(orvex::common::Lang::getText("skill", "allocate")));
  layer()->addDisplay(w, 2);
  Data::frame(30);
  compare("skill_window.png");
}

TEST_F(CraftingWindowsPixelTest, TheUncraftWindowWithTheFocusOnARow) {
  for (const char* id : {"iron_hammer", "copper_hammer", "iron_bar"}) give(id, 2);
  give("bread", 3);
  auto w = rt::make<mining::ui::UncraftWindow>(player, rt::Ref<rt::Object>(layer()), nullptr, nullptr, nullptr,
                                               nullptr);
  layer()->addDisplay(w, 2);
  Data::frame(30);
  // The tap goes out only after the window has been on the layer for some frames; it moves the
  // focus to a row, which fills the pane. The two frames after it let the change reach the
  // picture.
  controls::Controller::instance->dispatchEvent(
      rt::make<controls::CEvent>(controls::Controller::TAP, rt::String("right")));
  Data::frame(2);
  compare("uncraft_window.png");
}

TEST_F(CraftingWindowsPixelTest, TheAnvilsRepairs) {
  // Wear is the third argument of addItems, which give() does not pass on, so the worn items are
  // added directly. Naming std::pair in the first entry fixes the element type for the second.
  for (auto [id, worn] : {std::pair{"copper_pick", 60}, {"padded_vest", 50}})
    player->inventory->addItems(mining::item::ItemInfo::get(rt::String(id)), 1, worn);
  give("copper", 3);
  auto w = rt::create<mining::ui::RepairWindow>(rt::Dynamic(rt::String("Anvil")), player->inventory,
                                                player->equipment, rt::Ref<rt::Object>(layer()),
                                                rt::Dynamic(player), rt::Dynamic(), rt::Dynamic(), 0.2, 0.5);
  layer()->addDisplay(w, 2);
  Data::frame(30);
  controls::Controller::instance->dispatchEvent(
      rt::make<controls::CEvent>(controls::Controller::TAP, rt::String("down")));
  Data::frame(2);
  compare("repair_window.png");
}

TEST_F(CraftingWindowsPixelTest, TheRecipeListWithItsNoneRowAndADimmedRow) {
  give("iron_bar", 5);
  auto recipes = rt::make<rt::Array<rt::Ref<mining::item::Recipe>>>();
  for (const char* id : {"table_hull_patch", "table_brace_plate", "table_gear_rover"}) {
    // The lookup is made anew for each id: once a round has loaded the file, later rounds find
    // their recipe and skip the load. The recipe itself is fetched only afterwards, when it is
    // sure to have had its chance to load.
    coreDefs("vehicle_gear.xml", static_cast<bool>(mining::item::Recipe::get(rt::String(id))));
    rt::Ref<mining::item::Recipe> r = mining::item::Recipe::get(rt::String(id));
    ASSERT_TRUE(r) << id;
    recipes->push(r);
  }
  // The rover cannot be chosen here.
  auto enabled = rt::fn([](rt::Dynamic r) {
    // An entry that is not a recipe converts to null and counts as enabled, so only
    // table_gear_rover is refused: table_hull_patch gives true, table_gear_rover false.
    auto recipe = r.as<mining::item::Recipe>();
    return !recipe || recipe->id != rt::String("table_gear_rover");
  });
  auto w = rt::create<mining::ui::RecipeList>(rt::Dynamic(recipes->iterator()), nothing(),
                                              rt::Dynamic(rt::String("Pick")), player->inventory,
                                              rt::Ref<rt::Object>(layer()), rt::Ref<rt::Object>(player),
                                              rt::String("common.remove"), nullptr, enabled);
  layer()->addDisplay(w, 2);
  Data::frame(30);
  // One step down, so the picture is taken with the focus moved from where the list opened.
  controls::Controller::instance->dispatchEvent(
      rt::make<controls::CEvent>(controls::Controller::TAP, rt::String("down")));
  Data::frame(2);
  compare("recipe_list.png");
}

TEST_F(CraftingWindowsPixelTest, TheOutfittersChangeEquipmentWindow) {
  coreDefs("change_station.xml",
           static_cast<bool>(mining::structure::StructureInfo::get(rt::String("change_station"))));
  // Three ordinary slots and two vanity ones, for head and body; the feet have no vanity slot.
  player = data.local(Data::type("<slot id='head'/><slot id='body'/><slot id='feet'/>"
                                 "<slot id='vanity_head' vanity='true'/><slot id='vanity_body' vanity='true'/>"));
  // Given after the player was replaced, so the bars are in the inventory of the player who
  // operates the station.
  give("iron_bar", 4);
  auto info = rt::as<mining::structure::StructureInfo>(mining::structure::StructureInfo::get(rt::String("change_station")));
  ASSERT_TRUE(info);
  auto station = rt::cast<mining::structure::Equipment>(info->create(0, 0));
  // Operating the station opens the window itself, which is why this test adds nothing to the
  // layer.
  station->onOperate(player);
  Data::frame(30);
  compare("change_equipment.png");
}

TEST_F(CraftingWindowsPixelTest, TheBatteryRoversEquipmentWindowWithItsPanel) {
  // The check uses the vehicle's id, while the recipe list test checks recipe ids for the same
  // file; either lookup succeeds once the file is loaded.
  coreDefs("vehicle_gear.xml", static_cast<bool>(mining::world::ObjectInfo::get(rt::String("gear_rover"))));
  auto rover = rt::as<mining::world::vehicle::VehicleInfo>(mining::world::ObjectInfo::get(rt::String("gear_rover")));
  ASSERT_TRUE(rover);
  // Both go to the rider's inventory, not into the vehicle.
  give("battery", 2);
  give("hull_patch", 3);
  auto v = rt::make<mining::world::vehicle::Vehicle>(rover);
  v->fuel = 0;  // a battery vehicle starts full; the picture shows an empty one
  v->name = rt::String("Rex");
  // VEquip ties the vehicle to the player, and the window is given both it and the vehicle. Fuel
  // and name are set earlier, so the window opens with them.
  auto w = rt::make<mining::ui::VehicleEquipment>(v, rt::make<mining::world::vehicle::VEquip>(v, player),
                                                  rt::Ref<rt::Object>(layer()));
  layer()->addDisplay(w, 2);
  Data::frame(30);
  compare("vehicle_equipment.png");
}

}  // namespace
