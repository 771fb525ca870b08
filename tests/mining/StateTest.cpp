/*
 * Drives a State through its calls and compares the resulting values with the exact list of events
 * fired. SetUp() gives each test a fresh state whose events are gathered as "name:key" texts, and
 * tests clear that list after their preparation so that only the step under test is compared. The
 * quest tests follow a quest between the active and the completed list, with payment, rewards and
 * undo chosen by the mode passed to completeQuest(). The last test makes the same calls by name,
 * as scripts do.
 */
#include "mining/State.hpp"

#include <gtest/gtest.h>

#include "mining/support/StorageItems.hpp"

#include <functional>

#include "mining/support/StateFixture.hpp"
#include "orvex/common/DequeueIterator.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"

using mining::State;
using minetest::Strings;

namespace {

class StateTest : public minetest::StateFixture {
 protected:
  void SetUp() override {
    StateFixture::SetUp();
    state = rt::make<State>();
    record(state);
  }
  // The state is let go before the base fixture is torn down, in the reverse order of SetUp().
  void TearDown() override {
    state = nullptr;
    StateFixture::TearDown();
  }

  // Goes through the iterator that getCompleteQuests() hands out, front entry first. The entries
  // come untyped, hence the cast to Quest.
  Strings completedIds() {
    Strings out;
    auto it = rt::as<orvex::common::DequeueIterator>(state->getCompleteQuests());
    while (it->hasNext()) out.push_back(it->next().as<mining::npc::Quest>()->id.std());
    return out;
  }
  // Reads the active list directly, in its stored order.
  Strings activeIds() {
    Strings out;
    for (const auto& q : state->quests->items()) out.push_back(q->id.std());
    return out;
  }

  rt::Ref<State> state;
};

// Each row: a sequence of changes on a fresh state and the events it fires.
struct ValueCase {
  const char* name;
  std::function<void(State&)> act;
  // The full list in firing order; an empty one means the changes must stay silent.
  Strings events;
};

TEST_F(StateTest, ValueChangesFireOnlyOnRealChanges) {
  // A real change fires two events, the specific one with its key and then state_changed. "set 5
  // then 0" changes x twice and gives four events, while setting 0 on an absent x gives none,
  // because absent already reads as 0. For strings, absent equals null but not the empty text.
  const std::vector<ValueCase> cases = {
      {"set 0 on absent", [](State& s) { s.setVar("x", 0); }, {}},
      {"set 5 then 0", [](State& s) { s.setVar("x", 5); s.setVar("x", 0); },
       {"update_var:x", "state_changed", "update_var:x", "state_changed"}},
      {"add 3 twice", [](State& s) { s.addVar("x", 3); s.addVar("x", 3); },
       {"update_var:x", "state_changed", "update_var:x", "state_changed"}},
      {"add 0", [](State& s) { s.addVar("x", 0); }, {}},
      {"tmp var", [](State& s) { s.setTmpVar("t", 2); s.addTmpVar("t", -2); },
       {"update_tmp_var:t", "state_changed", "update_tmp_var:t", "state_changed"}},
      {"flag twice, then off", [](State& s) { s.setFlag("f", true); s.setFlag("f", true); s.setFlag("f", false); },
       {"update_flag:f", "state_changed", "update_flag:f", "state_changed"}},
      {"flag off when absent", [](State& s) { s.setFlag("f", false); }, {}},
      {"achievement", [](State& s) { s.setAchievement("a", true); s.setAchievement("a", true); },
       {"update_achievement:a", "state_changed"}},
      {"string null on absent", [](State& s) { s.setString("k", rt::String()); }, {}},
      {"string same twice", [](State& s) { s.setString("k", "a"); s.setString("k", "a"); },
       {"update_string:k", "state_changed"}},
      {"string to null", [](State& s) { s.setString("k", "a"); s.setString("k", rt::String()); },
       {"update_string:k", "state_changed", "update_string:k", "state_changed"}},
      {"string empty differs from null", [](State& s) { s.setString("k", ""); },
       {"update_string:k", "state_changed"}},
      {"dig counter", [](State& s) { s.addDigCount("dirt", 1); }, {"update_tile:dirt", "state_changed"}},
      {"kill counter", [](State& s) { s.setKillCount("slime", 2); }, {"update_enemy:slime", "state_changed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    state = rt::make<State>();
    events.clear();
    // Recording belongs to one state object, so the replacement has to be recorded anew or its
    // events would go unheard.
    record(state);
    c.act(*state);
    EXPECT_EQ(events, c.events);
  }
}

TEST_F(StateTest, StoredValuesAndAbsentReads) {
  state->setVar("x", 5);
  state->setVar("x", 0);
  // A variable set back to 0 keeps its key, whereas writing 0 to an absent one creates none. Code
  // that asks hasVar() can tell the two apart.
  EXPECT_TRUE(state->hasVar("x"));
  EXPECT_EQ(state->getVar("x"), 0);
  state->setVar("y", 0);
  EXPECT_FALSE(state->hasVar("y"));
  state->setFlag("f", true);
  state->setFlag("f", false);
  // Unlike a variable, a flag that is switched off leaves the map altogether.
  EXPECT_FALSE(state->flags->exists("f"));
  state->setString("n", "a");
  state->setString("n", rt::String());
  // Setting null keeps the key, so hasString() and a null result can both hold.
  EXPECT_TRUE(state->hasString("n"));
  EXPECT_TRUE(state->getString("n").isNull());
  EXPECT_EQ(state->getKillCount("none"), 0);
  EXPECT_FALSE(state->getAchievement("none"));
  // An unknown bench gives a list and not null, so callers can use the result without a null
  // check.
  EXPECT_TRUE(state->getRecipes("none") != nullptr);
  // Adding wraps like the scripts' integers.
  state->setVar("w", INT32_MAX);
  // INT32_MAX plus 1 must become INT32_MIN. A plain int addition would be undefined behaviour in
  // C++, so the sum has to be formed in a way that wraps.
  state->addVar("w", 1);
  EXPECT_EQ(state->getVar("w"), INT32_MIN);
}

TEST_F(StateTest, CountersSubmitTheirTotals) {
  state->addDigCount("dirt", 1);
  state->addDigCount("stone", 2);
  // The submitted score is the sum over all tiles, 1 + 2 = 3, and not the count of the tile just
  // dug.
  EXPECT_EQ(achievements->scores->get("tiles_mined"), 3);
  // The total goes out even when nothing changed.
  achievements->scores->remove("tiles_mined");
  state->addDigCount("dirt", 0);
  EXPECT_EQ(achievements->scores->get("tiles_mined"), 3);
  state->addKillCount("slime", 4);
  state->setKillCount("bat", 1);
  // Both ways of changing a count submit the total: 4 added for "slime" and 1 set for "bat" make
  // 5.
  EXPECT_EQ(achievements->scores->get("enemies_killed"), 5);
}

TEST_F(StateTest, AddingQuests) {
  auto q = quest(R"(<quest id="q" giver="g"/>)");
  EXPECT_TRUE(state->addQuest(q));
  // A quest that is already active is refused, and the event list below still holds a single
  // add_quest.
  EXPECT_FALSE(state->addQuest(q));
  EXPECT_EQ(activeIds(), Strings{"q"});
  EXPECT_EQ(events, Strings{"add_quest:q"});
  EXPECT_FALSE(state->addQuest(nullptr));
  EXPECT_EQ(state->getQuestCount(true), 1);
}

TEST_F(StateTest, CompletingMovesToTheFrontMostRecentFirst) {
  auto player = hero();
  for (const char* id : {"a", "b", "c"}) {
    auto q = quest(std::string("<quest id=\"") + id + "\"/>");
    state->addQuest(q);
    EXPECT_TRUE(state->completeQuest(player, q, false));
    // hasQuest() also finds completed quests, while questComplete() asks for the completed list
    // alone.
    EXPECT_TRUE(state->hasQuest(id));
    EXPECT_TRUE(state->questComplete(id));
  }
  EXPECT_EQ(completedIds(), (Strings{"c", "b", "a"}));
  EXPECT_TRUE(activeIds().empty());
  // With false only active quests are counted, none here; with true the three completed ones are
  // included.
  EXPECT_EQ(state->getQuestCount(false), 0);
  EXPECT_EQ(state->getQuestCount(true), 3);
}

TEST_F(StateTest, CompletingAPaidQuest) {
  itemDef("ore");
  // The price is 10 coins and 2 ore, the reward 7 experience. Each failed attempt below lacks just
  // one part of the price.
  auto q = quest(R"(<quest id="q" coins="10" exp="7"><item id="ore" count="2"/></quest>)");
  auto player = hero();
  state->addQuest(q);
  // Without a player nothing is paid, rewarded or changed.
  EXPECT_FALSE(state->canCompleteQuest(nullptr, "q", nullptr));
  EXPECT_FALSE(state->completeQuest(nullptr, q));
  EXPECT_FALSE(state->questComplete("q"));
  // Not enough coins, then not enough ore: false, nothing changes.
  minetest::fillStorage(player->getStorage("coins"), 9);
  player->inventory->addItems(mining::item::ItemInfo::get("ore"), 2);
  EXPECT_FALSE(state->completeQuest(player, q));
  minetest::fillStorage(player->getStorage("coins"), 10);
  // Now the 10 coins suffice and one ore is short. The attempt must leave the coins alone, because
  // the paid completion further down relies on those same 10.
  player->inventory->addItems(mining::item::ItemInfo::get("ore"), -1);
  EXPECT_FALSE(state->completeQuest(player, q));
  EXPECT_FALSE(state->questComplete("q"));
  EXPECT_EQ(player->experience, 0);
  // Paid in full.
  player->inventory->addItems(mining::item::ItemInfo::get("ore"), 1);
  events.clear();
  EXPECT_TRUE(state->completeQuest(player, q));
  EXPECT_EQ(coins(player), 0);
  EXPECT_EQ(player->inventory->getItemCount(mining::item::ItemInfo::get("ore")), 0);
  EXPECT_EQ(player->experience, 7);
  EXPECT_EQ(events, Strings{"complete_quest:q"});
  // The score submitted is the coin balance after paying, which is 0.
  EXPECT_EQ(achievements->scores->get("coins"), 0);
  // Undo refunds coins and items.
  events.clear();
  // The third argument asks for the undo and mode 3 carries it out: 10 coins and 2 ore return, the
  // quest is active again, and no event is fired.
  EXPECT_TRUE(state->completeQuest(player, q, true, nullptr, 3));
  EXPECT_EQ(coins(player), 10);
  EXPECT_EQ(player->inventory->getItemCount(mining::item::ItemInfo::get("ore")), 2);
  EXPECT_EQ(activeIds(), Strings{"q"});
  EXPECT_TRUE(events.empty());
}

TEST_F(StateTest, ModesOneTwoAndThree) {
  auto player = hero();
  // No price is set, so only the mode decides the outcome. Experience stays 0 through modes 3 and
  // 1 and becomes 5 with mode 2, which shows that modes 1 and 2 each do one half of a normal
  // completion.
  auto q = quest(R"(<quest id="q" exp="5"/>)");
  state->addQuest(q);
  events.clear();
  // Mode 3 on an active quest: false, nothing changes.
  EXPECT_FALSE(state->completeQuest(player, q, false, nullptr, 3));
  EXPECT_EQ(activeIds(), Strings{"q"});
  // Mode 1: completed, no event, no experience.
  EXPECT_TRUE(state->completeQuest(player, q, false, nullptr, 1));
  EXPECT_TRUE(state->questComplete("q"));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(player->experience, 0);
  // Mode 2: event and experience, the quest stays where it is.
  EXPECT_TRUE(state->completeQuest(player, q, false, nullptr, 2));
  EXPECT_EQ(events, Strings{"complete_quest:q"});
  EXPECT_EQ(player->experience, 5);
  // Still one entry: mode 2 on a completed quest must not insert it a second time.
  EXPECT_EQ(completedIds(), Strings{"q"});
  // Any other mode acts as 0: already completed, so false.
  EXPECT_FALSE(state->completeQuest(player, q, false, nullptr, 9));
}

TEST_F(StateTest, QuestRewardGainsItsAchievement) {
  defineAchievement("hero");
  local = state;
  auto player = hero();
  auto q = quest(R"(<quest id="q" achievement="hero"/>)");
  state->addQuest(q);
  events.clear();
  EXPECT_TRUE(state->completeQuest(player, q, false));
  EXPECT_TRUE(achievements->hasAchievement("hero"));
  EXPECT_TRUE(state->getAchievement("hero"));
  // The reward is given before the completion is announced, so a listener to complete_quest
  // already finds the achievement in the state.
  EXPECT_EQ(events, (Strings{"update_achievement:hero", "state_changed", "complete_quest:q"}));
  ASSERT_TRUE(mining::MyAchievements::popups);
  // An achievement earned in play queues a popup, unlike one restored from a record.
  EXPECT_EQ(mining::MyAchievements::popups->length(), 1);
}

TEST_F(StateTest, RemovingQuests) {
  auto a = quest(R"(<quest id="a" giver="g"/>)");
  auto b = quest(R"(<quest id="b" giver="h"/>)");
  auto c = quest(R"(<quest id="c" giver="g"/>)");
  auto d = quest(R"(<quest id="d" giver="g"/>)");
  for (const auto& q : {a, b, c, d}) state->addQuest(q);
  // d shares the giver of a and c but is already completed, which is what keeps it out of the
  // removal by giver.
  state->completeQuest(nullptr, d, false, nullptr, 1);
  events.clear();
  state->removeQuestsByGiver("g");
  EXPECT_EQ(activeIds(), Strings{"b"});
  EXPECT_EQ(completedIds(), Strings{"d"});
  // Each removal fires a pair: add_quest with null, then rem_quest with the id. Listeners to
  // add_quest must therefore cope with a null quest.
  EXPECT_EQ(events, (Strings{"add_quest:null", "rem_quest:a", "add_quest:null", "rem_quest:c"}));
  events.clear();
  // Removal by id reaches the completed list too, and doing it again for an absent quest fires
  // nothing.
  state->removeQuest("d");
  EXPECT_EQ(events, (Strings{"add_quest:null", "rem_quest:d"}));
  EXPECT_TRUE(completedIds().empty());
  EXPECT_FALSE(state->hasQuest("d"));
  events.clear();
  state->removeQuest("d");
  EXPECT_TRUE(events.empty());
}

TEST_F(StateTest, AQuestOverTheRecordLimitIsRefused) {
  // Fills the active list exactly to the limit; ASSERT stops at the first refusal, since the check
  // below means nothing on a shorter list.
  for (int i = 0; i < State::kMaxQuests; ++i) ASSERT_TRUE(state->addQuest(quest("<quest id=\"q" + std::to_string(i) + "\"/>")));
  galaxytest::traces().clear();
  // The quest is turned away when it is added, with a single trace, so it is not accepted first
  // and lost later when the record is written.
  EXPECT_FALSE(state->addQuest(quest(R"(<quest id="one_more"/>)")));
  EXPECT_FALSE(state->hasQuest("one_more"));
  ASSERT_EQ(galaxytest::traces().size(), 1u);
  EXPECT_NE(galaxytest::traces()[0].find("255 active quests"), std::string::npos);
}

TEST_F(StateTest, Recipes) {
  auto r = recipe("plank");
  auto s = recipe("stick");
  EXPECT_TRUE(state->addRecipe("wood", r));
  EXPECT_FALSE(state->addRecipe("wood", r));
  EXPECT_TRUE(state->addRecipe("wood", s));
  // Only a recipe already in the bench's list can be moved to the front; "other" is defined but
  // was not added to "wood".
  EXPECT_FALSE(state->setFirstRecipe("wood", recipe("other")));
  EXPECT_TRUE(state->setFirstRecipe("wood", s));
  EXPECT_EQ(state->recipes->get("wood")->get(0), s);
  EXPECT_TRUE(state->hasRecipe("wood", r));
  // Three events for five calls, since the duplicate and the refused move stay silent.
  EXPECT_EQ(events, (Strings{"add_recipe:(wood,plank)", "add_recipe:(wood,stick)", "first_recipe:(wood,stick)"}));
}

TEST_F(StateTest, Contacts) {
  state->setContact("npc", "hi", true);
  state->setContact("npc", "bye");
  // A second text for the same contact replaces the first one and adds no entry.
  EXPECT_EQ(state->contacts->length(), 1);
  EXPECT_EQ(state->getContact("npc")->second.toString().std(), "bye");
  state->removeContact("npc");
  state->removeContact("npc");
  EXPECT_FALSE(state->hasContact("npc"));
  // Removal is announced as an update with a null text, and only the first of the two removals
  // counts.
  EXPECT_EQ(events, (Strings{"update_contact:(npc,hi)", "update_contact:(npc,bye)", "update_contact:(npc,null)"}));
}

TEST_F(StateTest, ScriptsReachTheStateByName) {
  rt::Dynamic s(state);
  // The method is looked up by its name at run time, so renaming it breaks scripts without any
  // compile error in them.
  rt::Reflect::callField(s, rt::Atom("setVar"), {rt::Dynamic(rt::String("x")), rt::Dynamic(4)});
  EXPECT_EQ(rt::Reflect::callField(s, rt::Atom("getVar"), {rt::Dynamic(rt::String("x"))}).toInt(), 4);
  // Statics are reached through the class value, found under the full script name of the class and
  // not the C++ one.
  auto cls = rt::Dynamic(rt::Ref<rt::Object>(rt::ClassInfo::byName("com.tamsinvoll.mining.State")->value()));
  EXPECT_EQ(rt::Reflect::field(cls, rt::Atom("UPDATE_TMP_VAR")).toString().std(), "update_tmp_var");
  EXPECT_EQ(rt::Reflect::callField(cls, rt::Atom("_getVar"), {rt::Dynamic(state->vars), rt::Dynamic(rt::String("x"))})
                .toInt(),
            4);
  // The generic setter works on any numeric map with any event name.
  events.clear();
  // The caller chooses the map and the event name, so the two have to match: tiles goes with
  // update_tile, and the key is appended to give "update_tile:k".
  rt::Reflect::callField(s, rt::Atom("_addVar"),
                         {rt::Dynamic(state->tiles), rt::Dynamic(rt::String("k")), rt::Dynamic(2),
                          rt::Dynamic(rt::String("update_tile"))});
  EXPECT_EQ(state->getDigCount("k"), 2);
  EXPECT_EQ(events, (Strings{"update_tile:k", "state_changed"}));
}

}  // namespace
