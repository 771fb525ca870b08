// The player's storages and coins, its face of the game state, the automatic
// completion of quests and the player toggles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/State.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Storage.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/SharedObject.hpp"
#include "runtime/Function.hpp"

using mining::Player;
using mining::npc::Quest;

namespace {

// Two recorders let the tests compare whole ordered lists. Scripts report through the global
// 'note' into notes, which comes from the base fixture, and event listeners report into seen. A
// handler that runs twice or in the wrong order therefore shows up as a different list.
class PlayerStorageTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    // The native function captures this test object, and the framework builds a new object for
    // each test, so it is registered again in every SetUp. It records only its first argument,
    // converted to text, and returns an empty value to the script.
    orvexfl::events::EventHandler::setGlobal(rt::String("note"), rt::Dynamic(rt::nativeFunction([this](rt::Args a) {
                                                 notes.push_back(rt::arg(a, 0).toString().std());
                                                 return rt::Dynamic();
                                               })));
  }
  // Loading also registers the quest under its id. That is why the tests often drop the return
  // value and fetch the quest later with Quest::get.
  static rt::Ref<Quest> quest(const std::string& xml) {
    return Quest::loadQuest(rt::Xml::parseElement(rt::String(xml)));
  }
  // Subscribes to each type and appends to seen as events arrive. The return value is a copy taken
  // at subscription time, so later events are found only in seen. The type pointer is captured as
  // it is, so pass string literals or text that outlives the dispatcher.
  std::vector<std::string> events(const rt::Ref<rt::EventDispatcher>& d, std::vector<const char*> types) {
    for (const char* t : types)
      d->addEventListener(rt::Atom(t), rt::fn([this, t](rt::Ref<rt::Event> e) {
        // The cast gives null for a plain event, which is then recorded by its type alone, as
        // "state_changed". An event with data becomes "update_var:gold".
        auto o = rt::as<orvexfl::events::ObjectEvent>(e);
        seen.push_back(std::string(t) + (o ? ":" + o->data.toString().std() : ""));
      }));
    return seen;
  }
  std::vector<std::string> seen;
};

TEST_F(PlayerStorageTest, OnlyTheLookupMakesStorages) {
  rt::Ref<Player> p = remote();
  events(p, {"add_storage"});
  // Reading, adding, losing and asking must all leave a missing storage missing: they answer 0 or
  // false, and no "add_storage" is heard. A default-constructed name gets the same answers.
  EXPECT_EQ(p->getStorageValue(rt::String("power")), 0);
  EXPECT_FALSE(p->addStorage(rt::String("power"), 5));
  EXPECT_FALSE(p->loseStorage(rt::String("power"), 5));
  EXPECT_FALSE(p->hasStorage(rt::String("power")));
  EXPECT_FALSE(p->hasStorage(rt::String()));
  EXPECT_EQ(p->getStorageValue(rt::String()), 0);
  EXPECT_TRUE(seen.empty());
  rt::Ref<mining::item::Storage> power = p->getStorage(rt::String("power"));
  ASSERT_TRUE(power);
  // The second lookup returns the same object. The single event counted below covers both lookups,
  // so only the first one created something.
  EXPECT_EQ(p->getStorage(rt::String("power")), power);
  EXPECT_TRUE(p->hasStorage(rt::String("power")));
  EXPECT_EQ(seen.size(), 1u);
  // The coins storage exists although nothing in this test looked it up.
  EXPECT_TRUE(p->hasStorage(rt::String("coins")));
}

TEST_F(PlayerStorageTest, CoinsGoThroughThePurseAndScoreForTheLocalPlayer) {
  mining::item::ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String(R"(<item id="purse" storage="coins" durability="100"/>)")), rt::String("")));
  for (bool isLocal : {false, true}) {
    SCOPED_TRACE(isLocal);
    rt::Ref<Player> p = isLocal ? local() : remote();
    // An item's value counts wear upwards, so 100 of a durability of 100 is a purse with nothing
    // in it: the maximum is 100 and the first 30 coins give exactly 30.
    p->inventory->addItems(mining::item::ItemInfo::get(rt::String("purse")), 1, 100);  // an empty purse
    p->getStorage(rt::String("coins"))->update();
    EXPECT_EQ(p->getMaxCoins(), 100);
    EXPECT_TRUE(p->addCoins(30));
    EXPECT_EQ(p->getCoins(), 30);
    EXPECT_TRUE(p->loseStorage(rt::String("coins"), 10));
    EXPECT_EQ(p->getStorageValue(rt::String("coins")), 20);
    // The score keeps the 30 gained even though 10 were lost afterwards and 20 remain: a loss does
    // not lower it. For the remote player no score is recorded and the helper answers -1.
    EXPECT_EQ(score("coins"), isLocal ? 30 : -1);
  }
}

TEST_F(PlayerStorageTest, QuestRequirementsCheckTheCoinsFirst) {
  rt::Ref<Player> p = remote();
  quest(R"(<quest id="toll" coins="5"/>)");
  // A new player has fewer than the 5 coins asked for. The unknown quest on the next line is also
  // refused, but with a log line.
  EXPECT_FALSE(p->questRequirementsMet(rt::String("toll")));
  EXPECT_FALSE(p->questRequirementsMet(rt::String("nowhere")));
  EXPECT_TRUE(areatest::logLines().size() > 0);
  bool reported = false;
  for (const std::string& l : areatest::logLines()) reported |= l.find("No Quest found: nowhere") != std::string::npos;
  EXPECT_TRUE(reported);
}

TEST_F(PlayerStorageTest, ReadyQuestsCompleteOnceWhileTheirScriptRuns) {
  rt::Ref<Player> p = local();
  // The player has to stand in an area, or no quest is checked at all.
  field->addObject(p);
  // The script changes the state itself: the re-check it causes must not
  // start it again.
  quest(R"(<quest id="chat"><canComplete><action>getGlobal('note')('run'); player.setFlag('talked', true); player.setVar('n', 1)</action></canComplete></quest>)");
  quest(R"(<quest id="plain"/>)");
  p->addQuest(Quest::get(rt::String("plain")));
  EXPECT_TRUE(notes.empty());
  // Adding the quest runs its script, and the setFlag and setVar inside it each trigger another
  // check. firingQuestComplete marks the quest as running, so those checks skip it and only one
  // "run" is noted.
  p->addQuest(Quest::get(rt::String("chat")));
  EXPECT_EQ(notes, std::vector<std::string>({"run"}));
  // The mark has to be gone once the script ends, or the change of 'm' below could not start the
  // quest again.
  EXPECT_TRUE(p->firingQuestComplete->keys().empty());
  // Every later change checks again.
  p->setVar(rt::String("m"), 2);
  EXPECT_EQ(notes, std::vector<std::string>({"run", "run"}));
}

TEST_F(PlayerStorageTest, QuestsAreCheckedOnlyForTheLocalPlayerInAnArea) {
  quest(R"(<quest id="chat"><canComplete><action>getGlobal('note')('run')</action></canComplete></quest>)");
  // Each player lacks one condition: this one is local but in no area, the other is in an area but
  // not local.
  rt::Ref<Player> away = local();
  away->addQuest(Quest::get(rt::String("chat")));
  rt::Ref<Player> other = remote();
  field->addObject(other);
  other->addQuest(Quest::get(rt::String("chat")));
  EXPECT_TRUE(notes.empty());
}

TEST_F(PlayerStorageTest, StateFaceDelegatesWithTheStatesEvents) {
  rt::Ref<Player> p = remote();
  events(p->state, {"update_var", "update_string", "update_contact", "state_changed"});
  p->setVar(rt::String("gold"), 3);
  // Setting the same value again fires nothing. The list below therefore holds two events for the
  // first setVar, two for addVar (3 + 2 = 5) and two for setString. Removing an unknown contact
  // adds none either.
  p->setVar(rt::String("gold"), 3);
  p->addVar(rt::String("gold"), 2);
  EXPECT_EQ(p->getVar(rt::String("gold")), 5);
  EXPECT_EQ(p->getVar(rt::String("none")), 0);
  EXPECT_FALSE(p->hasString(rt::String("motto")));
  p->setString(rt::String("motto"), rt::String("dig"));
  EXPECT_TRUE(p->hasString(rt::String("motto")));
  EXPECT_EQ(p->getString(rt::String("motto")).std(), "dig");
  EXPECT_TRUE(p->getString(rt::String("none")).isNull());
  p->removeContact(rt::String("nobody"));
  EXPECT_EQ(seen, std::vector<std::string>({"update_var:gold", "state_changed", "update_var:gold", "state_changed",
                                            "update_string:motto", "state_changed"}));
  EXPECT_TRUE(p->setContact(rt::String("smith"), rt::String("hi")));
  EXPECT_TRUE(p->hasContact(rt::String("smith")));
  p->removeContact(rt::String("smith"));
  EXPECT_FALSE(p->getContact(rt::String("smith")));
  p->setFlag(rt::String("met"), true);
  EXPECT_TRUE(p->getFlag(rt::String("met")));
  p->addDigCount(rt::String("dirt"), 4);
  p->setKillCount(rt::String("bat"), 2);
  EXPECT_EQ(p->getDigCount(rt::String("dirt")), 4);
  EXPECT_EQ(p->getKillCount(rt::String("bat")), 2);
}

TEST_F(PlayerStorageTest, KillsWaitForTheTypesScript) {
  // The script notes the kill's id, its count and the total the player holds at that moment, read
  // through the global 'kills'.
  auto hunter = type(R"(<onKill><action>getGlobal('note')(this.id + ' ' + this.count + ' ' + getGlobal('kills')())</action></onKill>)");
  rt::Ref<Player> p = local(hunter);
  orvexfl::events::EventHandler::setGlobal(
      rt::String("kills"), rt::Dynamic(rt::nativeFunction([p](rt::Args) {
        return rt::Dynamic(p->getKillCount(rt::String("bat")));
      })));
  p->addKillCount(rt::String("bat"), 3);
  // "bat 3 0" means the script saw 3 new kills while the total was still 0. The total becomes 3
  // only after the script has run.
  EXPECT_EQ(notes, std::vector<std::string>({"bat 3 0"}));
  EXPECT_EQ(p->getKillCount(rt::String("bat")), 3);
  // Another player's kills count at once, without the script.
  rt::Ref<Player> other = remote(hunter);
  other->addKillCount(rt::String("bat"), 2);
  EXPECT_EQ(other->getKillCount(rt::String("bat")), 2);
  EXPECT_EQ(notes.size(), 1u);
}

TEST_F(PlayerStorageTest, TogglesWriteChangedValuesToTheSettings) {
  rt::Ref<platform::SharedObject> settings = orvexfl::adv::AdvApp::settings;
  ASSERT_TRUE(settings);
  // same writes back the current value, change writes a different one and now reads the field. All
  // are evaluated when called, not when the table is built. The change for auto_collect is a fixed
  // -1, so that row needs the setting to start at another value.
  struct Case {
    const char* key;
    std::function<void()> same, change;
    std::function<rt::Dynamic()> now;
  };
  const std::vector<Case> cases{
      {"auto_collect", [] { Player::setAutoCollect(Player::AUTO_COLLECT); }, [] { Player::setAutoCollect(-1); },
       [] { return rt::Dynamic(Player::AUTO_COLLECT); }},
      {"blueprint_place", [] { Player::setBlueprintPlace(Player::BLUEPRINT_PLACE); },
       [] { Player::setBlueprintPlace(!Player::BLUEPRINT_PLACE); }, [] { return rt::Dynamic(Player::BLUEPRINT_PLACE); }},
      {"hotkey_switch", [] { Player::setHotkeySwitch(Player::HOTKEY_SWITCH); },
       [] { Player::setHotkeySwitch(!Player::HOTKEY_SWITCH); }, [] { return rt::Dynamic(Player::HOTKEY_SWITCH); }},
      {"item_discover", [] { Player::setItemDiscover(Player::ITEM_DISCOVER); },
       [] { Player::setItemDiscover(!Player::ITEM_DISCOVER); }, [] { return rt::Dynamic(Player::ITEM_DISCOVER); }},
      {"move_all", [] { Player::setMoveAll(Player::MOVE_ALL); }, [] { Player::setMoveAll(!Player::MOVE_ALL); },
       [] { return rt::Dynamic(Player::MOVE_ALL); }},
      {"storehouse_priority", [] { Player::setStorehousePriority(Player::STOREHOUSE_PRIORITY); },
       [] { Player::setStorehousePriority(!Player::STOREHOUSE_PRIORITY); },
       [] { return rt::Dynamic(Player::STOREHOUSE_PRIORITY); }},
      {"talk_quest", [] { Player::setTalkQuest(Player::TALK_QUEST); }, [] { Player::setTalkQuest(!Player::TALK_QUEST); },
       [] { return rt::Dynamic(Player::TALK_QUEST); }},
      {"warn_toss", [] { Player::setWarnToss(Player::WARN_TOSS); }, [] { Player::setWarnToss(!Player::WARN_TOSS); },
       [] { return rt::Dynamic(Player::WARN_TOSS); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The key is removed first, so that finding it afterwards proves this call wrote it. Setting
    // an unchanged value must not create it.
    settings->data->remove(rt::Atom(c.key));
    c.same();
    EXPECT_FALSE(settings->data->has(rt::Atom(c.key)));
    c.change();
    ASSERT_TRUE(settings->data->has(rt::Atom(c.key)));
    EXPECT_EQ(settings->data->get(rt::Atom(c.key)), c.now());
  }
}

TEST_F(PlayerStorageTest, AutoCollectByTheThreeWaySetting) {
  // Without a local player only the setting counts.
  app->player = nullptr;
  for (int32_t v : {-1, 0, 1}) {
    // Assigning the field directly bypasses the setter, so nothing is written to the settings
    // here.
    Player::AUTO_COLLECT = v;
    EXPECT_EQ(Player::isAutoCollect(), v >= 0);
  }
  rt::Ref<Player> p = local();
  Player::AUTO_COLLECT = -1;
  EXPECT_FALSE(Player::isAutoCollect());
  // At 1 the amount is not compared with the capacity, so even 1000000 is collected.
  Player::AUTO_COLLECT = 1;
  EXPECT_TRUE(Player::isAutoCollect(1000000));
  // At 0 the amount has to fit: exactly the capacity still passes, one more does not.
  Player::AUTO_COLLECT = 0;
  const int32_t room = p->capacity->get().toInt();
  ASSERT_GT(room, 0);
  EXPECT_TRUE(Player::isAutoCollect(room));
  EXPECT_FALSE(Player::isAutoCollect(room + 1));
}

}  // namespace
