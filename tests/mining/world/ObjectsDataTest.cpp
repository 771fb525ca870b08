// The core data's generic objects: every definition loads and makes its
// object, and the boulder blocks walkers and breaks into its loot.

#include "mining/LootHandler.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/world/BasicObject.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvexfl/XmlPath.hpp"

using mining::world::BasicObject;
using mining::world::BasicObjectInfo;
using mining::world::ObjectInfo;

namespace {

// Loads the core item, crop and object files for each test, so the expected values below follow
// the data files as well as the code.
class ObjectsDataTest : public minetest::CoreDefsTest {
 protected:
  void SetUp() override {
    CoreDefsTest::SetUp();
    // Sound definitions belong to the sound service, not to these loaders.
    loaders->set(rt::String("sound"), rt::Dynamic(rt::nativeFunction([](rt::Args) { return rt::Dynamic(); }, 2)));
    // Reading starts after the sound loader has been replaced by one that does nothing, so a sound
    // element in these files ends there.
    loadFile("items.xml");
    loadFile("crops.xml");
    loadFile("objects.xml");
  }
  // The result is null when the id is unknown or its definition is of another kind, which is why
  // callers assert it first.
  static rt::Ref<BasicObjectInfo> info(const char* id) { return rt::as<BasicObjectInfo>(ObjectInfo::_get(rt::String(id))); }
};

TEST_F(ObjectsDataTest, EveryObjectLoadsAndIsMade) {
  for (const char* id : {"campfire", "glowcap", "dust_puff", "boulder"}) {
    rt::Ref<BasicObjectInfo> d = info(id);
    ASSERT_TRUE(d) << id;
    EXPECT_TRUE(rt::as<BasicObject>(d->create(rt::Dynamic(0), rt::Dynamic(0)))) << id;
  }
  EXPECT_TRUE(info("campfire")->light);
  EXPECT_EQ(info("glowcap")->layer, 1);
  EXPECT_EQ(info("dust_puff")->xml->get(rt::String("save")).std(), "false");
  // An "Overwrite" line is logged when a definition replaces an earlier one, so its absence shows
  // that the files do not define an id twice.
  for (const std::string& l : lines) EXPECT_EQ(l.find("Overwrite"), std::string::npos) << l;
}

TEST_F(ObjectsDataTest, TheBoulderBlocksWalkersAndBreaksIntoStone) {
  rt::Ref<BasicObjectInfo> boulder = info("boulder");
  ASSERT_TRUE(boulder);
  // Both definitions are built from bare XML and differ, apart from the id, in the spirit
  // attribute alone, so that attribute decides who gets past the boulder.
  auto walker = rt::make<BasicObjectInfo>(
      rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<object id='walker'/>")), rt::String("")));
  auto ghost = rt::make<BasicObjectInfo>(
      rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<object id='ghost' spirit='true'/>")), rt::String("")));
  rt::Ref<mining::world::Object> o = boulder->create(rt::Dynamic(0), rt::Dynamic(0));
  EXPECT_TRUE(o->isBlocking(walker));
  EXPECT_FALSE(o->isBlocking(ghost));
  EXPECT_EQ(o->health, 30);
  // The second table's heavier entry is the empty one: a high draw gives nothing.
  struct Case {
    double roll;
    const char* loot;
  };
  for (const Case& c : {Case{0.1, "stone 2, pebble 3"}, Case{0.9, "stone 2"}}) {
    const double r = c.roll;
    // Each draw returns the same number. The value is captured by copy, so the function does not
    // depend on the loop variable.
    mining::LootHandler::random = rt::fn([r]() { return r; });
    rt::Dynamic it = o->getLoot(nullptr, true);
    std::string got;
    while (orvex::common::iteratorHasNext(it)) {
      auto ct = orvex::common::iteratorNext(it).as<mining::item::ItemCt>();
      // Stacks are joined in the order the iterator gives them, so the comparison also fixes the
      // order of the loot tables: 0.1 yields "stone 2, pebble 3".
      got += (got.empty() ? "" : ", ") + ct->item->id.std() + " " + std::to_string(ct->count);
    }
    EXPECT_EQ(got, c.loot) << c.roll;
  }
}

}  // namespace
