// The level-up window: it waits for a moment with no open window, shows the
// change of level and the points, holds the keyframe priority 2 above the
// value it found while shown (the sprites already on the stage stand still)
// and puts back exactly that value when it leaves; select or cancel fade it
// out once; a closed popup leaves nothing alive.
#include <gtest/gtest.h>

#include "runtime/CycleCollector.hpp"

#include "controls/ClickableWindow.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "mining/MainFixture.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/LevelUpPopup.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/WindowCount.hpp"

namespace {

using mining::ui::LevelUpPopup;

class LevelUpPopupTest : public playertest::LocalPlayerFixture {
 protected:
  rt::Ref<LevelUpPopup> popup(int oldLevel = 2, int newLevel = 3, int points = 4) {
    if (!player) player = local();
    return rt::make<LevelUpPopup>(rt::Ref<rt::Object>(player), oldLevel, newLevel, points);
  }
  static std::string textOf(const rt::Ref<platform::display::DisplayObject>& d) {
    auto t = rt::as<orvexfl::TextSprite>(d);
    return t && t->text ? t->text->get().toString().std() : "";
  }
  rt::Ref<mining::Player> player;
};

TEST_F(LevelUpPopupTest, WaitsForNoOpenWindowThenShowsTheLevels) {
  auto inventory = rt::make<controls::ClickableWindow>(rt::Ref<rt::Object>(app->container));
  app->container->addDisplay(inventory, 2);
  ASSERT_GT(orvexfl::WindowCount::window_ct, 0);
  rt::Ref<LevelUpPopup> a = popup(2, 3, 4);
  rt::Ref<LevelUpPopup> b = popup(3, 4, 2);
  frame(5);
  EXPECT_FALSE(a->get_parent());
  EXPECT_FALSE(b->get_parent());

  inventory->doClose();
  frame();
  // The first one to see no window shows; the second waits for it.
  ASSERT_TRUE(a->get_parent());
  EXPECT_FALSE(b->get_parent());
  EXPECT_GT(orvexfl::WindowCount::window_ct, 0);
  EXPECT_DOUBLE_EQ(a->get_x(), 128);
  EXPECT_DOUBLE_EQ(a->get_y(), 52);
  EXPECT_EQ(textOf(a->getChildAt(1)), "3 -> 4");
  EXPECT_NE(textOf(a->getChildAt(2)).find(": +4"), std::string::npos);
  EXPECT_FALSE(a->onClose);  // no ordered skills: nothing follows

  frame(20);  // fully shown
  a->onEmptySelect();
  frame(20);
  EXPECT_FALSE(a->get_parent());
  frame();
  EXPECT_TRUE(b->get_parent());
  EXPECT_EQ(textOf(b->getChildAt(1)), "4 -> 5");
  frame(20);
  b->onCancel();
  frame(21);
  EXPECT_FALSE(b->get_parent());
  EXPECT_EQ(orvexfl::WindowCount::window_ct, 0);
}

TEST_F(LevelUpPopupTest, HoldsThePriorityWhileShownAndRestoresItExactly) {
  for (const int start : {0, 5}) {
    SCOPED_TRACE(start);
    lerps::LerpSprite::priority = start;
    // A tooltip that was on the stage before: fading out over 40 frames.
    auto tip = rt::make<lerps::LerpSprite>();
    app->container->addDisplay(tip, 3);
    tip->lerp(rt::make<lerps::AlphaKeyframe>(0.0), 40);
    frame(10);
    const double faded = tip->get_alpha();
    EXPECT_LT(faded, 1);

    rt::Ref<LevelUpPopup> p = popup();
    frame();
    ASSERT_TRUE(p->get_parent());
    EXPECT_EQ(lerps::LerpSprite::priority, start + 2);  // the clean-up destroy of init lowers nothing
    EXPECT_TRUE(p->holdsPriority());
    frame(20);
    EXPECT_DOUBLE_EQ(p->get_alpha(), 1);    // its own fade-in runs
    EXPECT_DOUBLE_EQ(tip->get_alpha(), faded);  // the earlier sprite stands still

    int closes = 0;
    p->onClose = rt::nativeFunction([&closes](rt::Args) {
      ++closes;
      return rt::Dynamic();
    });
    p->close();
    frame(5);
    p->onEmptySelect();  // ignored during the fade-out
    p->onCancel();
    frame(16);
    EXPECT_FALSE(p->get_parent());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(lerps::LerpSprite::priority, start);
    EXPECT_FALSE(p->holdsPriority());
    frame(5);
    EXPECT_LT(tip->get_alpha(), faded);  // the earlier sprite fades on
    orvexfl::OrvexFL::remove(tip);
  }
}

TEST_F(LevelUpPopupTest, OrderedSkillsOpenTheSkillWindowOnClose) {
  player = local();
  player->info->skills_ordered = rt::make<rt::Array<rt::String>>();
  player->info->skills_ordered->push(rt::String("mining"));
  rt::Ref<LevelUpPopup> p = popup();
  EXPECT_TRUE(p->onClose);
}

TEST_F(LevelUpPopupTest, AClosedPopupLeavesNothingAlive) {
  player = local();
  for (int round = 0; round < 3; ++round) {  // the first rounds warm the text caches
    rt::collectCycles();
    const int64_t before = rt::Object::liveCount();
    rt::WeakRef<LevelUpPopup> weak;
    {
      rt::Ref<LevelUpPopup> p = popup();
      weak = p;
      frame(21);
      p->onEmptySelect();
      frame(21);
      EXPECT_FALSE(p->get_parent());
    }
    frame();
    EXPECT_FALSE(weak.lock());
    rt::collectCycles();
    if (round == 2) { EXPECT_LE(rt::Object::liveCount(), before); }
  }
}

}  // namespace

namespace {

// With the game running: a window still waiting for its turn when its game
// ends (the local player goes) never shows over what follows and is freed.
class LevelUpPopupGameTest : public minetest::MainFixture {};

TEST_F(LevelUpPopupGameTest, AWindowStillWaitingWhenItsGameEndsNeverShows) {
  start();
  rt::Ref<rt::Object> owner = rt::make<rt::Anon>();
  app->player = owner;
  auto inventory = rt::make<controls::ClickableWindow>(rt::Ref<rt::Object>(app->container));
  app->container->addDisplay(inventory, 2);
  rt::WeakRef<LevelUpPopup> waiting(rt::make<LevelUpPopup>(owner, 1, 2, 1));
  frame(3);
  ASSERT_TRUE(waiting.lock());
  EXPECT_FALSE(waiting.lock()->get_parent());

  app->player = nullptr;  // the game ended
  inventory->doClose();
  frame(3);
  EXPECT_FALSE(waiting.lock()) << "the waiting window went with its game";
}

}  // namespace
