// Projectile attacks (angles, mirror shots, all at once, repeats, reach,
// the local-action flag) and breath attacks (aim, mouth offsets, the seam
// of a wrapping area, no target, no direction).

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mining/enemy/support/FighterFixture.hpp"
#include "mining/world/Projectile.hpp"
#include "orvexfl/TouchAdapter.hpp"

namespace {

using fightertest::FighterFixture;
using mining::world::Projectile;

class AttackRendererRangedTest : public FighterFixture {
 protected:
  // The directions of the shots now in the area, oldest first.
  std::vector<std::pair<double, double>> shots() {
    std::vector<std::pair<double, double>> out;
    for (int32_t i = 0; i < area->projectiles->length(); ++i) {
      rt::Ref<Projectile> p = area->projectiles->get(i);
      out.emplace_back(p->dx, p->dy);
    }
    return out;
  }
  static constexpr const char* kShot = "<projectile speed='1'/>";
};

TEST_F(AttackRendererRangedTest, ProjectilesFlyAheadOrAtTheirAngle) {
  const double s = std::sqrt(0.5);
  struct Case {
    double facing;
    const char* attrs;
    const char* inner;
    std::vector<std::pair<double, double>> want;
  };
  const Case cases[] = {
      {1, "", kShot, {{-1, 0}}},                                  // facing left
      {-1, "", kShot, {{1, 0}}},                                  // facing right
      {1, "angle='90'", kShot, {{0, -1}}},                        // straight up
      {-1, "angle='45'", kShot, {{s, -s}}},                       // up and ahead
      {-1, "minAngle='-10' maxAngle='10'", kShot, {{std::cos(M_PI / 18), std::sin(M_PI / 18)}}},  // draw 0: -10
      {-1, "minAngle='-10'", kShot, {{1, 0}}},                    // one limit alone gives no angle
      {1, "angle='up'", kShot, {{-1, 0}}},                        // no number: straight ahead
      {-1, "minAngle='x' maxAngle='10'", kShot, {{1, 0}}},        // a limit that is no number
      {-1, "leftRight='true'", kShot, {{1, 0}, {-1, 0}}},         // and the mirror shot
      {-1, "", "<projectile speed='1'/><projectile speed='2'/><projectile speed='3'/>", {{1, 0}}},
      {-1, "fireAll='true'", "<projectile speed='1'/><projectile speed='1'/><projectile speed='1'/>",
       {{1, 0}, {1, 0}, {1, 0}}},
  };
  for (const Case& c : cases) {
    area->projectiles->resize(0);
    auto f = fighter(64, 48);
    f->set_scaleX(c.facing);
    draws = {0.0};
    f->_fireProjectile(attack(std::string("type='projectile' damage='4' range='4' ") + c.attrs, c.inner), nullptr);
    auto got = shots();
    ASSERT_EQ(got.size(), c.want.size()) << c.attrs;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].first, c.want[i].first, 1e-9) << c.attrs << " #" << i;
      EXPECT_NEAR(got[i].second, c.want[i].second, 1e-9) << c.attrs << " #" << i;
    }
    EXPECT_EQ(f->animation, rt::String("fighter_test.attack")) << c.attrs;
  }
}

TEST_F(AttackRendererRangedTest, AShotCarriesTheAttacksNumbersAndHooks) {
  auto f = fighter(64, 48);
  orvexfl::TouchAdapter::__is_action_key = false;
  auto a = attack("type='projectile' damage='4' range='4' cut='2' spirit='1'", kShot);
  f->fireProjectile(-1, 0, a, rt::Xml::parseElement(rt::String("<pre damage='9'/>")));
  ASSERT_EQ(area->projectiles->length(), 1);
  rt::Ref<Projectile> p = area->projectiles->get(0);
  EXPECT_EQ(p->damage, 9);
  EXPECT_EQ(p->cut, 2);
  EXPECT_EQ(p->spirit, 1);
  EXPECT_DOUBLE_EQ(p->fullRange, 64 + 16);  // one tile past the attack's reach
  EXPECT_EQ(p->get_spawner().get(), static_cast<mining::world::Object*>(body.get()));
  // The fighter's own game fires (its area is driven here), and the flag is put back.
  EXPECT_TRUE(p->__is_action_key);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  EXPECT_FALSE(p->isUnderwater());
  // The firing test holds while the attack animation shows.
  EXPECT_TRUE(rt::callFunction(p->canFireFunc, {}).toBool());
  f->playIdle();
  EXPECT_FALSE(rt::callFunction(p->canFireFunc, {}).toBool());
  // "underwater" lets the shot pass water; no projectile element fires nothing.
  f->fireProjectile(1, 0, attack("type='projectile' underwater='true'", kShot), nullptr);
  EXPECT_TRUE(area->projectiles->get(1)->isUnderwater());
  f->fireProjectile(1, 0, attack("type='projectile'"), nullptr);
  EXPECT_EQ(area->projectiles->length(), 2);
}

TEST_F(AttackRendererRangedTest, ARepeatKeepsTheAttackFiringOnItsPeriod) {
  auto f = fighter(64, 48);
  auto a = attack("type='projectile' repeat='10'", kShot);
  f->_fireProjectile(a, nullptr);
  EXPECT_EQ(f->currentAttack.get(), a.get());
  EXPECT_EQ(f->attackMaxRepeat, 10);
  EXPECT_DOUBLE_EQ(f->attackRepeat, 10);
  // Without projectile elements the repeat still takes effect.
  auto bare = attack("type='projectile' repeat='4'");
  f->_fireProjectile(bare, nullptr);
  EXPECT_EQ(f->currentAttack.get(), bare.get());
  EXPECT_EQ(f->attackMaxRepeat, 4);
}

TEST_F(AttackRendererRangedTest, ABreathAimsWhereTheTargetWasFromItsMouth) {
  struct Case {
    int loop;
    int fx;
    double facing;
    const char* projectile;
    int mx, my;  // the target's top-left; nothing when mx < 0
    double wantX, wantY;
  };
  // The fighter's sprite stands at the centre of its body: (fx + 8, 56).
  const Case cases[] = {
      {0, 64, 1, "<projectile speed='1'/>", 94, 88, 0.6, 0.8},      // centre 30 right, 40 below
      {0, 64, 1, "<projectile speed='1' offsetX='30' offsetY='0'/>", 94, 88, 0, 1},   // the mouth 30 px ahead
      {0, 64, -1, "<projectile speed='1' offsetX='1 + 2'/>", 97, 48, 1, 0},           // an expression
      {0, 64, 1, "<projectile speed='1' offsetY='40'/>", 94, 88, 1, 0},              // raised mouth
      {100, 0, 1, "<projectile speed='1'/>", 1590, 48, -1, 0},    // across the seam: 10 px to the left
      {0, 64, 1, "<projectile speed='1'/>", 64, 48, -1, 0},       // at the origin: along the facing
      {0, 64, -1, "<projectile speed='1'/>", 64, 48, 1, 0},
  };
  for (const Case& c : cases) {
    arena(c.loop);
    area->projectiles->resize(0);
    auto f = fighter(c.fx, 48);
    f->set_scaleX(c.facing);
    auto m = mark(c.mx, c.my);
    auto a = attack("type='breath' range='6'", c.projectile);
    rt::Ref<rt::Function> fire = f->makeBreath(m, a);
    ASSERT_TRUE(fire) << c.projectile;
    // The aim is fixed when the breath starts.
    m->setPosition(c.mx + 50, c.my);
    rt::callFunction(rt::Dynamic(fire), {rt::Dynamic()});
    auto got = shots();
    ASSERT_EQ(got.size(), 1u) << c.projectile;
    EXPECT_NEAR(got[0].first, c.wantX, 1e-9) << c.projectile << " " << c.mx;
    EXPECT_NEAR(got[0].second, c.wantY, 1e-9) << c.projectile << " " << c.mx;
  }
}

TEST_F(AttackRendererRangedTest, ABreathWithoutTargetRepeatsTheLastAimAndABadOffsetCountsZero) {
  auto f = fighter(64, 48);
  auto a = attack("type='breath'", "<projectile speed='1' offsetX='nope('/>");
  rt::callFunction(rt::Dynamic(f->makeBreath(nullptr, a)), {rt::Dynamic()});
  const double s = std::sqrt(0.5);
  ASSERT_EQ(shots().size(), 1u);
  EXPECT_NEAR(shots()[0].first, -s, 1e-9);  // the first aim is (-1, -1)
  EXPECT_NEAR(shots()[0].second, -s, 1e-9);
  EXPECT_TRUE(traced("Script Error: "));
  auto m = mark(64 + 8 + 30 - 8, 48 + 40);
  f->makeBreath(m, a);
  EXPECT_DOUBLE_EQ(f->lastDX, 30);
  EXPECT_DOUBLE_EQ(f->lastDY, 40);
  area->projectiles->resize(0);
  rt::callFunction(rt::Dynamic(f->makeBreath(nullptr, a)), {rt::Dynamic()});
  EXPECT_NEAR(shots()[0].first, 0.6, 1e-9);
  EXPECT_NEAR(shots()[0].second, 0.8, 1e-9);
}

}  // namespace
