// The "achievement", "complete", "equip", "event", "displayAction" and
// "appendArea" commands: ids by eval or id, completing with and without
// resources, equipping from the inventory or as a new item, triggers by
// kind, a script run from the element's text, and area appends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/npc/event/OverweightEvent.hpp"
#include "mining/npc/event/XmlEvent.hpp"
#include "mining/npc/support/CommandFixtureC.hpp"
#include "orvexfl/achievement/Achievements.hpp"

namespace {

using mining::item::Item;

// Keeps every name it is asked to gain.
class RecordingAchievements : public orvexfl::achievement::Achievements {
 public:
  using Achievements::Achievements;
  bool gainAchievement(const rt::String& name, bool) override {
    gained.push_back(name.isNull() ? "(null)" : name.std());
    return true;
  }
  std::vector<std::string> gained;
};

class NPCEventHandlerProgressTest : public npctest::CommandFixtureC {
 protected:
  void SetUp() override {
    CommandFixtureC::SetUp();
    helm = item("<item id='helm' slot='head' durability='10'/>");
    cap = item("<item id='cap' slot='head'/>");
    ore = item("<item id='ore'/>");
  }
  rt::Ref<Item> worn(const char* slot) { return player->equipment->getItem(rt::String(slot)); }
  rt::Ref<mining::item::ItemInfo> helm, cap, ore;
};

TEST_F(NPCEventHandlerProgressTest, AchievementTakesEvalOverId) {
  auto a = rt::make<RecordingAchievements>(orvexfl::achievement::Achievements::instance->settings);
  auto vars = scriptVars();
  vars->set(rt::String("n"), rt::Dynamic(rt::String("deep")));
  run("<achievement eval=\"'went_' + n\" id='other'/><achievement id='plain'/>", vars);
  EXPECT_EQ(a->gained, (std::vector<std::string>{"went_deep", "plain"}));
}

TEST_F(NPCEventHandlerProgressTest, CompleteUsesResourcesUnlessFalse) {
  auto q = quest("<quest id='q'><item id='ore' count='2'/></quest>");
  for (const char* flag : {"", " useResources='no'", " useResources='false'"}) {
    player->inventory->addItems(ore, 2);
    player->state->addQuest(q);
    run(std::string("<complete quest='q'") + flag + "/>");
    EXPECT_TRUE(player->state->questComplete(rt::String("q"))) << flag;
    EXPECT_EQ(held(ore), std::string(flag).find("false") != std::string::npos ? 2 : 0) << flag;
    player->inventory->addItems(ore, -held(ore));
    player->state->removeQuest(rt::String("q"));
  }
  // Without "quest" nothing happens; an unknown one is reported.
  run("<complete/><complete quest='ghost'/>");
  EXPECT_TRUE(logged("No Quest found: ghost"));
}

TEST_F(NPCEventHandlerProgressTest, EquipANewItemWithItsRemainingDurabilityAndName) {
  auto vars = scriptVars();
  run("<equip id='helm' fromInventory='false' value='3' name='Old'/>", vars);
  ASSERT_TRUE(worn("head"));
  EXPECT_EQ(worn("head")->info, helm);
  EXPECT_EQ(worn("head")->value, 7);
  EXPECT_EQ(worn("head")->getNameStr(), rt::String("&Old"));
  EXPECT_TRUE(player->hasSeenItem(rt::String("helm")));
  // "ifEmpty" leaves an occupied slot alone.
  run("<equip id='cap' fromInventory='false' ifEmpty='true'/>", vars);
  EXPECT_EQ(worn("head")->info, helm);
  // An empty name is no name; "forceName" false drops the prefix.
  run("<equip id='cap' fromInventory='false' name=''/>", vars);
  EXPECT_EQ(worn("head")->info, cap);
  EXPECT_TRUE(worn("head")->getNameStr().isNull());
  run("<equip id='cap' fromInventory='false' name='Red' forceName='false' slot='tool'/>", vars);
  EXPECT_EQ(worn("tool")->getNameStr(), rt::String("Red"));
}

TEST_F(NPCEventHandlerProgressTest, EquipFromTheInventoryTakesAHeldItem) {
  run("<equip id='helm'/>");  // none held: nothing
  EXPECT_FALSE(worn("head"));
  player->inventory->addItems(helm, 1, 4);
  run("<equip id='helm'/>");
  ASSERT_TRUE(worn("head"));
  EXPECT_EQ(worn("head")->value, 4);
  EXPECT_EQ(held(helm), 0);
  // No slot named or defined, or an unknown slot: nothing.
  run("<equip id='ore' fromInventory='false'/><equip id='cap' fromInventory='false' slot='tail'/>");
  EXPECT_EQ(worn("head")->info, helm);
}

TEST_F(NPCEventHandlerProgressTest, EventRegistersTheFirstKindPresent) {
  auto h = run("<event onItem='ore' overweight='true'><action>note('x')</action></event>"
               "<event onItem='ghost'/><event/>");
  auto list = h->events.as<rt::Array<rt::Ref<mining::npc::event::XmlEvent>>>();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->length(), 1);
  EXPECT_TRUE(rt::as<mining::npc::event::OverweightEvent>(list->get(0)));
  EXPECT_EQ(list->get(0)->eventList.get(), list.get());
  // A second trigger joins the same list; killing empties it.
  run("<event canComplete='true'/>");
  h->killEvents();
  EXPECT_EQ(list->length(), 0);
}

TEST_F(NPCEventHandlerProgressTest, DisplayActionRunsItsTextAndRefusesAnElementChild) {
  auto vars = scriptVars();
  run("<displayAction>note('shown &amp; done')</displayAction>"
      "<displayAction><action>note('inner')</action></displayAction><action>note('next')</action>",
      vars);
  EXPECT_EQ(notes, (std::vector<std::string>{"shown & done", "next"}));
  EXPECT_TRUE(loggedPrefix("Bad node type, unexpected 0"));
}

TEST_F(NPCEventHandlerProgressTest, AppendAreaGoesOnWhenItsRunEndsAtOnce) {
  areatest::AreaFixture::defineArea(
      R"(<area id="annex" x="0" y="0" width="1" height="1"><tiles id="dirt" start="0" end="1"/></area>)");
  run("<appendArea id='annex' offsetX='4'/><action>note('next')</action>");
  EXPECT_GE(field->getTileId(4, 0, mining::world::Area::BASE_LAYER), 0);
  EXPECT_EQ(notes, std::vector<std::string>{"next"});
  EXPECT_EQ(completed, 1);
  // A handler that may not act appends nothing.
  host();
  orvexfl::TouchAdapter::__is_action_key = false;
  run("<appendArea id='annex' offsetX='6'/>");
  EXPECT_LT(field->getTileId(6, 0, mining::world::Area::BASE_LAYER), 0);
  EXPECT_EQ(completed, 2);
}

}  // namespace
