// The particle system: spawn counts from power, delta and the covered share
// of the picture, the live cap, camera following, horizontal wrapping,
// removal below the picture and at the ground line, off-picture culling,
// the stage hooks and running while the hub pauses the world.
#include <gtest/gtest.h>

#include "EffectsTestSupport.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

using namespace orvexfl::effects;
using namespace orvexfl::effects::test;
using orvex::common::Bounds2D_Int;
using orvexfl::OrvexFL;
using rt::Ref;

namespace {

class ParticlesTest : public EffectsTest {};

int total(const DotEffect& e) {
  int n = 0;
  for (const SpawnCall& c : e.calls) n += c.count > 0 ? c.count : 0;
  return n;
}

TEST_F(ParticlesTest, SpawnCountFollowsPowerDeltaAndCarriesTheFraction) {
  struct Case {
    double power;
    int frames;
    double ms;
    int spawned;
  } cases[] = {
      {2, 1, 20, 2},       {2, 5, 20, 10},      {2, 4, 10, 5},  // the first frame is 1, then half-frame deltas
      {0.125, 8, 20, 0},   {0.125, 9, 20, 1},   {0.125, 16, 20, 1},
      {0.125, 17, 20, 2},  {0.125, 25, 20, 3},
      {1.5, 2, 20, 2},     {1.5, 3, 20, 4},  // a carry of exactly 1 waits a frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "power " << c.power << " frames " << c.frames);
    OrvexFL::__staticClass().resetStatics();
    platform::Lib::advanceTime(20);
    auto e = onStage(rt::make<DotEffect>(nullptr, nullptr, c.power, 1000));
    frames(c.frames, c.ms);
    EXPECT_EQ(total(*e), c.spawned);
    EXPECT_EQ(e->particles->length(), c.spawned);
    ASSERT_FALSE(e->calls.empty());
    EXPECT_EQ(e->calls.back().left, 0);
    EXPECT_EQ(e->calls.back().right, W);
    EXPECT_EQ(e->calls.back().top, 0);
    platform::Lib::current()->removeChild(e);
  }
}

TEST_F(ParticlesTest, PartialRegionScalesTheAmountAndTheSpan) {
  struct Case {
    int32_t x, y, w, h;  // region in the world layer (at 0, 0)
    int spawnedPerFrame;  // power 4
    double left, right, top;
  } cases[] = {
      {0, 0, W, H, 4, 0, W, 0},
      {-100, -100, W + 200, H + 200, 4, 0, W, 0},  // larger than the picture
      {W / 4, -10, W, H + 20, 3, W / 4, W, 0},     // left edge at a quarter
      {-10, H / 4, W + 20, H, 3, 0, W, H / 4},     // top at a quarter
      {-10, -10, W * 3 / 4 + 10, H + 20, 3, 0, W * 3 / 4, 0},  // right edge at three quarters
      {W / 4, H / 4, W / 2, H, 1, W / 4, W * 3 / 4, H / 4},   // 4 * .75 * .75 * .75 = 1.6875
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "region " << c.x << "," << c.y << " " << c.w << "x" << c.h);
    auto world = worldAt(0, 0);
    auto e = onStage(rt::make<DotEffect>(world, rt::make<Bounds2D_Int>(c.x, c.y, c.w, c.h), 4, 1000));
    frames(1);
    ASSERT_EQ(e->calls.size(), 1u);
    EXPECT_EQ(e->calls[0].count, c.spawnedPerFrame);
    EXPECT_DOUBLE_EQ(e->calls[0].left, c.left);
    EXPECT_DOUBLE_EQ(e->calls[0].right, c.right);
    EXPECT_DOUBLE_EQ(e->calls[0].top, c.top);
    platform::Lib::current()->removeChild(e);
  }
}

TEST_F(ParticlesTest, LiveCapStopsSpawningUntilParticlesLeave) {
  auto e = onStage(rt::make<DotEffect>(nullptr, nullptr, 2, 3));
  frames(1);
  EXPECT_EQ(e->particles->length(), 2);
  frames(1);
  EXPECT_EQ(e->particles->length(), 3);
  EXPECT_EQ(e->calls.back().count, 1);
  frames(1);
  EXPECT_EQ(e->calls.back().count, 0);
  EXPECT_EQ(e->particles->length(), 3);
  e->particles->get(0)->y = H + 1;  // leaves the picture in the next frame
  frames(1);
  EXPECT_EQ(e->particles->length(), 2);
  frames(1);
  EXPECT_EQ(e->calls.back().count, 1);
  EXPECT_EQ(e->particles->length(), 3);
}

TEST_F(ParticlesTest, ParticlesMoveWithTheCameraAndWrapOnlyWhereTheRegionReaches) {
  struct Case {
    int32_t minX, maxX;  // region columns; rows cover the picture
    double x0;           // particle x before the frame
    double camDx;        // world layer shift during the frame
    double x1;           // expected x after it
  } cases[] = {
      {-30, W + 30, 10, -15, W - 5},    // out on the left, back in on the right
      {-30, W + 30, W - 10, 15, 5},     // out on the right, back in on the left
      {10, W + 30, W - 10, 15, W + 5},  // the region starts inside on the left: no wrap
      {-30, W - 10, 10, -15, -5},       // the region ends inside on the right: no wrap
      {-30, W + 30, 50, 7, 57},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x0 " << c.x0 << " shift " << c.camDx);
    auto world = worldAt(0, 0);
    auto e = onStage(rt::make<DotEffect>(world, rt::make<Bounds2D_Int>(c.minX, -10, c.maxX - c.minX, H + 1000), 0, 10));
    auto d = rt::make<Dot>();
    d->x = c.x0;
    d->y = 40;
    e->particles->push(d);
    world->set_x(c.camDx);
    world->set_y(3);
    frames(1);
    // The region moved with the camera, so the wrap tests see its new place.
    EXPECT_DOUBLE_EQ(d->x, c.x1);
    EXPECT_DOUBLE_EQ(d->y, 43);
    ASSERT_EQ(d->steps.size(), 1u);
    EXPECT_EQ(d->steps[0].frac, 1);
    platform::Lib::current()->removeChild(e);
  }
}

TEST_F(ParticlesTest, RemovalBelowThePictureAndAtTheGroundLine) {
  // Ground line at world y 100 (world layer at 0, scale 1).
  auto world = worldAt(0, 0);
  auto e = onStage(rt::make<DotEffect>(world, rt::make<Bounds2D_Int>(-10, -10, W + 20, 110), 0, 10));
  auto below = rt::make<Dot>();
  below->y = H + 0.5;  // dropped without a step
  auto falling = rt::make<Dot>();
  falling->y = 90;
  falling->velY = 20;  // would reach 110: hits the ground at half the step
  auto free = rt::make<Dot>();
  free->y = 50;
  free->velY = 20;
  e->particles->push(below);
  e->particles->push(falling);
  e->particles->push(free);
  frames(1);  // dt 1
  EXPECT_TRUE(below->steps.empty());
  ASSERT_EQ(falling->steps.size(), 1u);
  EXPECT_DOUBLE_EQ(falling->steps[0].frac, 0.5);
  ASSERT_EQ(free->steps.size(), 1u);
  EXPECT_EQ(free->steps[0].frac, 1);
  ASSERT_EQ(e->particles->length(), 1);
  EXPECT_EQ(e->particles->get(0).get(), free.get());
  frames(1);
  EXPECT_EQ(falling->steps.size(), 1u);  // gone after its last partial step
}

TEST_F(ParticlesTest, OffPictureRegionShowsSpawnsAndMovesNothing) {
  struct Case {
    double wx, wy;
    bool off;
  } cases[] = {
      // Region (0, 0, 100, 50) in the world layer.
      {0, -50, true},          // bottom at the picture's top edge
      {0, -49, false},
      {0, H + 20, false},      // top 20 below the bottom edge: still inside the margin
      {0, H + 20.5, true},
      {-160, 0, true},         // right edge + 60 at the left edge
      {-159, 0, false},
      {W + 60, 0, false},      // left edge - 60 at the right edge
      {W + 60.5, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "world at " << c.wx << "," << c.wy);
    auto world = worldAt(0, 0);
    auto e = onStage(rt::make<DotEffect>(world, rt::make<Bounds2D_Int>(0, 0, 100, 50), 0, 10));
    auto d = rt::make<Dot>();
    d->x = 5;
    d->y = 5;
    e->particles->push(d);
    frames(1);  // drawn once while visible
    EXPECT_FALSE(e->cleared);
    world->set_x(c.wx);
    world->set_y(c.wy);
    frames(2);
    if (c.off) {
      EXPECT_TRUE(e->cleared);
      EXPECT_TRUE(commands(e).empty());
      EXPECT_EQ(e->calls.size(), 1u);
      EXPECT_EQ(d->x, 5);
      EXPECT_EQ(d->y, 5);
      EXPECT_EQ(e->old_x, 0);  // the camera is not followed while away
    } else {
      EXPECT_EQ(e->calls.size(), 3u);
    }
    platform::Lib::current()->removeChild(e);
  }
}

TEST_F(ParticlesTest, PictureScaleComesFromTheContainersFirstChild) {
  auto layer = rt::make<platform::display::Sprite>();
  layer->set_scaleX(2);
  app->container->addChild(layer);
  auto world = worldAt(0, 10);
  auto e = onStage(rt::make<DotEffect>(world, rt::make<Bounds2D_Int>(-10, 9, W, H), 2, 10));
  EXPECT_EQ(e->old_y, 10);  // unscaled from the constructor
  frames(1);
  EXPECT_DOUBLE_EQ(e->get_scaleX(), 0.5);
  EXPECT_DOUBLE_EQ(e->get_scaleY(), 0.5);
  EXPECT_EQ(e->old_y, 20);  // picture pixels from now on
  ASSERT_EQ(e->calls.size(), 1u);
  EXPECT_DOUBLE_EQ(e->calls[0].top, 38);  // (9 + 10) * 2
  EXPECT_DOUBLE_EQ(e->calls[0].right, W);  // (W - 10) * 2 lies beyond the picture
}

TEST_F(ParticlesTest, GraphicsAreClearedEachFrameAndPreparedBeforeDrawing) {
  auto e = onStage(rt::make<DotEffect>(nullptr, nullptr, 1, 10));
  frames(1);
  EXPECT_EQ(e->prepared, 1);
  EXPECT_EQ(commands(e).size(), 1u);  // the first dot
  frames(1);
  EXPECT_EQ(commands(e).size(), 2u);  // redrawn from scratch: two dots
  EXPECT_EQ(e->prepared, 2);
}

TEST_F(ParticlesTest, RunsWhileTheHubPausesAndStopsWithTheTimeScale) {
  auto e = onStage(rt::make<DotEffect>(nullptr, nullptr, 2, 100));
  frames(1);
  orvexfl::WindowCount::window_ct = 1;  // the world is paused
  frames(1);
  EXPECT_EQ(e->particles->length(), 4);
  EXPECT_EQ(rt::cast<Dot>(e->particles->get(0))->steps.back().dt, 1);
  orvexfl::WindowCount::window_ct = 0;
  OrvexFL::speed_mod = 0;
  frames(1);
  EXPECT_EQ(e->particles->length(), 4);  // dt 0: nothing spawns
  EXPECT_EQ(rt::cast<Dot>(e->particles->get(0))->steps.back().dt, 0);
}

TEST_F(ParticlesTest, StageHooksComeInPairsAndLeaveNothingBehind) {
  auto stage = platform::Lib::stage();
  frames(1);  // the stage keeps one frame event for all its frames from the first on
  {
    // It keeps one "addedToStage" and one "removedFromStage" event for its
    // telling passes likewise, from the first of each on.
    auto warm = rt::make<DotEffect>(nullptr, nullptr, 2, 10);
    platform::Lib::current()->addChild(warm);
    platform::Lib::current()->removeChild(warm);
  }
  const int32_t hooks = stage->listenerCount("enterFrame");
  const int64_t live = rt::Object::liveCount();
  {
    auto e = rt::make<DotEffect>(nullptr, nullptr, 2, 10);
    for (int round = 0; round < 3; ++round) {
      platform::Lib::current()->addChild(e);
      e->init(nullptr);  // a repeated init registers once
      EXPECT_EQ(stage->listenerCount("enterFrame"), hooks + 1);
      frames(1);
      platform::Lib::current()->removeChild(e);
      EXPECT_EQ(stage->listenerCount("enterFrame"), hooks);
    }
    const int32_t n = e->particles->length();
    frames(2);  // off the stage: not stepped
    EXPECT_EQ(e->particles->length(), n);
  }
  EXPECT_EQ(rt::Object::liveCount(), live);
}

TEST_F(ParticlesTest, AbstractOperationsThrow) {
  auto e = rt::make<Particles>(nullptr, nullptr, 1, 10);
  try {
    e->spawnParticles(1, 0, 1, 0);
    FAIL();
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString(), rt::String("abstract method, must override"));
  }
  auto p = rt::make<Particle>();
  try {
    p->step(1, 1, e->get_graphics());
    FAIL();
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString(), rt::String("abstract method, must override"));
  }
}

TEST_F(ParticlesTest, ReachableByName) {
  const rt::ClassInfo* ci = rt::ClassInfo::byName("com.tamsinvoll.orvexfl.effects.Particles");
  ASSERT_NE(ci, nullptr);
  rt::Dynamic args[] = {rt::Dynamic(), rt::Dynamic(), rt::Dynamic(0.5), rt::Dynamic(7)};
  rt::Dynamic e(ci->create(args));
  EXPECT_EQ(rt::Reflect::field(e, "num_particles").toInt(), 7);
  EXPECT_EQ(rt::Reflect::field(e, "power").toFloat(), 0.5);
  EXPECT_EQ(rt::Reflect::field(e, "cleared").toBool(), true);
  EXPECT_EQ(rt::Reflect::field(e, "partial").toFloat(), 0);
  auto d = rt::make<Dot>();
  d->y = H + 1;
  rt::Dynamic keep = rt::Reflect::callField(e, "handlParticle", {rt::Dynamic(1.0), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(d)});
  EXPECT_FALSE(keep.toBool());
}

}  // namespace
