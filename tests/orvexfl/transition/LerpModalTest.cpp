// Keyframe animations as modal steps (LerpModal) and the timed Wait.
#include <gtest/gtest.h>

#include "TransitionTestSupport.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "lerp/XKeyframe.hpp"
#include "orvexfl/IScrollable.hpp"
#include "orvexfl/transition/LerpModal.hpp"
#include "orvexfl/transition/Wait.hpp"

using namespace orvexfl::transition;
using orvexfl::WindowCount;
using orvexfl::transition::test::logs;
using orvexfl::transition::test::Manual;
using orvexfl::transition::test::TransitionTest;
using rt::Ref;
using Log = std::vector<std::string>;

namespace {

// A hub-driven sprite that follows the camera and counts its whole steps.
class Follower : public lerps::LerpSpriteFL, public orvexfl::IScrollable {
 public:
  void updateScroll(bool flag) override { scrolls += flag ? 1 : 100; }
  void advanceFrame(double delta) override {
    ++steps;
    LerpSpriteFL::advanceFrame(delta);
  }
  int scrolls = 0;
  int steps = 0;
};

using LerpModalTest = TransitionTest;

TEST_F(LerpModalTest, EndsOnItsFirstFrameWithoutAnimations) {
  auto s = rt::make<lerps::LerpSpriteFL>();
  platform::Lib::current()->addChild(s);
  Log log;
  auto m = rt::make<LerpModal>(s, logs(log, "closed"));
  EXPECT_EQ(WindowCount::window_ct, 2);
  m = nullptr;
  frame();
  EXPECT_EQ(log, (Log{"closed"}));
  EXPECT_EQ(WindowCount::window_ct, 0);
  EXPECT_EQ(s->listenerCount(), 2);  // only its own stage hooks are left
}

TEST_F(LerpModalTest, StepsAHubSpriteWhileThePauseLasts) {
  auto s = rt::make<Follower>();
  platform::Lib::current()->addChild(s);
  Log log;
  int step = 0;
  s->lerp(rt::make<lerps::PositionKeyframe>(8, 16), 8, logs(log, "animation"));
  rt::make<LerpModal>(s, logs(log, "closed", [&] { log.push_back("at " + std::to_string(step)); }), true, nullptr,
                      false, true);
  EXPECT_TRUE(app->__isPaused());
  std::vector<double> xs;
  for (step = 1; step <= 10; ++step) {
    frame();
    xs.push_back(s->get_x());
  }
  EXPECT_EQ(xs, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 8, 8}));
  EXPECT_EQ(log, (Log{"animation", "closed", "at 8"}));
  EXPECT_EQ(s->steps, 10);   // once per frame: by the modal while the hub was paused, then by the hub
  EXPECT_EQ(s->scrolls, 8);  // updateScroll(true) on every frame of the modal
  EXPECT_EQ(WindowCount::window_ct, 0);
}

TEST_F(LerpModalTest, AChainedAnimationKeepsItRunning) {
  auto s = rt::make<Manual>();
  platform::Lib::current()->addChild(s);
  Log log;
  s->lerp(rt::make<lerps::XKeyframe>(2), 2, logs(log, "first", [&] {
            s->lerp(rt::make<lerps::XKeyframe>(0), 3, logs(log, "second"));
          }));
  rt::make<LerpModal>(s, logs(log, "closed"));
  frame(4);
  EXPECT_EQ(log, (Log{"first"}));
  frame();
  EXPECT_EQ(log, (Log{"first", "second", "closed"}));
}

TEST_F(LerpModalTest, ConfirmSkipsToTheEnd) {
  auto s = rt::make<Follower>();
  platform::Lib::current()->addChild(s);
  Log log;
  s->lerp(rt::make<lerps::XKeyframe>(30), 30, logs(log, "animation"));
  auto m = rt::make<LerpModal>(s, logs(log, "closed"), true, nullptr, false, true);
  frame();
  cancel(*m);  // cancel answers as confirm
  EXPECT_EQ(s->get_x(), 30);
  EXPECT_EQ(log, (Log{"animation", "closed"}));
  EXPECT_EQ(s->scrolls, 2);  // the frame, and the skip
  confirm(*m);
  m->kill(nullptr);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(WindowCount::window_ct, 0);
}

TEST_F(LerpModalTest, TheOtherSprite) {
  struct Case {
    const char* name;
    std::function<Ref<lerps::LerpSpriteBase>()> make;
    bool lerpOnly;
    bool kept;
    int steps;  // whole advanceFrame calls the modal makes on it over 3 frames
  };
  std::vector<Case> cases = {
      {"self-stepping sprite", [] { return rt::make<lerps::LerpSprite>(); }, false, false, 0},
      {"whole step", [] { return rt::make<Follower>(); }, false, true, 3},
      {"tracks only", [] { return rt::make<Follower>(); }, true, true, 0},
  };
  for (const Case& c : cases) {
    auto s = rt::make<Manual>();
    platform::Lib::current()->addChild(s);
    s->lerp(rt::make<lerps::XKeyframe>(10), 3);
    Ref<lerps::LerpSpriteBase> other = c.make();
    other->lerp(rt::make<lerps::AlphaKeyframe>(0), 30);  // longer than the modal
    Log log;
    auto m = rt::make<LerpModal>(s, logs(log, "closed"), true, other, c.lerpOnly);
    EXPECT_EQ(m->other.get(), c.kept ? other.get() : nullptr) << c.name;
    frame(3);
    EXPECT_EQ(log, (Log{"closed"})) << c.name;
    if (c.kept) {
      // Finished with the modal: other's animation jumped to its end.
      EXPECT_EQ(other->get_alpha(), 0) << c.name;
      EXPECT_FALSE(other->tracks) << c.name;
      EXPECT_EQ(static_cast<Follower&>(*other).steps, c.steps) << c.name;
    } else {
      EXPECT_NE(other->get_alpha(), 0) << c.name;  // not stepped (and off the stage)
    }
    platform::Lib::current()->removeChild(s);
  }
}

TEST_F(LerpModalTest, LeavingTheStageKillsIt) {
  auto s = rt::make<Manual>();
  platform::Lib::current()->addChild(s);
  s->lerp(rt::make<lerps::XKeyframe>(10), 10);
  Log log;
  rt::make<LerpModal>(s, logs(log, "closed"), false);  // no frame function: only kill ends it
  frame(20);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(s->get_x(), 0);  // nobody steps a plain sprite without the frame function
  platform::Lib::current()->removeChild(s);
  EXPECT_EQ(log, (Log{"closed"}));
  EXPECT_EQ(WindowCount::window_ct, 0);
}

using WaitTest = TransitionTest;

TEST_F(WaitTest, ClosesAfterItsFrames) {
  struct Case {
    double frames;
    int closesAt;  // 0: never within 60 frames
  };
  for (Case c : {Case{50, 50}, Case{0, 0}, Case{-3, 0}, Case{0.5, 1}}) {
    Log log;
    auto w = rt::make<Wait>(c.frames, logs(log, "closed"));
    EXPECT_FALSE(w->get_visible());
    EXPECT_EQ(w->get_parent().get(), layer().get());
    int closedAt = 0;
    for (int i = 1; i <= 60 && !closedAt; ++i) {
      frame();
      if (!log.empty()) closedAt = i;
    }
    EXPECT_EQ(closedAt, c.closesAt) << c.frames;
    w->remove();
    EXPECT_EQ(log.size(), 1u) << c.frames;
    EXPECT_EQ(WindowCount::window_ct, 0);
  }
}

TEST_F(WaitTest, ConfirmAndCancel) {
  for (bool useCancel : {false, true}) {
    Log log;
    auto w = rt::make<Wait>(100, logs(log, "closed"), nullptr, logs(log, "selected"));
    if (useCancel)
      cancel(*w);
    else
      confirm(*w);
    EXPECT_EQ(log, useCancel ? (Log{"closed"}) : (Log{"selected", "closed"}));
    EXPECT_FALSE(w->get_parent());
  }
}

TEST_F(WaitTest, StepsItsSpritesAndStopsWithTime) {
  auto s = rt::make<lerps::LerpSpriteFL>();
  auto plain = rt::make<lerps::LerpSprite>();
  platform::Lib::current()->addChild(s);
  platform::Lib::current()->addChild(plain);
  s->lerp(rt::make<lerps::XKeyframe>(10), 10);
  plain->lerp(rt::make<lerps::XKeyframe>(10), 10);
  auto list = rt::make<Wait::Sprites>();
  list->push(s);
  list->push(plain);
  Log log;
  auto w = rt::make<Wait>(5, logs(log, "closed"), list);
  frame(2);
  EXPECT_EQ(s->get_x(), 2);      // stepped by the wait while the hub is paused
  EXPECT_EQ(plain->get_x(), 2);  // steps itself; the wait leaves it alone
  orvexfl::OrvexFL::speed_mod = 0;
  frame(10);
  EXPECT_EQ(s->get_x(), 2);
  EXPECT_EQ(w->frames, 3);
  EXPECT_TRUE(log.empty());
  orvexfl::OrvexFL::speed_mod = 1;
  lerps::LerpSprite::priority = 5;  // the count goes on regardless of the priority
  frame(3);
  EXPECT_EQ(log, (Log{"closed"}));
  EXPECT_EQ(s->get_x(), 5);
}

}  // namespace
