/*
 * Checks a State's byte record in both directions: records built by VersionedStateWriter are read
 * at a chosen version, and a state's own output is compared byte for byte or read back. full()
 * registers definitions and fills a record, and readAt() takes the bytes block by block into a new
 * state. Definitions have to be registered before the read, because an id without one is dropped.
 * The later tests cover cut input, achievement granting and the size limits of the format.
 */
#include <gtest/gtest.h>

#include "mining/State.hpp"
#include "mining/support/StateFixture.hpp"
#include "mining/support/VersionedStateWriter.hpp"
#include "orvex/common/DequeueIterator.hpp"

using mining::State;
using minetest::Bytes;
using minetest::StateRecord;
using minetest::Strings;
using minetest::VersionedStateWriter;

namespace {

class StateRecordTest : public minetest::StateFixture {
 protected:
  // Keeps the map's own key order, so comparisons with this list also check the order in which
  // entries were added.
  static Strings keys(const rt::Ref<rt::StringMap<bool>>& m) {
    Strings out;
    for (const auto& k : m->keys()) out.push_back(k.std());
    return out;
  }
  static Strings completed(const rt::Ref<State>& s) {
    Strings out;
    for (int32_t i = 0; i < s->completeQuests->length(); ++i)
      out.push_back(s->completeQuests->at(i).as<mining::npc::Quest>()->id.std());
    return out;
  }

  // A record with something in every block.
  StateRecord full() {
    quest(R"(<quest id="a1"/>)");
    quest(R"(<quest id="c1"/>)");
    quest(R"(<quest id="c2"/>)");
    recipe("r1");
    recipe("r2");
    StateRecord r;
    r.active = {"a1"};
    // Listed as c2 before c1 although the definitions were registered the other way round, so a
    // reader that sorted or reversed the ids would be noticed.
    r.completed = {"c2", "c1"};
    r.flags = {"f1", "f2"};
    r.achievements = {"ach"};
    // -7 needs a sign and 70000 does not fit in 16 bits, so a field that is too narrow or unsigned
    // shows up as a wrong value.
    r.vars = {{"v", -7}, {"w", 70000}};
    // The null string must come back as a key holding null, which differs from both an absent key
    // and an empty text.
    r.strings = {{"s", "text"}, {"n", std::nullopt}};
    r.tiles = {{"dirt", 12}};
    r.enemies = {{"slime", 3}};
    r.contacts = {{"npc", "hello"}, {"other", std::nullopt}};
    r.recipes = {{"bench", {"r2", "r1"}}, {"empty", {}}};
    return r;
  }

  // Reads the blocks present at that version into a new state.
  static rt::Ref<State> readAt(const Bytes& b, int version, bool grant = false) {
    // The calls below must follow the order of the blocks in the record, since each one starts
    // where the previous one stopped.
    auto s = rt::make<State>();
    auto in = input(b);
    s->readQuests(in, version, grant);
    s->readVars(in, version, grant);
    s->readContacts(in, version, grant);
    // Records before 66 carry no recipe block, so calling the reader for version 60 would run past
    // the end of the input.
    if (version >= 66) s->readRecipes(in, version, grant);
    // Leftover bytes mean that reader and writer disagree about a version gate. EXPECT is used
    // because ASSERT cannot appear in a function that returns a value.
    EXPECT_EQ(in->knownLeft(), 0) << "version " << version;
    return s;
  }
};

TEST_F(StateRecordTest, EmptyAndOneFlagGoldens) {
  auto s = rt::make<State>();
  // An empty state is two zero bytes and eight FF FF pairs, 18 bytes in total.
  Bytes empty = {0, 0};
  for (int i = 0; i < 8; ++i) empty.insert(empty.end(), {0xFF, 0xFF});
  EXPECT_EQ(written(s), empty);
  s->setFlag("ab", true);
  // The flag goes between the zero bytes and the pairs as a two-byte length, high byte first,
  // followed by its two letters: 22 bytes in total.
  Bytes flag = {0, 0, 2, 0, 'a', 'b'};
  for (int i = 0; i < 8; ++i) flag.insert(flag.end(), {0xFF, 0xFF});
  EXPECT_EQ(written(s), flag);
}

TEST_F(StateRecordTest, WriterMatchesTheCurrentFormAndReadsBack) {
  StateRecord r = full();
  Bytes golden = VersionedStateWriter::write(r, State::kRecordVersion);
  auto s = readAt(golden, State::kRecordVersion);
  // Writing the state again must give the same bytes, so the order of entries has to survive the
  // read as well as their values.
  EXPECT_EQ(written(s), golden);
  EXPECT_EQ(completed(s), (Strings{"c2", "c1"}));
  EXPECT_TRUE(s->hasString("n"));
  EXPECT_TRUE(s->getString("n").isNull());
  EXPECT_EQ(s->getContact("other")->second.isNull(), true);
  // ASSERT stops the test here, because the next line dereferences the list.
  ASSERT_TRUE(s->recipes->get("empty"));
  EXPECT_EQ(s->recipes->get("empty")->length(), 0);
}

// What each version gate lets through, read from the test writer's bytes.
struct Gate {
  int version;
  // counters stands for both the dig and the kill counts. Quests have no column because they are
  // expected at every version listed.
  bool flags, vars, strings, counters, contacts, achievements, recipes;
};

TEST_F(StateRecordTest, VersionGates) {
  const std::vector<Gate> gates = {
      {11, false, false, false, false, false, false, false}, {14, false, false, false, false, false, false, false},
      {15, true, false, false, false, false, false, false},  {16, true, true, false, false, false, false, false},
      {37, true, true, false, false, false, false, false},   {38, true, true, false, true, false, false, false},
      {59, true, true, false, true, false, false, false},    {60, true, true, false, true, true, false, false},
      {66, true, true, false, true, true, false, true},      {67, true, true, false, true, true, false, true},
      {68, true, true, true, true, true, false, true},       {72, true, true, true, true, true, false, true},
      {73, true, true, true, true, true, true, true},        {81, true, true, true, true, true, true, true},
  };
  // One record serves every row, so only the version decides what arrives. At 37, for example, "w"
  // reads 70000 while the dig count of "dirt" still reads its default 0.
  StateRecord r = full();
  for (const Gate& g : gates) {
    SCOPED_TRACE("version " + std::to_string(g.version));
    events.clear();
    auto s = readAt(VersionedStateWriter::write(r, g.version), g.version);
    EXPECT_EQ(s->quests->length(), 1);
    EXPECT_EQ(completed(s), (Strings{"c2", "c1"}));
    EXPECT_EQ(s->getFlag("f2"), g.flags);
    EXPECT_EQ(s->getVar("w"), g.vars ? 70000 : 0);
    EXPECT_EQ(s->getString("s").std(), g.strings ? "text" : "");
    EXPECT_EQ(s->getDigCount("dirt"), g.counters ? 12 : 0);
    EXPECT_EQ(s->getKillCount("slime"), g.counters ? 3 : 0);
    EXPECT_EQ(s->contacts->length(), g.contacts ? 2 : 0);
    EXPECT_EQ(s->getAchievement("ach"), g.achievements);
    EXPECT_EQ(s->recipes->size(), g.recipes ? 2 : 0);
  }
}

TEST_F(StateRecordTest, ReadersFireOnlyTheActiveQuestEvents) {
  auto s = rt::make<State>();
  // Recording has to start before the read, which is why this test calls read() itself instead of
  // readAt(). The flags, variables and completed quests in the record stay silent.
  record(s);
  s->read(input(VersionedStateWriter::write(full(), 81)), 81);
  EXPECT_EQ(events, Strings{"add_quest:a1"});
}

TEST_F(StateRecordTest, MissingDefinitionsAreSkipped) {
  StateRecord r;
  r.active = {"gone", "kept"};
  // The unknown recipe is dropped but its bench stays, with an empty list.
  r.recipes = {{"bench", {"lost"}}};
  quest(R"(<quest id="kept"/>)");
  auto s = readAt(VersionedStateWriter::write(r, 81), 81);
  EXPECT_EQ(s->quests->length(), 1);
  EXPECT_FALSE(s->hasQuest("gone"));
  EXPECT_EQ(s->recipes->get("bench")->length(), 0);
  EXPECT_NE(std::find(galaxytest::traces().begin(), galaxytest::traces().end(), "No Quest found: gone"),
            galaxytest::traces().end());
  EXPECT_NE(std::find(galaxytest::traces().begin(), galaxytest::traces().end(), "No Recipe found: lost"),
            galaxytest::traces().end());
}

TEST_F(StateRecordTest, ACutRecordThrowsAndKeepsWhatWasRead) {
  Bytes b = VersionedStateWriter::write(full(), 81);
  // The cut falls at the end of the record, long after the flags, so f1 is already stored when the
  // read throws. Nothing is rolled back.
  b.erase(b.end() - 3, b.end());
  auto s = rt::make<State>();
  EXPECT_THROW(s->read(input(b), 81), rt::Throw);
  EXPECT_TRUE(s->getFlag("f1"));
}

// Achievements from a record reach the machine only with the grant flag.
TEST_F(StateRecordTest, GrantFlag) {
  defineAchievement("ach");
  defineAchievement("quest_ach");
  defineAchievement("old");
  achievements->gainAchievement("old", true);
  quest(R"(<quest id="qa" achievement="quest_ach"/>)");
  StateRecord r;
  r.completed = {"qa"};
  r.achievements = {"ach"};
  struct Case {
    int version;
    bool grant;
    Strings state, machine;
  };
  // At 81 the quest's achievement precedes "ach" because completed quests are read first. At 72
  // the record has no achievement block, so "ach" appears nowhere; with the grant flag, "old"
  // passes from the machine into the state instead.
  const std::vector<Case> cases = {
      {81, false, {"quest_ach", "ach"}, {"old"}},
      {81, true, {"quest_ach", "ach"}, {"old", "quest_ach", "ach"}},
      {72, false, {"quest_ach"}, {"old"}},
      {72, true, {"quest_ach", "old"}, {"old", "quest_ach"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + (c.grant ? " granted" : " not granted"));
    // Clearing in each round keeps grants of one row out of the next, and regaining "old" puts it
    // first in the map.
    achievements->clear();
    achievements->gainAchievement("old", true);
    auto s = readAt(VersionedStateWriter::write(r, c.version), c.version, c.grant);
    EXPECT_EQ(keys(s->achievements), c.state);
    EXPECT_EQ(keys(achievements->map), c.machine);
    // Restoring never shows a popup.
    EXPECT_FALSE(mining::MyAchievements::popups && mining::MyAchievements::popups->length() > 0);
  }
}

TEST_F(StateRecordTest, TheWriterKeepsWithinTheRecordsLimits) {
  auto s = rt::make<State>();
  for (int i = 0; i < 260; ++i) {
    auto q = quest("<quest id=\"q" + std::to_string(i) + "\"/>");
    s->addQuest(q);
    // Completing each quest at once leaves at most one active, so the limit on active quests is
    // not reached. Mode 1 needs no player.
    s->completeQuest(nullptr, q, false, nullptr, 1);
  }
  ASSERT_EQ(s->completeQuests->length(), 260);
  // A 70,000-byte text of two-byte characters: cut at a character boundary.
  std::string longText;
  for (int i = 0; i < 35000; ++i) longText += "\xC3\xA9";
  s->setString("long", rt::String(longText));
  // setString() itself shortens the text: 65534 bytes are 32767 whole characters.
  EXPECT_EQ(s->getString("long").view().size(), 65534u);
  // Stored straight in the map, past setVar(), so the long key is left for the writer to shorten.
  s->vars->set(rt::String(std::string(70000, 'k')), 1);
  galaxytest::traces().clear();
  Bytes b = written(s);
  EXPECT_FALSE(galaxytest::traces().empty());
  auto back = readAt(b, 81);
  EXPECT_EQ(back->completeQuests->length(), 255);
  // The front entry is the quest completed last, so dropping five of the 260 spares the newest
  // ones.
  EXPECT_EQ(completed(back).front(), "q259");
  EXPECT_EQ(back->getString("long").view().size(), 65534u);
  EXPECT_EQ(back->getVar(rt::String(std::string(65534, 'k'))), 1);
}

TEST_F(StateRecordTest, KillAchievementsNeedTheObjectRegistry) {
  // Without an object registry linked in, a kill count grants nothing and
  // the rest still reads.
  StateRecord r;
  r.enemies = {{"boss", 1}};
  auto s = readAt(VersionedStateWriter::write(r, 81), 81, true);
  EXPECT_EQ(s->getKillCount("boss"), 1);
}

}  // namespace
