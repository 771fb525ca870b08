// The lerp and play commands: the tween set from "from" and tweened to "to"
// never waits, the modal and unpaused forms wait until the tween ends, a
// tween of nothing leaves no modal; "play" waits unless looping, on a
// runner of animations or a tile animation player.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/enemy/AttackRenderer.hpp"
#include "mining/npc/support/CommandFixtureA.hpp"
#include "orvexfl/transition/LerpModal.hpp"
#include "runtime/CycleCollector.hpp"
#include "support/LiveCensus.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace {

using mining::npc::NPCEventHandler;

// Builds lerp and play commands from XML text, runs them through an NPCEventHandler and moves time
// on by hand, frame by frame, so a tween advances only where a test says so. The sprite under test
// is also the script variable "s", which lets commands find it by name while the test reads its
// values directly. Whether a command waits shows in two ways: run() gives false for one that goes
// on, and a note() action placed behind a command is missing from notes until that command has
// finished.
class NPCEventHandlerAnimationTest : public npctest::CommandFixtureA {
 protected:
  void SetUp() override {
    CommandFixtureA::SetUp();
    sprite = rt::make<lerps::LerpSpriteFL>();
    vars = scriptVars();
    vars->set(rt::String("s"), rt::Dynamic(sprite));
  }
  void TearDown() override {
    sprite = nullptr;
    vars = nullptr;
    CommandFixtureA::TearDown();
  }
  // The lowest and highest value `read` gives over n frames of `s`.
  static std::pair<double, double> range(const rt::Ref<lerps::LerpSpriteFL>& s, int n, double (*read)(lerps::LerpSpriteFL&)) {
    // The value before the first frame counts too, so a sprite that starts at an extreme has it in
    // the result even if it moves off at once.
    double lo = read(*s), hi = lo;
    for (int i = 0; i < n; ++i) {
      s->advanceFrame(1);
      lo = std::min(lo, read(*s));
      hi = std::max(hi, read(*s));
    }
    return {lo, hi};
  }
  static double alphaOf(lerps::LerpSpriteFL& s) { return s.get_alpha(); }
  static double yOf(lerps::LerpSpriteFL& s) { return s.get_y(); }
  // Steps the sprite until its tracks end (at most n frames).
  void step(int n) {
    // The limit n keeps an endless tween from hanging the test; a finite one stops earlier, when
    // its tracks are gone.
    for (int i = 0; i < n && sprite->tracks; ++i) sprite->advanceFrame(1);
  }
  rt::Ref<lerps::LerpSpriteFL> sprite;
  rt::Ref<rt::DynStringMap> vars;
};

TEST_F(NPCEventHandlerAnimationTest, FromAndToSetTheStartAtOnceAndTweenBackAndForth) {
  auto h = handler("<s/>", vars);
  // Even modal='true' does not make the from/to form wait.
  EXPECT_FALSE(run(h, "<lerp object='s' frames='10' modal='true'><from alpha='0'/><to alpha='1'/></lerp>"));
  EXPECT_DOUBLE_EQ(sprite->get_alpha(), 0);
  // Up to 1 and back down, again and again.
  for (int leg = 0; leg < 3; ++leg) {
    // Twenty frames hold one way up and one way down at 10 frames each, so each pass meets both
    // ends. The tolerance of 0.11 is a little over a tenth of the range, the even share of one
    // frame in ten.
    auto [lo, hi] = range(sprite, 20, &alphaOf);
    EXPECT_NEAR(lo, 0, 0.11);
    EXPECT_NEAR(hi, 1, 0.11);
  }
  EXPECT_TRUE(sprite->tracks);
}

TEST_F(NPCEventHandlerAnimationTest, TheWaitingFormsResumeWhenTheTweenEnds) {
  // The empty entry leaves the attribute out, which shows that waiting is the default; 'yes' shows
  // that a word with no special meaning waits as well.
  for (const char* modal : {"", " modal='unpaused'", " modal='yes'"}) {
    notes.clear();
    // The pass before left alpha at 0.5, the target itself, so without this the next tween would
    // have no distance to cover.
    sprite->set_alpha(1);
    auto h = handler(std::string("<s><lerp object='s' seconds='0.5' alpha='0.5'") + modal +
                         "/><action>note('after')</action></s>",
                     vars);
    NPCEventHandler::runAll(h);
    EXPECT_TRUE(notes.empty()) << modal;
    step(100);
    EXPECT_EQ(notes, std::vector<std::string>{"after"}) << modal;
    EXPECT_DOUBLE_EQ(sprite->get_alpha(), 0.5) << modal;
  }
  // "false" tweens on its own.
  notes.clear();
  auto h = handler("<s><lerp object='s' frames='5' x='20' modal='false'/><action>note('at once')</action></s>", vars);
  NPCEventHandler::runAll(h);
  // Checked before any frame is advanced: the action ran while the tween was still to come.
  EXPECT_EQ(notes, std::vector<std::string>{"at once"});
  step(10);
  EXPECT_DOUBLE_EQ(sprite->get_x(), 20);
}

TEST_F(NPCEventHandlerAnimationTest, NothingToTweenOrNoObjectGoesOnAtOnce) {
  auto h = handler("<s/>", vars);
  EXPECT_FALSE(run(h, "<lerp object='s' frames='5'/>"));
  EXPECT_FALSE(sprite->tracks);
  EXPECT_FALSE(run(h, "<lerp object='nothing' frames='5' alpha='0'/>"));
  EXPECT_FALSE(run(h, "<lerp frames='5' alpha='0'/>"));
}

TEST_F(NPCEventHandlerAnimationTest, PlayWaitsForARunnerUnlessLooping) {
  auto runner = rt::make<mining::enemy::AttackRenderer>(nullptr, 15.0);
  vars->set(rt::String("r"), rt::Dynamic(runner));
  vars->set(rt::String("name"), rt::Dynamic(rt::String("wave")));
  notes.clear();
  // The offset 'zz' is neither a number nor a variable set here, and the command still plays and
  // waits.
  auto h = handler("<s><play object='r' animation='name' offsetX='zz'/><action>note('done')</action></s>", vars);
  NPCEventHandler::runAll(h);
  EXPECT_TRUE(notes.empty());
  ASSERT_TRUE(runner->onComplete);
  // Ends the animation by hand; the callback the command put in onComplete then resumes the script
  // at its action.
  runner->finish();
  EXPECT_EQ(notes, std::vector<std::string>{"done"});

  auto loops = handler("<s/>", vars);
  // loop wins over modal: an endless animation would never call back, so the command goes on and
  // leaves onComplete empty.
  EXPECT_FALSE(run(loops, "<play object='r' animation='idle' loop='true' modal='true'/>"));
  EXPECT_FALSE(runner->onComplete);
  // Neither a runner nor a player: nothing.
  EXPECT_FALSE(run(loops, "<play object='s' animation='idle'/>"));
  EXPECT_FALSE(run(loops, "<play animation='idle'/>"));
}

TEST_F(NPCEventHandlerAnimationTest, PlayOnATilePlayerSetsItsLoopAndCompletion) {
  auto p = rt::make<tiles::render::PlayAnimation>(nullptr, rt::String("still"), 15.0, false, nullptr);
  vars->set(rt::String("p"), rt::Dynamic(p));
  notes.clear();
  auto h = handler("<s><play object='p' animation='spin' offsetX='2'/><action>note('done')</action></s>", vars);
  NPCEventHandler::runAll(h);
  EXPECT_FALSE(p->loop);
  ASSERT_TRUE(p->onComplete);
  // Calls the completion directly, with the player as its argument, instead of playing the frames
  // out.
  rt::callFunction(rt::Dynamic(p->onComplete), {rt::Dynamic(p)});
  EXPECT_EQ(notes, std::vector<std::string>{"done"});
  // The same player is used again, so this play must turn loop on and leave no callback that would
  // resume the first script.
  EXPECT_FALSE(run(handler("<s/>", vars), "<play object='p' animation='spin' loop='true'/>"));
  EXPECT_TRUE(p->loop);
  EXPECT_FALSE(p->onComplete);
}

TEST_F(NPCEventHandlerAnimationTest, TheEndlessHalvesCallEachOther) {
  sprite->set_alpha(1);
  sprite->set_y(10);
  NPCEventHandler::alphaPulse1(sprite);
  // The second pass finds the full swing again only if each half has started the other; a single
  // tween would have come to rest by then.
  for (int pass = 0; pass < 2; ++pass) {
    auto [lo, hi] = range(sprite, 60, &alphaOf);
    EXPECT_NEAR(lo, 0.3, 0.05);
    EXPECT_NEAR(hi, 1, 0.05);
  }
  auto bobbing = rt::make<lerps::LerpSpriteFL>();
  bobbing->set_y(10);
  NPCEventHandler::bob1(bobbing);
  for (int pass = 0; pass < 2; ++pass) {
    auto [lo, hi] = range(bobbing, 60, &yOf);
    EXPECT_NEAR(lo, 6, 0.3);
    EXPECT_NEAR(hi, 10, 0.3);
  }
  EXPECT_TRUE(bobbing->tracks);
}

TEST_F(NPCEventHandlerAnimationTest, WaitingTweensAndEndlessOnesLeaveNothingAlive) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  auto once = [this] {
    auto s = rt::make<lerps::LerpSpriteFL>();
    auto v = scriptVars();
    v->set(rt::String("s"), rt::Dynamic(s));
    auto h = handler("<s><lerp object='s' frames='3' alpha='0'/><lerp object='s' frames='3' modal='unpaused' "
                     "alpha='1'/><lerp object='s' frames='2'><from x='0'/><to x='5'/></lerp></s>",
                     v);
    NPCEventHandler::runAll(h);
    // Twenty frames are more than the two waiting tweens need (3 + 3), so the script gets as far
    // as the from/to form, which is still running when bob1 starts.
    for (int i = 0; i < 20; ++i) s->advanceFrame(1);
    NPCEventHandler::bob1(s);  // endless: the sprite's tracks and the callbacks hold each other
  };
  testsupport::expectNoLiveGrowth(once);
}

}  // namespace
