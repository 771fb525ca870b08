// The player's item operations: which inventory they use, gaining items and
// the reactions to gains and losses, counts and holding tests, dropping,
// selling, seen and sticky items, carrying capacity and its warning.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mining/DifficultyMode.hpp"
#include "mining/Player.hpp"
#include "mining/effects/Storm.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Storage.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/GiveInventory.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "mining/ui/ItemFound.hpp"
#include "mining/ui/ItemPopup.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/SingleIterator.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "platform/Lib.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"

namespace {

using mining::Player;
using mining::item::ItemInfo;
using mining::ui::ItemFound;
using mining::ui::ItemPopup;
using orvexfl::adv::sound::Sound;
using orvexfl::adv::sound::SoundManager;

// The sink sits in a function-local static because the trace hook below is a plain function with
// no fixture to write to. It outlives each test, so SetUp clears it, and tests that search for one
// particular message clear it again just before the calls that should produce it.
std::vector<std::string>& traces() {
  static std::vector<std::string> lines;
  return lines;
}
// Keeps the text alone and drops the source position, so a test can match a message without
// depending on where it was traced from.
void captureTrace(const rt::Dynamic& v, const rt::PosInfos&) { traces().push_back(v.toString().std()); }

// A local player type with a tool, a body and a vanity slot; plain items,
// heavy ore, an item of the built-in none category, a shared and an
// unshared item, a coin purse, a backpack that adds capacity, a ruby
// modifier that adds more, and items whose gain and loss run scripts.
class PlayerItemsTest : public playertest::LocalPlayerFixture {
 protected:
  // The base fixture is set up first and torn down last, so everything installed here exists only
  // while the base environment does. The old trace function is kept in previous_, since the hook
  // is global and would otherwise keep collecting lines after the test.
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    traces().clear();
    previous_ = rt::Trace::setFunction(&captureTrace);
    // Fresh lists for each test: popups are judged by the length of these arrays, so entries left
    // from an earlier test would falsify the counts.
    ItemPopup::shown = rt::make<rt::Array<rt::Ref<ItemPopup>>>();
    ItemFound::shown = rt::make<rt::Array<rt::Ref<ItemInfo>>>();
    // The categories are loaded before the items because "pick" names the tool type. "misc" is the
    // default, so items without a type, such as "gem", belong to it, and a lookup by an unknown
    // category name ends there too.
    mining::item::ItemCategory::load(rt::Xml::parseElement(rt::String(R"(<itemtype id="misc" default="true"/>)")));
    mining::item::ItemCategory::load(rt::Xml::parseElement(rt::String(R"(<itemtype id="tool"/>)")));
    // The weights feed the overweight test: two ore weigh 20, and one gem adds 1. The scripts on
    // "relic" add to player variables instead of setting them, so a script that ran twice would
    // show as 2.
    for (const char* xml : {
             R"(<item id="gem" weight="1"/>)",
             R"(<item id="ore" weight="10"/>)",
             R"(<item id="pick" type="tool" slot="tool"/>)",
             R"(<item id="ghost" type="none"/>)",
             R"(<item id="map" syncPlayers="true"/>)",
             R"(<item id="letter" syncPlayers="false"/>)",
             R"(<item id="purse" storage="coins" durability="50"/>)",
             R"(<item id="backpack" slot="body" capacity="20"/>)",
             R"(<item id="ruby"><modifiers capacity="7"/></item>)",
             R"(<item id="hat" slot="vanity_head"/>)",
             R"(<item id="relic"><onGet><action>player.addVar("got", 1)</action></onGet>)"
             R"(<onLose><action>player.addVar("lost", 1)</action></onLose></item>)",
         })
      ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("")));
    // The map goes from sound key to file. The tests check for the file paths on the right, not
    // for the keys "item" and "drop".
    Sound::sound = rt::make<rt::StringMap<rt::String>>();
    Sound::sound->set(rt::String("item"), rt::String("sfx/item_test"));
    Sound::sound->set(rt::String("drop"), rt::String("sfx/drop_test"));
  }
  // Runs even when a test stopped at a failed ASSERT, so the static hooks, including a storm that
  // the capacity test may have left in place, do not reach the next test.
  void TearDown() override {
    ItemPopup::shown = nullptr;
    ItemFound::shown = nullptr;
    mining::effects::Storm::instance = nullptr;
    rt::Trace::setFunction(previous_);
    LocalPlayerFixture::TearDown();
  }

  // The attrs text is pasted into the player type's own attributes. The vanity slot is reached
  // through p->vanity, the other two through p->equipment.
  static rt::Ref<mining::PlayerInfo> slotted(const std::string& attrs = "") {
    return type(R"(<slot id="tool"/><slot id="body"/><slot id="vanity_head" vanity="true"/>)", attrs);
  }
  static rt::Ref<ItemInfo> def(const char* id) { return ItemInfo::_get(rt::String(id)); }
  // Without a name the item gets a null string, not an empty one. In a name such as "mruby&Red",
  // the part before the ampersand carries the modifiers and the part after it is a title: "mruby&"
  // on the backpack adds the ruby's capacity.
  static rt::Ref<mining::item::Item> item(const char* id, const char* name = nullptr) {
    return rt::make<mining::item::Item>(def(id), 0, name ? rt::String(name) : rt::String());
  }
  // Reads the player's own inventory directly. Player::getItemCount may answer from a ridden
  // vehicle instead, so the two can differ, and several tests rely on that difference.
  static int32_t held(const rt::Ref<Player>& p, const char* id) { return p->inventory->getItemCount(def(id)); }
  static bool traced(const std::string& text) {
    for (const std::string& l : traces())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // Whether a sound file was asked to play since the last `quiet`.
  static bool played(const char* file) {
    // The cooldown map has the played files as its keys. After quiet() there is no map until a
    // sound is requested, hence the null test before the lookup.
    return SoundManager::sound_cooldown && SoundManager::sound_cooldown->exists(rt::String(file));
  }
  // Throws the whole map away, so a sound from an earlier case cannot pass for one from the next.
  static void quiet() { SoundManager::sound_cooldown = nullptr; }
  // The warning popups on the interface layer (at 128, 52; nothing else
  // here shows popups there).
  int32_t weightWarnings() {
    // The layer index can lie beyond the existing children, in which case no warning can have been
    // shown. The popups found here are not removed, so the result grows over a test, and callers
    // compare it with an earlier value or a running total.
    const int32_t ui = app->getUILayer();
    if (ui >= app->container->get_numChildren()) return 0;
    rt::Ref<platform::display::DisplayObjectContainer> layer =
        rt::as<platform::display::DisplayObjectContainer>(app->container->getChildAt(ui));
    int32_t n = 0;
    // If the child is not a container, the cast gives null and the loop condition ends the count
    // at 0.
    for (int32_t i = 0; layer && i < layer->get_numChildren(); ++i)
      if (auto popup = rt::as<orvexfl::ui::Popup>(layer->getChildAt(i));
          popup && popup->get_x() == 128 && popup->get_y() == 52)
        ++n;
    return n;
  }

  rt::TraceFn previous_ = nullptr;
};

TEST_F(PlayerItemsTest, GainsShowPopupsSoundsAndChecksOnlyForTheLocalPlayer) {
  // The popup column also stands for the sound, since both are expected together. A change of 0
  // with two gems held still shows a popup, while a removal with nothing held shows none.
  struct Case {
    bool local;
    int32_t start, count;
    bool popup;
    int32_t after;
  };
  // A removal takes at most what is held; with nothing held it is refused.
  const Case cases[] = {
      {true, 2, 3, true, 5},   {true, 2, -1, true, 1},   {true, 2, -5, true, 0}, {true, 0, -1, false, 0},
      {true, 2, 0, true, 2},   {false, 2, 3, false, 5},  {false, 2, -1, false, 1}, {false, 0, -1, false, 0},
  };
  for (const Case& c : cases) {
    rt::Ref<Player> p = c.local ? local() : remote();
    // The starting stock goes straight into the inventory, past Player::addItems, so it causes no
    // popup or sound of its own.
    if (c.start) p->inventory->addItems(def("gem"), c.start);
    ItemPopup::shown->resize(0);
    quiet();
    rt::Ref<ItemPopup> popup = p->addItems(def("gem"), c.count);
    const std::string where = (c.local ? "local " : "remote ") + std::to_string(c.start) + " " + std::to_string(c.count);
    EXPECT_EQ(static_cast<bool>(popup), c.popup) << where;
    EXPECT_EQ(ItemPopup::shown->length(), c.popup ? 1 : 0) << where;
    EXPECT_EQ(played("sfx/item_test"), c.popup) << where;
    // The popup carries the requested change, not the amount actually moved: with 2 held and -5
    // asked, it says -5 although only 2 leave.
    if (popup) { EXPECT_EQ(popup->count, c.count) << where; }
    EXPECT_EQ(held(p, "gem"), c.after) << where;
  }
  // Without sound the popup still shows; a definition without an id adds nothing.
  quiet();
  EXPECT_TRUE(local()->addItems(def("gem"), 1, 0, rt::String(), false));
  EXPECT_FALSE(played("sfx/item_test"));
  EXPECT_FALSE(local()->addItems(nullptr, 1));
}

TEST_F(PlayerItemsTest, TheTargetInventoryFollowsTheStorehouseFlagAndTheVehicle) {
  rt::Ref<Player> p = local();
  // The checks in this test compare object identity, since equal contents in a different inventory
  // would hide a wrong target.
  EXPECT_EQ(p->getInv(false).get(), p->inventory.get());  // outside any area: exactly the own inventory
  EXPECT_EQ(p->getInv(true).get(), p->storehouseInventory.get());
  EXPECT_EQ(p->getWatchInventory().object(), p->inventory.get());

  auto cart = rt::make<mining::world::vehicle::Vehicle>(
      rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
          rt::Xml::parseElement(rt::String(R"(<vehicle id="cart" health="10"/>)")), rt::String(""))));
  // Seating the player is what redirects the lookups below. fullInventory must exist by then, or
  // the comparisons would dereference null.
  cart->setPlayer(p);
  ASSERT_TRUE(cart->fullInventory);
  EXPECT_EQ(p->getInv(true).get(), cart->fullInventory.get());
  EXPECT_EQ(p->currentInventory().object(), cart->fullInventory.get());
  EXPECT_EQ(p->getCurrentInventory().object(), cart->fullInventory.get());
  // The ore is put in the cart's own cargo, yet it is found through fullInventory, so that view
  // includes the cargo.
  cart->inventory->addItems(def("ore"), 4);
  EXPECT_EQ(p->getItemCount(rt::String("ore")), 4);  // the cargo counts while riding
  EXPECT_TRUE(p->hasItemStorehouse(rt::String("ore")));
  // The two storehouse queries part ways while riding: the holding test finds the ore in the cart,
  // but the count looks at the storehouse view alone and gives 0.
  EXPECT_EQ(p->getItemCountStorehouse(rt::String("ore")), 0);
  // The storehouse flag still goes to the storehouse view, whatever is ridden.
  p->addItems(def("gem"), 2, 0, rt::String(), true, true);
  // No storehouse has joined the view in this test, so a gain sent there ends up in the player's
  // own inventory.
  EXPECT_EQ(held(p, "gem"), 2);
  p->addMultiItems(nullptr);
  // Still 2 after the null list, which adds nothing. The gems lie in the player's own inventory
  // but are counted while riding, so the cart's full view covers that inventory as well as the
  // cargo.
  EXPECT_EQ(p->getItemCount(rt::String("gem")), 2);
}

// A first gain is recognised by the count after the change being equal to the amount gained, a
// last loss by nothing being left.
TEST_F(PlayerItemsTest, FirstGainAndLastLossRunTheItemScriptsAndEveryChangeTheTypesEvent) {
  rt::Ref<Player> p = local(slotted());
  p->addItems(def("relic"), 3);  // delta = count: first of its kind
  EXPECT_EQ(p->getVar(rt::String("got")), 1);
  p->addItems(def("relic"), 2);  // 5 after gaining 2: neither script
  EXPECT_EQ(p->getVar(rt::String("got")), 1);
  EXPECT_EQ(p->getVar(rt::String("lost")), 0);
  p->addItems(def("relic"), -5);  // none left
  EXPECT_EQ(p->getVar(rt::String("lost")), 1);
  EXPECT_EQ(p->getVar(rt::String("got")), 1);

  // The type's "addItem" event runs for every change.
  rt::Ref<Player> q = local(
      type(R"(<slot id="tool"/><addItem><action>player.addVar("changes", 1)</action></addItem>)"));
  q->addItems(def("gem"), 1);
  q->addItems(def("gem"), 1);
  q->addItems(def("gem"), -2);
  // Two gains and one removal make 3, so losses run the event as well. The gem has no scripts,
  // which leaves the type's own event as the source of the variable.
  EXPECT_EQ(q->getVar(rt::String("changes")), 3);
}

TEST_F(PlayerItemsTest, SharedItemsAnotherPlayerGainsGiveTheLocalPlayerOne) {
  // The local player has to exist before the remote one gains anything, because the shared copy is
  // handed over at the moment of that gain.
  rt::Ref<Player> me = local(slotted());
  rt::Ref<Player> other = remote(slotted());
  other->addItems(def("map"), 3);
  other->addItems(def("letter"), 1);
  // Three maps gained by the other player give one here: the share is a single item, whatever the
  // size of the gain.
  EXPECT_EQ(held(me, "map"), 1);
  EXPECT_EQ(held(me, "letter"), 0);
  other->addItems(def("map"), -3);
  other->addItems(def("map"), 2);  // a second first gain: the local player already holds one
  EXPECT_EQ(held(me, "map"), 1);
  EXPECT_EQ(ItemPopup::shown->length(), 0);  // given silently
  me->addItems(def("gem"), 1);                // the local player's own gains share nothing
  EXPECT_EQ(held(other, "gem"), 0);
}

TEST_F(PlayerItemsTest, SeenItemsAreRecordedAndAnnouncedOnce) {
  // The announcement needs three things at once: the type's attribute, the global option and a
  // local player. The attribute must read exactly "true", so "yes" leaves it off. Recording the
  // item as seen depends on none of them.
  struct Case {
    const char* attrs;
    bool discover;
    bool local;
    bool popup;
  };
  const Case cases[] = {
      {"foundItemPopup='true'", true, true, true},
      {"foundItemPopup='true'", false, true, false},
      {"foundItemPopup='true'", true, false, false},
      {"", true, true, false},
      {"foundItemPopup='yes'", true, true, false},
  };
  for (const Case& c : cases) {
    Player::ITEM_DISCOVER = c.discover;
    rt::Ref<Player> p = c.local ? local(slotted(c.attrs)) : remote(slotted(c.attrs));
    ItemFound::shown->resize(0);
    p->addItems(def("gem"), 0);  // no gain: not seen
    EXPECT_FALSE(p->hasSeenItem(rt::String("gem")));
    p->addItems(def("gem"), 1);
    // The second gain finds the gem already recorded, which is why the popup list holds at most
    // one entry afterwards.
    p->addItems(def("gem"), 1);
    p->addItems(def("ghost"), 1);  // the none category is never seen
    EXPECT_TRUE(p->hasSeenItem(rt::String("gem"))) << c.attrs;
    EXPECT_FALSE(p->hasSeenItem(rt::String("ghost")));
    EXPECT_EQ(ItemFound::shown->length(), c.popup ? 1 : 0) << c.attrs << " " << c.discover << " " << c.local;
  }
  // A static option that outlives the players made here, so it is put back to true for what
  // follows.
  Player::ITEM_DISCOVER = true;

  rt::Ref<Player> p = local(slotted());
  std::vector<std::string> seen;
  p->addEventListener(Player::SEEN_ITEM, rt::fn([&](rt::Ref<rt::Event> e) {
    seen.push_back(rt::as<orvexfl::events::ObjectEvent>(e)->data.toString().std());
  }));
  p->setSeenItem(rt::String("ore"));
  p->setSeenItem(rt::String("ore"));
  // setSeenItem itself does not look for repeats: two calls dispatch two events. Announcing an
  // item once is therefore decided on the gaining path, before this call.
  EXPECT_EQ(seen, (std::vector<std::string>{"ore", "ore"}));
  EXPECT_TRUE(p->hasSeenItem(rt::String("ore")));
  p->seen_items = nullptr;  // nothing is recorded without the map
  p->setSeenItem(rt::String("gem"));
  p->checkSeenItem(def("gem"));
  EXPECT_FALSE(p->hasSeenItem(rt::String("gem")));
  // Still the two events from before, so without the map neither call dispatches anything.
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(PlayerItemsTest, StickyChangesAreAnnouncedOnlyWhenTheStateChanges) {
  rt::Ref<Player> p = local();
  int32_t events = 0;
  p->addEventListener(Player::STICKY_CHANGED, rt::fn([&](rt::Ref<rt::Event>) { ++events; }));
  struct Step {
    bool sticky;
    int32_t events;
  };
  // The first step raises an event, so an item starts out not sticky. Repeating a state leaves the
  // total alone: true, true, false, false, true gives 1, 1, 2, 2, 3.
  const Step steps[] = {{true, 1}, {true, 1}, {false, 2}, {false, 2}, {true, 3}};
  for (const Step& s : steps) {
    p->setItemSticky(rt::String("gem"), s.sticky);
    EXPECT_EQ(p->isItemSticky(rt::String("gem")), s.sticky);
    EXPECT_EQ(events, s.events);
  }
}

TEST_F(PlayerItemsTest, CountsAndHoldingTests) {
  rt::Ref<Player> p = local(slotted());
  p->addItems(def("gem"), 3);
  // Worn items are put directly into their slots and never pass through the inventory. That is why
  // the plain count of the pick is 0 while the count including equipment is 1.
  p->equipment->get(rt::String("tool"))->set(rt::Dynamic(item("pick")));
  p->vanity->get(rt::String("vanity_head"))->set(rt::Dynamic(item("hat")));
  EXPECT_EQ(p->getItemCount(rt::String("gem")), 3);
  EXPECT_EQ(p->getItemCountIncEquipment(rt::String("gem")), 3);
  EXPECT_EQ(p->getItemCount(rt::String("pick")), 0);
  EXPECT_EQ(p->getItemCountIncEquipment(rt::String("pick")), 1);
  EXPECT_EQ(p->getItemCountStorehouse(rt::String("gem")), 3);
  // The holding test covers three places, one for each id: the inventory for the gem, equipment
  // for the pick and vanity for the hat.
  for (const char* id : {"gem", "pick", "hat"}) {
    EXPECT_TRUE(p->hasItem(rt::String(id))) << id;
    EXPECT_TRUE(p->hasItemStorehouse(rt::String(id))) << id;
  }
  EXPECT_FALSE(p->hasItem(rt::String("ore")));
  EXPECT_FALSE(p->hasItem(rt::String()));
  // Cleared so that the message checked below can only come from the two lookups of the unknown
  // id, which answer false and 0 instead of failing.
  traces().clear();
  EXPECT_FALSE(p->hasItem(rt::String("unobtainium")));
  EXPECT_EQ(p->getItemCount(rt::String("unobtainium")), 0);
  EXPECT_TRUE(traced("No Item found: unobtainium"));

  // Categories: "none" is the built-in one, not an empty inventory; an
  // unknown name is the default category.
  EXPECT_FALSE(p->hasItemType(rt::String("none")));
  // The three gems held satisfy this, because they have no type of their own and fall into the
  // default category.
  EXPECT_TRUE(p->hasItemType(rt::String("misc")));
  EXPECT_TRUE(p->hasItemType(rt::String("no_such_type")));
  EXPECT_FALSE(p->hasItemType(rt::String("tool")));  // the pick is worn, not held
  p->addItems(def("ghost"), 1);
  EXPECT_TRUE(p->hasItemType(rt::String("none")));

  ItemPopup::shown->resize(0);
  // The number is the wanted total, not a change: the gems go from 3 down to 1 and the ore from 0
  // up to 4.
  p->setItemCount(rt::String("gem"), 1);
  EXPECT_EQ(held(p, "gem"), 1);
  p->setItemCount(rt::String("ore"), 4);
  EXPECT_EQ(held(p, "ore"), 4);
  EXPECT_EQ(ItemPopup::shown->length(), 0);  // silently
}

TEST_F(PlayerItemsTest, SeveralStacksByListLootOrIdPairs) {
  rt::Ref<Player> p = local();
  traces().clear();
  // Ids and counts alternate. The unknown id is traced and skipped together with its count, and
  // the "ore" at the end has no count, so only the two gems arrive.
  rt::Dynamic pairs[] = {rt::Dynamic(rt::String("gem")), rt::Dynamic(2), rt::Dynamic(rt::String("nothing")),
                         rt::Dynamic(1), rt::Dynamic(rt::String("ore"))};
  // addMultipleItems is a dynamic value holding a function of variable arity, so it is called
  // through rt::Function with an argument span. It returns the popup of the last stack added, or
  // null when no id was known.
  rt::Ref<ItemPopup> last = p->addMultipleItems.as<rt::Function>()->call(rt::Args(pairs, 5)).as<ItemPopup>();
  ASSERT_TRUE(last);
  EXPECT_EQ(ItemPopup::shown->length(), 1);  // one stack; the trailing id is ignored
  EXPECT_EQ(held(p, "gem"), 2);
  EXPECT_EQ(held(p, "ore"), 0);
  EXPECT_TRUE(traced("No Item found: nothing"));
  rt::Dynamic unknown[] = {rt::Dynamic(rt::String("nothing")), rt::Dynamic(3)};
  EXPECT_TRUE(p->addMultipleItems.as<rt::Function>()->call(rt::Args(unknown, 2)).isNull());
  EXPECT_EQ(ItemPopup::shown->length(), 1);

  // Loot arrives as an iterator, so a single stack is wrapped in one. A null iterator is accepted
  // and gives no popup.
  auto loot = rt::make<orvex::common::SingleIterator>(rt::Dynamic(rt::make<mining::item::ItemCt>(def("ore"), 2)));
  EXPECT_TRUE(p->addLoot(rt::Dynamic(loot)));
  EXPECT_EQ(held(p, "ore"), 2);
  EXPECT_EQ(ItemPopup::shown->length(), 2);
  EXPECT_FALSE(p->addLoot(rt::Dynamic()));
  auto stacks = rt::make<rt::Array<rt::Ref<mining::item::ItemCt>>>();
  stacks->push(rt::make<mining::item::ItemCt>(def("gem"), 1));
  stacks->push(rt::make<mining::item::ItemCt>(def("ore"), 2));
  rt::Ref<Player> other = remote();
  // No popup comes back because the player is remote, although both stacks are added, as the ore
  // count shows.
  EXPECT_FALSE(other->addMultiItems(stacks));
  EXPECT_EQ(held(other, "ore"), 2);
  EXPECT_EQ(ItemPopup::shown->length(), 2);
}

TEST_F(PlayerItemsTest, DroppingRemovesTheStackAndSoundsOnlyForTheLocalPlayer) {
  for (bool isLocal : {true, false}) {
    rt::Ref<Player> p = isLocal ? local() : remote();
    p->inventory->addItems(def("gem"), 3, 0, rt::String("x&Old gem"));
    quiet();
    // The amount dropped is the second argument, not the count inside the stack value: that says
    // 1, yet 3 - 2 leaves 1 gem. The value carries the same name as the stack held.
    p->drop(rt::make<mining::item::ItemValueCt>(def("gem"), 1, 0, rt::String("x&Old gem")), 2);
    EXPECT_EQ(held(p, "gem"), 1);
    EXPECT_EQ(played("sfx/drop_test"), isLocal);
  }
  // Dropping what is not held is refused: nothing leaves and nothing sounds.
  rt::Ref<Player> p = local();
  quiet();
  p->drop(rt::make<mining::item::ItemValueCt>(def("ore"), 1, 0, rt::String()), 1);
  EXPECT_EQ(held(p, "ore"), 0);
  EXPECT_FALSE(played("sfx/drop_test"));
}

TEST_F(PlayerItemsTest, SalesAndCosts) {
  // The expected share is 0.7 to the power 1 / (1 + stat / 2): a stat of 2 gives the exponent 1 /
  // 2, and 8 gives 1 / 5. Without the lower bound, -1 would give the exponent 2 and so 0.49
  // instead of 0.7.
  struct Case {
    int32_t bargaining;
    double percent;
  };
  // A bargaining stat below 0 counts as 0 (at -2 the power would divide by 0).
  const Case cases[] = {{0, 0.7}, {2, std::pow(0.7, 0.5)}, {8, std::pow(0.7, 0.2)}, {-1, 0.7}, {-2, 0.7}, {-9, 0.7}};
  rt::Ref<Player> p = local();
  EXPECT_DOUBLE_EQ(p->getSalePercent(), 0.7);  // no such stat
  for (const Case& c : cases) {
    p->stats->get(rt::String("bargaining"))->base = c.bargaining;
    EXPECT_NEAR(p->getSalePercent(), c.percent, 1e-12) << c.bargaining;
  }
  // Pins the figure for a stat of 2 as a plain number, since the table repeats the formula instead
  // of stating results.
  EXPECT_NEAR(std::pow(0.7, 0.5), 0.8367, 1e-4);

  EXPECT_FALSE(p->includeCost());
  p->addItems(def("purse"), 1);
  // Holding the purse, the one item here with a storage attribute, is what turns this on.
  EXPECT_TRUE(p->includeCost());
}

TEST_F(PlayerItemsTest, CapacityFollowsDifficultyStormStatAndEquipment) {
  // The base is a times 50 to the power b, not below 0, plus the stat: 1 x 50 + 5 = 55, while -50
  // counts as 0 and leaves the stat's 3. A storm replaces base and stat together with 15, so a
  // stat of 9 adds nothing. The factor a also scales the backpack, 20 x 0.5 = 10, but not the
  // ruby's 7.
  struct Case {
    double a, b;
    bool storm;
    int32_t stat;
    bool backpack, ruby;
    int32_t capacity;
  };
  const Case cases[] = {
      {1, 1, false, 0, false, false, 50},   {1, 1, false, 5, false, false, 55},
      {0.5, 1, false, 0, false, false, 25}, {2, 0.5, false, 0, false, false, 14},  // 2 x sqrt(50) = 14.1
      {-1, 1, false, 3, false, false, 3},   {1, 1, true, 9, false, false, 15},
      {1, 1, false, 0, true, false, 70},    {1, 1, true, 0, true, true, 42},     // 15 + 20 + 7
      {0.5, 1, false, 0, true, true, 42},                                         // 25 + 10 + 7
  };
  for (const Case& c : cases) {
    rt::Ref<Player> p = local(slotted());
    p->difficulty = rt::make<mining::DifficultyMode>(rt::EmptyTag{});
    p->difficulty->capacityA = c.a;
    p->difficulty->capacityB = c.b;
    // Whether an instance exists is all that marks a storm, so the pointer is set anew for each
    // case and cleared when there is none.
    mining::effects::Storm::instance = c.storm ? rt::make<mining::effects::Storm>() : nullptr;
    if (c.stat) p->stats->get(rt::String("weight"))->base = c.stat;
    if (c.backpack) p->equipment->get(rt::String("body"))->set(rt::Dynamic(item("backpack", c.ruby ? "mruby&" : nullptr)));
    // Stats and slots were changed directly above, so the capacity has to be recomputed before it
    // is read.
    p->update_weight();
    EXPECT_EQ(p->capacity->get().toInt(), c.capacity) << c.a << " " << c.b << " " << c.storm << " " << c.stat;
  }
}

TEST_F(PlayerItemsTest, OverweightWarnsAboveTheCapacityForTheLocalPlayerOnly) {
  rt::Ref<Player> p = local(slotted());
  // The capacity is set by hand to get round numbers, and update_weight is not called afterwards
  // because it would compute a new one.
  p->capacity->set(rt::Dynamic(20));
  p->inventory->addItems(def("ore"), 2);  // weight 20: exactly the capacity
  EXPECT_EQ(p->getWeight().toInt(), 20);
  EXPECT_EQ(p->getOverweight(), 0);
  EXPECT_EQ(p->getOverweight(-50), 0);  // never below 0
  // The argument is extra weight added to what is carried: 20 + 3 - 20 = 3, while 20 - 50 - 20 is
  // negative and becomes 0.
  EXPECT_EQ(p->getOverweight(3), 3);
  p->weightCheck();
  EXPECT_EQ(weightWarnings(), 0);
  // One unit of extra weight goes past the limit of 20; at exactly 20 the call above stayed quiet.
  p->weightCheck(1);
  EXPECT_EQ(weightWarnings(), 1);
  // A pickup over the capacity warns once more.
  p->addItems(def("gem"), 1);
  EXPECT_EQ(weightWarnings(), 2);

  rt::Ref<Player> other = remote(slotted());
  other->capacity->set(rt::Dynamic(0));
  other->addItems(def("ore"), 5);
  // The remote player is far over its capacity of 0, with 50 carried and 100 extra, so the
  // unchanged total comes from being remote and not from the weight.
  other->weightCheck(100);
  EXPECT_EQ(weightWarnings(), 2);
}

TEST_F(PlayerItemsTest, RidingSkipsThePickupWeightCheckUnlessTheVehicleIsADrone) {
  for (const char* drone : {"false", "true"}) {
    rt::Ref<Player> p = local(slotted());
    // With no capacity at all, a single gem of weight 1 is already too much, so a missing warning
    // can only mean that the check was skipped.
    p->capacity->set(rt::Dynamic(0));
    auto v = rt::make<mining::world::vehicle::Vehicle>(rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String(std::string("<vehicle id='v' drone='") + drone + "'/>")), rt::String(""))));
    v->setPlayer(p);
    // Popups from the first pass may still be on the layer, so each pass is judged by the
    // difference.
    const int32_t before = weightWarnings();
    p->addItems(def("gem"), 1);
    EXPECT_EQ(weightWarnings() - before, std::string(drone) == "true" ? 1 : 0) << drone;
    v->setPlayer(nullptr);
  }
}

TEST_F(PlayerItemsTest, TheGiveWindowIsMadeByNameAndKeepsWhatItWasOpenedWith) {
  rt::Ref<Player> a = local(), b = remote();
  const rt::ClassInfo* cls = rt::ClassInfo::byName("com.tamsinvoll.mining.ui.GiveInventory");
  // The lookup by name gives null for a class that is not registered, and create below would then
  // be called through a null pointer.
  ASSERT_TRUE(cls);
  auto give = rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("Give")));
  auto bo = rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("Bo")));
  // The arguments are matched by position: the player, the giving and the receiving inventory, two
  // labels, an unused null, then the two capacities in the same order as the inventories.
  rt::Dynamic args[] = {rt::Dynamic(a),           rt::Dynamic(a->inventory), rt::Dynamic(b->inventory),
                        rt::Dynamic(give),        rt::Dynamic(bo),           rt::Dynamic(),
                        rt::Dynamic(a->capacity), rt::Dynamic(b->capacity)};
  rt::Ref<mining::ui::GiveInventory> w = rt::as<mining::ui::GiveInventory>(cls->create(rt::Args(args, 8)));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->toInventory().get(), b->inventory.get());
  ASSERT_TRUE(w->toWeight);
  EXPECT_EQ(w->toWeight->capacity.get(), b->capacity.get());
  // Compares the label object itself, not its text, so the window must keep the very value it was
  // given.
  EXPECT_EQ(mining::ui::TransferInventory::labelText(w->toLabel).get(), bo.get());
}

}  // namespace

namespace {

TEST_F(PlayerItemsTest, TheStorehouseJoinsAfterOrBeforeTheOwnInventoryByTheOption) {
  // The interior of a vehicle uses the vehicle's cargo as its storehouse.
  auto cart = rt::make<mining::world::vehicle::Vehicle>(rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String(R"(<vehicle id="cart" health="10"/>)")), rt::String(""))));
  // This makes the fixture's field the interior of the cart. A player whose area is this field
  // then gets the cart's cargo as storehouse.
  field->vehicle = cart;
  for (bool priority : {false, true}) {
    // The option has to be set before updateStorehouse, which fixes the order of the two
    // inventories when the storehouse joins.
    Player::STOREHOUSE_PRIORITY = priority;
    rt::Ref<Player> p = local();
    p->area = rt::Ref<rt::Object>(field);
    p->updateStorehouse();
    ASSERT_EQ(p->storehouseInventory->inventories->length(), 2);
    EXPECT_EQ(p->currentStorehouse.get(), cart->inventory.get());
    EXPECT_EQ(p->storehouseInventory->inventories->get(priority ? 0 : 1).get(), cart->inventory.get());
    // What the storehouse view gains lands in the member tried first.
    p->addItems(def("gem"), 2, 0, rt::String(), true, true);
    EXPECT_EQ(held(p, "gem"), priority ? 0 : 2) << priority;
    // The cart is shared by both passes. The first pass puts its gems in the player's own
    // inventory, so the cargo is still empty when the second one starts and 2 is the exact count.
    EXPECT_EQ(cart->inventory->getItemCount(def("gem")), priority ? 2 : 0) << priority;
    EXPECT_EQ(p->getItemCountStorehouse(rt::String("gem")), 2) << priority;
    rt::Ref<mining::item::BaseInventory> first = p->storehouseInventory->inventories->get(0);
    p->updateStorehouse();  // no change of storehouse: untouched
    EXPECT_EQ(p->storehouseInventory->inventories->get(0).get(), first.get());
    p->area = nullptr;
  }
  // The option is static and the field belongs to the fixture, so both are put back once the
  // passes are done.
  Player::STOREHOUSE_PRIORITY = false;
  field->vehicle = nullptr;
}

}  // namespace

namespace {

// Counts the body animation requests, so a restart shows.
struct CountingSprite : mining::renderer::PlayerObjectRenderer {
  explicit CountingSprite(const rt::Ref<Player>& p) : PlayerObjectRenderer(p) {}
  int sets = 0;
  // The call is forwarded, so animations really play and the frame checks below work on a live
  // sprite.
  void setAnimation(const rt::String& anim) override {
    ++sets;
    PlayerObjectRenderer::setAnimation(anim);
  }
};

TEST_F(PlayerItemsTest, TheSpriteFlashesOnOverweightAndAWalkRestartsKeepingItsFrame) {
  rt::Ref<Player> p = local(slotted());
  field->addObject(p);
  auto r = rt::make<CountingSprite>(p);
  p->renderer = r;
  platform::Lib::current()->addChild(r);

  r->playIdle();
  int sets = r->sets;
  // Not the update_weight of the capacity test: this one acts on the running animation, and it
  // leaves an idle sprite alone.
  p->updateWeight();  // standing still: nothing changes
  EXPECT_EQ(r->sets, sets);

  r->playWalk(false);
  ASSERT_EQ(r->anim_id.std(), "walk");
  ASSERT_TRUE(r->sprite && r->sprite->sprite);
  r->sprite->setFrame(2, true);
  // The frame is read back instead of assuming 2, so the later comparison holds whatever value the
  // sprite stores for it.
  const double frame = r->sprite->sprite->frame;
  sets = r->sets;
  p->updateWeight();
  // The counter is needed because a restarted walk has the same id and frame as one that was never
  // touched.
  EXPECT_EQ(r->sets, sets + 1);  // the walk started again
  EXPECT_EQ(r->anim_id.std(), "walk");
  EXPECT_DOUBLE_EQ(r->sprite->sprite->frame, frame);

  p->capacity->set(rt::Dynamic(0));
  // Still 0 here, so neither updateWeight call above started a flash. The gem, at weight 1 against
  // a capacity of 0, does.
  EXPECT_EQ(r->resetCt, 0);
  p->addItems(def("gem"), 1);
  EXPECT_EQ(r->resetCt, 30);  // the orange flash
}

}  // namespace

namespace {

TEST_F(PlayerItemsTest, ScriptsReachTheItemOperationsByNameWithTheirDefaults) {
  rt::Ref<Player> p = local(slotted());
  // Calls by field name, as a script would. The argument list is held by value, so the span made
  // from it stays valid for the length of the call.
  auto call = [&](const char* name, std::vector<rt::Dynamic> args) {
    return rt::Reflect::callField(rt::Dynamic(p), rt::Atom(name), rt::Args(args.data(), args.size()));
  };
  call("addItem", {rt::Dynamic(rt::String("gem"))});  // one by default
  EXPECT_EQ(call("getItemCount", {rt::Dynamic(rt::String("gem"))}).toInt(), 1);
  // addItem takes an id, addItems a definition. With the single gem from before this makes 3.
  call("addItems", {rt::Dynamic(def("gem")), rt::Dynamic(2)});
  EXPECT_TRUE(call("hasItem", {rt::Dynamic(rt::String("gem"))}).toBool());
  EXPECT_EQ(call("getItemCountIncEquipment", {rt::Dynamic(rt::String("gem"))}).toInt(), 3);
  call("setItemSticky", {rt::Dynamic(rt::String("gem")), rt::Dynamic(true)});
  EXPECT_TRUE(call("isItemSticky", {rt::Dynamic(rt::String("gem"))}).toBool());
  EXPECT_EQ(call("getOverweight", {}).toInt(), 0);
  call("setHotkey", {rt::Dynamic(1), rt::Dynamic(item("gem"))});
  // The key for a hotkey is the id, followed by the modifiers after a bar; the title "Red" is left
  // out. An item without a name gives the bare id, as slot 1 shows.
  EXPECT_EQ(call("itemToHotkey", {rt::Dynamic(item("gem", "mruby&Red"))}).toString().std(), "gem|mruby");
  EXPECT_EQ(p->hotkeys->get(1).std(), "gem");
  EXPECT_NEAR(call("getSalePercent", {}).toFloat(), 0.7, 1e-12);
}

}  // namespace
