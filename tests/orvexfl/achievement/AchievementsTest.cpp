/*
 * Checks a set of gained achievement names that is kept as one byte record under "achievements" in
 * the settings store and reported to the Galaxy SDK test double. A gain passes isAchievement(),
 * goes into the map and the stored record, raises a "gain_achievement" event and unlocks the name
 * in the SDK; a repeated or refused name does none of this. open() builds a store on the current
 * settings, while restart() builds one on settings read again from the file, so comparing the two
 * shows what was really saved. The newest store is held in the static instance, and the static
 * index counts reads of a stored record, so expected index values depend on the order of the
 * calls.
 */
#include "orvexfl/achievement/Achievements.hpp"

#include <gtest/gtest.h>

#include <set>

#include "ember/Interp.hpp"
#include "ember/ScriptRunner.hpp"
#include "gog/GalaxyTestSupport.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/io/Bytes.hpp"

using galaxytest::traces;
using orvexfl::achievement::Achievements;
using Strings = std::vector<std::string>;

namespace {

// A store that accepts only the names it is given, as the game's own does.
class OnlySome : public Achievements {
 public:
  // While the base constructor runs, names_ isn't built yet and a virtual call reaches the base
  // isAchievement(). The filter therefore applies only once construction is over.
  OnlySome(rt::Ref<platform::SharedObject> s, std::set<std::string> names)
      : Achievements(std::move(s)), names_(std::move(names)) {}
  bool isAchievement(const rt::String& name) override { return names_.count(name.std()) > 0; }

 private:
  std::set<std::string> names_;
};

class AchievementsTest : public galaxytest::GalaxyFixture {
 protected:
  rt::Ref<Achievements> open() { return rt::make<Achievements>(settings()); }
  // A new run: the store read again from its file, a new achievements store on it.
  rt::Ref<Achievements> restart() { return rt::make<Achievements>(reopenedSettings()); }

  // A missing record comes back as an empty vector. That differs from a saved record without
  // names, which still holds its two end bytes.
  std::vector<uint8_t> stored() {
    auto b = settings()->data->get(rt::Atom("achievements")).as<rt::io::Bytes>();
    return b ? b->data() : std::vector<uint8_t>{};
  }
  // Plants raw bytes without going through Achievements, so a test can set up a record that the
  // class itself would not write.
  void store(std::vector<uint8_t> bytes) {
    settings()->data->set(rt::Atom("achievements"), rt::Dynamic(rt::io::Bytes::ofData(std::move(bytes))));
  }

  // Sorted, so that comparisons don't depend on the key order of the map. Expected lists must be
  // in sorted order too.
  static Strings names(const rt::Ref<Achievements>& a) {
    Strings out;
    for (const auto& k : a->map->keys()) out.push_back(k.std());
    std::sort(out.begin(), out.end());
    return out;
  }

  // Records every "gain_achievement" event's name.
  Strings heard;
  // Call this before the gains to be recorded, and again for each new store, since the listener
  // belongs to one object. It holds the fixture by raw pointer.
  void listen(const rt::Ref<Achievements>& a) {
    a->addEventListener(rt::Atom("gain_achievement"), rt::fn([this](rt::Dynamic e) {
                          heard.push_back(e.as<orvexfl::events::ObjectEvent>()->data.toString().std());
                        }));
  }
};

}  // namespace

TEST_F(AchievementsTest, TheConstructorLoadsTheStoreAndBecomesTheInstance) {
  EXPECT_FALSE(Achievements::instance);
  auto a = open();
  EXPECT_EQ(Achievements::instance.get(), a.get());
  EXPECT_EQ(a->map->size(), 0);
  EXPECT_EQ(Achievements::index, 0);  // nothing stored: nothing read
  EXPECT_EQ(Achievements::GAIN_ACHIEVEMENT, "gain_achievement");
}

TEST_F(AchievementsTest, GainingANameTwiceStoresAnnouncesAndUnlocksOnce) {
  signIn();
  auto a = open();
  listen(a);
  // Drops the calls made by signing in and opening, so the exact request list below holds only
  // what the gains caused.
  sdk->clearCalls();
  EXPECT_TRUE(a->gainAchievement("first_steps"));
  EXPECT_FALSE(a->gainAchievement("first_steps"));
  EXPECT_TRUE(a->hasAchievement("first_steps"));
  EXPECT_EQ(heard, Strings{"first_steps"});
  EXPECT_EQ(sdk->requests(), (Strings{"SetAchievement(first_steps)", "StoreStatsAndAchievements"}));
  // Each name is stored as a two-byte length, low byte first, and then its bytes: 11, 0 for the
  // eleven characters of "first_steps". 0xFF 0xFF stands where the next length would be and ends
  // the record.
  EXPECT_EQ(stored(), (std::vector<uint8_t>{11, 0, 'f', 'i', 'r', 's', 't', '_', 's', 't', 'e', 'p', 's', 0xFF, 0xFF}));
  EXPECT_EQ(names(restart()), Strings{"first_steps"});  // written through to the file at once
}

TEST_F(AchievementsTest, ANameThatIsNoAchievementIsNeitherStoredNorAnnounced) {
  signIn();
  auto a = rt::make<OnlySome>(settings(), std::set<std::string>{"real"});
  listen(a);
  sdk->clearCalls();
  EXPECT_FALSE(a->gainAchievement("made_up"));
  EXPECT_FALSE(a->gainAchievement(rt::String()));
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(sdk->calls().empty());
  EXPECT_TRUE(stored().empty());
  // The same store accepts a listed name, so the refusals above come from the filter and not from
  // a store that takes nothing.
  EXPECT_TRUE(a->gainAchievement("real"));
}

TEST_F(AchievementsTest, ClearThenRestartLeavesNoAchievements) {
  auto a = open();
  a->gainAchievement("a");
  a->gainAchievement("b");
  a->clear();
  EXPECT_EQ(a->map->size(), 0);
  // clear() writes a record with no names, just the end mark, and doesn't remove the entry.
  EXPECT_EQ(stored(), (std::vector<uint8_t>{0xFF, 0xFF}));
  auto b = restart();
  EXPECT_EQ(b->map->size(), 0);
  // The first open() found no record and left index at 0; only the restart read one, even though
  // it held no names.
  EXPECT_EQ(Achievements::index, 1);
}

TEST_F(AchievementsTest, ThreeNamesSurviveAWriteAndAReload) {
  auto a = open();
  // The last name starts with a two-byte UTF-8 character and must come back byte for byte. The hex
  // escape ends at "t" because that is no hex digit; a letter from a to f there would be taken
  // into the escape.
  for (const char* n : {"miner", "caver", "\xC3\xA9toile"}) EXPECT_TRUE(a->gainAchievement(n));
  auto b = restart();
  EXPECT_EQ(names(b), (Strings{"caver", "miner", "\xC3\xA9toile"}));
  EXPECT_EQ(Achievements::index, 1);
  b->updateSettings();  // the game re-applying its settings
  // Reading the record again over a filled map leaves the same three names, with no duplicates,
  // and raises index once more.
  EXPECT_EQ(names(b), (Strings{"caver", "miner", "\xC3\xA9toile"}));
  EXPECT_EQ(Achievements::index, 2);

  Strings walked;
  auto it = rt::Dynamic(b->iterator());
  while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool())
    walked.push_back(rt::Reflect::callField(it, rt::Atom("next"), {}).toString().std());
  std::sort(walked.begin(), walked.end());
  EXPECT_EQ(walked, names(b));
}

TEST_F(AchievementsTest, OnlyAStrictlyBetterScoreIsPostedAndScoresLastOneRun) {
  signIn();
  auto a = open();
  EXPECT_TRUE(a->submitScore("coins", 10));
  // An equal score isn't better, so it answers false and posts nothing: the count of posts of 10
  // below stays at 1.
  EXPECT_FALSE(a->submitScore("coins", 10));
  EXPECT_TRUE(a->submitScore("coins", 11));
  EXPECT_FALSE(a->submitScore("coins", 5));
  EXPECT_EQ(count("SetLeaderboardScore(coins, 10, forceUpdate=false)"), 1);
  EXPECT_EQ(count("SetLeaderboardScore(coins, 11, forceUpdate=false)"), 1);
  EXPECT_EQ(sdk->leaderboardScores().at("coins"), 11);

  auto next = restart();
  // Best scores live in the store object and not in its saved record, so 5 is posted although the
  // board already holds 11.
  EXPECT_TRUE(next->submitScore("coins", 5));  // a new run starts with no bests
  EXPECT_EQ(count("SetLeaderboardScore(coins, 5, forceUpdate=false)"), 1);
}

TEST_F(AchievementsTest, DamagedStoredValuesKeepWhatWasReadAndNeverFailStartUp) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    Strings kept;
    bool warns;
  };
  // Names read whole before the damage are kept. In the second case length 3 gives "abc", then
  // length 2 finds only one byte left, so reading stops with a warning. A record with no bytes
  // warns too, because its end mark is missing.
  const Case cases[] = {
      {"only the terminator", {0xFF, 0xFF}, {}, false},
      {"cut inside the second name", {3, 0, 'a', 'b', 'c', 2, 0, 'd'}, {"abc"}, true},
      {"no terminator", {3, 0, 'a', 'b', 'c'}, {"abc"}, true},
      {"cut inside a length", {3, 0, 'a', 'b', 'c', 1}, {"abc"}, true},
      {"empty", {}, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store(c.bytes);
    traces().clear();
    // The restart at the end of each round reads a record as well, so index grows by two per case:
    // 0 before the first, 2 before the second. Only the difference made by open() is checked.
    const int32_t before = Achievements::index;
    rt::Ref<Achievements> a;
    ASSERT_NO_THROW(a = open());
    EXPECT_EQ(names(a), c.kept);
    EXPECT_EQ(Achievements::index, before + 1);
    // Stops the test on a wrong count, because the next check indexes the first trace.
    ASSERT_EQ(traces().size(), c.warns ? 1u : 0u);
    if (c.warns) {
      EXPECT_EQ(traces()[0].rfind("Warning: ", 0), 0u) << traces()[0];
    }
    // The next gain writes a whole record again.
    EXPECT_TRUE(a->gainAchievement("z"));
    // "z" sorts after "abc", so appending it keeps the expected list in the order names() returns.
    Strings expected = c.kept;
    expected.push_back("z");
    EXPECT_EQ(names(restart()), expected);
  }

  // A value of the wrong type is treated like damage: one trace, no names and no exception.
  settings()->data->set(rt::Atom("achievements"), rt::Dynamic("not bytes"));
  traces().clear();
  EXPECT_EQ(open()->map->size(), 0);
  EXPECT_EQ(traces().size(), 1u);
}

TEST_F(AchievementsTest, ScriptsReachTheStoreByName) {
  const auto* info = rt::ClassInfo::byName("com.tamsinvoll.orvexfl.achievement.Achievements");
  ASSERT_NE(info, nullptr);
  const rt::Dynamic store(settings());
  // The settings object is the only constructor argument. The local named store hides the
  // fixture's method of that name within this test.
  auto a = rt::Dynamic(info->create(rt::Args(&store, 1)));
  EXPECT_EQ(rt::Reflect::callField(a, rt::Atom("gainAchievement"), {rt::Dynamic("by_script")}), rt::Dynamic(true));
  EXPECT_EQ(rt::Reflect::callField(a, rt::Atom("hasAchievement"), {rt::Dynamic("by_script")}), rt::Dynamic(true));
  EXPECT_EQ(rt::Reflect::callField(a, rt::Atom("submitScore"), {rt::Dynamic("level"), rt::Dynamic(3)}),
            rt::Dynamic(true));
  const rt::Dynamic cls(info->value());
  // Creating the object through reflection runs the same constructor, so the static instance must
  // be this very object.
  EXPECT_EQ(rt::Reflect::field(cls, rt::Atom("instance")).object(), a.object());
  EXPECT_EQ(rt::Reflect::field(cls, rt::Atom("GAIN_ACHIEVEMENT")), rt::Dynamic("gain_achievement"));
}

TEST_F(AchievementsTest, ScriptsUseTheStoreAndTheGlueThroughTheirVariables) {
  signIn();
  auto a = open();
  auto interp = rt::make<ember::Interp>();
  interp->variables->set("achievements", rt::Dynamic(a));
  // The name is bound to the class value and not to an object, so the script reaches static
  // members through it.
  interp->variables->set("GoGAPI", rt::Dynamic(rt::ClassInfo::byName("com.tamsinvoll.gog.GoGAPI")->value()));
  // The id is 2^64 - 1, the largest unsigned 64-bit value. A double holds whole numbers exactly
  // only up to 2^53, so the round trip fails if the id passes through a script number.
  const rt::String script =
      "var got = achievements.gainAchievement('scripted'); "
      "got && !achievements.gainAchievement('scripted') && achievements.hasAchievement('scripted') "
      "&& GoGAPI.isLoggedIn && GoGAPI.stringifyId(GoGAPI.parseId('18446744073709551615')) == '18446744073709551615'";
  // The script's value is that of its last expression, a chain of && terms, so one failing term
  // turns the whole result false.
  EXPECT_EQ(ember::ScriptRunner::run(*interp, script, "test"), rt::Dynamic(true));
  // The streamed message is evaluated only when the check fails, so traces()[0] is read only when
  // a trace exists.
  EXPECT_TRUE(traces().empty()) << traces()[0];
  EXPECT_EQ(count("SetAchievement(scripted)"), 1);
}
