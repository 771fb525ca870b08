// The lerp and play commands: the tween set from "from" and tweened to "to"
// never waits, the modal and unpaused forms wait until the tween ends, a
// tween of nothing leaves no modal; "play" waits unless looping, on a
// runner of animations or a tile animation player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include <utility>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/enemy/AttackRenderer.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
#include "mining/npc/support/CommandFixtureA.hpp"
#include "orvexfl/transition/LerpModal.hpp"
#include "runtime/CycleCollector.hpp"
#include "support/LiveCensus.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace {

using mining::npc::NPCEventHandler;

// Gives each test one sprite, known to scripts as s, and one set of variables shared by its
// handlers. Tests either run a whole script with runAll and watch which notes appear, or run a
// single command, where a false result stands for going on without waiting. Time passes only when
// a test advances a sprite's frames.
class NPCEventHandlerAnimationTest : public npctest::CommandFixtureA {
 protected:
  void SetUp() override {
    CommandFixtureA::SetUp();
    sprite = rt::make<lerps::LerpSpriteFL>();
    vars = scriptVars();
    vars->set(rt::String("s"), rt::Dynamic(sprite));
  }
  // The fixture lets go of its sprite and variables before the base class tears down what they
  // were built on.
  void TearDown() override {
    sprite = nullptr;
    vars = nullptr;
    CommandFixtureA::TearDown();
  }
  // The lowest and highest value `read` gives over n frames of `s`.
  static std::pair<double, double> range(const rt::Ref<lerps::LerpSpriteFL>& s, int n, double (*read)(lerps::LerpSpriteFL&)) {
    // The value before the first frame counts too, so n frames give n + 1 samples.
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
    // The tracks become null when the last tween ends, so n is merely a limit and may be generous.
    for (int i = 0; i < n && sprite->tracks; ++i) sprite->advanceFrame(1);
  }
  rt::Ref<lerps::LerpSpriteFL> sprite;
  rt::Ref<rt::DynStringMap> vars;
};

// A from and to pair loops for ever, so it does not wait even though modal='true' is given;
// waiting would never end.
TEST_F(NPCEventHandlerAnimationTest, FromAndToSetTheStartAtOnceAndTweenBackAndForth) {
  auto h = handler("<s/>", vars);
  EXPECT_FALSE(run(h, "<lerp object='s' frames='10' modal='true'><from alpha='0'/><to alpha='1'/></lerp>"));
  // No frame has passed yet, so the 0 can come only from the start value being set at once.
  EXPECT_DOUBLE_EQ(sprite->get_alpha(), 0);
  // Up to 1 and back down, again and again.
  for (int leg = 0; leg < 3; ++leg) {
    // Ten frames up and ten down make one leg of 20. One frame moves alpha by about 0.1, so the
    // tolerance of 0.11 allows the turning point to be missed by one frame.
    auto [lo, hi] = range(sprite, 20, &alphaOf);
    EXPECT_NEAR(lo, 0, 0.11);
    EXPECT_NEAR(hi, 1, 0.11);
  }
  EXPECT_TRUE(sprite->tracks);
}

TEST_F(NPCEventHandlerAnimationTest, TheWaitingFormsResumeWhenTheTweenEnds) {
  // A missing attribute, 'unpaused' and an unknown word such as 'yes' all wait; 'false' below is
  // the value that does not.
  for (const char* modal : {"", " modal='unpaused'", " modal='yes'"}) {
    notes.clear();
    // The previous round left alpha at 0.5, which is also the target, so it is put back to give
    // the tween some way to go.
    sprite->set_alpha(1);
    auto h = handler(std::string("<s><lerp object='s' seconds='0.5' alpha='0.5'") + modal +
                         "/><action>note('after')</action></s>",
                     vars);
    NPCEventHandler::runAll(h);
    EXPECT_TRUE(notes.empty()) << modal;
    // Half a second is 30 frames; the 100 is just an upper bound.
    step(100);
    EXPECT_EQ(notes, std::vector<std::string>{"after"}) << modal;
    EXPECT_DOUBLE_EQ(sprite->get_alpha(), 0.5) << modal;
  }
  // "false" tweens on its own.
  notes.clear();
  auto h = handler("<s><lerp object='s' frames='5' xPos='20' modal='false'/><action>note('at once')</action></s>", vars);
  NPCEventHandler::runAll(h);
  // Checked before any frame is advanced, so the note cannot have come from the end of the tween.
  EXPECT_EQ(notes, std::vector<std::string>{"at once"});
  step(10);
  EXPECT_DOUBLE_EQ(sprite->get_x(), 20);
}

// A lerp must not wait when there is nothing to wait for: no property to tween, an object name
// that resolves to nothing, or no object attribute. Otherwise the script would stop there for
// good.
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
  // The name zz is not defined, yet a bad offset does not keep the animation from starting or the
  // script from waiting.
  auto h = handler("<s><play object='r' animation='name' offsetX='zz'/><action>note('done')</action></s>", vars);
  NPCEventHandler::runAll(h);
  EXPECT_TRUE(notes.empty());
  ASSERT_TRUE(runner->onComplete);
  // Finishing the runner calls the stored callback, and that resumes the script at its next
  // command.
  runner->finish();
  EXPECT_EQ(notes, std::vector<std::string>{"done"});

  auto loops = handler("<s/>", vars);
  // Looping beats modal='true': a looping animation has no end that could resume the script, so no
  // callback may be left on the runner.
  EXPECT_FALSE(run(loops, "<play object='r' animation='idle' loop='true' modal='true'/>"));
  EXPECT_FALSE(runner->onComplete);
  // Neither a runner nor a player: nothing.
  EXPECT_FALSE(run(loops, "<play object='s' animation='idle'/>"));
  EXPECT_FALSE(run(loops, "<play animation='idle'/>"));
}

// The tile player gets the same treatment as the runner, and play also sets its loop flag in both
// directions: false for a single run, true when looping.
TEST_F(NPCEventHandlerAnimationTest, PlayOnATilePlayerSetsItsLoopAndCompletion) {
  auto p = rt::make<tiles::render::PlayAnimation>(nullptr, rt::String("still"), 15.0, false, nullptr);
  vars->set(rt::String("p"), rt::Dynamic(p));
  notes.clear();
  auto h = handler("<s><play object='p' animation='spin' offsetX='2'/><action>note('done')</action></s>", vars);
  NPCEventHandler::runAll(h);
  EXPECT_FALSE(p->loop);
  ASSERT_TRUE(p->onComplete);
  // No frames are played here; calling the completion by hand stands for the animation reaching
  // its end.
  rt::callFunction(rt::Dynamic(p->onComplete), {rt::Dynamic(p)});
  EXPECT_EQ(notes, std::vector<std::string>{"done"});
  // The same player is used again after a waiting run, so this also checks that no completion
  // callback remains once it loops.
  EXPECT_FALSE(run(handler("<s/>", vars), "<play object='p' animation='spin' loop='true'/>"));
  EXPECT_TRUE(p->loop);
  EXPECT_FALSE(p->onComplete);
}

TEST_F(NPCEventHandlerAnimationTest, TweensTheElementAsksForWithTheCallbackOnTheFirstOnly) {
  // Each case: the element, the kinds started in order (the first carries
  // the callback), their common length and the values once they have run.
  struct Case {
    // x and y count tiles of 16 pixels while xPos and yPos are pixels, and deltas start from the
    // sprite's 8 and 24. So deltaX='n' with n = 3 ends at 8 + 48, and x='5' ends at 80, overriding
    // deltaX. A failing x script counts as 0. Lengths are rounded: 7.5 becomes 8 and 0.4 becomes
    // 0.
    const char* element;
    std::vector<std::string> kinds;
    int32_t frames;
    double x, y, alpha;
  } cases[] = {
      {"<t alpha='0' seconds='2'/>", {"AlphaKeyframe"}, 120, 8, 24, 0},
      {"<t alpha='0.5' yPos='40' frames='10'/>", {"AlphaKeyframe", "YKeyframe"}, 10, 8, 40, 0.5},
      {"<t yPos='40' alpha='0.5' frames='10'/>", {"AlphaKeyframe", "YKeyframe"}, 10, 8, 40, 0.5},
      {"<t deltaX='2' x='5' frames='4'/>", {"FakePositionKeyframe"}, 4, 80, 24, 1},
      {"<t deltaY='1' frames='4'/>", {"FakePositionKeyframe"}, 4, 8, 40, 1},
      {"<t deltaX='n' deltaY='-1' frames='4'/>", {"FakePositionKeyframe"}, 4, 8 + 48, 8, 1},
      {"<t x='broken(' frames='4'/>", {"FakePositionKeyframe"}, 4, 0, 24, 1},
      {"<t xPos='n * 10' frames='4'/>", {"XKeyframe"}, 4, 30, 24, 1},
      {"<t rotation='90' darkness='0.5' alpha='1' frames='7.5'/>",
       {"AlphaKeyframe", "DarkenKeyframe", "RotationKeyframe"}, 8, 8, 24, 1},
      {"<t alpha='0' frames='0.4'/>", {"AlphaKeyframe"}, 0, 8, 24, 0},
      {"<t alpha='0' seconds='soon'/>", {"AlphaKeyframe"}, 0, 8, 24, 0},
  };
  vars->set(rt::String("n"), rt::Dynamic(3));
  for (const Case& c : cases) {
    auto s = rt::make<lerps::LerpSpriteFL>();
    s->set_x(8);
    s->set_y(24);
    auto h = handler("<s/>", vars);
    rt::Ref<rt::Xml> element = rt::Xml::parseElement(rt::String(c.element));
    int calls = 0;
    auto done = rt::nativeFunction([&calls](rt::Args) {
      ++calls;
      return rt::Dynamic();
    });
    // Parsing can give a fraction or not-a-number; nearestFrames turns either into a whole count
    // before handleLerp sees it.
    const int32_t frames = mining::npc::handler_detail::nearestFrames(NPCEventHandler::parseFrames(rt::Dynamic(element)));
    EXPECT_EQ(frames, c.frames) << c.element;
    EXPECT_FALSE(h->handleLerp(s, frames, rt::Dynamic(element), done)) << c.element;
    ASSERT_TRUE(s->tracks) << c.element;
    std::vector<std::string> kinds;
    int withCallback = 0;
    for (const auto& e : *s->tracks->tracks) {
      std::string key = e.key.std();
      // The track keys are dotted names, and the table lists just the part after the last dot. A
      // key without a dot stays whole, since npos + 1 wraps to 0.
      kinds.push_back(key.substr(key.rfind('.') + 1));
      EXPECT_EQ(e.value->to->getFrame(), c.frames) << c.element << " " << key;
      if (e.value->onComplete) {
        ++withCallback;
        // The size is 1 only while the first track is visited, so this check has to run before the
        // kinds are sorted.
        EXPECT_EQ(kinds.size(), 1u) << c.element << ": the callback is on the first tween";
      }
    }
    // Sorting makes the comparison independent of the order in which tweens start, so the rows
    // must list their kinds alphabetically.
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, c.kinds) << c.element;
    EXPECT_EQ(withCallback, 1) << c.element;
    // Two frames beyond the length, so that tweens of zero frames also get a chance to finish.
    for (int i = 0; i < c.frames + 2; ++i) s->advanceFrame(1);
    // Several tweens may end on the same frame, yet the callback must run once, or a waiting
    // script would be resumed more than once.
    EXPECT_EQ(calls, 1) << c.element;
    EXPECT_DOUBLE_EQ(s->get_x(), c.x) << c.element;
    EXPECT_DOUBLE_EQ(s->get_y(), c.y) << c.element;
    EXPECT_DOUBLE_EQ(s->get_alpha(), c.alpha) << c.element;
  }
}

// Minutes come before seconds and seconds before frames; the first one present decides and the
// units are not added up. minutes='0.5' with seconds='10' gives 0.5 * 3600 = 1800. A number with
// trailing text still counts, so '2.5s' gives 2.5 * 60 = 150.
TEST_F(NPCEventHandlerAnimationTest, DurationsComeFromTheFirstUnitPresent) {
  struct Case {
    const char* element;
    double frames;  // NaN: not a number
  } cases[] = {
      {"<t/>", 0},
      {"<t minutes='0.5' seconds='10'/>", 1800},
      {"<t seconds='1' frames='5'/>", 60},
      {"<t minutes='1'/>", 3600},
      {"<t frames='7.5'/>", 7.5},
      {"<t seconds='2.5s'/>", 150},
      {"<t seconds='soon'/>", std::nan("")},
      {"<t frames='n'/>", std::nan("")},  // a literal, never a script
  };
  for (const Case& c : cases) {
    const double f = NPCEventHandler::parseFrames(rt::Dynamic(rt::Xml::parseElement(rt::String(c.element))));
    // Not-a-number equals nothing, itself included, so it needs its own branch instead of the
    // plain comparison.
    if (std::isnan(c.frames)) {
      EXPECT_TRUE(std::isnan(f)) << c.element;
      EXPECT_EQ(mining::npc::handler_detail::nearestFrames(f), 0) << c.element << ": no frames for not-a-number";
    } else {
      EXPECT_DOUBLE_EQ(f, c.frames) << c.element;
    }
  }
}

// applyLerp sets values directly. x='2' means 32 pixels, but the xPos='5' written after it
// replaces that with 5. In the last row the x script fails and the sprite ends at 0, not at the 64
// that deltaX='4' would give.
TEST_F(NPCEventHandlerAnimationTest, SettingAtOnceLetsTheLaterAttributeWin) {
  struct Case {
    const char* element;
    double x, y, alpha, rotation;
  } cases[] = {
      {"<f x='2' y='1'/>", 32, 16, 1, 0},
      {"<f x='2' xPos='5' yPos='n'/>", 5, 3, 1, 0},
      {"<f alpha='0.25' rotation='45'/>", 0, 0, 0.25, 45},
      {"<f deltaX='4' x='broken('/>", 0, 0, 1, 0},
  };
  vars->set(rt::String("n"), rt::Dynamic(3));
  for (const Case& c : cases) {
    // A new sprite for each row, at 0, 0 with alpha 1 and no rotation, so values cannot carry over
    // and untouched properties show their defaults.
    auto s = rt::make<lerps::LerpSpriteFL>();
    handler("<s/>", vars)->applyLerp(s, rt::Dynamic(rt::Xml::parseElement(rt::String(c.element))));
    EXPECT_DOUBLE_EQ(s->get_x(), c.x) << c.element;
    EXPECT_DOUBLE_EQ(s->get_y(), c.y) << c.element;
    EXPECT_DOUBLE_EQ(s->get_alpha(), c.alpha) << c.element;
    EXPECT_DOUBLE_EQ(s->get_rotation(), c.rotation) << c.element;
    EXPECT_FALSE(s->tracks) << c.element << ": nothing tweens";
  }
  // A literal that is no number is used as it is.
  auto s = rt::make<lerps::LerpSpriteFL>();
  handler("<s/>", vars)->applyLerp(s, rt::Dynamic(rt::Xml::parseElement(rt::String("<f alpha='dim'/>"))));
  EXPECT_TRUE(std::isnan(s->get_alpha()));
}

TEST_F(NPCEventHandlerAnimationTest, TheModalWaitResumesOnceAndAnEmptyOneEndsAtOnce) {
  notes.clear();
  auto h = handler("<s><lerp object='s' seconds='2' alpha='0' yPos='12'/><action>note('after')</action></s>", vars);
  NPCEventHandler::runAll(h);
  EXPECT_TRUE(notes.empty());
  // Two seconds are 120 frames, so 119 stop one short of the end. The 30 that follow leave room
  // past it.
  for (int i = 0; i < 119; ++i) sprite->advanceFrame(1);
  EXPECT_TRUE(notes.empty()) << "the tween lasts 120 frames";
  for (int i = 0; i < 30; ++i) sprite->advanceFrame(1);
  // Alpha and y both finish, but the note appears once: the script resumes a single time.
  EXPECT_EQ(notes, std::vector<std::string>{"after"});
  // Nothing to tween: the modal that would hold the world ends at once.
  notes.clear();
  auto empty = handler("<s><lerp object='s' seconds='2'/><action>note('at once')</action></s>", vars);
  NPCEventHandler::runAll(empty);
  // No frame is advanced before this check, so the wait must already have ended inside runAll.
  EXPECT_EQ(notes, std::vector<std::string>{"at once"});
  EXPECT_FALSE(sprite->tracks);
}

TEST_F(NPCEventHandlerAnimationTest, WaitingTweensAndEndlessOnesLeaveNothingAlive) {
  // The check compares counts of live objects, so it means nothing in a build that does not keep
  // them.
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  // Everything is local to the lambda, so whatever survives a call must be held by a cycle or a
  // forgotten reference. The script chains a plain waiting tween, an unpaused one and an endless
  // from and to pair.
  auto once = [this] {
    auto s = rt::make<lerps::LerpSpriteFL>();
    auto v = scriptVars();
    v->set(rt::String("s"), rt::Dynamic(s));
    auto h = handler("<s><lerp object='s' frames='3' alpha='0'/><lerp object='s' frames='3' modal='unpaused' "
                     "alpha='1'/><lerp object='s' frames='2'><from x='0'/><to x='5'/></lerp></s>",
                     v);
    NPCEventHandler::runAll(h);
    // The two waiting tweens take three frames each, so 20 frames get past both and leave the
    // endless one running.
    for (int i = 0; i < 20; ++i) s->advanceFrame(1);
    // The endless tween is still on the sprite at this point, so the cycle has to be broken before
    // the locals go out of scope.
    NPCEventHandler::bob1(s);  // endless: the sprite's tracks and the callbacks hold each other
  };
  testsupport::expectNoLiveGrowth(once);
}

}  // namespace
