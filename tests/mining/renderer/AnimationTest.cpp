// Scripted animations on a hand-stepped hub: the commands' rounding, modal
// waits, running while the world is paused, failing targets and the start
// on the first arrival.

#include "mining/renderer/Animation.hpp"

#include <gtest/gtest.h>

#include "runtime/CycleCollector.hpp"
#include "runtime/WeakRef.hpp"

#include "mining/renderer/MyPlayAnimation.hpp"
#include "mining/renderer/support/EffectTiles.hpp"
#include "mining/renderer/support/SpriteStage.hpp"
#include "mining/support/ModelFixture.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"

namespace {

using mining::renderer::Animation;
using mining::renderer::_Animation::MyPlayAnimation;
using model_test::element;

// Runs small animation scripts and reads their results from the script's variables. show() wraps
// the commands, builds the animation and puts its sprite on the stage, and that arrival starts the
// script. Commands then run in order until one waits, and step() moves the hub on to let it
// continue. Most scripts end by setting "done", so the moment this variable appears tells how long
// the commands before it held the script.
class AnimationTest : public loot_test::SpriteStage {
 protected:
  void SetUp() override {
    SpriteStage::SetUp();
    loot_test::loadEffectTiles();
  }
  // An animation of the script (the children of `<addAnimation>`), on the stage.
  static rt::Ref<Animation> show(const std::string& script, bool runPaused = false,
                                 const rt::Dynamic& self = rt::Dynamic()) {
    // The value passed as self is what "this" means inside the script. With null for the variables
    // the animation makes its own, which the cases read through a->vars.
    auto a = rt::make<Animation>(rt::String("data/test.xml"), element("<addAnimation>" + script + "</addAnimation>"),
                                 self, runPaused, nullptr);
    // The script starts inside this call, so one without a waiting command has already run to its
    // end when show() returns.
    platform::Lib::stage()->addChild(a->sprite);
    return a;
  }
  // Until the script sets it the variable is missing, and the cases rely on that reading as false.
  static bool done(const rt::Ref<Animation>& a) { return a->vars->get(rt::String("done")).toBool(); }
  // Frames until the script sets "done" (-1: not within 20).
  static int framesUntilDone(const rt::Ref<Animation>& a) {
    // Looked at before each step, so 0 means the script never waited and n means it went on after
    // n frames.
    for (int f = 0; f <= 20; ++f) {
      if (done(a)) return f;
      step();
    }
    return -1;
  }
};

TEST_F(AnimationTest, DurationsRoundToWholeFramesAndOnlyWaitingCommandsSuspend) {
  struct Case {
    const char* command;
    int frames;
  };
  // Halves round up, so 2.5 frames hold for 3 while 0.4 comes to 0 and does not wait at all.
  // Seconds count at 60 frames each: 0.05 x 60 = 3. A lerp holds the script only if it is modal,
  // has frames left after rounding and has something to change; the one of 4 frames names no alpha
  // and so passes at once.
  for (Case c : {Case{"<wait frames='2.4'/>", 2}, Case{"<wait frames='0.4'/>", 0}, Case{"<wait frames='0'/>", 0},
                 Case{"<lerp frames='2.5' alpha='0.5' modal='true'/>", 3}, Case{"<lerp frames='2.5' alpha='0.5'/>", 0},
                 Case{"<lerp frames='0' alpha='0.5' modal='true'/>", 0}, Case{"<lerp frames='4' modal='true'/>", 0},
                 Case{"<wait seconds='0.05'/>", 3}}) {
    SCOPED_TRACE(c.command);
    auto a = show(std::string(c.command) + "<set id='done' value='true'/>");
    EXPECT_EQ(framesUntilDone(a), c.frames);
  }
}

TEST_F(AnimationTest, TheScriptEndsByTakingItsSpriteAwayAndAddsNamedPlayers) {
  auto target = rt::make<lerps::LerpSpriteFL>();
  auto a = show("<add id='blood'/><add id='s' tile=\"'blood'\" animation=\"'blood'\" fps='30' x='7' y='abc' "
                "offsetX='-0.5' alpha='0.25'/><sprite id='s' alpha='0.75'/><set id='done' value='this'/>",
                false, rt::Dynamic(target));
  // The script ran to its end at once and took its sprite off the stage.
  EXPECT_FALSE(a->sprite->get_parent());
  EXPECT_EQ(a->vars->get(rt::String("done")).as<lerps::LerpSpriteFL>().get(), target.get());
  auto plain = a->vars->get(rt::String("blood")).as<MyPlayAnimation>();
  auto s = a->vars->get(rt::String("s")).as<MyPlayAnimation>();
  ASSERT_TRUE(plain && s);
  EXPECT_TRUE(plain->tile);  // without "tile" the id names it
  EXPECT_EQ(plain->animation.std(), "single");
  // The step for each frame is fps / 60, and without an fps attribute the rate is 15, which gives
  // 0.25.
  EXPECT_DOUBLE_EQ(plain->deltaFrame, 15.0 / 60);
  EXPECT_EQ(s->animation.std(), "blood");
  EXPECT_DOUBLE_EQ(s->deltaFrame, 30.0 / 60);
  EXPECT_EQ(s->get_x(), 7);
  // The text 'abc' is no number; it ends up as 0 and does not stop the script.
  EXPECT_EQ(s->get_y(), 0);
  EXPECT_EQ(s->offsetX, -0.5);
  // The add command set 0.25, and the later sprite command for the same id replaced it.
  EXPECT_EQ(s->get_alpha(), 0.75);
  // Players stay children of the show's sprite after it has left the stage, so they go away
  // together with the show.
  EXPECT_EQ(s->get_parent().get(), a->sprite.get());
}

TEST_F(AnimationTest, AModalPlayWaitsForTheAnimationsEnd) {
  // "blood": six frames of length 1 at 15 per second: 24 frames.
  auto a = show("<add id='s' tile=\"'blood'\"/><play id='s' animation=\"'blood'\" modal='true'/>"
                "<set id='done' value='true'/>");
  // Six frames at 15 a second take 0.4 seconds, which is 24 hub frames. At 23 the play must still
  // hold the script, and the two steps after that carry it past the end.
  step(23);
  EXPECT_FALSE(done(a));
  step(2);
  EXPECT_TRUE(done(a));
}

TEST_F(AnimationTest, WhileTheWorldIsPausedOnlyARunPausedAnimationGoesOn) {
  for (bool runPaused : {true, false}) {
    SCOPED_TRACE(runPaused);
    pauseWorld();
    auto a = show("<add id='s' tile=\"'blood'\"/><play id='s' animation=\"'blood'\" loop='true'/>"
                  "<wait frames='3'/><set id='done' value='true'/>",
                  runPaused);
    auto s = a->vars->get(rt::String("s")).as<MyPlayAnimation>();
    // One step more than the wait of 3, so a show that runs at all has finished by now.
    step(4);
    EXPECT_EQ(done(a), runPaused);
    // The player has to follow the same rule as the script: its own frame moves only if the show
    // runs while paused.
    EXPECT_EQ(s->frame > 0, runPaused);
    orvexfl::OrvexFL::isPaused = nullptr;
    // The show that stood still is in the middle of its wait and has not removed its sprite, so it
    // is taken off the stage by hand.
    orvexfl::OrvexFL::remove(a->sprite);
  }
}

TEST_F(AnimationTest, ACommandWhoseTargetCannotPlayIsLoggedAndTheScriptGoesOn) {
  struct Case {
    const char* command;
    const char* log;
  };
  // The targets fail in different ways: a name never set, a variable holding a number, a player
  // with an unknown tile and a known player given an unknown animation. Most commands are modal,
  // because waiting for the end of something that never started would hold the script for good.
  for (Case c : {Case{"<play id='nobody' animation=\"'blood'\" modal='true'/>", "Animation: no animation player: nobody"},
                 Case{"<set id='n' value='5'/><play id='n' animation=\"'blood'\" modal='true'/>",
                      "Animation: no animation player: n"},
                 Case{"<add id='s' tile=\"'no_tile'\"/><play id='s' animation=\"'blood'\" modal='true'/>",
                      "Animation: cannot play blood on s"},
                 Case{"<add id='s' tile=\"'blood'\"/><play id='s' animation=\"'nothing'\" modal='true'/>",
                      "Animation: cannot play nothing on s"},
                 Case{"<set id='n' value='5'/><lerp id='n' frames='3' alpha='0' modal='true'/>",
                      "Animation: nothing to fade: n"},
                 Case{"<set id='n' value='5'/><sprite id='n' alpha='0'/>", "Animation: no sprite: n"}}) {
    SCOPED_TRACE(c.command);
    // Cleared for each case, so that a message found below was written by this command.
    model_test::traces().clear();
    auto a = show(std::string(c.command) + "<set id='done' value='true'/>");
    // No step is made before this, so the failed command must not cost even one frame.
    EXPECT_TRUE(done(a));
    EXPECT_TRUE(traced(c.log));
  }
}

TEST_F(AnimationTest, TheScriptStartsOnItsFirstArrivalOnlyAndHaltsOffTheStage) {
  // The variables are made outside and handed in, which lets the case count the runs before the
  // sprite has been on the stage.
  auto vars = orvexfl::events::EventHandler::createVariables();
  vars->set(rt::String("runs"), rt::Dynamic(0));
  auto a = rt::make<Animation>(rt::String("data/test.xml"),
                               element("<addAnimation><set id='runs' value='runs + 1'/><wait frames='2'/>"
                                       "<set id='done' value='true'/></addAnimation>"),
                               rt::Dynamic(), false, vars);
  EXPECT_EQ(vars->get(rt::String("runs")).toInt(), 0);  // nothing before the stage
  platform::Lib::stage()->addChild(a->sprite);
  EXPECT_EQ(vars->get(rt::String("runs")).toInt(), 1);
  platform::Lib::stage()->removeChild(a->sprite);
  // Off the stage the hub no longer moves the sprite, so its wait of 2 is run out by hand.
  a->sprite->advanceFrame(5);  // the wait ends off the stage: the next element halts the script
  platform::Lib::stage()->addChild(a->sprite);
  step(3);
  // Coming back neither starts the script again, which would make this 2, nor resumes it after the
  // halt, which would set "done".
  EXPECT_EQ(vars->get(rt::String("runs")).toInt(), 1);
  EXPECT_FALSE(done(a));
}

TEST_F(AnimationTest, AnEndedShowLeavesNothingAlive) {
  auto once = [] {
    auto a = show("<add id='s' tile=\"'blood'\" x='2'/><play id='s' animation=\"'blood'\" modal='true'/>"
                  "<wait frames='2'/>", true);
    // The play takes 24 frames and the wait 2, so 40 steps are well past the end.
    step(40);
    EXPECT_FALSE(a->sprite->get_parent());
  };
  once();  // caches of the first show
  rt::collectCycles();
  // Cycles are collected before both counts, so that garbage waiting for the collector is not
  // taken for a leak. The count may fall, but a second show must not raise it.
  const int64_t live = rt::Object::liveCount();
  once();
  rt::collectCycles();
  EXPECT_LE(rt::Object::liveCount(), live);
}

TEST_F(AnimationTest, AShowDroppedWhileItWaitsIsFreed) {
  // The world stays paused, so the hub-stepped wait never ends: the
  // continuation on the sprite's track and the show holding the sprite are a
  // cycle that goes once the sprite is off the stage and the show dropped.
  for (const char* command : {"<wait frames='3'/>", "<lerp frames='3' alpha='0' modal='true'/>"}) {
    SCOPED_TRACE(command);
    pauseWorld();
    rt::WeakRef<Animation> weak;
    {
      // The block limits the life of the strong reference; after it only the weak one is left in
      // the case.
      auto a = show(std::string(command) + "<set id='done' value='true'/>");
      weak = a;
      step(2);
      EXPECT_FALSE(done(a));
      // The stage would keep the sprite alive, and with it the show, so it has to go before the
      // collection.
      orvexfl::OrvexFL::remove(a->sprite);
    }
    // Reference counting cannot free objects that hold each other, so the weak reference is tested
    // only after the collector has run.
    rt::collectCycles();
    EXPECT_FALSE(weak.lock());
    orvexfl::OrvexFL::isPaused = nullptr;
  }
}

TEST_F(AnimationTest, TheTestShowFadesInPlaysAndEnds) {
  auto target = rt::make<lerps::LerpSpriteFL>();
  const std::string xml = loot_test::fixture("add_animation.xml");
  // Everything before the tag is cut off, so the root handed over is the addAnimation element
  // itself. If the tag were absent, substr would throw.
  auto a = rt::make<Animation>(rt::String("data/test.xml"), element(xml.substr(xml.find("<addAnimation"))),
                               rt::Dynamic(target), true, nullptr);
  platform::Lib::stage()->addChild(target);
  // The target is already on the stage, so adding the show's sprite beneath it counts as the
  // arrival that starts the script.
  target->addChild(a->sprite);
  auto spark = a->vars->get(rt::String("spark")).as<MyPlayAnimation>();
  ASSERT_TRUE(spark);
  // The first commands ran during addChild, so the player exists and is still transparent before
  // any step.
  EXPECT_EQ(spark->get_alpha(), 0);
  step(4);
  EXPECT_EQ(spark->get_alpha(), 1);
  step(25);
  EXPECT_TRUE(done(a));
  // Here "done" is not the last thing in the script: the sprite is still in place when it is set
  // and leaves within the next two frames.
  EXPECT_TRUE(a->sprite->get_parent());
  step(2);
  EXPECT_FALSE(a->sprite->get_parent());
}

}  // namespace
