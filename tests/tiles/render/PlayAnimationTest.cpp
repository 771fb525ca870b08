// The animation players: playing once and looping with the completion
// callback, the hub-clocked, self-clocked and linked variants.
#include <gtest/gtest.h>

#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/PriorityManager.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/Lib.hpp"
#include "tiles/TileDataFixture.hpp"
#include "tiles/render/LinkedPlayAnimation.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace {

using orvexfl::OrvexFL;
using tiles::render::LinkedPlayAnimation;
using tiles::render::PlayAnimation;
using tiles::render::StaticPlayAnimation;
using tiletest::xml;

// Steps the animation players under a manual clock and checks their position, their completion
// callback and the clock that moves them. SetUp hooks the hub to the stage, so one frame()
// advances the time and gives both the hub and the stage-clocked players their chance to step;
// some tests call advanceFrame() directly instead. The hub's statics, the window count and the
// clock are shared by the whole process, so SetUp resets them and TearDown puts them back.
class PlayAnimationTest : public tiletest::TileDataTest {
 protected:
  void SetUp() override {
    TileDataTest::SetUp();
    platform::Lib::reset();
    platform::Lib::useManualTime(1000);
    OrvexFL::__staticClass().resetStatics();
    orvexfl::WindowCount::window_ct = 0;
    orvexfl::PriorityManager::priority = 0;
    // Priority 1000 runs the hub ahead of stage listeners added with a lower priority.
    platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME, OrvexFL::enterFrameFunction(),
                                             false, 1000);
    // Four steps long at speed 60.
    tiles::TileAnimation::setAnimation(rt::String("four"), xml(R"(<animation count="4"/>)"));
  }
  void TearDown() override {
    // Tests may end with speed_mod at 0 or a window counted as open, and either would hold players
    // still in later tests.
    OrvexFL::__staticClass().resetStatics();
    orvexfl::WindowCount::window_ct = 0;
    platform::Lib::useSystemTime();
    TileDataTest::TearDown();
  }
  // One stage frame 20 ms after the previous one: a hub delta of 1.
  static void frame() {
    platform::Lib::advanceTime(20);
    platform::Lib::stage()->broadcastEnterFrame();
  }
  // The function keeps both raw pointers, so the caller's variables must outlive the last call.
  // Without `with` the argument is never read.
  rt::Ref<rt::Function> counter(int* calls, rt::Object** with = nullptr) {
    return rt::nativeFunction([calls, with](rt::Args a) {
      ++*calls;
      if (with) *with = a[0].object();
      return rt::Dynamic();
    });
  }
  static rt::Ref<rt::Object> stone() { return rt::Ref<rt::Object>(tile("stone")); }
};

TEST_F(PlayAnimationTest, PlaysOnceThenCallsBackOnce) {
  int calls = 0;
  rt::Object* with = nullptr;
  auto p = rt::make<PlayAnimation>(stone(), rt::String("four"), 60, false, counter(&calls, &with));
  platform::Lib::current()->addChild(p);
  std::vector<double> seen;
  for (int i = 0; i < 7; ++i) {
    frame();
    seen.push_back(p->frame);
  }
  // Without looping the position stops at the length itself, 4, and not at the last step's index,
  // 3.
  EXPECT_EQ(seen, (std::vector<double>{1, 2, 3, 4, 4, 4, 4}));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(with, p.get());
  // The callback is dropped once it has run, so the three frames past the end cannot call it
  // again.
  EXPECT_EQ(p->onComplete, nullptr);
}

TEST_F(PlayAnimationTest, LoopingWrapsAndNeverCallsBack) {
  int calls = 0;
  auto p = rt::make<PlayAnimation>(stone(), rt::String("four"), 60, true, counter(&calls));
  platform::Lib::current()->addChild(p);
  std::vector<double> seen;
  for (int i = 0; i < 6; ++i) {
    frame();
    seen.push_back(p->frame);
  }
  // The fourth step reaches the length, 4, and wraps to 0 at once, so 4 is never seen.
  EXPECT_EQ(seen, (std::vector<double>{1, 2, 3, 0, 1, 2}));
  EXPECT_EQ(calls, 0);
}

TEST_F(PlayAnimationTest, ZeroStepsAndNullTilesDoNothing) {
  int calls = 0;
  auto p = rt::make<PlayAnimation>(stone(), rt::String("four"), 60, false, counter(&calls));
  p->advanceFrame(0);
  EXPECT_EQ(p->frame, 0);
  // Set before the player joins the stage, so joining and the three frames after it all bring
  // steps of 0.
  OrvexFL::speed_mod = 0;
  platform::Lib::current()->addChild(p);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(p->frame, 0);
  EXPECT_EQ(calls, 0);

  // With a null tile the constructor keeps no callback and builds no child, so later steps find
  // nothing to move.
  auto none = rt::make<PlayAnimation>(nullptr, rt::String("four"), 60, false, counter(&calls));
  EXPECT_EQ(none->onComplete, nullptr);
  EXPECT_FALSE(none->loop);
  for (int i = 0; i < 3; ++i) none->advanceFrame(1);
  EXPECT_EQ(none->get_numChildren(), 0);
  EXPECT_EQ(calls, 0);
}

TEST_F(PlayAnimationTest, PlayingTheSameAnimationKeepsThePosition) {
  int first = 0, second = 0;
  auto p = rt::make<PlayAnimation>(stone(), rt::String("four"), 60, false, counter(&first));
  p->advanceFrame(2);
  // Naming the animation already playing swaps only the loop flag and the callback; the position
  // stays at 2.
  p->playAnimation(rt::String("four"), true, counter(&second));
  EXPECT_EQ(p->frame, 2);
  EXPECT_TRUE(p->loop);
  // From 2 the steps give 3, 0, 1, 2, 3, 0: the end is passed twice, yet neither the old nor the
  // new callback runs.
  for (int i = 0; i < 6; ++i) p->advanceFrame(1);
  EXPECT_EQ(first + second, 0);
  auto gone = rt::make<PlayAnimation>(stone(), rt::String("four"), 60, false, PlayAnimation::removeOnCompleteFunction());
  platform::Lib::current()->addChild(gone);
  // The fourth step ends the animation and takes the player off its parent; the fifth reaches a
  // player already removed.
  for (int i = 0; i < 5; ++i) gone->advanceFrame(1);
  EXPECT_EQ(gone->parentRaw(), nullptr);
}

TEST_F(PlayAnimationTest, ASelfClockedPlayerPlaysOnWhileTheWorldIsPaused) {
  auto hub = rt::make<PlayAnimation>(stone(), rt::String("four"), 60, true, nullptr);
  auto self = rt::make<StaticPlayAnimation>(stone(), rt::String("four"), 60, true, nullptr);
  platform::Lib::current()->addChild(hub);
  platform::Lib::current()->addChild(self);
  orvexfl::WindowCount::window_ct = 1;  // a window is open: the hub holds its listeners back
  frame();
  frame();
  EXPECT_EQ(hub->frame, 0);
  EXPECT_EQ(self->frame, 2);
  // The player moved although it does not ask to advance under a window, so the hub did not drive
  // those two frames.
  EXPECT_FALSE(self->canAdvanceModal());
  // Having its own clock does not exempt the player from the speed: at 0 it stands still too.
  OrvexFL::speed_mod = 0;
  frame();
  EXPECT_EQ(self->frame, 2);
  platform::Lib::current()->removeChild(self);
  // The speed is restored first, so only the removal can explain why the position stays at 2.
  OrvexFL::speed_mod = 1;
  frame();
  EXPECT_EQ(self->frame, 2);
}

TEST_F(PlayAnimationTest, ALinkedPlayerFollowsItsLink) {
  auto link = rt::make<platform::display::Sprite>();
  link->set_x(100);
  link->set_y(40);
  int calls = 0;
  auto p = rt::make<LinkedPlayAnimation>(link, stone(), rt::String("four"), 60, false, counter(&calls));
  p->set_x(5);
  p->set_y(-3);
  platform::Lib::current()->addChild(p);
  // On joining, the player's own position becomes its distance from the link: 100 + 5 and 40 - 3.
  EXPECT_EQ(p->get_x(), 105);
  EXPECT_EQ(p->get_y(), 37);
  link->set_x(120);
  frame();
  EXPECT_EQ(p->get_x(), 125);
  EXPECT_EQ(p->frame, 1);
  // Taken off the stage before the end: the callback runs once.
  platform::Lib::current()->removeChild(p);
  EXPECT_EQ(calls, 1);
  // Joining again keeps the distances taken the first time.
  platform::Lib::current()->addChild(p);
  // Were the distance taken again, the current x of 125 would become the offset and put the player
  // at 245.
  EXPECT_EQ(p->offX, 5);
  EXPECT_EQ(p->get_x(), 125);
  for (int i = 0; i < 6; ++i) frame();
  platform::Lib::current()->removeChild(p);
  // The first removal used the callback up, so neither reaching the end nor leaving again calls
  // it.
  EXPECT_EQ(calls, 1);
}

TEST_F(PlayAnimationTest, APausedLinkedPlayerIsClockedByTheStage) {
  auto link = rt::make<platform::display::Sprite>();
  auto p = rt::make<LinkedPlayAnimation>(link, stone(), rt::String("four"), 60, true, nullptr, 0, 0, true);
  platform::Lib::current()->addChild(p);
  const double joined = p->frame;
  // The open window holds the hub's listeners back, so the two steps that follow can only come
  // from the stage.
  orvexfl::WindowCount::window_ct = 1;
  frame();
  frame();
  // One step when it joins (the latest frame time), then one per stage frame.
  EXPECT_EQ(p->frame, joined + 2);
  // The list may be null when nothing has registered. A player found in it would be stepped by the
  // hub as well as by the stage.
  if (OrvexFL::listeners) {
    for (const auto& l : OrvexFL::listeners->items()) EXPECT_NE(l.object.get(), p.get());
  }
}

}  // namespace
