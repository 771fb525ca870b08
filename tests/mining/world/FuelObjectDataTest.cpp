// The core data's placed fuel burners, forges and generators: their item
// definitions load cleanly with their placed-object definitions, and each
// behaves as its data says (capacity, switch, fuel recipes, running cost,
// light, direction of the forge, cost of the generator, art and sounds).

#include "mining/ElementValue.hpp"
#include "mining/Iteration.hpp"
#include "mining/item/EquipCost.hpp"
#include "mining/item/Item.hpp"
#include "mining/structure/support/StructureData.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/FuelableObject.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/PowerplantObject.hpp"
#include "mining/world/SmelterObject.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/PlayAnimation.hpp"

using mining::world::FuelableObject;
using mining::world::ItemObjectInfo;
using mining::world::ObjectInfo;

namespace {

// Loads the data once per test and gives the tests two shortcuts: placed() for a definition and
// make() for a fresh object built from it.
class FuelObjectDataTest : public minetest::CoreDefsTest {
 protected:
  // The base set-up runs first. recipes.xml supplies the items that the brazier's food entries
  // name, and the tile sheet is cut into 16 by 16 tiles.
  void SetUp() override {
    CoreDefsTest::SetUp();
    loadFile("recipes.xml");
    loadFileWithSounds("fuel_objects.xml");
    structuretest::loadTiles("fuel_object_tiles.png", "fuel_object_tiles.xml", 16, 16);
  }
  // A missing id, or a definition of another kind, records a failure and still returns null,
  // because EXPECT does not stop the caller. Tests that go on to dereference the result can stop
  // themselves with ASSERT_TRUE.
  static rt::Ref<ItemObjectInfo> placed(const char* id) {
    auto d = rt::as<ItemObjectInfo>(ObjectInfo::_get(rt::String(id)));
    EXPECT_TRUE(d) << id;
    return d;
  }
  // The caller picks T; it is not taken from the definition's type. Smelters and powerplants can
  // therefore be built as FuelableObject when only the shared fuel part matters. The object starts
  // at 0, 0 and is not added to an area here.
  template <class T>
  static rt::Ref<T> make(const char* id) {
    return rt::create<T>(rt::Ref<ObjectInfo>(placed(id)), 0.0, 0.0);
  }
};

TEST_F(FuelObjectDataTest, EveryPlacedBurnerLoadsWithItsKindArtAndSounds) {
  // Any line logged by the time the test body starts becomes a failure carrying its own text, so
  // the data has to load without a message.
  for (const std::string& l : lines) ADD_FAILURE() << l;
  struct Case {
    const char* id;
    const char* type;
    int32_t capacity;
  };
  const Case cases[] = {{"camp_brazier", "fuelable", 120},
                        {"sun_lantern", "fuelable", 60},
                        {"field_forge", "smelter", 150},
                        {"salvage_kiln", "smelter", 90},
                        {"crank_generator", "powerplant", 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    rt::Ref<ItemObjectInfo> d = placed(c.id);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->type.std(), c.type);
    EXPECT_EQ(make<FuelableObject>(c.id)->getMaxFuel(), c.capacity);
    EXPECT_TRUE(d->createIcon().as<tiles::Tile>()) << "icon";
  }
  for (const char* anim : {"camp_brazier.on", "camp_brazier.off", "sun_lantern.on", "sun_lantern.off", "field_forge.on",
                           "field_forge.off", "crank_generator.on", "crank_generator.off"})
    EXPECT_TRUE(tiles::TileAnimation::find(rt::String(anim))) << anim;
  for (const char* sound : {"brazier_stoke", "forge_done"})
    EXPECT_FALSE(orvexfl::adv::sound::Sound::getFile(rt::String(sound)).isNull()) << sound;
}

TEST_F(FuelObjectDataTest, TheBrazierBurnsCoalOrPeatAndCanBePutOut) {
  rt::Ref<ItemObjectInfo> d = placed("camp_brazier");
  ASSERT_TRUE(d && d->light);
  rt::Ref<FuelableObject> o = make<FuelableObject>("camp_brazier");
  // The value counts fuel already used, not fuel left: with a capacity of 120, a value of 20
  // leaves 100.
  o->setValue(20);
  EXPECT_EQ(o->getFuel(), 100);
  EXPECT_EQ(d->item->info->equipCost->durability, 1);
  EXPECT_EQ(o->getFuelName().std(), "station.fuel");
  EXPECT_EQ(d->xml->get(rt::String("onSwitch")).std(), "true");
  // The fuels its window offers are items of the recipe data.
  std::vector<std::string> fuels;
  // The loop has no step expression because next() in the body moves the iterator on.
  for (rt::Dynamic it = d->xml->elementsNamed(rt::String("food")); mining::Iteration::hasNext(it);) {
    const rt::String id = mining::ElementValue::attr(mining::Iteration::next(it), rt::String("id"));
    EXPECT_TRUE(mining::item::ItemInfo::_get(id)) << id.std();
    fuels.push_back(id.std());
  }
  // The comparison covers order as well as content, so swapping the two food entries in the data
  // fails here.
  EXPECT_EQ(fuels, (std::vector<std::string>{"coal", "peat"}));
}

TEST_F(FuelObjectDataTest, TheBrazierShowsItsFireAndLightWhileItBurns) {
  auto area = rt::make<mining::world::Area>(rt::String(), -1);
  rt::Ref<FuelableObject> o = make<FuelableObject>("camp_brazier");
  // The capacity is 120, so 120 - 119 leaves 1.
  o->setValue(119);  // one unit left
  area->addObject(o);
  // The same sprite is held through all the steps below, so each change of state has to show on it
  // in place rather than on a new renderer.
  auto sprite = rt::cast<tiles::render::PlayAnimation>(o->getRenderer());
  EXPECT_EQ(sprite->animation.std(), "camp_brazier.on");
  EXPECT_TRUE(sprite->loop);
  ASSERT_TRUE(o->light);
  EXPECT_EQ(o->light->get_area(), area);
  // One long tick is enough to use up the remaining unit, and the fuel ends at exactly 0 instead
  // of going below it.
  area->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom("tick"), 61.0));  // burns the last unit
  EXPECT_EQ(o->getFuel(), 0);
  EXPECT_EQ(sprite->animation.std(), "camp_brazier.off");
  EXPECT_FALSE(o->light);
  // Adding fuel to the empty brazier lights it again with no call to setOn().
  o->addFuel(40);
  EXPECT_EQ(sprite->animation.std(), "camp_brazier.on");
  // The switch puts the fire out although the 40 units just added are still there, as no tick has
  // run since.
  o->setOn(false);
  EXPECT_EQ(sprite->animation.std(), "camp_brazier.off");
}

TEST_F(FuelObjectDataTest, TheLanternGathersChargeInSunlightOnly) {
  // Only the item's cost data is read here; no lantern is placed and no tick is sent.
  rt::Ref<mining::item::EquipCost> cost = placed("sun_lantern")->item->info->equipCost;
  ASSERT_TRUE(cost);
  EXPECT_EQ(cost->durability, -1);
  EXPECT_EQ(cost->daylight, 1);
}

TEST_F(FuelObjectDataTest, TheForgeMakesAndTheKilnTakesApart) {
  // Both definitions have the type "smelter", so the craft flag of the queue is what tells making
  // from taking apart.
  EXPECT_TRUE(make<mining::world::SmelterObject>("field_forge")->queue->craft);
  EXPECT_FALSE(make<mining::world::SmelterObject>("salvage_kiln")->queue->craft);
  EXPECT_EQ(make<mining::world::PowerplantObject>("crank_generator")->cost, 2);
}

}  // namespace
