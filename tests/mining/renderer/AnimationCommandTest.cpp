// The "addAnimation" event command with the real scripted animation: a
// modal show holds the calling script until it ends, also while the world
// is paused; a plain one lets the script go on at once.

#include <gtest/gtest.h>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/npc/support/CommandFixtureB.hpp"
#include "mining/renderer/Animation.hpp"
#include "mining/renderer/support/EffectTiles.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/Lib.hpp"

namespace {

class AnimationCommandTest : public npctest::CommandFixtureB {
 protected:
  void SetUp() override {
    CommandFixtureB::SetUp();
    loot_test::loadEffectTiles();
    gameRule = orvexfl::OrvexFL::isPaused;
  }
  void TearDown() override {
    orvexfl::OrvexFL::isPaused = gameRule;
    CommandFixtureB::TearDown();
  }
  // The world stands still (the frame hub's pause test holds), or the game's own rule applies again.
  void pauseWorld(bool paused) {
    orvexfl::OrvexFL::isPaused =
        paused ? rt::nativeFunction([](rt::Args) { return rt::Dynamic(true); }, 0) : gameRule;
  }
  rt::Ref<rt::Function> gameRule;
  rt::Ref<lerps::LerpSpriteFL> target(const rt::Ref<rt::DynStringMap>& vars) {
    auto s = rt::make<lerps::LerpSpriteFL>();
    platform::Lib::current()->addChild(s);
    vars->set(rt::String("target"), rt::Dynamic(s));
    return s;
  }
};

TEST_F(AnimationCommandTest, AModalShowHoldsTheScriptUntilItEndsEvenWhileTheWorldIsPaused) {
  auto vars = scriptVars();
  auto onto = target(vars);
  pauseWorld(true);
  run("<addAnimation to='target' modal='true'><add id='s' tile=\"'blood'\"/>"
      "<play id='s' animation=\"'blood'\" modal='true'/><wait frames='3'/></addAnimation>"
      "<action>note('after')</action>",
      vars);
  EXPECT_TRUE(notes.empty());
  ASSERT_EQ(onto->get_numChildren(), 1);
  auto show = onto->getChildAt(0);
  frame(26);  // 24 frames of blood, then the wait
  EXPECT_TRUE(notes.empty());
  frame(2);
  EXPECT_EQ(notes, std::vector<std::string>{"after"});
  EXPECT_FALSE(show->get_parent());
}

TEST_F(AnimationCommandTest, APlainShowLetsTheScriptGoOnAndPausesWithTheWorld) {
  auto vars = scriptVars();
  auto onto = target(vars);
  run("<addAnimation to='target'><set id='shown' value='this'/><wait frames='3'/></addAnimation>"
      "<action>note('at once')</action>",
      vars);
  EXPECT_EQ(notes, std::vector<std::string>{"at once"});
  ASSERT_EQ(onto->get_numChildren(), 1);
  EXPECT_EQ(vars->get(rt::String("shown")).as<lerps::LerpSpriteFL>().get(), onto.get());
  pauseWorld(true);
  frame(10);
  EXPECT_EQ(onto->get_numChildren(), 1);  // paused with the world
  pauseWorld(false);
  frame(4);
  EXPECT_EQ(onto->get_numChildren(), 0);
}

}  // namespace
