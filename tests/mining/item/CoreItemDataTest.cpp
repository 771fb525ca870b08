// The core data's item types, items and equipment, read from data/core/defs
// through the game's own "itemtype" and "item" loaders, as a mod load runs
// them: each definition of every kind comes out with what its element says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/support/CoreDefs.hpp"
#include "mining/Main.hpp"
#include "mining/item/EquipCost.hpp"
#include "mining/item/EquipOn.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Flight.hpp"
#include "mining/item/Identify.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Use.hpp"
#include "mining/item/Action.hpp"
#include "mining/world/vehicle/Ability.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::item::Equipment;
using mining::item::ItemCategory;
using mining::item::ItemInfo;

class CoreItemDataTest : public minetest::CoreDefsTest {
 protected:
  void SetUp() override {
    CoreDefsTest::SetUp();
    // Types first, as the mod's include order has it.
    loadFile("items.xml");
    loadFile("equipment.xml");
  }
  static rt::Ref<Equipment> gear(const char* id) {
    rt::Ref<Equipment> e = rt::as<Equipment>(def(id));
    EXPECT_TRUE(e) << id << " is not equipment";
    return e;
  }
};

TEST_F(CoreItemDataTest, EveryDefinitionLoadsWithoutAComplaint) {
  for (const std::string& l : lines) {
    EXPECT_EQ(l.find("Failed to load item"), std::string::npos) << l;
    EXPECT_EQ(l.find("No Item found"), std::string::npos) << l;
    EXPECT_EQ(l.find("Overwrite"), std::string::npos) << l;
  }
  EXPECT_FALSE(mining::Main::error);
}

TEST_F(CoreItemDataTest, TypesAndPlainItems) {
  ASSERT_TRUE(ItemCategory::types);
  EXPECT_EQ(ItemCategory::types->get(rt::String("food"))->action.std(), "eat");
  EXPECT_FALSE(ItemCategory::types->get(rt::String("quest"))->canStore);

  // Food: amounts, a share, a storage pool.
  rt::Ref<ItemInfo> bread = def("bread"), tonic = def("tonic"), ration = def("ration");
  EXPECT_EQ(bread->type->id.std(), "food");
  EXPECT_EQ(bread->health, 10);
  EXPECT_EQ(bread->stamina, 15);
  EXPECT_TRUE(bread->hasActionId(rt::String("eat")));  // from its type
  EXPECT_EQ(tonic->health, 25);
  EXPECT_TRUE(tonic->health_p);
  EXPECT_EQ(tonic->oxygen, 10);
  EXPECT_EQ(ration->storage, 5);

  // A tool, its extension and an alias of it.
  rt::Ref<ItemInfo> pick = def("pickaxe"), iron = def("iron_pickaxe");
  EXPECT_EQ(pick->getDurability(), 200);
  EXPECT_EQ(iron->getDurability(), 400);
  EXPECT_EQ(iron->get_attr(rt::String("slot")).std(), "tool");  // layered in from "extends"
  EXPECT_EQ(ItemInfo::getAlias(rt::String("worn_pickaxe"))->info.get(), pick.get());

  // Colour, light and a modifier.
  EXPECT_EQ(def("copper")->color, 0xD98C4A);
  loadFile("placed_items.xml");
  ASSERT_TRUE(def("lantern")->light);
  EXPECT_TRUE(ItemInfo::hasModifiers(def("ember_gem")));
  EXPECT_FALSE(def("letter")->canStore());

  // The identify overlay's record, made from its child element.
  ASSERT_TRUE(def("seer_lens")->identify);
  EXPECT_EQ(def("seer_lens")->identify->tile.std(), "identify.eye");
  EXPECT_EQ(def("seer_lens")->identify->color, 0x80C0FF);
  EXPECT_FALSE(def("bread")->identify);
}

TEST_F(CoreItemDataTest, EachToolIsUsedByItsOwnFirstAction) {
  // The tool type brings no action of its own: a use (a hotkey, the
  // inventory's first entry) runs what the tool does, not an empty "use".
  loadFile("action_items.xml");
  EXPECT_TRUE(ItemCategory::types->get(rt::String("tool"))->action.isNull());
  for (const auto& [id, first] : std::vector<std::pair<const char*, const char*>>{
           {"camp_bench", "craft"}, {"spade", "fill"}, {"mending_kit", "repair"}, {"engraver", "rename"},
           {"item_box", "magic_box"}}) {
    SCOPED_TRACE(id);
    rt::Ref<mining::item::Use> use = def(id)->getFirstAction(nullptr, 0, rt::String(), rt::Dynamic(), rt::Dynamic());
    ASSERT_TRUE(use && use->action);
    EXPECT_EQ(use->action->id.std(), first);
  }
}

TEST_F(CoreItemDataTest, EquipmentWithRunningCostsFlightPumpAndMounts) {
  rt::Ref<Equipment> pick = gear("copper_pick");
  EXPECT_EQ(pick->mine, 2);
  EXPECT_EQ(pick->storageCost, 1);
  EXPECT_DOUBLE_EQ(pick->breakPower, 1.5);
  EXPECT_TRUE(pick->canEquip());
  EXPECT_TRUE(pick->canRepair());  // its "repair" names a registered item

  EXPECT_EQ(gear("short_sword")->cut, 2);
  EXPECT_EQ(gear("padded_vest")->elementDefense, 2);
  EXPECT_TRUE(gear("padded_vest")->canRepair());  // by its "repair" children

  rt::Ref<Equipment> amulet = gear("sun_amulet");
  ASSERT_TRUE(amulet->equipCost);
  EXPECT_EQ(amulet->equipCost->durability, -1);
  EXPECT_EQ(amulet->equipCost->daylight, 1);
  EXPECT_EQ(amulet->equipCost->full, -1);
  ASSERT_TRUE(gear("glow_lamp")->equipCost);
  EXPECT_EQ(gear("glow_lamp")->equipCost->storage.std(), "oil");
  EXPECT_EQ(gear("glow_lamp")->equipCost->day, -1);

  rt::Ref<Equipment> jet = gear("jet_pack");
  ASSERT_TRUE(jet->flight);
  EXPECT_EQ(jet->flight->height, 12);
  EXPECT_EQ(jet->flight->maxWeight, 80);
  ASSERT_TRUE(jet->flight->equipCost);
  EXPECT_EQ(jet->flight->equipCost->storage.std(), "fuel");
  EXPECT_EQ(jet->flight->equipCost->storageCost, 2);
  ASSERT_TRUE(gear("glider_wings")->flight);
  EXPECT_FALSE(gear("glider_wings")->flight->equipCost);
  EXPECT_FALSE(gear("copper_backpack")->flight);

  rt::Ref<Equipment> pump = gear("hand_pump");
  ASSERT_TRUE(pump->pump);
  EXPECT_EQ(pump->pump->stamina, 1);
  EXPECT_EQ(pump->pump->storage.std(), "power");

  rt::Ref<Equipment> drill = gear("rover_drill");
  ASSERT_TRUE(drill->equipOn);
  const rt::Ref<mining::item::EquipOn>* digger = drill->equipOn->find(rt::String("digger"));
  ASSERT_TRUE(digger && *digger);
  EXPECT_DOUBLE_EQ((*digger)->y, -2);
  EXPECT_EQ((*digger)->append.std(), "_digger");
  EXPECT_DOUBLE_EQ((*digger)->delay, 0.25);
  // The abilities with a hotkey, the last first; "idle" has none.
  ASSERT_TRUE(drill->abilities);
  ASSERT_EQ(drill->abilities->length(), 2);
  EXPECT_EQ(drill->abilities->get(0)->hotkey, 0);
  EXPECT_EQ(drill->abilities->get(1)->hotkey, 1);
}

}  // namespace
