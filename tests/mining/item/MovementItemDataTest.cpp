// The movement gear of the core data (data/core/defs/movement_items.xml):
// it loads without a complaint next to the other equipment, the flight
// packs carry their records, and the jump and water attributes are there.

#include "mining/support/CoreDefs.hpp"
#include "mining/Main.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/ItemInfo.hpp"

namespace {

using mining::item::Equipment;

class MovementItemDataTest : public minetest::CoreDefsTest {
 protected:
  void SetUp() override {
    CoreDefsTest::SetUp();
    for (const char* f : {"items.xml", "equipment.xml", "player_items.xml", "movement_items.xml"}) loadFile(f);
  }
};

TEST_F(MovementItemDataTest, TheGearLoadsWithoutAComplaintAndCarriesItsMovementData) {
  for (const std::string& l : lines) {
    EXPECT_EQ(l.find("Failed to load item"), std::string::npos) << l;
    EXPECT_EQ(l.find("Overwrite"), std::string::npos) << l;
  }
  EXPECT_FALSE(mining::Main::error);
  struct Flight {
    const char* id;
    int32_t height, maxWeight;
    bool fuel;
  } packs[] = {{"hover_pack", 6, 60, false}, {"ember_rocket", 20, 40, true}, {"feather_cape", 2, 100000, false}};
  for (const Flight& f : packs) {
    SCOPED_TRACE(f.id);
    rt::Ref<Equipment> e = rt::as<Equipment>(def(f.id));
    ASSERT_TRUE(e && e->flight);
    EXPECT_EQ(e->flight->height, f.height);
    EXPECT_EQ(e->flight->maxWeight, f.maxWeight);
    EXPECT_EQ(e->flight->equipCost && e->flight->equipCost->storage == rt::String("fuel"), f.fuel);
    EXPECT_EQ(e->get_attr(rt::String("slot")), rt::String("jetpack"));  // the miner's slot for flight gear
  }
  EXPECT_EQ(def("jump_drive")->get_attr(rt::String("canJump")), rt::String("true"));
  EXPECT_FALSE(def("jump_drive")->get_attr(rt::String("jumpCost")).isNull());
  EXPECT_TRUE(def("star_beacon")->get_attr(rt::String("jumpCost")).isNull());
  for (const char* id : {"jump_drive", "star_beacon"})  // a slot the miner has, so the jump gear can be worn
    EXPECT_EQ(def(id)->get_attr(rt::String("slot")), rt::String("accessory")) << id;
  EXPECT_EQ(def("harpoon")->get_attr(rt::String("underwater")), rt::String("true"));
  EXPECT_EQ(def("torch_helmet")->get_attr(rt::String("underwater")), rt::String("false"));
}

}  // namespace
