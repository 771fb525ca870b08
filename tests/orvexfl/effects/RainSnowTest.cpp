// Rain and snow: the rain's velocity and spawn span, drop and flake
// spawning from the random source, the drawing commands of drops (streak,
// splash at the ground) and flakes (tumbling dash), the snow's spawn rhythm
// and cap, and creation by name with defaults.
#include <gtest/gtest.h>

#include <cmath>

#include "EffectsTestSupport.hpp"
#include "orvexfl/effects/Drop.hpp"
#include "orvexfl/effects/Flake.hpp"
#include "orvexfl/effects/Rain.hpp"
#include "orvexfl/effects/Snow.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using namespace orvexfl::effects;
using namespace orvexfl::effects::test;
using orvex::common::Bounds2D_Int;
using platform::display::Graphics;
using Op = Graphics::Op;
using rt::Ref;

namespace {

class RainSnowTest : public EffectsTest {};

struct Cmd {
  Op op;
  double x, y;
};

void expectCommands(const Ref<Graphics>& g, const std::vector<Cmd>& want) {
  const auto& got = g->__commands();
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "command " << i);
    EXPECT_EQ(got[i].op, want[i].op);
    EXPECT_NEAR(got[i].x, want[i].x, 1e-9);
    EXPECT_NEAR(got[i].y, want[i].y, 1e-9);
  }
}

TEST_F(RainSnowTest, RainAngleAndSpawnSpan) {
  struct Case {
    double angle;
    double velX, velY;
    double left, right;  // the span after widening, for a request over 10..100
  } cases[] = {
      {0.4, std::sin(0.4) * 30, std::cos(0.4) * 30, 10 - std::tan(0.4) * H, 100},
      {0, 0, 30, 10, 100},
      {-0.4, -std::sin(0.4) * 30, std::cos(0.4) * 30, 10, 100 + std::tan(0.4) * H},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle);
    auto rain = rt::make<Rain>(nullptr, nullptr, 2.0, c.angle);
    EXPECT_NEAR(rain->velX, c.velX, 1e-9);
    EXPECT_NEAR(rain->velY, c.velY, 1e-9);
    // Random 0 then 1-ish: the first drop at the span's left edge, the second near its right edge.
    Script::set({0, 0.5, 0.5, 0, /* second drop */ 0.999999, 0.5, 0.5, 0});
    rain->spawnParticles(2, 10, 100, 20);
    ASSERT_EQ(rain->particles->length(), 2);
    auto d0 = rt::cast<Drop>(rain->particles->get(0));
    auto d1 = rt::cast<Drop>(rain->particles->get(1));
    EXPECT_NEAR(d0->x, c.left, 1e-9);
    EXPECT_NEAR(d1->x, c.left + (c.right - c.left) * 0.999999, 1e-6);
    EXPECT_EQ(d0->y, 20);
    EXPECT_NEAR(d0->velX, c.velX, 1e-9);  // 0.5 * 0.4 + 0.8 = 1
    EXPECT_NEAR(d0->velY, c.velY, 1e-9);
  }
  auto rain = rt::make<Rain>(nullptr, nullptr);
  EXPECT_NEAR(rain->velX, 11.68, 0.01);
  EXPECT_NEAR(rain->velY, 27.63, 0.01);
  rain->spawnParticles(0, 0, W, 0);
  rain->spawnParticles(-3, 0, W, 0);
  EXPECT_EQ(rain->particles->length(), 0);
  rain->setAngle(0.4, 0);  // no vertical speed: nothing to spawn
  rain->spawnParticles(5, 0, W, 0);
  EXPECT_EQ(rain->particles->length(), 0);
}

TEST_F(RainSnowTest, NewDropsStartBackAlongTheirOwnDirection) {
  auto rain = rt::make<Rain>(nullptr, nullptr, 2.0, 0.4, 30.0);
  // x random, speed factors 1.2 and 0.8, step-back 0.5.
  Script::set({0.5, 1.0, 0.0, 0.5});
  rain->spawnParticles(1, 0, 100, 10);
  auto d = rt::cast<Drop>(rain->particles->get(0));
  const double k = rain->velX / rain->velY * H;
  EXPECT_NEAR(d->velX, 1.2 * rain->velX, 1e-9);
  EXPECT_NEAR(d->velY, 0.8 * rain->velY, 1e-9);
  EXPECT_NEAR(d->x, (100 + k) * 0.5 - k - 0.5 * d->velX, 1e-9);
  EXPECT_NEAR(d->y, 10 - 0.5 * d->velY, 1e-9);
}

TEST_F(RainSnowTest, DropDrawsAStreakAndASplashAtTheGround) {
  auto g = rt::make<Graphics>();
  auto d = rt::make<Drop>();
  d->x = 10;
  d->y = 20;
  d->velX = 4;
  d->velY = 8;
  Script::set({0.75});  // random walk + 0.125
  d->step(1, 1, g);
  expectCommands(g, {{Op::MoveTo, 10, 20}, {Op::LineTo, 14, 28}});
  EXPECT_EQ(d->x, 14);
  EXPECT_EQ(d->y, 28);
  EXPECT_DOUBLE_EQ(d->velX, 4.125);

  // The next step would cross the ground half-way: streak to the line, splash up and forward, no move.
  g->clear();
  d->velX = 4;
  d->step(2, 0.5, g);  // sx = 4, sy = 8
  expectCommands(g, {{Op::MoveTo, 18, 36}, {Op::LineTo, 19, 34}, {Op::MoveTo, 14, 28}, {Op::LineTo, 18, 36}});
  EXPECT_EQ(d->x, 14);
  EXPECT_EQ(d->y, 28);
  EXPECT_EQ(d->velX, 4);
}

TEST_F(RainSnowTest, RainFrameDrawsEveryDropInOneLineStyleAndDropsHitTheGround) {
  // Straight down onto a ground line at y 100.
  auto world = worldAt(0, 0);
  auto rain = onStage(rt::make<Rain>(world, rt::make<Bounds2D_Int>(-10, -10, W + 20, 110), 0.0, 0.0, 20.0));
  auto d = rt::make<Drop>();
  d->x = 50;
  d->y = 90;
  d->velY = 20;
  rain->particles->push(d);
  Script::set({0.5});
  frames(1);
  const auto& cmds = rain->get_graphics()->__commands();
  ASSERT_EQ(cmds.size(), 5u);
  EXPECT_EQ(cmds[0].op, Op::LineStyle);
  EXPECT_EQ(cmds[0].thickness, 1);
  EXPECT_EQ(cmds[0].color, 0xCCCCFF);
  EXPECT_DOUBLE_EQ(cmds[0].alpha, 0.6);
  EXPECT_EQ(cmds[2].op, Op::LineTo);
  EXPECT_DOUBLE_EQ(cmds[2].y, 100 - 0.25 * 10);  // the splash points up
  EXPECT_DOUBLE_EQ(cmds[4].y, 100);              // the streak ends on the line
  EXPECT_EQ(rain->particles->length(), 0);
  frames(1);
  EXPECT_EQ(rain->get_graphics()->__commands().size(), 1u);  // only the line style
}

TEST_F(RainSnowTest, SnowSpawnsOnTheNinthFrameThenEveryEighthUpToItsCap) {
  auto snow = onStage(rt::make<Snow>(nullptr, nullptr));
  EXPECT_EQ(snow->num_particles, 80);
  EXPECT_EQ(snow->power, 0.125);
  struct Step {
    int frames;
    int live;
  } steps[] = {{8, 0}, {1, 1}, {7, 1}, {1, 2}, {8, 3}};
  for (const Step& s : steps) {
    frames(s.frames);
    EXPECT_EQ(snow->particles->length(), s.live);
  }
  // Flakes drift one pixel per frame, so in this 144-pixel picture the cap
  // shows with a denser snow.
  auto dense = onStage(rt::make<Snow>(nullptr, nullptr, 30.0));
  frames(4);
  EXPECT_EQ(dense->particles->length(), 80);
}

TEST_F(RainSnowTest, FlakeSpawnAndTumblingDash) {
  auto snow = rt::make<Snow>(nullptr, nullptr);
  // Flake constructor: rot; then alpha, x, y offset, ang.
  Script::set({0.25, 0.5, 0.5, 0.5, 1.0});
  snow->spawnParticles(1, 20, 120, 30);
  auto f = rt::cast<Flake>(snow->particles->get(0));
  EXPECT_DOUBLE_EQ(f->rot, 0.5 * rt::Math::PI);
  EXPECT_DOUBLE_EQ(f->alpha, 0.7);
  EXPECT_DOUBLE_EQ(f->x, 70);
  EXPECT_DOUBLE_EQ(f->y, 20);
  EXPECT_DOUBLE_EQ(f->ang, 0.2);
  EXPECT_EQ(f->velY, 2);

  auto g = rt::make<Graphics>();
  Script::set({1.0, 0.0});
  for (int i = 0; i < 2; ++i) {
    g->clear();
    const double rot = f->rot, x = f->x, y = f->y;
    f->step(1, 0.3, g);  // frac is not used
    const auto& cmds = g->__commands();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].op, Op::LineStyle);
    EXPECT_EQ(cmds[0].thickness, 1.5);
    EXPECT_EQ(cmds[0].color, 0xFFFFFF);
    EXPECT_DOUBLE_EQ(cmds[0].alpha, 0.7);  // never changes
    EXPECT_NEAR(cmds[1].x, x - std::cos(rot), 1e-9);
    EXPECT_NEAR(cmds[1].y, y - std::sin(rot), 1e-9);
    EXPECT_NEAR(std::hypot(cmds[2].x - cmds[1].x, cmds[2].y - cmds[1].y), 2, 1e-9);
    EXPECT_NEAR(f->rot, rot + (i == 0 ? 0.25 : -0.25), 1e-12);
    EXPECT_NEAR(f->x, x + std::sin(0.2), 1e-12);
    EXPECT_NEAR(f->y, y + std::cos(0.2), 1e-12);
  }
}

TEST_F(RainSnowTest, CreatedByNameWithDefaults) {
  rt::Dynamic none[] = {rt::Dynamic(), rt::Dynamic()};
  rt::Dynamic rain(rt::ClassInfo::byName("com.tamsinvoll.orvexfl.effects.Rain")->create(none));
  EXPECT_EQ(rt::Reflect::field(rain, "power").toFloat(), 2.0);
  EXPECT_EQ(rt::Reflect::field(rain, "num_particles").toInt(), 500);
  EXPECT_NEAR(rt::Reflect::field(rain, "velX").toFloat(), std::sin(0.4) * 30, 1e-12);
  rt::Dynamic args[] = {rt::Dynamic(), rt::Dynamic(), rt::Dynamic(1.0), rt::Dynamic(0.0), rt::Dynamic(10.0),
                        rt::Dynamic(9)};
  rt::Dynamic custom(rt::ClassInfo::byName("com.tamsinvoll.orvexfl.effects.Rain")->create(args));
  EXPECT_EQ(rt::Reflect::field(custom, "velY").toFloat(), 10);
  EXPECT_EQ(rt::Reflect::field(custom, "num_particles").toInt(), 9);
  rt::Reflect::callField(custom, "setAngle", {rt::Dynamic(0.0), rt::Dynamic(5.0)});
  EXPECT_EQ(rt::Reflect::field(custom, "velY").toFloat(), 5);

  rt::Dynamic snow(rt::ClassInfo::byName("com.tamsinvoll.orvexfl.effects.Snow")->create(none));
  EXPECT_EQ(rt::Reflect::field(snow, "power").toFloat(), 0.125);
  EXPECT_EQ(rt::Reflect::field(snow, "num_particles").toInt(), 80);
  rt::Dynamic flake(rt::ClassInfo::byName("com.tamsinvoll.orvexfl.effects.Flake")->create({}));
  EXPECT_EQ(rt::Reflect::field(flake, "velY").toFloat(), 2);
}

}  // namespace
