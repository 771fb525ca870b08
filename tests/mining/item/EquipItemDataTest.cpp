// The worn gear and modifier gems of the core data
// (data/core/defs/equip_items.xml): it loads without a complaint next to the
// other items, the gear is equipment for the miner's slots and the gems'
// modifiers add what they say to the items they are set in.

#include "mining/support/CoreDefs.hpp"
#include "mining/Main.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/ItemInfo.hpp"

namespace {

using mining::item::Equipment;
using mining::item::ItemInfo;

class EquipItemDataTest : public minetest::CoreDefsTest {
 protected:
  void SetUp() override {
    CoreDefsTest::SetUp();
    for (const char* f : {"items.xml", "equipment.xml", "player_items.xml", "movement_items.xml", "looks_items.xml",
                          "equip_items.xml"})
      loadFile(f);
  }
};

TEST_F(EquipItemDataTest, TheGearLoadsWithoutAComplaintAndTheGemsModifyWhatTheyAreSetIn) {
  for (const std::string& l : lines) {
    EXPECT_EQ(l.find("Failed to load item"), std::string::npos) << l;
    EXPECT_EQ(l.find("Overwrite"), std::string::npos) << l;
  }
  EXPECT_FALSE(mining::Main::error);
  struct Gear {
    const char* id;
    const char* slot;
    const char* depth;
  } gear[] = {{"plate_armour", "body", "200"}, {"deep_boots", "feet", "500"}, {"diving_helm", "head", nullptr}};
  for (const Gear& g : gear) {
    SCOPED_TRACE(g.id);
    ASSERT_TRUE(rt::as<Equipment>(def(g.id)));
    EXPECT_EQ(def(g.id)->get_attr(rt::String("slot")).std(), g.slot);
    EXPECT_EQ(def(g.id)->get_attr(rt::String("max_depth")), g.depth ? rt::String(g.depth) : rt::String());
  }
  auto helm = rt::as<Equipment>(def("diving_helm"));
  EXPECT_EQ(helm->_getOxygen(rt::String()), 10);
  EXPECT_EQ(helm->_getOxygen(rt::String("mkeen_gem&")), 14);
  EXPECT_EQ(Equipment::get(2, rt::String("mkeen_gem&"), rt::String("mine")), 3);
  EXPECT_EQ(ItemInfo::getMod(rt::String("mseer_gem&"))->get(rt::String("viewHidden")).std(), "true");
  EXPECT_EQ(ItemInfo::getMod(rt::String("mthrift_gem&"))->get(rt::String("efficiency")).std(), "2");
}

}  // namespace
