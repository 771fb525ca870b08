// The Locate job: reading its scripts (`parse`), and what each of them does
// in the idle step, at the end of a path, on a game that only shows the NPC
// and for sleep.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ember/Interp.hpp"
#include "mining/Main.hpp"
#include "mining/npc/Locate.hpp"
#include "support/PlayStrikes.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/npc/support/JobFixture.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvex/common/Node.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Function.hpp"
#include "runtime/Xml.hpp"

namespace {

using ascii_area::AsciiArea;
using mining::npc::Locate;
using mining::npc::NPC;
using mining::world::Area;

rt::Ref<orvexfl::XmlPath> element(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

class LocateTest : public areatest::AreaFixture {
 protected:
  // A corridor: the NPC stands on column 1 of row 1, columns 1 to 6 walkable.
  void SetUp() override {
    // The base fixture goes first, as the area is built within the game it sets up.
    AreaFixture::SetUp();
    area = AsciiArea{{"########", "#......#", "########"}}.build();
  }

  // An NPC whose definition is `definition` standing at (x, 1), with its own
  // job when the definition names one, else a Locate made from `job`.
  rt::Ref<Locate> locate(const std::string& definition, const char* job = nullptr, int x = 1) {
    // Tiles become pixels here: x = 3 places the NPC at (48, 16), which is tile (3, 1). Each call
    // replaces npc, so renderer() and var() speak of the NPC made last, and a test with several
    // jobs must check one before making the next.
    auto info = rt::make<mining::npc::NPCInfo>(rt::Ref<orvexfl::IXml>(element(definition)));
    npc = rt::as<NPC>(info->create(rt::Dynamic(x * 16), rt::Dynamic(16)));
    EXPECT_TRUE(npc);
    area->addObject(npc);
    // When the definition names the job itself, the job argument is not used.
    if (rt::Ref<Locate> own = rt::as<Locate>(npc->idle)) return own;
    // A null element makes the job read its scripts from the NPC's definition instead.
    return rt::make<Locate>(npc, job ? element(job) : nullptr);
  }

  rt::Ref<mining::npc::NPCRenderer> renderer() { return rt::as<mining::npc::NPCRenderer>(npc->getRenderer()); }
  // A variable that no script has set reads as null, which is how the tests tell that a script did
  // not run.
  rt::Dynamic var(const char* name) { return npc->vars->get(rt::String(name)); }

  rt::Ref<Area> area;
  rt::Ref<NPC> npc;
};

// In play a script that never ends is stopped at the in-play figure and
// fails its job as any failure of its scripts does (the job stands idle),
// reported once with its mod, folder and element rather than as a script
// error; stopped in three jobs in a row it is switched off, and the jobs
// that would run it stand idle without running it.
TEST_F(LocateTest, InPlayAScriptThatNeverEndsIsStoppedReportedOnceAndSwitchedOff) {
  play_strikes::Mod mod("Core", "data/core");
  play_strikes::expectStoppedAndSwitchedOff(
      "mod Core, data/core/, npc 'miner' > getLocation", [&](const std::string& script) {
        // Built by hand instead of with element(), because the expected report names the folder
        // data/core/ and the path object carries it.
        auto info = rt::make<mining::npc::NPCInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
            rt::Xml::parseElement(rt::String("<npc id='miner'><getLocation>" + script + "</getLocation></npc>")),
            rt::String("data/core/"))));
        npc = rt::as<NPC>(info->create(rt::Dynamic(16), rt::Dynamic(16)));
        ASSERT_TRUE(npc);
        area->addObject(npc);
        // Gives the script a counter to call, so that the check below can tell how often it ran.
        play_strikes::addTick(npc->vars);
        auto job = rt::make<Locate>(npc, nullptr);
        EXPECT_TRUE(job->_playIdle(renderer()));
        // One tick means the script ran through once and ended, so the job is sound. Any other
        // count is a failure: many ticks for a script that was stopped, none for one that is
        // switched off and was not run at all.
        EXPECT_EQ(job->failed, play_strikes::ticks() != 1);
      });
}

// ---- parse ----

struct ParseCase {
  const char* name;
  const char* xml;
  bool parsed;
  // Whether the log grows while parsing. A missing element is silent, but an element that yields
  // no script is reported.
  bool traced;
};
// Cases print as their names.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class LocateParseTable : public LocateTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(LocateParseTable, ReadsTheFirstElementsText) {
  const ParseCase& c = GetParam();
  // Only growth counts, so lines already in the log do not matter.
  const size_t before = areatest::logLines().size();
  rt::Ref<ember::Expr> tree = Locate::parse(element(c.xml), rt::String("getLocation"));
  EXPECT_EQ(static_cast<bool>(tree), c.parsed);
  EXPECT_EQ(areatest::logLines().size() > before, c.traced);
}

// In the_first_of_two the second element is broken, yet nothing is logged, which shows that it is
// never parsed. In an_element_first the text after the child does not count: the script must be
// the element's first content.
INSTANTIATE_TEST_SUITE_P(
    Scripts, LocateParseTable,
    ::testing::Values(ParseCase{"no_element", "<npc/>", false, false},
                      ParseCase{"a_script", "<npc><getLocation>[3, 1]</getLocation></npc>", true, false},
                      ParseCase{"the_first_of_two", "<npc><getLocation>[3, 1]</getLocation><getLocation>[</getLocation></npc>",
                                true, false},
                      ParseCase{"no_text", "<npc><getLocation/></npc>", false, true},
                      ParseCase{"an_element_first", "<npc><getLocation><x/>[1, 1]</getLocation></npc>", false, true},
                      ParseCase{"a_syntax_error", "<npc><getLocation>[3, </getLocation></npc>", false, true}),
    [](const ::testing::TestParamInfo<ParseCase>& i) { return std::string(i.param.name); });

TEST_F(LocateTest, ParseDecodesTheTextLikeTheDataTexts) {
  // After decoding and trimming, the script is 1 < 2 && 3 > 2, which gives true. Left undecoded,
  // the entities would not parse as these operators.
  rt::Ref<ember::Expr> tree =
      Locate::parse(element("<npc><getLocation>  1 &lt; 2 &amp;&amp; 3 &gt; 2  </getLocation></npc>"),
                    rt::String("getLocation"));
  ASSERT_TRUE(tree);
  auto interp = rt::make<ember::Interp>(orvexfl::events::EventHandler::createVariables());
  EXPECT_EQ(interp->execute(tree), rt::Dynamic(true));
}

// ---- the job ----

TEST_F(LocateTest, ReadsTheJobElementElseTheDefinition) {
  rt::Ref<Locate> fromJob =
      locate("<npc id='a'><getLocation>[1, 1]</getLocation></npc>", "<idle allowWander='true'><canSleep>false</canSleep></idle>");
  EXPECT_TRUE(fromJob->allowWander);
  // The two sources are not mixed: once a job element is given, a script found only in the
  // definition is ignored.
  EXPECT_FALSE(fromJob->getLocation);
  EXPECT_TRUE(fromJob->canSleep);
  rt::Ref<Locate> fromDefinition = locate(
      "<npc id='b' allowWander='True'><getLocation>[1, 1]</getLocation><handleLocation>1</handleLocation>"
      "<remoteHandleLocation>1</remoteHandleLocation></npc>");
  // The comparison is exact, so 'True' with a capital does not allow wandering.
  EXPECT_FALSE(fromDefinition->allowWander);
  EXPECT_TRUE(fromDefinition->getLocation);
  EXPECT_TRUE(fromDefinition->handleLocation);
  EXPECT_TRUE(fromDefinition->remoteHandleLocation);
  EXPECT_FALSE(fromDefinition->canSleep);
}

TEST_F(LocateTest, IsTheJobTheDefinitionNames) {
  rt::Ref<Locate> job = locate("<npc id='a' idle='locate'><getLocation>[4, 1]</getLocation></npc>");
  // Compares the pointers, so a second Locate made by the helper would not pass.
  EXPECT_EQ(job.get(), rt::as<Locate>(npc->idle).get());
  EXPECT_TRUE(job->getLocation);
}

TEST_F(LocateTest, WithoutScriptsOrWanderingEveryStepDoesNothing) {
  rt::Ref<Locate> job = locate("<npc id='a'/>");
  auto r = renderer();
  // Repeated because the job keeps state between steps: a later step must stay as idle as the
  // first.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(job->_playIdle(r));
  EXPECT_FALSE(job->loc);
  EXPECT_FALSE(job->path);
}

struct LocationCase {
  const char* name;
  const char* script;
  bool located;  // a location is kept and a path planned to it
};
// Cases print as their names.
void PrintTo(const LocationCase& c, std::ostream* os) { *os << c.name; }

class LocateLocationTable : public LocateTest, public ::testing::WithParamInterface<LocationCase> {};

TEST_P(LocateLocationTable, AsksForTheLocationEachStep) {
  const LocationCase& c = GetParam();
  // The arrival script leaves a mark, so the last check can show that asking for a location never
  // runs it, not even for the NPC's own tile.
  rt::Ref<Locate> job = locate(std::string("<npc id='a'><getLocation>") + c.script +
                               "</getLocation><handleLocation>arrived = true</handleLocation></npc>");
  auto r = renderer();
  const bool result = job->_playIdle(r);
  EXPECT_EQ(static_cast<bool>(job->loc), c.located);
  EXPECT_EQ(static_cast<bool>(job->path), c.located);
  // The result is checked only where no walk begins. The braces keep the macro's own if and else
  // apart from this one.
  if (!c.located) { EXPECT_TRUE(result); }
  EXPECT_TRUE(var("arrived").isNull());
}

// The NPC stands on [1, 1] in an area of three rows. Entries after the second are ignored; fewer
// than two, or a value that is no array, give no location. Row 5 lies outside the area, so no path
// is found and the location is not kept either.
INSTANTIATE_TEST_SUITE_P(
    Scripts, LocateLocationTable,
    ::testing::Values(LocationCase{"a_tile_down_the_corridor", "[5, 1]", true},
                      LocationCase{"more_entries_than_two", "[5, 1, 9]", true},
                      LocationCase{"the_own_tile", "[1, 1]", false},
                      LocationCase{"one_entry", "[5]", false},
                      LocationCase{"no_array", "5", false},
                      LocationCase{"nothing", "null", false},
                      LocationCase{"out_of_reach", "[5, 5]", false},
                      LocationCase{"a_failing_script", "nothing.x", false}),
    [](const ::testing::TestParamInfo<LocationCase>& i) { return std::string(i.param.name); });

TEST_F(LocateTest, TheLocationScriptRunsWithTheReplicationFlagRaised) {
  rt::Ref<Locate> job = locate("<npc id='a'><getLocation>probe()</getLocation></npc>");
  bool during = false;
  // The flag is read from inside the script, the one moment at which it should be up.
  npc->vars->set(rt::String("probe"), rt::Dynamic(rt::nativeFunction(
                                           [&during](rt::Args) {
                                             during = orvexfl::TouchAdapter::__is_action_key;
                                             return rt::Dynamic();
                                           },
                                           0)));
  // Lowered first, so that a raised flag seen by the probe can only come from the step itself.
  orvexfl::TouchAdapter::__is_action_key = false;
  job->_playIdle(renderer());
  EXPECT_TRUE(during);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
}

TEST_F(LocateTest, AFailingLocationScriptIsReportedWithItsText) {
  rt::Ref<Locate> job = locate("<npc id='a'><getLocation>nothing.x</getLocation></npc>");
  job->_playIdle(renderer());
  EXPECT_TRUE(loggedPrefix("Script Error: "));
  bool withText = false;
  // The leading newline asks for the script's text at the start of a line of its own within the
  // report, not merely somewhere in the message.
  for (const std::string& line : areatest::logLines()) withText = withText || line.find("\nnothing.x") != std::string::npos;
  EXPECT_TRUE(withText);
}

TEST_F(LocateTest, ArrivalRunsTheArrivalScriptAndWaitsForTheAnimationItStarts) {
  rt::Ref<Locate> waits = locate(
      "<npc id='a'><handleLocation>this.renderer.animation = 'wave'</handleLocation></npc>");
  auto r = renderer();
  // The location is set by hand to the NPC's own tile (1, 1), so finishPath takes this as the
  // arrival without a walk.
  waits->loc = rt::make<rt::Array<int32_t>>();
  waits->loc->push(1);
  waits->loc->push(1);
  // False keeps the job waiting, because the script started an animation. The location is already
  // cleared, so the same arrival is not handled twice.
  EXPECT_FALSE(waits->finishPath(r));
  EXPECT_FALSE(waits->loc);
  EXPECT_EQ(r->animation, rt::String("wave"));
}

TEST_F(LocateTest, ArrivalAtAnotherTileIsTheBasesEndOfAPath) {
  rt::Ref<Locate> job = locate("<npc id='a'><handleLocation>arrived = true</handleLocation></npc>");
  // The location is (4, 1) while the NPC still stands at (1, 1), as when a path ends short. The
  // arrival script must not run, and the location stays for a later step.
  job->loc = rt::make<rt::Array<int32_t>>();
  job->loc->push(4);
  job->loc->push(1);
  job->finishPath(renderer());
  EXPECT_TRUE(var("arrived").isNull());
  EXPECT_TRUE(job->loc);
}

TEST_F(LocateTest, TheShowingGamesArrivalScript) {
  rt::Ref<Locate> none = locate("<npc id='a'/>");
  // True means there is nothing to wait for: no script, a script that starts no animation, or one
  // that fails. Only the script that starts an animation gives false.
  EXPECT_TRUE(none->fakeFinishPath(renderer()));
  rt::Ref<Locate> animates =
      locate("<npc id='b'><remoteHandleLocation>this.renderer.animation = 'wave'</remoteHandleLocation></npc>");
  EXPECT_FALSE(animates->fakeFinishPath(renderer()));
  rt::Ref<Locate> quiet = locate("<npc id='c'><remoteHandleLocation>seen = 1</remoteHandleLocation></npc>");
  EXPECT_TRUE(quiet->fakeFinishPath(renderer()));
  EXPECT_EQ(var("seen"), rt::Dynamic(1));
  rt::Ref<Locate> failing = locate("<npc id='d'><remoteHandleLocation>nothing.x</remoteHandleLocation></npc>");
  // The renderer is fetched before the log is measured, so lines written while making it cannot be
  // taken for the script's.
  auto r = renderer();
  const size_t before = areatest::logLines().size();
  EXPECT_TRUE(failing->fakeFinishPath(r));
  // A failure here leaves no line in the log, unlike that of a location script, which is reported.
  EXPECT_EQ(areatest::logLines().size(), before);
}

TEST_F(LocateTest, DoesNoAwayWork) {
  // The script marks that it was asked before giving a reachable location, so both checks would
  // fail if away time ran it.
  rt::Ref<Locate> job = locate("<npc id='a'><getLocation>asked = true; [5, 1]</getLocation></npc>");
  job->handleAway(npc, 1000);
  EXPECT_TRUE(var("asked").isNull());
  EXPECT_FALSE(job->path);
}

}  // namespace

namespace {

struct SleepCase {
  const char* name;
  const char* inner;
  bool awake;
};
// Cases print as their names.
void PrintTo(const SleepCase& c, std::ostream* os) { *os << c.name; }

class LocateSleepTable : public job_test::JobFixture, public ::testing::WithParamInterface<SleepCase> {};

// At night the base puts the NPC to sleep: only "canSleep" giving false
// keeps it awake. By day it is awake whatever the script says.
TEST_P(LocateSleepTable, StaysAwakeWhileItMayNotSleep) {
  const SleepCase& c = GetParam();
  rt::Ref<Area> area = AsciiArea{{"########", "#......#", "########"}}.build();
  rt::Ref<NPC> npc = place(define("", c.inner, "sleeper"), area, 2, 1);
  // A second job made from the same definition, so the rule under test is the canSleep script
  // inside it.
  auto job = rt::make<Locate>(npc, nullptr);
  app->game_time = 22;
  EXPECT_EQ(job->isAwake(), c.awake);
  app->game_time = 12;
  EXPECT_TRUE(job->isAwake());
}

// Only the value false keeps the NPC awake, as 1 == 2 gives. Null, the number 0 and a script that
// fails all leave the ordinary night's sleep in place.
INSTANTIATE_TEST_SUITE_P(Scripts, LocateSleepTable,
                         ::testing::Values(SleepCase{"no_script", "", false},
                                           SleepCase{"may_not_sleep", "<canSleep>1 == 2</canSleep>", true},
                                           SleepCase{"may_sleep", "<canSleep>true</canSleep>", false},
                                           SleepCase{"null", "<canSleep>null</canSleep>", false},
                                           SleepCase{"zero_is_not_false", "<canSleep>0</canSleep>", false},
                                           SleepCase{"failing", "<canSleep>nothing.x</canSleep>", false}),
                         [](const ::testing::TestParamInfo<SleepCase>& i) { return std::string(i.param.name); });

TEST_F(LocateTest, WithoutALocationItWandersTheWholeAreaWhenAllowed) {
  // The word "true" is what allows wandering; "1" is the counterexample and must leave the NPC
  // standing.
  for (const char* allow : {"true", "1"}) {
    rt::Ref<Locate> job = locate(std::string("<npc id='a' allowWander='") + allow +
                                 "'><getLocation>null</getLocation></npc>",
                                 nullptr, 3);
    // Column 3 has free tiles on both sides, so a missing move cannot be blamed on a wall.
    auto r = renderer();
    r->set_scaleX(1);
    int moves = 0;
    rt::Subscription count(npc, rt::Atom("force_move_to"), rt::fn([&moves](rt::Ref<rt::Event>) { ++moves; }));
    const bool result = job->_playIdle(r);
    // When allowed, one step starts one move and returns false. Otherwise nothing moves and the
    // step returns true.
    EXPECT_EQ(moves, std::string(allow) == "true" ? 1 : 0) << allow;
    EXPECT_EQ(result, std::string(allow) != "true") << allow;
    // Clears the corridor, so the second round's NPC does not share it with the first.
    area->removeObject(npc);
  }
}

}  // namespace

namespace {

// A script that fails every time it runs. Asked step after step, it is
// reported once and the job then stands idle: it starts nothing (no walk,
// no wandering) and runs none of its scripts again.
struct FailingCase {
  const char* name;
  const char* inner;  // the definition's scripts
  // One step of the job that reaches the failing script.
  bool (*step)(const rt::Ref<Locate>& job, const rt::Ref<mining::npc::NPCRenderer>& r);
};
// Cases print as their names.
void PrintTo(const FailingCase& c, std::ostream* os) { *os << c.name; }

class LocateFailingTable : public job_test::JobFixture, public ::testing::WithParamInterface<FailingCase> {};

TEST_P(LocateFailingTable, IsReportedOnceAndTheJobStandsIdle) {
  const FailingCase& c = GetParam();
  rt::Ref<Area> area = AsciiArea{{"########", "#......#", "########"}}.build();
  // Wandering is allowed on purpose. A sound job without a location would walk here, so the
  // absence of moves shows that the failure stopped it.
  rt::Ref<NPC> npc = place(define("idle='locate' allowWander='true'", c.inner, "seeker"), area, 2, 1);
  rt::Ref<Locate> job = rt::as<Locate>(npc->idle);
  ASSERT_TRUE(job);
  auto r = sprite(npc);
  r->set_scaleX(1);
  job_test::Recorder moves(npc, {"force_move_to", "move_to"});
  // Cleared after the set-up and before the steps, so the count below covers the 40 steps alone.
  clearTraces();
  for (int i = 0; i < 40; ++i) c.step(job, r);
  size_t reports = 0;
  // Adds 1 for each line that begins with the prefix: rfind with position 0 tests the start of the
  // line and nothing further along.
  for (const std::string& l : areatest::logLines()) reports += l.rfind("Script Error: ", 0) == 0;
  EXPECT_EQ(reports, 1u);
  EXPECT_TRUE(job->failed);
  EXPECT_TRUE(job->handleIdle(r));
  EXPECT_FALSE(job->path);
  EXPECT_EQ(moves.size(), 0u);
  // Some rows carry a second, sound script that sets ran. It would leave its mark if the job still
  // ran scripts after the failure.
  EXPECT_TRUE(npc->vars->get(rt::String("ran")).isNull()) << "a failed job runs no script";
}

bool idleStep(const rt::Ref<Locate>& job, const rt::Ref<mining::npc::NPCRenderer>& r) { return job->handleIdle(r); }
bool arrival(const rt::Ref<Locate>& job, const rt::Ref<mining::npc::NPCRenderer>& r) {
  // Built anew for every call, because an arrival clears the location. (2, 1) is the tile the NPC
  // was placed on, so finishPath takes it as reached.
  job->loc = rt::make<rt::Array<int32_t>>();
  job->loc->push(2);
  job->loc->push(1);
  return job->finishPath(r);
}
bool askedAtNight(const rt::Ref<Locate>& job, const rt::Ref<mining::npc::NPCRenderer>&) {
  rt::Ref<mining::Main> app = mining::Main::running();
  // The sleep rule matters at night, so the clock is moved for the question and set back to
  // midday, leaving the later checks to run by day.
  app->game_time = 22;
  const bool awake = job->isAwake();
  app->game_time = 12;
  return awake;
}

// The endless recursion must end as a script error like the others, not bring the game down. In
// the last two rows the sound script sits beside the failing one: after a failed arrival canSleep
// must stay unrun, and after a failed sleep rule getLocation must.
INSTANTIATE_TEST_SUITE_P(
    Scripts, LocateFailingTable,
    ::testing::Values(
        FailingCase{"a_location_that_overflows_the_stack",
                    "<getLocation>function deep(n) return deep(n + 1); deep(0)</getLocation>", &idleStep},
        FailingCase{"a_location_that_reads_nothing", "<getLocation>nothing.x</getLocation>", &idleStep},
        FailingCase{"an_arrival_that_fails",
                    "<handleLocation>nothing.x</handleLocation><canSleep>ran = true; false</canSleep>", &arrival},
        FailingCase{"a_sleep_rule_that_fails",
                    "<canSleep>nothing.x</canSleep><getLocation>ran = true; [5, 1]</getLocation>", &askedAtNight}),
    [](const ::testing::TestParamInfo<FailingCase>& i) { return std::string(i.param.name); });

}  // namespace
