// Tile animations as modal scenes: ModalAnimation on the transition layer and
// PlayModal waiting on a renderer in the world.
#include <gtest/gtest.h>

#include "TransitionTestSupport.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "lerp/XKeyframe.hpp"
#include "orvexfl/transition/ModalAnimation.hpp"
#include "orvexfl/transition/PlayModal.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/Trace.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

using namespace orvexfl::transition;
using orvexfl::WindowCount;
using orvexfl::transition::test::logs;
using orvexfl::transition::test::Manual;
using orvexfl::transition::test::TransitionTest;
using rt::Ref;
using tiles::render::TileAnimationRenderer;
using Log = std::vector<std::string>;

namespace {

// capture() has no state of its own, so the log it writes to is reached through this pointer.
// While it is null, traces are dropped. It must be cleared before the log it points to goes out of
// scope.
std::vector<std::string>* traced = nullptr;
void capture(const rt::Dynamic& v, const rt::PosInfos&) {
  if (traced) traced->push_back(v.toString().std());
}

// A keyframe sprite whose own per-frame step does more than its tracks.
class Player : public lerps::LerpSpriteBase {
 public:
  // Both hooks are empty and so start no stepping: the frames counted below come from whoever
  // calls advanceFrame().
  void init(const Ref<rt::Event>&) override {}
  void destroy(const Ref<rt::Event>&) override {}
  void advanceFrame(double delta) override {
    ++ownSteps;
    LerpSpriteBase::advanceFrame(delta);
  }
  // Counts full steps only. A caller that moves just the tracks does not pass through
  // advanceFrame() and leaves this at 0.
  int ownSteps = 0;
};

// The animation table is static and would carry definitions from one test to the next, so it is
// emptied both before and after each test.
class AnimationModalTest : public TransitionTest {
 protected:
  void SetUp() override {
    TransitionTest::SetUp();
    tiles::TileAnimation::anims = nullptr;
    define("ftl.engage", {2, 8});  // cumulative lengths 2, 10
    define("walk", {1});
    define("idle", {1});
    tile = tiles::EmptyTile::get();  // a tile that draws nothing
  }
  void TearDown() override {
    tiles::TileAnimation::anims = nullptr;
    TransitionTest::TearDown();
  }
  // Builds an animation element with one frame per length and registers it under the id.
  // std::to_string writes six decimals, so {2, 8} becomes frames of length 2.000000 and 8.000000.
  static void define(const char* id, std::vector<double> lengths) {
    std::string xml = "<animation>";
    for (double l : lengths) xml += "<frame length='" + std::to_string(l) + "'/>";
    xml += "</animation>";
    tiles::TileAnimation::setAnimation(rt::String(id), rt::Xml::parseElement(rt::String(xml)));
  }
  Ref<rt::Object> tile;
};

TEST_F(AnimationModalTest, ModalAnimationClosesAtTheEndOfItsAnimation) {
  struct Case {
    const char* name;
    double speed;
    int closesAt;
  };
  // cdf ends at 10: 10 frames at speed 60 (deltaFrame 1), 60 frames at speed 10.
  for (Case c : {Case{"speed 60", 60, 10}, Case{"speed 10", 10, 60}}) {
    Log log;
    auto m = rt::make<ModalAnimation>(tile, "ftl.engage", c.speed, logs(log, "closed"));
    EXPECT_EQ(m->get_parent().get(), layer().get()) << c.name;
    EXPECT_EQ(m->anim->get_parent().get(), m.get()) << c.name;
    EXPECT_EQ(m->anim->animation.std(), "ftl.engage") << c.name;
    // An open modal stands for 2 in the window count, not 1.
    EXPECT_EQ(WindowCount::window_ct, 2) << c.name;
    int closedAt = 0;
    // Stops at the first frame that closed the modal. If none of the 100 does, closedAt stays 0
    // and the comparison below fails instead of the loop hanging.
    for (int i = 1; i <= 100 && !closedAt; ++i) {
      frame();
      if (!log.empty()) closedAt = i;
    }
    EXPECT_EQ(closedAt, c.closesAt) << c.name;
    EXPECT_FALSE(m->get_parent()) << c.name;
    // Further frames must not run the callback again. The window count is read only after them,
    // not in the frame of the close.
    frame(3);
    EXPECT_EQ(log.size(), 1u) << c.name;
    EXPECT_EQ(WindowCount::window_ct, 0) << c.name;
  }
}

TEST_F(AnimationModalTest, ModalAnimationWithoutATileClosesAfterOneFrame) {
  // Nothing to show (a missing tile): it must not hold the game for ever.
  Log log;
  // The returned reference is dropped at once; the modal lives on through the layer it was added
  // to.
  rt::make<ModalAnimation>(nullptr, "ftl.engage", 10, logs(log, "closed"));
  EXPECT_EQ(WindowCount::window_ct, 2);
  for (int i = 0; i < 60 && log.empty(); ++i) frame();
  EXPECT_EQ(log, (Log{"closed"}));
  frame(2);
  EXPECT_EQ(WindowCount::window_ct, 0);
}

TEST_F(AnimationModalTest, ModalAnimationSkipsAndSteps) {
  Log log;
  auto other = rt::make<Manual>();
  // x goes to 10 over 10 frames, one unit a frame, so the 3 read below stands for three steps and
  // no double stepping.
  other->lerp(rt::make<lerps::XKeyframe>(10), 10);
  auto m = rt::make<ModalAnimation>(tile, "ftl.engage", 60, logs(log, "closed"), other);
  frame(3);
  EXPECT_EQ(other->get_x(), 3);  // stepped alongside
  // The skip closes the modal inside this call, long before the 10 frames of the animation are
  // over.
  confirm(*m);
  EXPECT_EQ(log, (Log{"closed"}));
  EXPECT_FALSE(m->get_parent());
  EXPECT_EQ(m->anim->get_parent().get(), m.get());  // leaves with the transition

  // An unknown animation shows "single"; without that definition its length is 1.
  std::vector<std::string> traces;
  traced = &traces;
  // Swapped in only around the construction, because the message is traced there. The earlier
  // function is put back before anything else can trace.
  rt::TraceFn previous = rt::Trace::setFunction(capture);
  auto u = rt::make<ModalAnimation>(tile, "nope", 60, logs(log, "unknown"));
  rt::Trace::setFunction(previous);
  traced = nullptr;
  EXPECT_EQ(traces, (std::vector<std::string>{"No Animation found: single"}));
  // Length 1 at speed 60 is used up by a single step.
  frame();
  EXPECT_EQ(log, (Log{"closed", "unknown"}));
}

TEST_F(AnimationModalTest, PlayModalWaitsForTheRendererToChangeAnimation) {
  auto r = rt::make<TileAnimationRenderer>(tile, 60);
  r->setAnimation("walk");
  platform::Lib::current()->addChild(r);
  Log log;
  // x moves one unit a frame for 100 frames. This is far longer than the modal stays open, so its
  // callback can only come from the early finish.
  r->lerp(rt::make<lerps::XKeyframe>(100), 100, logs(log, "moved"));
  auto m = rt::make<PlayModal>(r, logs(log, "closed"), false);
  EXPECT_EQ(m->get_sprite().get(), r.get());  // adopted
  // The modal remembers the animation that was playing when it opened, and closes once the
  // renderer shows another one.
  EXPECT_EQ(m->animation.std(), "walk");
  EXPECT_EQ(WindowCount::window_ct, 2);
  frame(5);
  EXPECT_EQ(r->get_x(), 5);  // stepped by the modal while the hub is paused, once per frame
  confirm(*m);
  cancel(*m);
  EXPECT_TRUE(log.empty());  // not skippable
  // Changing the animation does not close anything by itself; the modal compares on the next
  // frame.
  r->setAnimation("idle");
  frame();
  // The renderer's animations are finished first, then the close callback.
  EXPECT_EQ(log, (Log{"moved", "closed"}));
  // Finishing a track takes it to its target: x jumps to 100 although only a few frames were
  // stepped.
  EXPECT_EQ(r->get_x(), 100);
  EXPECT_EQ(WindowCount::window_ct, 0);
}

TEST_F(AnimationModalTest, PlayModalSkipAndOther) {
  auto r = rt::make<TileAnimationRenderer>(tile, 60);
  r->setAnimation("walk");
  platform::Lib::current()->addChild(r);
  auto selfStepping = rt::make<lerps::LerpSprite>();
  Log log;
  auto ignored = rt::make<PlayModal>(r, logs(log, "first"), true, selfStepping);
  // A LerpSprite steps itself, so the modal does not keep it; stepping it here too would move it
  // twice a frame.
  EXPECT_FALSE(ignored->other);
  confirm(*ignored);
  EXPECT_EQ(log, (Log{"first"}));

  // With tracksOnly the modal advances just the keyframe tracks and Player's own step never runs.
  // Without it advanceFrame() is called, once for each of the three frames. The alpha ends at 0
  // either way.
  for (bool tracksOnly : {true, false}) {
    auto other = rt::make<Player>();
    other->lerp(rt::make<lerps::AlphaKeyframe>(0), 2);
    Log l;
    auto m = rt::make<PlayModal>(r, logs(l, "closed"), true, other, tracksOnly);
    // One frame more than the two the alpha track needs, so the step after the track has ended is
    // covered as well.
    frame(3);
    EXPECT_EQ(other->get_alpha(), 0) << tracksOnly;
    EXPECT_FALSE(other->tracks) << tracksOnly;  // dropped once empty
    EXPECT_EQ(other->ownSteps, tracksOnly ? 0 : 3) << tracksOnly;
    cancel(*m);
    EXPECT_EQ(l, (Log{"closed"})) << tracksOnly;
  }
}

TEST_F(AnimationModalTest, PlayModalLeavesASelfClockedPlayerAlone) {
  auto r = rt::make<tiles::render::StaticPlayAnimation>(tile, "walk", 60, false, nullptr);
  r->setAnimation("walk");
  platform::Lib::current()->addChild(r);
  r->lerp(rt::make<lerps::XKeyframe>(10), 10);
  Log log;
  auto m = rt::make<PlayModal>(r, logs(log, "closed"), true);
  // The modal takes no hold of a renderer that has its own clock. Adopting it would step it twice
  // a frame and give x 4 instead of 2 below.
  EXPECT_FALSE(m->get_sprite());
  frame(2);
  EXPECT_EQ(r->get_x(), 2);  // it steps itself, once per frame
  r->setAnimation("idle");
  frame();
  EXPECT_TRUE(log.empty());  // no per-frame checks without an adopted sprite
  // Leaving the display list is what ends the wait here. The callback runs within this call, with
  // no frame in between.
  platform::Lib::current()->removeChild(r);
  EXPECT_EQ(log, (Log{"closed"}));
}

TEST_F(AnimationModalTest, RendererFrames) {
  auto r = rt::make<TileAnimationRenderer>(tile, 30);  // deltaFrame 0.5: cdf 10 is 20 frames
  EXPECT_EQ(r->deltaFrame, 0.5);
  r->setFrame(5, false);
  EXPECT_EQ(r->frame, 0);  // nothing while there is no animation sprite
  r->setAnimation("ftl.engage");
  // The frame count is the total length divided by deltaFrame: 10 / 0.5 = 20.
  EXPECT_EQ(r->getMaxFrame(), 20);
  struct Case {
    double f;
    bool loop;
    double want;
  };
  // Without looping the frame is held within 0 to 20, so 25 gives 20 and -1 gives 0. With looping
  // it wraps by 20: 25 - 20 = 5 and -5 + 20 = 15.
  for (Case c : {Case{5, false, 5}, Case{25, false, 20}, Case{-1, false, 0}, Case{25, true, 5}, Case{-5, true, 15}}) {
    r->setFrame(c.f, c.loop);
    EXPECT_EQ(r->frame, c.want) << c.f << " loop " << c.loop;
  }
  auto none = rt::make<TileAnimationRenderer>(nullptr, 60);
  none->setAnimation("walk");  // no tile: nothing happens
  // The name is not stored either, so the renderer does not claim an animation it cannot show.
  EXPECT_TRUE(none->animation.isNull());
}

}  // namespace
