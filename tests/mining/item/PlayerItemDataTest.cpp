// The player items of the core data (data/core/defs/player_items.xml), read
// through the game's own loaders after the item types and equipment they
// build on: every kind loads without a complaint and says what it is for.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/support/CoreDefs.hpp"
#include "mining/Main.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::item::ItemInfo;

// Loads the item types, the equipment and then the player items, and checks the outcome in two
// ways. The first test searches the collected output lines for complaints, since a bad definition
// is reported there and does not stop the load. The second looks definitions up by id and compares
// their attributes, slots, stats and one alias with expected values.
class PlayerItemDataTest : public minetest::CoreDefsTest {
 protected:
  void SetUp() override {
    CoreDefsTest::SetUp();
    for (const char* f : {"items.xml", "equipment.xml", "player_items.xml"}) loadFile(f);
  }
  // Gives "-" for an unknown id as well as for a missing attribute, so the table can state absence
  // as plain text and a null string is never converted.
  static std::string attr(const char* id, const char* a) {
    rt::Ref<ItemInfo> d = def(id);
    rt::String v = d ? d->get_attr(rt::String(a)) : rt::String();
    return v.isNull() ? "-" : v.std();
  }
};

TEST_F(PlayerItemDataTest, EveryDefinitionLoadsWithoutAComplaint) {
  for (const std::string& l : lines) {
    EXPECT_EQ(l.find("Failed to load item"), std::string::npos) << l;
    EXPECT_EQ(l.find("No Item found"), std::string::npos) << l;
    EXPECT_EQ(l.find("Overwrite"), std::string::npos) << l;
  }
  EXPECT_FALSE(mining::Main::error);
}

TEST_F(PlayerItemDataTest, EachKindSaysWhatItIsFor) {
  struct Case {
    const char* id;
    const char* attribute;
    const char* value;
  };
  const Case cases[] = {
      {"rock_drill", "broken", "rock_drill_broken"}, {"rock_drill", "retransform", "drill_bit"},
      {"flint_pick", "broken", "flint_shards"},      {"flint_pick", "retransform", "-"},
      {"twig_pick", "broken", "-"},                  {"twig_pick", "durability", "5"},
      {"crystal_pick", "breakable", "false"},        {"shade_cloak", "hide", "true"},
      {"battery", "storage", "power"},               {"coin_purse", "storage", "coins"},
      {"stew", "health", "50%"},                     {"berries", "health", "5"},
      {"wood_shield", "block", "-"},                 {"tower_shield", "block", "stamina"},
      {"spark_shield", "block", "power"},
  };
  for (const Case& c : cases) EXPECT_EQ(attr(c.id, c.attribute), c.value) << c.id << " " << c.attribute;

  rt::Ref<ItemInfo> maul = def("war_maul");
  ASSERT_TRUE(maul);
  // Stops the test unless there is exactly one slot, so that reading index 0 below is valid.
  ASSERT_EQ(maul->slots->length(), 1);
  EXPECT_EQ(maul->slots->get(0).std(), "shield");
  rt::Ref<ItemInfo> cake = def("miner_cake");
  ASSERT_TRUE(cake);
  const rt::Dynamic stats = cake->xml->elementsNamed(rt::String("stat"));
  int n = 0;
  // The iterator is a dynamic value, so its methods are called by name. Each turn has to call
  // next, or hasNext would stay true and the loop would not end.
  while (rt::Reflect::callField(stats, rt::Atom("hasNext"), {}).toBool()) {
    rt::Reflect::callField(stats, rt::Atom("next"), {});
    ++n;
  }
  EXPECT_EQ(n, 2);
  // "50%" sets the percent flag, while the plain "5" of the berries leaves it clear.
  EXPECT_TRUE(def("stew")->health_p);
  EXPECT_FALSE(def("berries")->health_p);

  // An alias yields a whole Item, not just a definition, so the old id can lead to rock_drill and
  // still bring its own shown name.
  rt::Ref<mining::item::Item> old = ItemInfo::getAlias(rt::String("old_drill"));
  ASSERT_TRUE(old);
  EXPECT_EQ(old->info, def("rock_drill"));
  EXPECT_EQ(old->name->get().toString().std(), "Grandpa's drill");
}

}  // namespace
