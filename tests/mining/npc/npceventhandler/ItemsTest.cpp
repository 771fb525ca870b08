// The "item" and "quest" commands: ids by eval or id, counts, values made
// from the durability and kept within an item value, custom names, the
// storehouse and hidden destinations, and quests given at once, offered in
// the acceptance window, already active or unknown.
#include <gtest/gtest.h>

#include "mining/item/CompoundInventory.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "runtime/CycleCollector.hpp"
#include "mining/npc/support/CommandFixtureC.hpp"
#include "mining/ui/AcceptQuest.hpp"
#include "mining/ui/ItemPopup.hpp"
#include "mining/support/WindowSteps.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include <vector>

namespace {

using mining::ui::AcceptQuest;

// The two items differ in what value arithmetic can do with them: pick has a durability of 10 to
// count down from, gem has none.
class NPCEventHandlerItemsTest : public npctest::CommandFixtureC {
 protected:
  void SetUp() override {
    CommandFixtureC::SetUp();
    pick = item("<item id='pick' durability='10'/>");
    gem = item("<item id='gem'/>");
  }
  void TearDown() override {
    // The list of shown popups is static, so it is dropped here even if a test stopped halfway.
    mining::ui::ItemPopup::shown = nullptr;
    CommandFixtureC::TearDown();
  }
  // The offer windows on the container's top layer, slid into place.
  static std::vector<rt::Ref<AcceptQuest>> offers() {
    std::vector<rt::Ref<AcceptQuest>> out;
    rt::Ref<orvexfl::ContainerSprite> box = mining::Main::getContainer();
    // The top layer is child 3, so a container with three children or fewer has none yet and there
    // can be no offers.
    if (!box || box->get_numChildren() <= 3) return out;
    auto top = rt::as<platform::display::DisplayObjectContainer>(box->getChildAt(3));
    for (int32_t i = 0; top && i < top->get_numChildren(); ++i)
      if (auto w = rt::as<AcceptQuest>(top->getChildAt(i))) {
        // Has an effect on the windows: each one is brought to rest, so a test that has called
        // offers() can accept or close a window straight away.
        model_test::settle(w);
        out.push_back(w);
      }
    return out;
  }
  // Counts only the items with exactly this value and name, so one stored with another value shows
  // up as a missing item. A null name is passed on as a null string.
  int32_t heldExactly(const rt::Ref<mining::item::ItemInfo>& info, int32_t value, const char* name = nullptr) {
    return player->inventory->getItemValueCount(info, value, name ? rt::String(name) : rt::String());
  }
  rt::Ref<mining::item::ItemInfo> pick, gem;
};

TEST_F(NPCEventHandlerItemsTest, ItemCountsValuesAndNames) {
  struct Case {
    const char* element;
    const char* id;
    int32_t count, value;
    const char* name;
  };
  // The stored value is the durability minus the "value" attribute, cut to a whole number and kept
  // in range. For pick: 10 - 3 is 7; 2.9 counts as 2 and gives 8; 10 - 25 would be -15 and gives
  // 0; 10 + 70000 is over the limit. In the last row "eval" builds the id pick and wins over
  // id='gem'.
  const Case cases[] = {
      {"<item id='gem'/>", "gem", 1, 0, nullptr},
      {"<item id='gem' count='2 + 1'/>", "gem", 3, 0, nullptr},
      {"<item id='pick' value='3'/>", "pick", 1, 7, nullptr},            // the value is what remains
      {"<item id='pick' value='2.9'/>", "pick", 1, 8, nullptr},          // truncated
      {"<item id='pick' value='25'/>", "pick", 1, 0, nullptr},           // never below nothing
      {"<item id='gem' value='4'/>", "gem", 1, 0, nullptr},              // no durability: nothing, not -4
      {"<item id='pick' value='-70000'/>", "pick", 1, 65535, nullptr},  // nor above what a value holds
      {"<item eval=\"'pi' + 'ck'\" id='gem' name='Sharp'/>", "pick", 1, 0, "&Sharp"},
  };
  for (const Case& c : cases) {
    // A fresh inventory for each row, as several rows give the same item and the counts would add
    // up.
    player->inventory = rt::make<mining::item::Inventory>();
    auto h = run(std::string(c.element) + "<action>note('next')</action>");
    auto info = mining::item::ItemInfo::_get(rt::String(c.id));
    // The last numeric row names 65535, so the item is looked up with 65533, the most an item can
    // hold.
    const int32_t clamped = c.value > 0xFFFD ? 0xFFFD : c.value;  // items hold at most 0xFFFD
    EXPECT_EQ(heldExactly(info, clamped, c.name), c.count) << c.element;
    EXPECT_EQ(notes.back(), "next") << c.element;
  }
}

TEST_F(NPCEventHandlerItemsTest, ItemWithoutIdOrWithAFailingEvalGivesNothing) {
  // With neither "id" nor "eval" the element is passed over without a message, whatever its count.
  run("<item/><item count='5'/>");
  EXPECT_FALSE(loggedPrefix("No Item found"));
  // An "eval" that is present but fails is different: the script error is logged, the id ends up
  // null and is reported as unknown, and the next element still runs.
  run("<item eval='nothing('/><action>note('on')</action>");
  EXPECT_TRUE(loggedPrefix("Script Error: "));
  EXPECT_TRUE(logged("No Item found: null"));
  EXPECT_TRUE(mining::Main::error);
  EXPECT_EQ(notes, std::vector<std::string>{"on"});
}

TEST_F(NPCEventHandlerItemsTest, StorehouseAndHiddenDestinations) {
  // "storehouse" wins over "hidden" and "modal".
  run("<item id='gem' count='2' storehouse='true' hidden='true' modal='true'/>");
  EXPECT_EQ(player->storehouseInventory->getItemCount(gem), 2);
  run("<item id='pick' hidden='true'/>");
  EXPECT_EQ(held(pick), 1);
  EXPECT_TRUE(player->hasSeenItem(rt::String("pick")));
}

TEST_F(NPCEventHandlerItemsTest, AModalItemWaitsOnlyForAPopupThatIsShown) {
  mining::ui::ItemPopup::shown = rt::make<rt::Array<rt::Ref<mining::ui::ItemPopup>>>();
  auto h = run("<item id='gem' modal='true'/><action>note('after')</action>");
  EXPECT_EQ(held(gem), 1);
  EXPECT_TRUE(player->hasSeenItem(rt::String("gem")));
  // The popup records instead of drawing, so there is nothing to wait for.
  EXPECT_EQ(notes, std::vector<std::string>{"after"});
  EXPECT_EQ(completed, 1);
}

TEST_F(NPCEventHandlerItemsTest, QuestGivenAtOnceRunsItsChildrenInTheSamePass) {
  quest("<quest id='q1'/>");
  // With ask='false' there is no window to wait for, so the child's note comes before that of the
  // next element within the same run.
  run("<quest id='q1' ask='false'><action>note('child')</action></quest><action>note('after')</action>");
  EXPECT_TRUE(activeQuest("q1"));
  EXPECT_EQ(notes, (std::vector<std::string>{"child", "after"}));
  notes.clear();
  // An id nobody defined is reported and adds nothing; the children still run.
  run("<quest id='ghost' ask='false'><action>note('child')</action></quest>");
  EXPECT_TRUE(logged("No Quest found: ghost"));
  EXPECT_FALSE(player->state->hasQuest(rt::String("ghost")));
  EXPECT_EQ(notes, std::vector<std::string>{"child"});
}

TEST_F(NPCEventHandlerItemsTest, QuestAlreadyActiveOrWithoutIdSkipsTheWindow) {
  // The quest is active before the script starts. Both this case and a quest without an id go
  // straight to the children, since there is nothing to offer.
  player->state->addQuest(quest("<quest id='q1'/>"));
  run("<quest id='q1'><action>note('a')</action></quest><quest><action>note('b')</action></quest>");
  EXPECT_EQ(notes, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(offers().empty());
  EXPECT_EQ(completed, 1);
}

TEST_F(NPCEventHandlerItemsTest, TheOfferWaitsAcceptingRunsTheChildrenFirst) {
  quest("<quest id='q1'/>");
  auto h = run("<quest id='q1'><action>note('accepted')</action></quest><action>note('after')</action>");
  ASSERT_EQ(offers().size(), 1u);
  rt::Ref<AcceptQuest> w = offers()[0];
  EXPECT_TRUE(w->acceptButton);
  EXPECT_EQ(w->quest->id, rt::String("q1"));
  EXPECT_TRUE(w->get_parent());  // on the container's top layer
  EXPECT_TRUE(notes.empty());
  // The handler is still held by the open window: neither the children nor the element after it
  // have run, and the end has not been reported.
  EXPECT_EQ(completed, 0);
  w->accept();
  // Checked before the window is settled, so the quest is added by accept() itself and not by the
  // closing of the window.
  EXPECT_TRUE(activeQuest("q1"));
  model_test::settle(w);
  EXPECT_FALSE(w->get_parent());
  EXPECT_EQ(notes, (std::vector<std::string>{"accepted", "after"}));
  EXPECT_EQ(completed, 1);
}

TEST_F(NPCEventHandlerItemsTest, RejectingGoesOnAfterTheElement) {
  quest("<quest id='q1'/>");
  run("<quest id='q1'><action>note('accepted')</action></quest><action>note('after')</action>");
  ASSERT_EQ(offers().size(), 1u);
  rt::Ref<AcceptQuest> w = offers()[0];
  // Closing without accept() counts as a refusal: the children are skipped, but the script goes on
  // and still ends once.
  w->close();
  model_test::settle(w);
  EXPECT_FALSE(player->state->hasQuest(rt::String("q1")));
  EXPECT_EQ(notes, std::vector<std::string>{"after"});
  EXPECT_EQ(completed, 1);
}

TEST_F(NPCEventHandlerItemsTest, AnUnknownQuestOpensNothingAndTheScriptGoesOn) {
  // Unlike the ask='false' case above, an unknown quest that would have to be offered skips its
  // children as well.
  run("<quest id='ghost'><action>note('child')</action></quest><action>note('after')</action>");
  EXPECT_TRUE(logged("No Quest found: ghost"));
  EXPECT_TRUE(offers().empty());
  EXPECT_EQ(notes, std::vector<std::string>{"after"});
  EXPECT_EQ(completed, 1);
}

TEST_F(NPCEventHandlerItemsTest, OffersTriggersAndPlacementsLeaveNothingAlive) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  quest("<quest id='q1'/>");
  mining::structure::StructureInfo::set(
      rt::String("hut"), rt::make<mining::structure::StructureInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
                             rt::Xml::parseElement(rt::String("<structure id='hut' width='16' height='16'/>")), rt::String("")))));
  // One round covers an offer, an event trigger and a structure placement. killEvents ends the
  // trigger that would otherwise stay behind, and removing the quest is needed because an active
  // one would open no window in the next round. A failed ASSERT leaves only this lambda, not the
  // test.
  auto once = [this](bool accept) {
    auto h = run("<quest id='q1'><action>note('a')</action></quest>"
                 "<event canComplete='q1'><action>note('c')</action></event>"
                 "<structure place='true' id='hut'><onCancel><item id='gem'/></onCancel></structure>");
    ASSERT_EQ(offers().size(), 1u);
    rt::Ref<AcceptQuest> w = offers()[0];
    if (accept) w->accept();
    else w->close();
    model_test::settle(w);
    h->killEvents();
    player->state->removeQuest(rt::String("q1"));
  };
  once(true);  // caches and interned names made on first use
  once(false);
  frame(80);  // the item popups of the gains fade out and leave
  rt::collectCycles();
  rt::collectCycles();
  // The baseline is taken after one round of each kind, so objects that are made once and kept do
  // not count as growth.
  const int64_t live = rt::Object::liveCount();
  for (int i = 0; i < 3; ++i) {
    once(true);
    once(false);
  }
  // A negative count takes out what the rounds gave, as held items are live objects too.
  player->inventory->addItems(gem, -held(gem));
  frame(80);
  rt::collectCycles();
  // Six more rounds have run since the baseline, so even one object left behind by each would
  // show. The count may be lower, hence no test for equality.
  EXPECT_LE(rt::Object::liveCount(), live);
}

}  // namespace
