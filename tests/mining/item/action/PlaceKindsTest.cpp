// The item action "place" with the real placed kinds: a sign asks for its
// text first and is put down only when it is confirmed; a fuel holder takes
// the placed item's value as its fuel; a trap takes the player's trapping
// stat; a planted bush is centred by its tile; the core data's placed items.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "mining/Player.hpp"
#include "mining/Stats.hpp"
#include "mining/item/Action.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/support/PlacementFixture.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/ui/TextInput.hpp"
#include "mining/world/BushInfo.hpp"
#include "mining/world/FuelableObject.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/SignObject.hpp"
#include "mining/world/TrapObject.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace {

using mining::item::Action;
using mining::item::ItemInfo;

class ActionPlaceKindsTest : public placementtest::PlacementFixture {
 protected:
  // Runs the base set-up first, then swaps in an empty list of text prompts. The sign test finds
  // its prompts by index, so one left over from an earlier test would shift them.
  void SetUp() override {
    PlacementFixture::SetUp();
    mining::ui::TextInput::opened = rt::make<rt::Array<rt::Ref<mining::ui::TextInput>>>();
  }
  // The placed item objects standing in the area.
  std::vector<rt::Ref<mining::world::ItemObject>> placed() {
    // Reads the area's list anew on each call, so results from before and after a placing can be
    // compared. An object of another kind casts to null and is skipped.
    std::vector<rt::Ref<mining::world::ItemObject>> out;
    auto list = area->objects->objectList;
    for (int32_t i = 0; i < list->length(); ++i)
      if (auto o = rt::as<mining::world::ItemObject>(list->get(i))) out.push_back(o);
    return out;
  }
  // Calls doPlace directly with a bare action element, so the item's own action, if it has one,
  // plays no part. The value is handed over by the caller and not looked up in the inventory.
  bool use(const rt::Ref<ItemInfo>& item, int32_t value = 0) {
    return Action::doPlace(player, item, value, rt::String(), rt::Dynamic(), rt::Dynamic(),
                           view("<action id='place'/>"));
  }
};

TEST_F(ActionPlaceKindsTest, ASignIsPutDownWithItsTextOnlyOnceTheTextIsConfirmed) {
  enter(picture({"   ", "###"}));
  auto sign = playertest::defineItem("<item id='sign' type='none' object='sign'><action id='place'/></item>");
  // Two signs, so that a cancelled prompt (still 2) and a confirmed one (1 left) can be told apart
  // by the count.
  player->inventory->addItems(sign, 2, 0);

  use(sign);
  ASSERT_EQ(mining::ui::TextInput::opened->length(), 1);
  EXPECT_TRUE(placed().empty());
  mining::ui::TextInput::opened->get(0)->close();  // cancelled
  EXPECT_TRUE(placed().empty());
  EXPECT_EQ(player->inventory->getItemCount(sign), 2);

  use(sign);
  // The closed prompt stays in the list, so the second one is at index 1.
  ASSERT_EQ(mining::ui::TextInput::opened->length(), 2);
  // The literal holds a backslash followed by an n, not a line break, and the sign must keep both
  // characters as they were typed.
  mining::ui::TextInput::opened->get(1)->confirm(rt::String("Mine\\nahead"));
  ASSERT_EQ(placed().size(), 1u);
  rt::Ref<mining::world::SignObject> s = rt::as<mining::world::SignObject>(placed()[0]);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->message.std(), "Mine\\nahead");
  EXPECT_EQ(s->xPos, 0);
  EXPECT_EQ(s->yTile, 0);
  EXPECT_EQ(player->inventory->getItemCount(sign), 1);
}

TEST_F(ActionPlaceKindsTest, AFuelHolderTakesThePlacedItemsValue) {
  enter(picture({"   ", "###"}));
  auto burner = playertest::defineItem(
      "<item id='burner' type='none' object='fuelable' durability='80' maxFuel='80'><action id='place'/></item>");
  // The value 25 is given twice, once for the held stack and once for the action. They have to
  // agree for the stack to be found spent at the end.
  player->inventory->addItems(burner, 1, 25);
  use(burner, 25);
  ASSERT_EQ(placed().size(), 1u);
  rt::Ref<mining::world::FuelableObject> f = rt::as<mining::world::FuelableObject>(placed()[0]);
  ASSERT_TRUE(f);
  // The value counts as what is already used up: with a maximum of 80, a value of 25 leaves 55.
  // The floor of 0 covers a value larger than the maximum.
  EXPECT_EQ(f->getFuel(), std::max(0, f->getMaxFuel() - 25));
  EXPECT_EQ(player->inventory->getItemCount(burner), 0);
}

TEST_F(ActionPlaceKindsTest, ATrapIsSetWithThePlayersTrappingStat) {
  enter(picture({"   ", "###"}));
  auto snare = playertest::defineItem("<item id='snare' type='tool' object='trap' capture='1'/>");
  // Raised before the trap is set, since the trap is expected to carry the stat as it stood at
  // placing. The 3 checked below relies on the stat starting at 0.
  player->stats->get(rt::String("trap"))->add(3);
  // The snare is not added to the inventory first, and the placing still reports success.
  EXPECT_TRUE(use(snare));
  // The placed object is found under the item's id, not under its object kind "trap".
  auto traps = area->getObjectsById(rt::String("snare"));
  ASSERT_TRUE(traps);
  ASSERT_EQ(traps->length(), 1);
  auto trap = rt::as<mining::world::TrapObject>(traps->get(0));
  ASSERT_TRUE(trap);
  EXPECT_EQ(trap->trapping, 3);
}

TEST_F(ActionPlaceKindsTest, APlantedBushIsCentredByItsOwnTilesWidth) {
  enter(picture({"   ", "###"}));
  // The definition's tile is its "tile" evaluated as a script; that tile's
  // sheet has no piece, so it is 0 wide and the bush moves 8 pixels left.
  tiles::Tile::setTile(rt::String("shrub_tile"), rt::String(""), rt::Xml::parseElement(rt::String("<tile/>")));
  // The attribute is an expression joining two strings into "shrub_tile", the id registered just
  // above. Taken literally it would name no registered tile.
  auto shrub = rt::make<mining::world::BushInfo>(view("<bush id='shrub' tile='\"shrub\" + \"_tile\"'/>"));
  ASSERT_TRUE(shrub->tile);
  mining::world::ObjectInfo::loadInfo(shrub);
  Action::addObject(nullptr, nullptr, false, shrub, player, 32, 0);
  auto bushes = area->getObjectsById(rt::String("shrub"));
  ASSERT_TRUE(bushes);
  ASSERT_EQ(bushes->length(), 1);
  // The shift is half the difference between the bush's width and a 16 pixel cell: (0 - 16) / 2 =
  // -8, so 32 becomes 24.
  EXPECT_EQ(bushes->get(0)->xPos, 32 - 8);
}

class PlacedItemsDataTest : public minetest::CoreDefsTest {};

TEST_F(PlacedItemsDataTest, TheCoreDataPlacesASignALanternAFenceAndATotem) {
  loadFile("placed_items.xml");
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(lines.empty()) << lines.front();
  // Gives null for an id that is unknown or of another kind, which is why the four ids are
  // asserted before anything is read from them.
  auto d = [](const char* id) {
    return rt::as<mining::world::ItemObjectInfo>(mining::world::ObjectInfo::_get(rt::String(id)));
  };
  ASSERT_TRUE(d("wooden_sign") && d("lantern") && d("fence") && d("spirit_totem"));
  EXPECT_EQ(d("wooden_sign")->type.std(), "sign");
  EXPECT_TRUE(rt::as<mining::world::SignObject>(d("wooden_sign")->create(rt::Dynamic(0), rt::Dynamic(0))));
  EXPECT_TRUE(d("lantern")->light);
  EXPECT_EQ(d("lantern")->animation.std(), "placed_lantern.glow");
  EXPECT_TRUE(d("fence")->blocking);
  EXPECT_EQ(d("spirit_totem")->layer, 7);
  for (const char* id : {"wooden_sign", "lantern", "fence", "spirit_totem"}) {
    // Without a "place" action of its own the item could not be put down by using it, however
    // complete its object definition is.
    EXPECT_TRUE(d(id)->itemInfo()->getActionXml(rt::String("place"))) << id;
    EXPECT_FALSE(d(id)->tile.isNull()) << id;
  }
}

}  // namespace
