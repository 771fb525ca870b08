// The player of a new game from its entry: type, start pixel, entry and
// location ids, starting items and the ones worn from the start.
#include <gtest/gtest.h>

#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace {

using mining::world::Generate;
using model_test::view;

// Builds players from entry elements and checks their position, ids and items. An entry names its
// player type by id, so SetUp registers the type "hero" before each test, and the item test
// registers its own type and items before loading. Generate::getStartPlayer only resolves the type
// and returns null when there is none, while Generate::loadPlayer makes the player and throws in
// that case.
class GeneratePlayerTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    mining::world::ObjectInfo::loadInfo(rt::make<mining::PlayerInfo>(view(R"(<player id="hero"/>)")));
  }
};

TEST_F(GeneratePlayerTest, TheEntryPlacesAndNamesThePlayer) {
  // Entry coordinates are in tiles of 16 pixels: 2.5 gives 40, and -1.2 gives -19.2, which ends as
  // -19 and not the -20 that flooring would give. A missing or non-numeric coordinate counts as 0.
  struct Case {
    const char* xml;
    double x, y;
  } cases[] = {{R"(<entry id="s" player="hero" area="meadow" x="2.5" y="-1.2"/>)", 40, -19},
               {R"(<entry id="s" player="hero" area="meadow"/>)", 0, 0},
               {R"(<entry id="s" player="hero" area="meadow" x="wide"/>)", 0, 0}};
  for (const Case& c : cases) {
    rt::Ref<mining::Player> p = Generate::loadPlayer(view(c.xml));
    ASSERT_TRUE(p) << c.xml;
    EXPECT_EQ(p->__x, c.x) << c.xml;
    EXPECT_EQ(p->__y, c.y) << c.xml;
    EXPECT_EQ(p->entry.std(), "s");
    EXPECT_EQ(p->location.std(), "meadow");
  }
  EXPECT_EQ(Generate::getStartPlayer(view(R"(<entry player="hero"/>)"))->id.std(), "hero");
}

TEST_F(GeneratePlayerTest, UnknownItemsAreSkippedAndUnknownTypesMakeNoPlayer) {
  // An unknown item id is only traced; the player is still made.
  rt::Ref<mining::Player> p =
      Generate::loadPlayer(view(R"(<entry player="hero"><addItem id="nothing" count="3"/></entry>)"));
  EXPECT_TRUE(p);
  EXPECT_TRUE(traced("No Item found: nothing"));
  EXPECT_FALSE(Generate::getStartPlayer(view(R"(<entry player="ghost"/>)")));
  EXPECT_TRUE(traced("No Object found: ghost"));
  EXPECT_FALSE(Generate::getStartPlayer(nullptr));
  EXPECT_THROW(Generate::loadPlayer(view(R"(<entry player="ghost"/>)")), rt::Throw);
}

TEST_F(GeneratePlayerTest, ItemsMarkedEquipAreWornInTheirFreeSlot) {
  // This type has a pickaxe and an accessory slot but no head slot, which the helm below relies
  // on.
  mining::world::ObjectInfo::loadInfo(
      rt::make<mining::PlayerInfo>(view(R"(<player id="digger"><slot id="pickaxe"/><slot id="accessory"/></player>)")));
  // Items must be registered before the player is loaded, because an id that is not found is
  // skipped. The pick and the spade compete for the same slot.
  for (const char* item : {R"(<item id="pick" type="tool" slot="pickaxe" mine="2"/>)",
                           R"(<item id="spade" type="tool" slot="pickaxe" mine="1"/>)",
                           R"(<item id="lamp" type="tool" slot="accessory"/>)",
                           R"(<item id="helm" type="tool" slot="head"/>)", R"(<item id="dirt" type="block"/>)"})
    mining::item::ItemInfo::loadItem(view(item));
  rt::Ref<mining::Player> p = Generate::loadPlayer(view(
      R"(<entry player="digger"><addItem id="pick" count="2" equip="true"/><addItem id="spade" equip="true"/>)"
      R"(<addItem id="lamp" equip="TRUE"/><addItem id="helm" equip="true"/><addItem id="dirt" count="5"/></entry>)"));
  ASSERT_TRUE(p);
  // Gives "none" for an empty slot, so a failed expectation prints a readable name.
  auto worn = [&](const char* slot) {
    rt::Ref<mining::item::Item> it = p->equipment->getItem(rt::String(slot));
    return it && it->info ? it->info->id.std() : std::string("none");
  };
  // Counts the inventory alone; a worn item has left it, so two picks with one worn count as 1.
  auto held = [&](const char* id) { return p->inventory->getItemCount(mining::item::ItemInfo::_get(rt::String(id))); };
  // One pick is worn and one stays; the spade finds its slot taken.
  EXPECT_EQ(worn("pickaxe"), "pick");
  EXPECT_EQ(held("pick"), 1);
  EXPECT_EQ(held("spade"), 1);
  // Only the exact "true" equips; a slot the type lacks keeps the item in the inventory.
  EXPECT_EQ(worn("accessory"), "none");
  // The lamp's slot exists and is free, so only the spelling "TRUE" keeps it from being worn.
  EXPECT_EQ(held("lamp"), 1);
  EXPECT_EQ(held("helm"), 1);
  EXPECT_EQ(held("dirt"), 5);
}

}  // namespace
