// The vehicle equipment window: which rows a definition gets, charging from
// batteries with charge and batteries conserved exactly, renaming that keeps
// the name's parameters, materials from the manager's storehouse, and a
// closed window leaves nothing alive.
#include <gtest/gtest.h>

#include <random>

#include "mining/item/ItemValueCt.hpp"
#include "mining/Main.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/ui/BatteryRenderer.hpp"
#include "mining/ui/RecipeRendererListButton.hpp"
#include "mining/ui/RepairRendererListButton.hpp"
#include "mining/ui/VehicleEquipment.hpp"
#include "mining/ui/VehicleEquipmentListButton.hpp"
#include "mining/ui/FuelWindow.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/RecipeRenderer.hpp"
#include "mining/ui/VehicleEquipmentFuelHandler.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "mining/ui/PlayerEquipment.hpp"
#include "mining/ui/TextInput.hpp"
#include "mining/ui/VehiclePanel.hpp"
#include "mining/ui/support/StoreFixture.hpp"
#include "mining/world/vehicle/VEquip.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::ui::VehicleEquipment;
using mining::world::vehicle::Vehicle;

class VehicleEquipmentTest : public storetest::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    define(R"(<item id="cell" type="material" storage="power" durability="10"/>)");
    define(R"(<item id="dud" type="material" storage="power"/>)");
    define(R"(<item id="patch" type="material"/>)");
    define(R"(<item id="coal" type="material"/>)");
  }
  void TearDown() override {
    Vehicle::equipmentCalls = nullptr;
    mining::ui::ItemCountPrompt::opened = nullptr;
    mining::ui::TextInput::opened = nullptr;
    mining::ui::PlayerEquipment::opened = nullptr;
    StoreFixture::TearDown();
  }
  static rt::Ref<Vehicle> vehicle(const std::string& xml) {
    auto info = rt::make<mining::world::vehicle::VehicleInfo>(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("")));
    return rt::make<Vehicle>(info);
  }
  rt::Ref<VehicleEquipment> open(const rt::Ref<Vehicle>& v, const rt::Ref<rt::Object>& equippable = nullptr) {
    return rt::make<VehicleEquipment>(v, equippable ? equippable : rt::Ref<rt::Object>(v),
                                      rt::Ref<rt::Object>(app->container));
  }
  // The rows of the window's list by kind.
  struct Rows {
    int rename = 0, battery = 0, repair = 0, fuel = 0;
  };
  static Rows rows(const rt::Ref<VehicleEquipment>& w) {
    Rows r;
    auto grid = w->list->list;
    for (int32_t i = 0; i < grid->get_numChildren(); ++i) {
      auto c = grid->getChildAt(i);
      if (rt::as<mining::ui::_VehicleEquipment::ListButton>(c)) ++r.battery;
      else if (rt::as<mining::ui::_RepairRenderer::ListButton>(c)) ++r.repair;
      else if (rt::as<mining::ui::_RecipeRenderer::ListButton>(c)) ++r.fuel;
      else if (auto b = rt::as<controls::Button>(c)) ++r.rename;
    }
    return r;
  }
  static std::string shown(const rt::Ref<orvex::common::mutables::Mutable>& m) {
    return m ? m->toString().std() : "<none>";
  }
  static rt::Ref<orvex::common::mutables::Mutable> titleOf(const rt::Ref<VehicleEquipment>& w) {
    auto t = rt::as<platform::display::DisplayObjectContainer>(w->title);
    auto text = t ? rt::as<orvexfl::TextSprite>(t->getChildAt(t->get_numChildren() - 1)) : nullptr;
    return text ? text->text : nullptr;
  }
  // Charge held by the batteries of an inventory (durability - value each).
  static int64_t charge(const rt::Ref<mining::item::BaseInventory>& inv) {
    int64_t sum = 0;
    for (auto& e : inv->heldEntries())
      if (e->item && e->item->id == rt::String("cell")) sum += static_cast<int64_t>(e->count) * (10 - e->value);
    return sum;
  }
};

TEST_F(VehicleEquipmentTest, RowsFollowTheDefinition) {
  struct Case {
    const char* xml;
    int rename, battery, repair, fuel;
  } cases[] = {
      {"<vehicle id='a' health='9' fuel='50'/>", 0, 1, 0, 0},
      {"<vehicle id='b' health='9' fuel='50' useBatteries='false'><fuel id='coal' fuel='5'/></vehicle>", 0, 0,
       0, 1},
      {"<vehicle id='c' health='9' fuel='50'><fuel id='coal' fuel='5'/><repair id='patch' value='4'/></vehicle>",
       0, 0, 1, 1},
      {"<vehicle id='d' health='9' fuel='0' allowRename='true'/>", 1, 0, 0, 0},
      {"<vehicle id='e' health='9' includeName='true'/>", 1, 0, 0, 0},
      {"<vehicle id='f' health='9' includeName='true' allowRename='false'/>", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto w = open(vehicle(c.xml));
    const Rows r = rows(w);
    EXPECT_EQ(r.rename, c.rename) << c.xml;
    EXPECT_EQ(r.battery, c.battery) << c.xml;
    EXPECT_EQ(r.repair, c.repair) << c.xml;
    EXPECT_EQ(r.fuel, c.fuel) << c.xml;
  }
}

TEST_F(VehicleEquipmentTest, BatteriesChargeTheVehicleExactly) {
  struct Case {
    int32_t fuel, count, value;
    int32_t fuelAfter;
    std::vector<std::pair<int32_t, int32_t>> after;  // (value, count) of the cells
  } cases[] = {
      // Two of three go in; the last keeps the 2 charge that did not fit.
      {90, 3, 4, 100, {{4, 1}, {8, 1}, {10, 1}}},
      // A single battery over the capacity comes back partly charged.
      {95, 1, 0, 100, {{5, 1}}},
      // Everything fits: all come back empty.
      {0, 2, 0, 20, {{10, 2}}},
      // A full vehicle takes nothing and makes no batteries.
      {100, 2, 0, 100, {{0, 2}}},
      // Empty batteries are skipped.
      {10, 2, 10, 10, {{10, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fuel);
    auto v = vehicle("<vehicle id='rover' health='9' fuel='100'/>");
    v->fuel = c.fuel;
    v->inventory->addItems(def("cell"), c.count, c.value);
    auto w = open(v);
    w->addBatteries();
    EXPECT_EQ(v->fuel, c.fuelAfter);
    int32_t total = 0;
    for (auto [value, n] : c.after) {
      EXPECT_EQ(v->inventory->getItemValueCount(def("cell"), value, rt::String()), n) << value;
      total += n;
    }
    EXPECT_EQ(v->inventory->getItemCount(def("cell")), total);
  }
}

TEST_F(VehicleEquipmentTest, NothingUsableWarnsTheRider) {
  auto v = vehicle("<vehicle id='rover' health='9' fuel='100'/>");
  v->fuel = 0;  // a battery vehicle starts full
  v->setPlayer(player);
  v->inventory->addItems(def("dud"), 2);  // no durability: never used
  v->inventory->addItems(def("cell"), 1, 10);
  auto w = open(v);
  player->warning = nullptr;
  EXPECT_FALSE(w->addBatteries());
  EXPECT_EQ(v->fuel, 0);
  EXPECT_TRUE(player->warning);
  // The rider's own batteries are searched after the cargo.
  player->inventory->addItems(def("cell"), 1, 3);
  EXPECT_TRUE(w->addBatteries());
  EXPECT_EQ(v->fuel, 7);
  EXPECT_EQ(player->inventory->getItemValueCount(def("cell"), 10, rt::String()), 1);
  v->fakeDismount();
}

TEST_F(VehicleEquipmentTest, RandomChargingConservesChargeAndBatteries) {
  std::mt19937 rng(44);
  for (int round = 0; round < 40; ++round) {
    auto v = vehicle("<vehicle id='rover' health='9' fuel='" + std::to_string(1 + rng() % 60) + "'/>");
    v->setPlayer(player);
    player->inventory->setItemCount(def("cell"), 0);
    v->fuel = static_cast<int32_t>(rng() % (v->vinfo->fuel + 1));
    for (int g = 0; g < 3; ++g) {
      v->inventory->addItems(def("cell"), 1 + rng() % 3, rng() % 11, g == 2 ? rt::String("&Named") : rt::String());
      player->inventory->addItems(def("cell"), rng() % 3, rng() % 11);
    }
    const int64_t before = charge(v->inventory) + charge(player->inventory) + v->fuel;
    const int32_t cells = v->inventory->getItemCount(def("cell")) + player->inventory->getItemCount(def("cell"));
    auto w = open(v);
    w->addBatteries();
    EXPECT_EQ(charge(v->inventory) + charge(player->inventory) + v->fuel, before) << round;
    EXPECT_EQ(v->inventory->getItemCount(def("cell")) + player->inventory->getItemCount(def("cell")), cells);
    EXPECT_LE(v->fuel, v->vinfo->fuel);
    v->fakeDismount();
  }
}

TEST_F(VehicleEquipmentTest, RenameKeepsTheParametersOfTheName) {
  struct Case {
    const char* current;
    const char* typed;
    const char* result;  // null: unchanged
  } cases[] = {
      {nullptr, "Rex", "&Rex"},
      {"mhard&Old", "Rex", "mhard&Rex"},
      {"Old", "Rex", "&Rex"},  // typed text never becomes parameters
      {"mhard,tgold&", "m2", "mhard,tgold&m2"},
      {"mhard&Old", "", nullptr},
  };
  for (const Case& c : cases) {
    auto v = vehicle("<vehicle id='rover' health='9' allowRename='true'/>");
    v->name = c.current ? rt::String(c.current) : rt::String();
    auto w = open(v);
    int labels = 0;
    rt::Subscription sub(v, Vehicle::CHANGE_LABEL, rt::fn([&]() { ++labels; }));
    w->renameVehicle(c.typed ? rt::String(c.typed) : rt::String());
    if (c.result) {
      EXPECT_EQ(v->name.std(), c.result);
      EXPECT_EQ(labels, 1);
    } else {
      EXPECT_EQ(v->name.std(), c.current);
      EXPECT_EQ(labels, 0);
    }
  }
  auto v = vehicle("<vehicle id='rover' health='9'/>");
  v->name = rt::String("mhard&Rex");
  EXPECT_EQ(v->getName().std(), "Rex");
  v->name = rt::String("mhard&");
  EXPECT_TRUE(v->getName().isNull());
}

TEST_F(VehicleEquipmentTest, AManagerWhoDoesNotRideUsesTheStorehouse) {
  auto v = vehicle("<vehicle id='rover' health='9'><repair id='patch' value='4'/></vehicle>");
  auto w = open(v, rt::make<mining::world::vehicle::VEquip>(v, player));
  EXPECT_EQ(w->inventory.get(), static_cast<mining::item::BaseInventory*>(player->storehouseInventory.get()));
  auto own = open(v);
  EXPECT_EQ(own->inventory.get(), static_cast<mining::item::BaseInventory*>(v->fullInventory.get()));
}

TEST_F(VehicleEquipmentTest, TheVehicleOpensItsWindowForTheRiderOrAManager) {
  auto v = vehicle("<vehicle id='rover' health='9'/>");
  const int32_t level = 2;
  auto windows = [&] {
    auto layer = rt::as<platform::display::DisplayObjectContainer>(app->container->getChildAt(level));
    int n = 0;
    for (int32_t i = 0; layer && i < layer->get_numChildren(); ++i)
      if (rt::as<VehicleEquipment>(layer->getChildAt(i))) ++n;
    return n;
  };
  v->manageEquipment(nullptr);  // nobody rides: nothing opens
  EXPECT_EQ(app->container->get_numChildren() > level ? windows() : 0, 0);
  v->manageEquipment(player);  // a manager
  EXPECT_EQ(windows(), 1);
}

TEST_F(VehicleEquipmentTest, AClosedWindowLeavesNothingAlive) {
  auto v = vehicle(
      "<vehicle id='rover' health='9' fuel='50' allowRename='true'><repair id='patch' value='4'/></vehicle>");
  v->inventory->addItems(def("cell"), 2, 5);
  testsupport::expectNoLiveGrowth(
      [&] {
        auto w = open(v);
        app->container->addDisplay(w, 2);
        w->addBatteries();
        v->fuel = 0;
        v->inventory->setItemCount(def("cell"), 0);
        v->inventory->addItems(def("cell"), 2, 5);
        model_test::settle(w);  // slid in: a window closes once it stands
        w->close();
        model_test::settle(w);
        EXPECT_FALSE(w->get_parent());
      },
      2, 2, [] { orvexfl::DeveloperConsole::clear(); });
}

TEST_F(VehicleEquipmentTest, FuelRowsBurnTheirIngredientsIntoTheVehicle) {
  auto v = vehicle("<vehicle id='rover' health='9' fuel='50'><fuel id='coal' fuel='5'/></vehicle>");
  v->setPlayer(player);
  player->inventory->addItems(def("coal"), 3);
  mining::ui::ItemCountPrompt::opened = rt::make<rt::Array<rt::Ref<mining::ui::ItemCountPrompt>>>();
  auto w = open(v);
  rt::Ref<mining::ui::_RecipeRenderer::ListButton> fuelRow;
  for (int32_t i = 0; i < w->list->list->get_numChildren(); ++i)
    if (auto r = rt::as<mining::ui::_RecipeRenderer::ListButton>(w->list->list->getChildAt(i))) fuelRow = r;
  ASSERT_TRUE(fuelRow);
  fuelRow->onClick();
  // The count prompt: 3 coal held, room for 10 runs of 5 units.
  ASSERT_EQ(mining::ui::ItemCountPrompt::opened->length(), 1);
  EXPECT_EQ(mining::ui::ItemCountPrompt::opened->get(0)->max, 3);
  mining::ui::ItemCountPrompt::opened->get(0)->choose(2);
  EXPECT_EQ(v->fuel, 10);
  EXPECT_EQ(count(player->inventory, "coal"), 1);
  // The recipe burnt is shown again in the details pane.
  EXPECT_TRUE(w->details->get_visible());
  EXPECT_EQ(w->details->getInfo().as<mining::item::Recipe>().get(), fuelRow->recipe.get());
  // A craft reports (inventory, recipe, count): the recipe is what is shown.
  auto handler = rt::as<mining::ui::_VehicleEquipment::FuelHandler>(
      rt::as<mining::ui::RecipeRenderer>(w->fuelRenderer)->get_handler());
  ASSERT_TRUE(handler);
  w->details->setInfo(rt::Dynamic());
  handler->onCraft(rt::Dynamic(w->inventory), rt::Dynamic(fuelRow->recipe), rt::Dynamic(1));
  EXPECT_EQ(w->details->getInfo().as<mining::item::Recipe>().get(), fuelRow->recipe.get());
  v->fakeDismount();
}

TEST_F(VehicleEquipmentTest, RenamePromptAndTitleFollowTheName) {
  auto v = vehicle("<vehicle id='rover' health='9' allowRename='true'/>");
  v->name = rt::String("mhard&Rex");
  mining::ui::TextInput::opened = rt::make<rt::Array<rt::Ref<mining::ui::TextInput>>>();
  auto w = open(v);
  app->container->addDisplay(w, 2);
  w->rename();
  ASSERT_EQ(mining::ui::TextInput::opened->length(), 1);
  auto prompt = mining::ui::TextInput::opened->get(0);
  EXPECT_EQ(prompt->value().std(), "Rex");
  prompt->confirm(rt::String("Max"));
  EXPECT_EQ(v->name.std(), "mhard&Max");
  auto title = rt::as<platform::display::DisplayObjectContainer>(w->title);
  auto shown = rt::as<orvexfl::TextSprite>(title->getChildAt(title->get_numChildren() - 1));
  EXPECT_EQ(shown->text->toString().std(), "Max");
  model_test::settle(w);
  w->close();
  model_test::settle(w);
  // Off the stage the title no longer follows.
  v->set_name(rt::String("&Other"));
  EXPECT_EQ(shown->text->toString().std(), "Max");
}

TEST_F(VehicleEquipmentTest, SwitchingToThePlayersEquipmentClosesFirst) {
  auto v = vehicle("<vehicle id='rover' health='9'/>");
  v->setPlayer(player);
  mining::ui::PlayerEquipment::opened = rt::make<rt::DynArray>();
  auto w = open(v);
  app->container->addDisplay(w, 2);
  model_test::settle(w);
  w->showEquipment();
  model_test::settle(w);
  EXPECT_FALSE(w->get_parent());
  ASSERT_EQ(mining::ui::PlayerEquipment::opened->length(), 1);
  v->fakeDismount();
}

TEST_F(VehicleEquipmentTest, TheGearOfTheCoreData) {
  auto loaders = rt::make<rt::DynStringMap>();
  mining::Main::addActionEntries(loaders);
  for (const char* f : {"recipes.xml", "player_items.xml", "vehicle_gear.xml"}) minetest::loadCoreDefs(loaders, f);
  playertest::loadCoreTexts("vehicle_gear.xml");
  auto rover = rt::as<mining::world::vehicle::VehicleInfo>(mining::world::ObjectInfo::get(rt::String("gear_rover")));
  auto barge = rt::as<mining::world::vehicle::VehicleInfo>(mining::world::ObjectInfo::get(rt::String("gear_barge")));
  ASSERT_TRUE(rover);
  ASSERT_TRUE(barge);
  // The crafting table builds them.
  auto recipe = mining::item::Recipe::get(rt::String("table_gear_rover"));
  ASSERT_TRUE(recipe);
  EXPECT_EQ(recipe->object.get(), static_cast<mining::world::ObjectInfo*>(rover.get()));
  EXPECT_TRUE(recipe->hasType(rt::String("table")));

  struct Case {
    rt::Ref<mining::world::vehicle::VehicleInfo> info;
    int rename, battery, repair, fuel;
  } cases[] = {{rover, 1, 1, 2, 0}, {barge, 1, 0, 1, 2}};
  for (const Case& c : cases) {
    auto v = rt::make<Vehicle>(c.info);
    auto w = open(v);
    const Rows r = rows(w);
    EXPECT_EQ(r.rename, c.rename) << c.info->id.std();
    EXPECT_EQ(r.battery, c.battery) << c.info->id.std();
    EXPECT_EQ(r.repair, c.repair) << c.info->id.std();
    EXPECT_EQ(r.fuel, c.fuel) << c.info->id.std();
    EXPECT_EQ(shown(titleOf(w)), shown(orvex::common::Lang::getText("vehicle", c.info->id.std().c_str())));
  }
  // The brace plate in a rover's name raises its defence in the panel.
  auto v = rt::make<Vehicle>(rover);
  v->name = rt::String("mbrace_plate&Rex");
  mining::ui::VehiclePanel panel(v, 114, 100);
  EXPECT_EQ(panel.defense->toString().std(), "2+3");
}

}  // namespace
