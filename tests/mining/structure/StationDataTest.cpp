// The core data's stations: the furnace burns the recipe data's coal and
// smelts its copper ore into bars, faster the fuller it is, and keeps its
// state through its record; the stove is a kitchen that needs power.

#include "mining/item/Recipe.hpp"
#include "mining/structure/Kitchen.hpp"
#include "mining/structure/Smelter.hpp"
#include "mining/structure/support/StructureData.hpp"
#include "mining/structure/support/StructureRecords.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/events/FloatEvent.hpp"

using mining::item::ItemInfo;
using mining::item::Recipe;
using mining::structure::Kitchen;
using mining::structure::Smelter;
using mining::structure::StructureInfo;

namespace {

// Works on stations without a player or a window: fuel and recipes are handed to the station
// directly, and time passes only when tick() sends an event to the area.
class StationDataTest : public minetest::CoreDefsTest {
 protected:
  void SetUp() override {
    CoreDefsTest::SetUp();
    loadFile("recipes.xml");
    loadFileWithSounds("stations.xml");
    structuretest::loadTiles("stations.png", "stations.xml", 32, 32);
    area = rt::make<mining::world::Area>(rt::String(), -1);
  }
  void TearDown() override {
    // The area and the structures it holds are released before the base fixture takes down what it
    // set up.
    area = nullptr;
    CoreDefsTest::TearDown();
  }
  void tick(double units) { area->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom("tick"), units)); }

  rt::Ref<mining::world::Area> area;
};

TEST_F(StationDataTest, TheFurnaceSmeltsCopperOreWithCoal) {
  auto furnace = rt::cast<Smelter>(StructureInfo::getStructure(rt::String("furnace"))->create(0, 0));
  // The furnace must stand in the area, because the ticks that drive its queue are sent to the
  // area and not to the furnace.
  area->addStructure(furnace, nullptr);
  EXPECT_EQ(furnace->getMaxFuel(), 240);
  EXPECT_TRUE(furnace->canAddItem(def("coal")));
  EXPECT_TRUE(furnace->canAddItem(def("peat")));
  EXPECT_FALSE(furnace->canAddItem(def("copper_ore")));
  furnace->doAddItem(def("coal"), 4);
  // A piece of coal gives 25 fuel units, so four give 100.
  EXPECT_EQ(furnace->fuel, 100);
  // Speed rises with the share of the fuel stock that is filled: 100 of 240 gives about 1.21, and
  // a full stock would give 1.5.
  EXPECT_DOUBLE_EQ(furnace->getMultiplier(), 1 + 100.0 / 240 * 0.5);

  rt::Ref<Recipe> bar = Recipe::get(rt::String("copper_bar"));
  ASSERT_TRUE(bar);
  furnace->queue->addSmeltItem(bar, 2);
  EXPECT_EQ(furnace->getAnimation().std(), "smelter.on");
  // Runs until nothing is being worked on. The limit of 5000 ends the loop if the queue stalls,
  // and the count below then fails.
  for (int i = 0; i < 5000 && furnace->queue->current; ++i) tick(1);
  EXPECT_EQ(furnace->queue->getCount(bar, true), 2);
  EXPECT_EQ(furnace->fuel, 100 - 2 * 40);  // 40 fuel units a bar
  EXPECT_EQ(furnace->getAnimation().std(), "smelter.off");

  // Saved and read back as it stands.
  furnace->queue->addSmeltItem(bar, 1);
  // Leaves the third bar part done, so the record has to carry finished bars, a current one and
  // the fuel together.
  tick(100);
  const std::vector<uint8_t> bytes = structuretest::save(furnace);
  model_test::RecordWriter w;
  w.bytes = bytes;
  // The saved bytes are the record of one structure; the end mark follows it because load() reads
  // a list, which must then hold exactly one.
  w.end();
  auto got = structuretest::load(w, 81);
  ASSERT_EQ(got.size(), 1u);
  auto back = rt::cast<Smelter>(got[0]);
  // Compared with the live furnace and not with a number, since the third bar has been burning
  // fuel as well.
  EXPECT_EQ(back->fuel, furnace->fuel);
  EXPECT_EQ(back->queue->getCount(bar, true), 2);
  ASSERT_TRUE(back->queue->current);
  EXPECT_EQ(back->queue->current->fuel, furnace->queue->current->fuel);
  // Saving the copy again also catches state that the checks above do not name.
  EXPECT_EQ(structuretest::save(back), bytes);
}

TEST_F(StationDataTest, TheStoveIsAKitchenThatNeedsPower) {
  auto stove = rt::as<Kitchen>(StructureInfo::getStructure(rt::String("stove"))->create(0, 0));
  ASSERT_TRUE(stove);
  EXPECT_EQ(stove->getMaxFuel(), 120);
  EXPECT_TRUE(stove->usePower);
  // The stove stands in no area, so nothing supplies it with power. An empty stock alone would not
  // explain 0, as the furnace's formula gives 1 with no fuel.
  EXPECT_EQ(stove->getMultiplier(), 0);
  EXPECT_EQ(stove->getAnimation().std(), "kitchen.close.off");
  EXPECT_TRUE(stove->canAddItem(def("coal")));
  EXPECT_TRUE(Recipe::get(rt::String("cook_trout"))->hasType(rt::String("cooking")));
}

}  // namespace
