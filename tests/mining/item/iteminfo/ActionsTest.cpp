/*
 * Builds item definitions from short XML snippets and checks what the resulting object answers
 * about its actions, flags, costs, vitals, placement and tile. A snippet goes either straight
 * through ItemInfo::create, or through loadItem and back out with ItemInfo::get when the lookup by
 * id is itself part of the case. Item categories, the item registry and Action::uses are static
 * state, so a test loads the definitions it depends on before asking. Conditions such as "value >
 * 3" are evaluated against the value passed to the call, so one definition can give different
 * answers within a test.
 */
#include <gtest/gtest.h>

#include "mining/support/StorageItems.hpp"

#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/Stat.hpp"
#include "mining/Stats.hpp"
#include "mining/item/Action.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Use.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/Tile.hpp"

using mining::item::Action;
using mining::item::ItemInfo;
using mining::item::Use;
using model_test::view;

namespace {

class ItemInfoActionsTest : public model_test::ModelFixture {
 protected:
  // Returns a definition without a lookup by id. Tests that need to find an item by its id call
  // loadItem and get instead.
  static rt::Ref<ItemInfo> item(const std::string& text) { return ItemInfo::create(view(text)); }
  // Flattens the action list to "id:name" strings, so one comparison covers order, ids and names
  // together. An action with an empty id shows up as ":A".
  static std::vector<std::string> ids(const rt::Ref<ItemInfo>& i) {
    std::vector<std::string> out;
    for (size_t k = 0; k < i->actions->size(); ++k) out.push_back(i->actionAt(k)->id.std() + ":" + i->actionAt(k)->name.std());
    return out;
  }
  // The maxima of 33 and 40 feed the percentage test below. The odd 33 makes a half come out as
  // 16.5 and so exposes the rounding.
  rt::Ref<mining::Player> player(const std::string& type = R"(<player id="hero" health="33" stamina="40"/>)") {
    return rt::make<mining::Player>(nullptr, rt::make<mining::PlayerInfo>(view(type)), rt::Dynamic(), rt::Dynamic());
  }
};

TEST_F(ItemInfoActionsTest, ListIsTheTypesActionThenTheAttributeThenTheChildren) {
  // The category has to be loaded first, because the item takes its leading "eat" action from it
  // by type.
  mining::item::ItemCategory::load(model_test::element(R"(<itemtype id="food" action="eat"/>)"));
  auto i = item(R"(<item id="pie" type="food" action="sniff" actionName="Sniff it">
      <action id="share" name="Share" alt="gift" alt_name="Give away"/>
      <action alt="orphan"/>
      <action extends="share" name="Split"/>
      <action extends="missing" id="toss"/>
    </item>)");
  // The alternative "gift" becomes an entry of its own directly after "share". The child with
  // neither id nor extends adds nothing, even though it has an alt. Extending "share" without a
  // new id rewrites that entry in place, so it keeps index 2 but is now called "Split". Extending
  // an unknown id still appends "toss", whose name falls back to its id.
  EXPECT_EQ(ids(i), std::vector<std::string>({"eat:eat", "sniff:Sniff it", "share:Split", "gift:Give away", "toss:toss"}));
  // The XML lookup covers child elements. "sniff" is in the list but came from the item's
  // attribute, so it has no element to return.
  EXPECT_EQ(i->getActionXml(rt::String("share"))->get(rt::String("alt")), rt::String("gift"));
  EXPECT_FALSE(i->getActionXml(rt::String("sniff")));
  EXPECT_FALSE(i->getActionXml(rt::String("none")));
  EXPECT_EQ(i->getActionIndex(rt::String("gift")), 3);
  EXPECT_EQ(i->getActionIndex(rt::String("none")), -1);
  // Without an argument the first entry is returned, which here is the one contributed by the
  // type.
  EXPECT_EQ(i->getAction()->id, rt::String("eat"));
}

TEST_F(ItemInfoActionsTest, ExtendingWithoutAnIdLeavesTheListAlone) {
  auto i = item(R"(<item id="x"><action id="a" name="A"/><action extends="a" id=""/></item>)");
  EXPECT_EQ(ids(i), std::vector<std::string>({":A"}));  // an empty id is still an id; the name is inherited
  // An action that came from the item's attribute is not rewritten by a child extending it, so the
  // name stays "plain" and "N" is dropped.
  auto j = item(R"(<item id="x" action="plain"><action extends="plain" name="N"/></item>)");
  EXPECT_EQ(ids(j), std::vector<std::string>({"plain:plain"}));
}

TEST_F(ItemInfoActionsTest, AutomaticChoiceSkipsEquipUnselectableAndUnavailableActions) {
  auto i = item(R"(<item id="staff">
      <action id="equip"/>
      <action id="cast" autoSelect="false"/>
      <action id="zap" enabled="value > 3"/>
      <action id="poke" autoSelect="FALSE"/>
    </item>)");
  auto p = player();
  // With the last argument left at its default, equip is a valid choice and wins by being first in
  // the list.
  auto first = i->getFirstAction(p, 0, rt::String("n"), rt::Dynamic(), rt::Dynamic());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->action->id, rt::String("equip"));
  EXPECT_EQ(first->item, i);
  EXPECT_EQ(first->name, rt::String("n"));
  EXPECT_FALSE(first->incStorehouse);
  // Passing false rules out equip. "cast" is skipped for autoSelect="false" and "zap" because 0 >
  // 3 fails, which leaves "poke": the attribute is compared case-sensitively, so "FALSE" does not
  // switch selection off.
  EXPECT_EQ(i->getFirstAction(p, 0, rt::String(), rt::Dynamic(), rt::Dynamic(), false)->action->id,
            rt::String("poke"));
  // With value 5 the condition of "zap" holds, and it stands before "poke" in the list.
  EXPECT_EQ(i->getFirstAction(p, 5, rt::String(), rt::Dynamic(), rt::Dynamic(), false)->action->id,
            rt::String("zap"));
  EXPECT_TRUE(i->hasAction(p, 0));
}

TEST_F(ItemInfoActionsTest, ChoicesOfferEveryAvailableActionWithItsUse) {
  auto i = item(R"(<item id="staff">
      <action id="equip"/><action id="cast" name="Cast" autoSelect="false"/>
      <action id="zap" enabled="itemValue == 'bag'"/></item>)");
  // The two arrays are filled in parallel: the function at index k carries out the choice named at
  // index k.
  auto names = rt::make<rt::Array<rt::String>>();
  auto calls = rt::make<rt::Array<rt::Ref<rt::Function>>>();
  // The false leaves equip out and the final true is handed on as incStorehouse. "cast" is offered
  // although autoSelect is false, since that attribute affects the automatic choice and not this
  // list. "zap" passes because itemValue is 'bag', and it is listed under its id for want of a
  // name.
  i->getActionChoices(names, calls, nullptr, 2, rt::String(), rt::Dynamic(), rt::Dynamic(rt::String("bag")), false,
                      true);
  ASSERT_EQ(names->size(), 2u);
  EXPECT_EQ(names->items()[0], rt::String("Cast"));
  EXPECT_EQ(names->items()[1], rt::String("zap"));
  ASSERT_EQ(calls->size(), 2u);
  // Calling a choice appends to this static list, so a new array is installed first to make the
  // count below depend on this call alone.
  Action::uses = rt::make<rt::Array<rt::Ref<Use>>>();
  calls->items()[1]->call({});
  ASSERT_EQ(Action::uses->size(), 1u);
  EXPECT_EQ(Action::uses->items()[0]->action->id, rt::String("zap"));
  EXPECT_TRUE(Action::uses->items()[0]->incStorehouse);
  // The value 2 given when the choices were collected is stored in the function and arrives in the
  // Use.
  EXPECT_EQ(Action::uses->items()[0]->value, 2);
}

TEST_F(ItemInfoActionsTest, AvailabilityLooksAtEveryActionOfTheId) {
  // Two actions share one id. With value 1 the first is disabled but the second holds, so the id
  // counts as available; with value 2 both fail.
  auto i = item(R"(<item id="w"><action id="use" enabled="false"/><action id="use" enabled="value == 1"/></item>)");
  EXPECT_TRUE(i->actionAvailable(rt::String("use"), nullptr, 1, rt::String()));
  EXPECT_FALSE(i->actionAvailable(rt::String("use"), nullptr, 2, rt::String()));
  EXPECT_FALSE(i->actionAvailable(rt::String("eat"), nullptr, 1, rt::String()));
  // Fetching the XML does not look at availability: it returns the first element with the id, here
  // the disabled one.
  EXPECT_EQ(i->getActionXml(rt::String("use"))->get(rt::String("enabled")), rt::String("false"));
}

TEST_F(ItemInfoActionsTest, DefinitionWithoutActionsOffersNothing) {
  auto i = item(R"(<item id="rock"/>)");
  EXPECT_FALSE(i->getAction());
  // The player is null in these calls, so the lookups must cope with having no player as well as
  // no actions.
  EXPECT_FALSE(i->getFirstAction(nullptr, 0, rt::String(), rt::Dynamic(), rt::Dynamic()));
  EXPECT_FALSE(i->hasAction(nullptr, 0));
  EXPECT_FALSE(i->actionAvailable(rt::String("eat"), nullptr, 0, rt::String()));
  auto names = rt::make<rt::Array<rt::String>>();
  auto calls = rt::make<rt::Array<rt::Ref<rt::Function>>>();
  i->getActionChoices(names, calls, nullptr, 0, rt::String(), rt::Dynamic(), rt::Dynamic());
  EXPECT_EQ(names->size(), 0u);
  EXPECT_EQ(calls->size(), 0u);
}

TEST_F(ItemInfoActionsTest, FlagsComeFromTheItemThenItsTypeThenDefaultTrue) {
  mining::item::ItemCategory::load(
      model_test::element(R"(<itemtype id="secret" canStore="false" showCount="false" syncPlayers="false"/>)"));
  // Attributes for the item, followed by the expected answers of canStore, showCount and
  // syncPlayers.
  struct Case { const char* attrs; bool store, count, sync; };
  // For canStore and showCount a given value is false just when it reads exactly "false", so "x",
  // "no" and "False" all count as true. A given syncPlayers works the other way round and has to
  // read "true": "TRUE" yields false. An attribute the item lacks is taken from its type, as
  // showCount is in the third case, and is true without one.
  for (Case k : {Case{"", true, true, true}, Case{R"(type="secret")", false, false, false},
                 Case{R"(type="secret" canStore="x" syncPlayers="true")", true, false, true},
                 Case{R"(canStore="False" showCount="no" syncPlayers="TRUE")", true, true, false},
                 Case{R"(canStore="x" syncPlayers="true")", true, true, true},
                 Case{R"(canStore="false" showCount="false")", false, false, true}}) {
    auto i = item(std::string("<item id='i' ") + k.attrs + "/>");
    EXPECT_EQ(i->canStore(), k.store) << k.attrs;
    EXPECT_EQ(i->showCount(), k.count) << k.attrs;
    EXPECT_EQ(i->syncPlayers(), k.sync) << k.attrs;
  }
}

TEST_F(ItemInfoActionsTest, CanUseAsksTheRunningCostForTheItemsSlot) {
  auto p = player();
  // An item with no equipCost has nothing to pay and is usable straight away.
  EXPECT_TRUE(item(R"(<item id="i"/>)")->canUse(p));
  auto lamp = item(R"(<item id="lamp" slot="head"><equipCost storage="oil" cost="2"/></item>)");
  // The running cost is 2 oil and the player has none yet. Filling the pool with exactly 2 is
  // enough, so the comparison includes equality.
  EXPECT_FALSE(lamp->canUse(p));
  minetest::fillStorage(p->storage->get(rt::String("oil")), 2);
  EXPECT_TRUE(lamp->canUse(p));
}

TEST_F(ItemInfoActionsTest, NotificationPutsTheItemLabelAtEveryPlaceholder) {
  auto i = item(R"(<item id="gem"/>)");
  auto twice = rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("{item} and {item}!")));
  const std::string text = i->getNotification(twice, rt::String()).std();
  // The label is wrapped in a colour tag: ff2222 by default, 770000 when the third argument is
  // false.
  const std::string label = "[color=ff2222]" + i->notificationLabel(rt::String()).std() + "[/color]";
  EXPECT_EQ(text, label + " and " + label + "!");
  EXPECT_NE(i->getNotification(twice, rt::String(), false).std().find("[color=770000]"), std::string::npos);
  auto plain = rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("Nothing here")));
  // A text without the placeholder comes back unchanged, with no label or colour added.
  EXPECT_EQ(i->getNotification(plain, rt::String()), rt::String("Nothing here"));
}

TEST_F(ItemInfoActionsTest, PlacedObjectIsParameterAWhenRegisteredElseTheItemsOwn) {
  ItemInfo::loadItem(view(R"(<item id="chair"/>)"));
  ItemInfo::loadItem(view(R"(<item id="stool"/>)"));
  auto chair = ItemInfo::get(rt::String("chair"));
  // The parameter string holds a key letter, its value and a closing "&", so "astool&" means a =
  // stool. An unregistered value such as "ghost", or an empty string, falls back to the object
  // with the item's own id.
  EXPECT_EQ(chair->getPlace(rt::String("astool&")), mining::world::ObjectInfo::get(rt::String("stool")));
  EXPECT_EQ(chair->getPlace(rt::String("aghost&")), mining::world::ObjectInfo::get(rt::String("chair")));
  EXPECT_EQ(chair->getPlace(rt::String()), mining::world::ObjectInfo::get(rt::String("chair")));
}

TEST_F(ItemInfoActionsTest, TileFollowsExtendsAndStopsAtACycle) {
  // The two definitions point at each other, so a search that simply followed extends would not
  // end. It has to give up and return the shared empty tile, as it does for an item extending
  // itself or an unknown id.
  ItemInfo::loadItem(view(R"(<item id="loop_a" extends="loop_b"/>)"));
  ItemInfo::loadItem(view(R"(<item id="loop_b" extends="loop_a"/>)"));
  ItemInfo::loadItem(view(R"(<item id="self" extends="self"/>)"));
  ItemInfo::loadItem(view(R"(<item id="orphan" extends="gone"/>)"));
  const rt::Ref<rt::Object> empty = tiles::EmptyTile::get();
  EXPECT_EQ(ItemInfo::get(rt::String("loop_a"))->getTile(), empty);
  EXPECT_EQ(ItemInfo::get(rt::String("self"))->getTile(), empty);
  EXPECT_EQ(ItemInfo::get(rt::String("orphan"))->getTile(), empty);
}

TEST_F(ItemInfoActionsTest, BlueprintIsFoundThroughBuildThenUpgrade) {
  // Asked before an item with this structure is loaded. The null answer must not be remembered,
  // since the same id is expected to be found below.
  EXPECT_TRUE(ItemInfo::getBlueprintForStructure(rt::String("hut")).isNull());
  // This item has both actions. Its build action decides what it is a blueprint for, so "house",
  // named by the upgrade, is not found at the end. The tower item has no build action and is
  // therefore matched through its upgrade.
  ItemInfo::loadItem(view(R"(<item id="hut_kit"><action id="build" structure="hut"/><action id="upgrade" structure="house"/></item>)"));
  ItemInfo::loadItem(view(R"(<item id="tower_kit"><action id="upgrade" structure="tower"/></item>)"));
  rt::Dynamic hut = ItemInfo::getBlueprintForStructure(rt::String("hut"));
  ASSERT_FALSE(hut.isNull());
  // The result is a dynamic object pairing the item with the action element that matched.
  EXPECT_EQ(rt::Reflect::field(hut, rt::Atom("item")).as<ItemInfo>(), ItemInfo::get(rt::String("hut_kit")));
  EXPECT_EQ(rt::Reflect::field(hut, rt::Atom("xml")).as<orvexfl::IXml>()->get(rt::String("id")), rt::String("build"));
  EXPECT_FALSE(ItemInfo::getBlueprintForStructure(rt::String("tower")).isNull());
  EXPECT_TRUE(ItemInfo::getBlueprintForStructure(rt::String("house")).isNull());
}

TEST_F(ItemInfoActionsTest, VitalsArePercentagesOfThePlayersMaximum) {
  auto p = player();
  // Half of 33 is 16.5 and comes out as 16. A plain number such as "7" is taken as it is, without
  // looking at the maximum.
  EXPECT_EQ(item(R"(<item id="a" health="50%"/>)")->getHealth(p), 16);
  EXPECT_EQ(item(R"(<item id="a" health="7"/>)")->getHealth(p), 7);
  EXPECT_EQ(item(R"(<item id="a" stamina="25%"/>)")->getStamina(p), 10);
  // The player definition gives no oxygen, so the 10 comes from a default maximum of 20.
  EXPECT_EQ(item(R"(<item id="a" oxygen="50%"/>)")->getOxygen(p), 10);
}

TEST_F(ItemInfoActionsTest, StaminaStatLowersOnlyPositiveAmounts) {
  auto p = player();
  auto setStat = [&](int32_t v) { p->stats->get(rt::String("mining"))->base = v; };
  struct Case { const char* stamina; int32_t stat; int32_t expected; };
  // A positive amount becomes amount minus stat but not less than 1: 10 with stat 25 gives 1, not
  // -15. A negative stat raises it, 10 with -5 giving 15. Amounts of 0 or below ignore the stat,
  // so -4 stays -4.
  for (Case k : {Case{"10", 5, 5}, Case{"10", 25, 1}, Case{"10", 0, 10}, Case{"10", -5, 15}, Case{"0", 5, 0},
                 Case{"-4", 5, -4}, Case{"1", 9, 1}}) {
    setStat(k.stat);
    EXPECT_EQ(item(std::string("<item id='t' staminaStat='mining' stamina='") + k.stamina + "'/>")->getStamina(p),
              k.expected)
        << k.stamina << " / " << k.stat;
  }
  // The item names a stat that the test leaves untouched, and the amount stays at 10.
  EXPECT_EQ(item(R"(<item id="t" staminaStat="luck" stamina="10"/>)")->getStamina(p), 10);
}

}  // namespace
