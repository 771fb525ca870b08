// Using an item: the dispatcher over the action ids, what is used up and
// from where, the scripted use with its consume, wear and rename functions,
// and the branches that open a prompt first (fill, transform,
// transform_other).
#include <gtest/gtest.h>

#include <optional>

#include <string>

#include "mining/Player.hpp"
#include "mining/item/Action.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/InventoryValue.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/BlueprintPos.hpp"
#include "mining/item/BlueprintPosModal.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/ActionTransformOther.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/BushInfo.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "tiles/Tile.hpp"
#include "mining/item/support/PlacementFixture.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/GetDir.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/ItemList.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::item::Action;
using mining::item::ItemInfo;
using placementtest::PlacementFixture;

// Runs items through their actions and answers the prompts by calling them directly. Prompts are
// found through static lists of opened windows, which this class creates for each test and drops
// afterwards.
class ActionDispatchTest : public PlacementFixture {
 protected:
  std::optional<model_test::PlainButtonLooks> looks_;  // the count prompt's spinner arrows
  void SetUp() override {
    PlacementFixture::SetUp();
    looks_.emplace();
    // The lists start empty for every test, so a length of 1 and the index 0 below always mean a
    // window that the test itself opened.
    mining::ui::GetDir::opened = rt::make<rt::Array<rt::Ref<mining::ui::GetDir>>>();
    mining::ui::ItemCountPrompt::opened = rt::make<rt::Array<rt::Ref<mining::ui::ItemCountPrompt>>>();
    mining::ui::ItemList::opened = rt::make<rt::Array<rt::Ref<mining::ui::ItemList>>>();
  }
  // Undoes the set-up in reverse. The lists are static and would keep their prompts alive beyond
  // the test, so they are dropped before the button looks and the base fixture go.
  void TearDown() override {
    mining::ui::GetDir::opened = nullptr;
    mining::ui::ItemCountPrompt::opened = nullptr;
    mining::ui::ItemList::opened = nullptr;
    looks_.reset();
    PlacementFixture::TearDown();
  }
  static rt::Ref<ItemInfo> item(const std::string& text) { return playertest::defineItem(text); }
  // Uses the item's own action element (the last action: a category may
  // add one before it) as a use from the inventory would.
  bool use(const rt::Ref<ItemInfo>& info, int32_t value = 0, const rt::String& name = rt::String(),
           const rt::Dynamic& holder = rt::Dynamic()) {
    // Index size - 1 needs an item with at least one action; for an item without any it would be
    // -1.
    return info->actionAt(info->actions->size() - 1)->use(player, info, value, name, rt::Dynamic(), holder);
  }
  // Counts one exact stack, by wear value and name. Without a name the null string is passed, not
  // an empty one, so renamed items are counted by giving their name.
  int32_t held(const rt::Ref<ItemInfo>& info, int32_t value, const char* name = nullptr) {
    return player->inventory->getItemValueCount(info, value, name ? rt::String(name) : rt::String());
  }
};

TEST_F(ActionDispatchTest, AnUnknownIdDoesNothingAndKeepsTheItem) {
  auto odd = item("<item id='odd'><action id='juggle'/></item>");
  player->inventory->addItems(odd, 1);
  EXPECT_FALSE(use(odd));
  EXPECT_EQ(held(odd, 0), 1);
}

TEST_F(ActionDispatchTest, TheConsumeVerdictUsesUpOneItemAndTheScriptsOwnConsumeAnother) {
  // Two separate ways to lose an item add up. From 3 potions "consume(); true" loses one to the
  // script and one to the verdict, leaving 1, while "consume(); false" leaves 2 and answers false.
  // The number 1 is not the bool true and uses nothing up; neither does a script that fails.
  struct Case {
    const char* consume;
    bool usedUp;
    int32_t left;
  } cases[] = {{"true", true, 2}, {"consume(); true", true, 1}, {"1", false, 3}, {"consume(); false", false, 2},
               {"nope(", false, 3}};
  for (const auto& c : cases) {
    auto potion = item(std::string("<item id='potion'><action id='use' consume='") + c.consume + "'/></item>");
    player->inventory->addItems(potion, 3);
    EXPECT_EQ(use(potion), c.usedUp) << c.consume;
    EXPECT_EQ(held(potion, 0), c.left) << c.consume;
    // Removes what the case left over, since the next one again counts down from 3.
    player->inventory->addItems(potion, -held(potion, 0));
  }
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Script Error: "));
}

TEST_F(ActionDispatchTest, ScriptsSeeTheDurabilityAndWhatIsUsedUpGoesByTheCurrentValue) {
  // Items store wear, but scripts see what is left of it: with 20 worn off 50 the durability reads
  // 30. The last comparison is there for its side effect, and as setDurability returns null it
  // also makes the verdict the bool true.
  auto tool = item(
      "<item id='chisel' durability='50'><action id='use' "
      "consume='maxDurability == 50 &amp;&amp; durability == 30 &amp;&amp; setDurability(10) == null'/></item>");
  player->inventory->addItems(tool, 1, 20);
  player->inventory->addItems(tool, 1, 40);
  // setDurability(10) wears the used item from 20 to 40; the worn item is
  // the one used up, and the one that was at 40 stays.
  EXPECT_TRUE(use(tool, 20));
  // After the call both chisels are at 40 and one of them is removed. A removal by the old value
  // of 20 would find nothing and leave two at 40.
  EXPECT_EQ(held(tool, 20), 0);
  EXPECT_EQ(held(tool, 40), 1);
}

// The cost is added to the wear, so the saw goes from 0 to 5 and remains in the inventory. The
// answer is false in both cases, because wearing an item does not use it up.
TEST_F(ActionDispatchTest, CostWearsTheSelectedItemAndZeroChangesNothing) {
  auto saw = item("<item id='saw' durability='100'><action id='use' cost='5'/></item>");
  auto file = item("<item id='file' durability='100'><action id='use' cost='0'/></item>");
  player->inventory->addItems(saw, 1);
  player->inventory->addItems(file, 1);
  EXPECT_FALSE(use(saw));
  EXPECT_EQ(held(saw, 5), 1);
  EXPECT_FALSE(use(file));
  EXPECT_EQ(held(file, 0), 1);
}

TEST_F(ActionDispatchTest, SetNameRenamesThroughTheHolderAndRemovalFollowsTheNewName) {
  // Inside the attribute &amp; stands for a plain ampersand, so the script sets the name "&read".
  // The final true is the verdict that uses the item up.
  auto scroll = item("<item id='scroll'><action id='use' consume='setName(\"&amp;read\"); true'/></item>");
  player->inventory->addItems(scroll, 2);
  EXPECT_TRUE(use(scroll));
  // The renamed item is the one used up: one plain scroll is left.
  EXPECT_EQ(held(scroll, 0), 1);
  EXPECT_EQ(held(scroll, 0, "&read"), 0);
  // Through a holder the holder's own item goes.
  auto entry = rt::make<mining::item::InventoryValue>(rt::make<mining::item::Item>(scroll, 0, rt::String()));
  auto plain = item("<item id='scroll'><action id='use' consume='true'/></item>");
  EXPECT_TRUE(use(plain, 0, rt::String(), rt::Dynamic(entry)));
  EXPECT_EQ(held(plain, 0), 0);
}

TEST_F(ActionDispatchTest, FillAsksForADirectionThenFills) {
  // The player stands in the left cell with a bare back wall to the right. The dig cost of 10 is
  // low enough for a fill action without a maxFill of its own.
  enter(picture({" .", "##"}));
  mining::world::Area::setDig(view("<dig id='stone' cost='10'/>"));
  auto shovel = item("<item id='shovel'><action id='fill'/></item>");
  player->inventory->addItems(shovel, 1);
  // The first use just opens the direction prompt and answers false. The filling happens later,
  // inside choose, after the use has returned.
  EXPECT_FALSE(use(shovel));
  ASSERT_EQ(mining::ui::GetDir::opened->length(), 1);
  EXPECT_LT(area->getTileId(1, 0, 0), 0);  // nothing before the choice
  mining::ui::GetDir::opened->get(0)->choose(rt::String("right"));
  // A tile id below 0 means that the cell has no tile on that layer, so this shows that the front
  // tile has appeared.
  EXPECT_GE(area->getTileId(1, 0, 0), 0);
  EXPECT_EQ(held(shovel, 0), 1);  // the tool stays
}

// A block item (its category's action "place", a tile of its own and no
// "place" element) is placed as every "place" item is: its item object at
// the player's feet, the item taken by the placing; no tile is set, neither
// where the player stands nor beside it. Before a back wall it is refused,
// and nothing changes, unless the item may go underground.
TEST_F(ActionDispatchTest, ABlockItemIsPutDownAsItsItemObjectAtThePlayersFeet) {
  // Every item of this type gets a "place" action from its category, which is why the soil
  // definition below can do without an action element.
  mining::item::ItemCategory::load(rt::Xml::parseElement(rt::String("<itemtype id='test_block' action='place'/>")));
  tiles::Tile::setTile(rt::String("soil"), rt::String(""), rt::Xml::parseElement(rt::String("<tile/>")));
  struct Case {
    std::vector<std::string> rows;
    const char* underground;
    bool placed;
  } cases[] = {{{"   ", "###"}, "false", true}, {{"...", "###"}, "false", false}, {{"...", "###"}, "true", true}};
  for (const Case& c : cases) {
    const std::string at = c.rows[0] + " underground=" + c.underground;
    auto soil = item(std::string("<item id='soil' type='test_block' tile='soil' underground='") + c.underground +
                     "'/>");
    // Checks that the one action really comes from the category; the use below picks the last
    // action of the item.
    ASSERT_EQ(soil->actions->size(), 1);
    // Shifts the picture one cell to the left, so the player at cell 0 stands in the middle column
    // and both neighbours at -1 and 1 can be checked for tiles.
    enter(picture(c.rows).at(-1, 0));
    mining::item::Action::warnings = rt::make<rt::DynArray>();
    player->inventory->addItems(soil, 2);
    EXPECT_FALSE(use(soil)) << at;  // the placing takes the item itself
    for (int32_t x = -1; x <= 1; ++x) EXPECT_LT(area->getTileId(x, 0, 0), 0) << x << " " << at;
    auto objects = area->getObjectsById(rt::String("soil"));
    // The lookup may answer null when there is no such object, which counts as 0 here.
    ASSERT_EQ(objects ? objects->length() : 0, c.placed ? 1 : 0) << at;
    EXPECT_EQ(held(soil, 0), c.placed ? 1 : 2) << at;
    if (c.placed) {
      auto placed = rt::as<mining::world::ItemObject>(objects->get(0));
      ASSERT_TRUE(placed);
      EXPECT_EQ(placed->xPos, 0);
      EXPECT_EQ(placed->yTile, 0);
    } else {
      ASSERT_EQ(mining::item::Action::warnings->length(), 1);
      // Compares the identity of the text object, so the warning has to be this very entry and not
      // just one with the same words.
      EXPECT_EQ(mining::item::Action::warnings->get(0).object(), text("place_surface").get());
    }
    player->inventory->addItems(soil, -held(soil, 0));
  }
}

TEST_F(ActionDispatchTest, TransformAsksHowManyAndGivesTheTargetWithCarriedWearAndExtras) {
  item("<item id='plank' durability='200'/>");
  item("<item id='chips'/>");
  auto log = item("<item id='log' durability='100'><action id='transform' into='plank' extra='chips'/></item>");
  // Three logs worn 30 of 100. Wear is carried over in proportion, so each plank worn from 200
  // comes out at 30 * 200 / 100 = 60.
  player->inventory->addItems(log, 3, 30);
  EXPECT_FALSE(use(log, 30));
  ASSERT_EQ(mining::ui::ItemCountPrompt::opened->length(), 1);
  auto prompt = mining::ui::ItemCountPrompt::opened->get(0);
  // The upper limit is the number of logs held with this wear value.
  EXPECT_EQ(prompt->max, 3);
  prompt->choose(2);
  EXPECT_EQ(held(log, 30), 1);
  EXPECT_EQ(held(ItemInfo::_get(rt::String("plank")), 60), 2);
  // The extra is given once per transformed log, so choosing 2 gives two chips beside the two
  // planks.
  EXPECT_EQ(held(ItemInfo::_get(rt::String("chips")), 0), 2);
  // From a holder exactly one may be transformed.
  auto entry = rt::make<mining::item::InventoryValue>(rt::make<mining::item::Item>(log, 30, rt::String()));
  use(log, 30, rt::String(), rt::Dynamic(entry));
  // The list still holds the first prompt, so the one opened by this second use is at index 1.
  EXPECT_EQ(mining::ui::ItemCountPrompt::opened->get(1)->max, 1);
}

TEST_F(ActionDispatchTest, TransformWithAnEmptyValueGivesValueZero) {
  item("<item id='plank' durability='200'/>");
  // An empty value attribute is not the same as a missing one. Without it the plank would carry
  // the wear over and arrive at 60 of 200; with it the value is 0.
  auto log = item("<item id='log' durability='100'><action id='transform' into='plank' value=''/></item>");
  player->inventory->addItems(log, 1, 30);
  use(log, 30);
  mining::ui::ItemCountPrompt::opened->get(0)->choose(1);
  EXPECT_EQ(held(ItemInfo::_get(rt::String("plank")), 0), 1);
}

TEST_F(ActionDispatchTest, TransformOtherListsWhatTheRulesApplyToAndTheLaterRuleWins) {
  auto ore = item("<item id='ore' durability='100'/>");
  item("<item id='ingot' durability='50'/>");
  item("<item id='dust'/>");
  auto stone = item("<item id='stone'/>");
  // Ore has two rules, and the later one to ingot must replace the one to dust. The other two
  // rules exist to be left out: one has a target that is not registered and one is disabled.
  auto wand = item(
      "<item id='wand'><action id='transform_other' consume='true'>"
      "<transform from='ore' to='dust'/><transform from='ore' to='ingot'/>"
      "<transform from='stone' to='nothing_known'/><transform from='wand' to='dust' enabled='false'/>"
      "</action></item>");
  player->inventory->addItems(wand, 2);
  player->inventory->addItems(ore, 1);
  player->inventory->addItems(stone, 1);
  EXPECT_FALSE(use(wand));
  ASSERT_EQ(mining::ui::ItemList::opened->length(), 1);
  auto list = mining::ui::ItemList::opened->get(0);
  auto offered = [&](const rt::Ref<ItemInfo>& i) {
    return rt::callFunction(rt::Dynamic(list->filter), {rt::Dynamic(i)}).toBool();
  };
  EXPECT_TRUE(offered(ore));
  EXPECT_FALSE(offered(stone));  // its target is not registered
  EXPECT_FALSE(offered(wand));   // its rule is disabled
  // Stands in for a click in the list: hands over a choice of one unworn ore from the inventory of
  // the player, as the list itself would.
  list->onSelect(rt::Dynamic(rt::make<mining::item::ItemParent>(player->inventory, ore, 1, 0, rt::String())));
  EXPECT_EQ(held(ore, 0), 0);
  EXPECT_EQ(held(ItemInfo::_get(rt::String("ingot")), 0), 1);
  // Used from the inventory the wand came through a holder of its own: it
  // is taken once per transformation.
  EXPECT_EQ(held(wand, 0), 1);
}

TEST_F(ActionDispatchTest, TransformOtherToAnObjectGoesThroughThePlacementCursor) {
  enter(picture({"      ", "      ", "gggggg"}));
  // The cursor is added as a child of the renderer, and the search below looks for it there.
  area->renderer = rt::make<mining::renderer::AreaRenderer>();
  // The tile is registered before the bush definition that refers to it by id.
  tiles::Tile::setTile(rt::String("plant_test"), rt::String(""), rt::Xml::parseElement(rt::String("<tile/>")));
  mining::world::ObjectInfo::loadInfo(rt::make<mining::world::BushInfo>(view("<bush id='shrub' tile='plant_test'/>")));
  auto seed = item("<item id='seed'/>");
  auto wand = item(
      "<item id='wand'><action id='transform_other' toObject='true'>"
      "<transform from='seed' to='shrub' onGrass='false' on_air='true'/></action></item>");
  player->inventory->addItems(wand, 1);
  player->inventory->addItems(seed, 2);
  // Uses the wand, picks one seed from the list and returns the cursor that this opens. The list
  // is renewed on every call so that a single entry means this use. If no list or no cursor
  // appears the result is null, which the caller asserts on.
  auto start = [&]() -> rt::Ref<mining::item::BlueprintPos> {
    mining::ui::ItemList::opened = rt::make<rt::Array<rt::Ref<mining::ui::ItemList>>>();
    use(wand);
    if (mining::ui::ItemList::opened->length() != 1) return nullptr;
    mining::ui::ItemList::opened->get(0)->onSelect(
        rt::Dynamic(rt::make<mining::item::ItemParent>(player->inventory, seed, 1, 0, rt::String())));
    // Goes through the children from last to first, so the cursor added most recently is the one
    // found.
    for (int32_t i = area->renderer->get_numChildren() - 1; i >= 0; --i)
      if (auto c = rt::as<mining::item::BlueprintPos>(area->renderer->getChildAt(i))) return c;
    return nullptr;
  };
  struct Case {
    const char* name;
    bool confirm;
    int32_t seedsAfter, shrubsAfter;
  };
  // Both rounds share one area and one inventory, so the order matters. The cancelled round hands
  // its seed back and the confirmed one starts with 2 again; the other way round the second would
  // start with 1 seed and a shrub already standing.
  const Case cases[] = {
      {"cancelled: the seed comes back, nothing is placed", false, 2, 0},
      {"confirmed: the seed is used, the shrub stands where the cursor is", true, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::Ref<mining::item::BlueprintPos> cursor = start();
    ASSERT_TRUE(cursor);
    ASSERT_TRUE(cursor->modal);
    // Nothing is placed until the cursor decides; the seed is held by it.
    EXPECT_EQ(area->objects->getLiveCount(rt::String("shrub")), 0);
    EXPECT_EQ(held(seed, 0), 1);
    // Copies the position while the cursor is open, to compare it with the shrub after the cursor
    // has been removed.
    const int32_t x = cursor->_x, y = cursor->_y;
    if (c.confirm)
      cursor->modal->onEmptySelect();
    else
      cursor->modal->onCancel();
    EXPECT_FALSE(cursor->parentRaw());
    EXPECT_EQ(held(seed, 0), c.seedsAfter);
    EXPECT_EQ(area->objects->getLiveCount(rt::String("shrub")), c.shrubsAfter);
    if (c.confirm) {
      auto shrubs = area->getObjectsById(rt::String("shrub"));
      ASSERT_TRUE(shrubs);
      ASSERT_EQ(shrubs->length(), 1);
      EXPECT_EQ(shrubs->get(0)->xPos, x);
      EXPECT_EQ(shrubs->get(0)->yTile, y);
    }
  }
}

TEST_F(ActionDispatchTest, TransformOtherNamesAPlacedVehicleAfterTheItemAndFuelsItByItsWear) {
  enter(picture({"      ", "######"}));
  auto kit = item("<item id='cart_kit' durability='40'/>");
  auto cart =
      rt::make<mining::world::vehicle::VehicleInfo>(view("<vehicle id='cart' fuel='100' useBatteries='false'/>"));
  // Builds the transformer by hand with an empty action element, which allows placeObject to be
  // called directly without a list, a rule or a cursor.
  auto rule = rt::make<mining::item::_Action::TransformOther>(player, nullptr, view("<action/>"), rt::Dynamic(),
                                                                rt::Dynamic());
  // The kit carries both things to be passed on: its name becomes the label of the cart, and its
  // wear of 10 out of 40 sets how much fuel is missing.
  rule->placeObject(rt::make<mining::item::Item>(kit, 10, rt::String("Bessie")), cart, player, 32, 0);
  auto placed = area->getObjectsById(rt::String("cart"));
  ASSERT_TRUE(placed);
  ASSERT_EQ(placed->length(), 1);
  auto v = rt::as<mining::world::vehicle::Vehicle>(placed->get(0));
  ASSERT_TRUE(v);
  EXPECT_EQ(v->getLabel().std(), "Bessie");
  // It starts empty (no batteries) and gains 100 - floor(100 * 10 / 40).
  EXPECT_EQ(v->getFuel(), 75);
}

TEST_F(ActionDispatchTest, ApplyModWithoutEffectShowsTheNoEffectBoxAndKeepsTheItem) {
  // The fixture does not manage this list, so the test creates and drops it itself. The checks
  // between are EXPECTs, so the reset at the end is reached even if one of them fails.
  mining::ui::DialogueBox::open = rt::make<rt::Array<rt::Ref<mining::ui::DialogueBox>>>();
  auto charm = item("<item id='charm'><action id='applyMod'/></item>");
  player->inventory->addItems(charm, 1);
  EXPECT_FALSE(use(charm));
  EXPECT_EQ(held(charm, 0), 1);
  EXPECT_EQ(mining::ui::DialogueBox::open->length(), 1);
  mining::ui::DialogueBox::open = nullptr;
}

}  // namespace
