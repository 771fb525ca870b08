// Melee strikes (turning, reach, slide) and the area kinds (beam, omni,
// vertical) of the attack engine, also across the seam of a wrapping area.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "lerp/LerpTracks.hpp"
#include "mining/enemy/support/FighterFixture.hpp"
#include "platform/geom/Rectangle.hpp"

namespace {

using fightertest::FighterFixture;
using fightertest::Mark;

class AttackRendererMeleeTest : public FighterFixture {};

TEST_F(AttackRendererMeleeTest, AMeleeStrikeTurnsToItsTargetAndHitsWithinReach) {
  struct Case {
    int loop;          // area loop width in tiles (0: none)
    int fx, mx, my;    // fighter x, mark x and y (the fighter's base row is 48)
    int markHeight;
    const char* attrs;  // of the attack element
    bool hit;
    double scaleX;  // the fighter's facing afterwards (it starts at 1, facing left)
  };
  const Case cases[] = {
      {0, 64, 96, 48, 16, "range='1'", true, -1},                // 16 px ahead to the right: turns right
      {0, 64, 97, 48, 16, "range='1'", false, -1},               // 17 px: out of reach
      {0, 64, 32, 48, 16, "range='1'", true, 1},                 // to the left
      {0, 64, 70, 48, 16, "range='0'", true, -1},                // overlapping: distance 0
      {0, 64, 64, 48, 16, "range='1'", true, 1},                 // level: no turn
      {0, 64, 96, 48, 16, "range='1' canFlip='false'", true, 1},  // no turn: behind counts as distance 0
      {0, 64, 80, 34, 8, "range='1'", true, -1},                 // 8 tall, overlapping 2 px of 16: a quarter of 8
      {0, 64, 80, 33, 8, "range='1'", false, -1},                // 1 px
      {0, 64, 80, 48, 16, "range='1' height='4' boundsY='-20'", false, -1},  // the reach box lifted off it
      {100, 0, 1580, 48, 16, "range='1'", true, 1},              // across the seam: to the left, 4 px away
  };
  for (const Case& c : cases) {
    arena(c.loop);
    auto f = fighter(c.fx, 48);
    f->set_scaleX(1);
    auto m = mark(c.mx, c.my);
    m->_height = c.markHeight;
    auto a = attack(std::string("damage='3' ") + c.attrs);
    const int32_t dealt = f->attackObject(m, a, nullptr);
    const std::string what = std::to_string(c.mx) + "," + std::to_string(c.my) + " " + c.attrs;
    EXPECT_EQ(dealt, c.hit ? 3 : 0) << what;
    EXPECT_EQ(m->hits.size(), c.hit ? 1u : 0u) << what;
    EXPECT_DOUBLE_EQ(f->get_scaleX(), c.scaleX) << what;
    // The attack animation runs and ends in afterAttack.
    EXPECT_EQ(f->animation, rt::String("fighter_test.attack")) << what;
    EXPECT_TRUE(f->onComplete) << what;
  }
}

TEST_F(AttackRendererMeleeTest, ASlideGlidesOutToTheTargetAndBackInHalves) {
  struct Case {
    const char* slide;
    const char* fps;
    int half;  // frames each way
  };
  // The attack animation is 5 frames: 20 game frames at 15 a second.
  const Case cases[] = {{"true", "15", 10}, {"6", "15", 12}, {"3", "10", 9}};
  for (const Case& c : cases) {
    auto f = fighter(64, 48, std::string("fps='") + c.fps + "'");
    auto m = mark(100, 48);
    const double homeX = f->get_x(), homeY = f->get_y();
    ASSERT_EQ(f->attackObject(m, attack(std::string("damage='1' range='2' slide='") + c.slide + "'"), nullptr), 1);
    ASSERT_TRUE(f->tracks) << c.slide;
    for (int i = 0; i < c.half; ++i) f->advanceFrame(1);
    // Out: at the target's centre, 8 px short on the fighter's side (it faces right).
    EXPECT_DOUBLE_EQ(f->get_x(), 108 - 8) << c.slide;
    EXPECT_DOUBLE_EQ(f->get_y(), homeY) << c.slide;
    for (int i = 0; i < c.half; ++i) f->advanceFrame(1);
    EXPECT_DOUBLE_EQ(f->get_x(), homeX) << c.slide;
  }
  // "false" or no slide: no glide.
  auto f = fighter(64, 48);
  f->attackObject(mark(100, 48), attack("range='2' slide='false'"), nullptr);
  EXPECT_FALSE(f->tracks);
}

TEST_F(AttackRendererMeleeTest, ASlideAcrossTheSeamGlidesToTheNearCopy) {
  arena(100);
  auto f = fighter(0, 48, "fps='15'");
  f->set_scaleX(-1);
  const double homeX = f->get_x();
  // The target's centre is 1588, 12 px left of the fighter across the seam of 1600.
  ASSERT_EQ(f->attackObject(mark(1580, 48), attack("damage='1' range='4' slide='true'"), nullptr), 1);
  EXPECT_DOUBLE_EQ(f->get_scaleX(), 1);
  for (int i = 0; i < 10; ++i) f->advanceFrame(1);
  EXPECT_DOUBLE_EQ(f->get_x(), 1588 - 1600 + 8);
  for (int i = 0; i < 10; ++i) f->advanceFrame(1);
  EXPECT_DOUBLE_EQ(f->get_x(), homeX);
}

TEST_F(AttackRendererMeleeTest, ASlideWithoutAFrameStepStillHits) {
  // fps 0 gives no frame step: the glide length is 0 instead of an undefined number.
  auto f = fighter(64, 48, "fps='0'");
  EXPECT_EQ(f->attackObject(mark(100, 48), attack("damage='2' range='2' slide='6'"), nullptr), 2);
  EXPECT_TRUE(std::isfinite(f->get_x()));
}

TEST_F(AttackRendererMeleeTest, AMissOrAMissingAreaHitsNothing) {
  auto f = fighter(64, 48);
  // A target in no area is a miss after the animation starts.
  auto loose = rt::make<Mark>();
  EXPECT_EQ(f->attackObject(loose, attack("range='4'"), nullptr), 0);
  EXPECT_EQ(f->animation, rt::String("fighter_test.attack"));
  EXPECT_TRUE(loose->hits.empty());
  // A fighter in no area does nothing at all.
  area->removeObject(body);
  auto m = mark(70, 48);
  EXPECT_EQ(f->attackObject(m, attack("range='4'"), nullptr), 0);
  EXPECT_TRUE(m->hits.empty());
}

TEST_F(AttackRendererMeleeTest, ReachTestsLevelAndDistance) {
  auto f = fighter(64, 48);
  auto level = mark(100, 48);
  auto above = mark(100, 0);
  auto melee = attack("range='2'");
  EXPECT_TRUE(f->attackInRange(level, melee, 32));
  EXPECT_FALSE(f->attackInRange(level, melee, 33));
  EXPECT_FALSE(f->attackInRange(above, melee, 10));
  // Breath and vertical attacks, and no target, ask the distance only.
  EXPECT_TRUE(f->attackInRange(above, attack("type='breath' range='2'"), 10));
  EXPECT_TRUE(f->attackInRange(above, attack("type='vertical' range='2'"), 10));
  EXPECT_TRUE(f->attackInRange(nullptr, melee, 32));
  // The gap is taken in the facing direction (a rectangle behind is at 0).
  f->set_scaleX(-1);
  auto r = rt::make<platform::geom::Rectangle>(100, 48, 16, 16);
  EXPECT_DOUBLE_EQ(f->getXDistance(r), 20);
  EXPECT_DOUBLE_EQ(f->getXDistance(r, -1), 0);
  f->set_scaleX(1);
  EXPECT_DOUBLE_EQ(f->getXDistance(r), 0);
  EXPECT_DOUBLE_EQ(f->getXDistance(rt::make<platform::geom::Rectangle>(30, 48, 16, 16)), 18);
}

TEST_F(AttackRendererMeleeTest, AreaAttacksHitWhatTheirShapeHoldsAndNeverTheAttacker) {
  struct Case {
    int loop;
    int fx;
    double facing;  // the fighter's scaleX
    const char* attack;
    const char* phase;  // attributes of the phase element, or null
    int mx, my;
    bool hit;
    double dir;  // the direction handed to the hit
  };
  const Case cases[] = {
      // beam from (64, 48), 16 x 16, facing right (scaleX -1), range 32: x 64..112
      {0, 64, -1, "type='beam' range='2'", nullptr, 96, 48, true, -1},
      {0, 64, -1, "type='beam' range='2'", nullptr, 104, 48, true, -1},   // 8 of 16 px: half, enough
      {0, 64, -1, "type='beam' range='2'", nullptr, 108, 48, false, 0},   // 4 px
      {0, 64, -1, "type='beam' range='2'", "overlap='0'", 108, 48, true, -1},
      {0, 64, -1, "type='beam' range='2' left='8'", nullptr, 108, 48, true, -1},  // further ahead
      {0, 64, -1, "type='beam' range='2'", nullptr, 48, 48, false, 0},            // behind
      {0, 64, -1, "type='beam' range='2' right='8'", nullptr, 48, 48, true, 1},   // behind, widened
      {0, 64, -1, "type='beam' range='2'", nullptr, 96, 36, false, 0},            // 12 of 16 px above the beam
      {0, 64, -1, "type='beam' range='2' top='8'", nullptr, 96, 36, true, -1},
      {0, 64, 1, "type='beam' range='2'", nullptr, 32, 48, true, 1},              // facing left
      // omni, range 48, a disc around the sprite's origin (the body's centre 72, 56)
      {0, 64, 1, "type='omni' range='3'", nullptr, 97, 81, true, -1},   // centre 33, 33 away: 46.7
      {0, 64, 1, "type='omni' range='3'", nullptr, 99, 83, false, 0},   // 35, 35: 49.5
      {0, 64, 1, "type='omni' range='3'", nullptr, 25, 48, true, 1},    // 39 px to the left
      {0, 64, 1, "type='omni' range='3'", nullptr, 16, 48, false, 0},   // 48 px: on the rim, outside
      // vertical
      {0, 64, 1, "type='vertical' range='-3'", nullptr, 64, 0, true, 0},     // 48 up
      {0, 64, 1, "type='vertical' range='-3'", nullptr, 64, 96, false, 0},   // not down
      {0, 64, 1, "type='vertical' range='3'", nullptr, 64, 96, true, 0},
      // across the seam of a wrapping area 100 tiles wide
      {100, 0, 1, "type='beam' range='2'", nullptr, 1580, 48, true, 1},    // ahead to the left, across
      {100, 0, 1, "type='omni' range='3'", nullptr, 1570, 48, true, 1},    // 30 px to the left, across
  };
  for (const Case& c : cases) {
    arena(c.loop);
    auto f = fighter(c.fx, 48);
    f->set_scaleX(c.facing);
    auto m = mark(c.mx, c.my);
    m->dodges = true;  // area attacks give no dodge
    draws = {0.0};
    auto a = attack(std::string("damage='2' ") + c.attack);
    const std::string what = std::string(c.attack) + (c.phase ? std::string(" ") + c.phase : "") + " at " +
                             std::to_string(c.mx) + "," + std::to_string(c.my);
    rt::Ref<rt::Xml> x = c.phase ? phase(c.phase) : nullptr;
    const rt::String type = a->type;
    if (type == rt::String("beam"))
      f->checkBeam(a, x);
    else if (type == rt::String("omni"))
      f->checkOmni(a, x);
    else
      f->checkVertical(a, x);
    ASSERT_EQ(m->hits.size(), c.hit ? 1u : 0u) << what;
    if (c.hit) { EXPECT_DOUBLE_EQ(m->hits[0].dir, c.dir) << what; }
    EXPECT_EQ(f->animation, rt::String("fighter_test.attack")) << what;
  }
}

TEST_F(AttackRendererMeleeTest, AreaAttacksTakeThePhaseDamageAndSkipWhatWouldNotBeHurt) {
  auto f = fighter(64, 48);
  f->set_scaleX(-1);
  auto tough = mark(84, 48);
  tough->normal = false;  // takes no plain damage: not hit
  auto soft = mark(90, 48);
  auto hidden = mark(96, 48);
  hidden->renderer = nullptr;  // not shown: not hit
  f->checkBeam(attack("type='beam' range='3' damage='2'"), phase("damage='7'"));
  EXPECT_TRUE(tough->hits.empty());
  ASSERT_EQ(soft->hits.size(), 1u);
  EXPECT_EQ(soft->hits[0].amount, 7);
  EXPECT_TRUE(hidden->hits.empty());
  // A filter must accept the object too.
  soft->hits.clear();
  auto r = rt::make<platform::geom::Rectangle>(60, 40, 60, 30);
  f->checkMulti(r, attack("type='beam' damage='1'"), nullptr, rt::Dynamic(rt::fn([](rt::Ref<Mark>) { return false; })));
  EXPECT_TRUE(soft->hits.empty());
}

}  // namespace
