// The attack engine's own rules on a minimal fighter: construction through
// the overriding getAnim, rest timers, reach by type, the choice of the
// first fitting attack, idle restarts, and the abstract operations.

#include <gtest/gtest.h>

#include "mining/MainFixture.hpp"
#include "mining/enemy/Attack.hpp"
#include "mining/enemy/AttackRenderer.hpp"
#include "mining/world/Object.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace attackrenderertest {

// Names its animations "f.<state>" and owns nothing else.
class Fighter : public mining::enemy::AttackRenderer {
 public:
  RT_CLASS(Fighter)
  Fighter() = default;
  std::vector<std::string> asked;
  rt::String getAnim(const rt::String& state) override {
    asked.push_back(state.std());
    return rt::String("f." + state.std());
  }
  bool isOwner() override { return true; }
  rt::Ref<mining::world::Object> getAttacker() override { return nullptr; }
  rt::Ref<mining::world::Object> getAttackTarget(const rt::Ref<mining::enemy::Attack>&) override { return nullptr; }
  // Level with a plain object at the origin (melee reach compares heights).
  rt::Ref<platform::geom::Rectangle> getRectangle() override { return rt::make<platform::geom::Rectangle>(0, 0, 16, 16); }
};

}  // namespace attackrenderertest

RT_REGISTER(attackrenderertest::Fighter, "attackrenderertest.Fighter", mining::enemy::AttackRenderer)
void attackrenderertest::Fighter::__reflect(rt::ClassBuilder<Fighter>&) {}

namespace {

using attackrenderertest::Fighter;
using mining::enemy::Attack;
using mining::enemy::AttackRenderer;

class AttackRendererTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    if (!tiles::Tile::exists(rt::String("fighter_test")))
      tiles::Tile::setTile(rt::String("fighter_test"), rt::String(""),
                           rt::Xml::parseElement(rt::String("<tile id='fighter_test'/>")));
    tiles::TileAnimation::setAnimation(rt::String("f.idle"),
                                       rt::Xml::parseElement(rt::String("<animation count='2' length='1'/>")));
  }
  static rt::Ref<Attack> attack(const char* type, double rangeTiles, double cooldown) {
    auto a = rt::make<Attack>(1, type ? rt::String(type) : rt::String(), rt::String("attack"), rangeTiles);
    a->cooldown = cooldown;
    return a;
  }
  static rt::Ref<Fighter> fighter(std::initializer_list<rt::Ref<Attack>> list) {
    auto attacks = rt::make<rt::Array<rt::Ref<Attack>>>();
    for (const auto& a : list) attacks->push(a);
    return rt::create<Fighter>(rt::Ref<rt::Object>(tiles::Tile::_get(rt::String("fighter_test"))), nullptr, attacks, 15,
                               rt::String());
  }
};

TEST_F(AttackRendererTest, ConstructionAsksTheSubclassForItsIdleAnimation) {
  auto f = fighter({attack(nullptr, 1, 0), attack(nullptr, 1, 30)});
  ASSERT_FALSE(f->asked.empty());
  EXPECT_EQ(f->asked[0], "idle");
  EXPECT_TRUE(f->loop);
  EXPECT_DOUBLE_EQ(f->deltaFrame, 0.25);
  // Only attacks with a rest time get a timer, ready at once.
  ASSERT_TRUE(f->cooldowns);
  EXPECT_FALSE(f->cooldowns->exists(0));
  EXPECT_TRUE(f->cooldowns->exists(1));
  EXPECT_EQ(f->getCooldown(1), 0);
  EXPECT_EQ(f->lastDX, -1);
  EXPECT_EQ(f->lastDY, -1);
  auto none = fighter({attack(nullptr, 1, 0)});
  EXPECT_FALSE(none->cooldowns);
  EXPECT_EQ(none->getCooldown(0), 0);
}

TEST_F(AttackRendererTest, ARestTimerCountsDownAndAnOvershootShortensTheNext) {
  auto a = attack(nullptr, 1, 30);
  auto f = fighter({a});
  f->attackWith(nullptr, a);
  EXPECT_EQ(f->getCooldown(0), 30);
  EXPECT_FALSE(f->canUseAttack(a));
  for (int i = 0; i < 29; ++i) f->advanceFrame(1);
  EXPECT_FALSE(f->canUseAttack(a));
  f->advanceFrame(1);
  EXPECT_TRUE(f->canUseAttack(a));
  f->cooldowns->set(0, -0.5);
  f->attackWith(nullptr, a);
  EXPECT_DOUBLE_EQ(f->getCooldown(0), 29.5);
  EXPECT_EQ(f->__own_attack.get(), a.get());
}

TEST_F(AttackRendererTest, ReachIsByTypeAndBombsOnlyWhenAsked) {
  auto melee = attack(nullptr, 2, 0);  // 32 pixels
  auto bomb = attack("bomb", 5, 0);    // 80 pixels
  auto f = fighter({melee, bomb});
  EXPECT_EQ(f->getAttackRange(), 32);
  EXPECT_EQ(f->getAttackRange(rt::String("bomb")), 80);
  EXPECT_EQ(f->getAttackRange(rt::String("beam")), -1);
  auto target = rt::make<mining::world::Object>();
  EXPECT_FALSE(f->doAttack(target, 50));
  EXPECT_FALSE(f->started);
  EXPECT_TRUE(f->doAttack(target, 20));
  ASSERT_TRUE(f->started);
  EXPECT_EQ(f->started->get(0).as<rt::DynArray>()->get(1).as<Attack>().get(), melee.get());
  EXPECT_TRUE(f->doAttack(target, 50, rt::String("bomb")));
  // A resting attack does not count.
  melee->cooldown = 10;
  f->cooldowns = rt::make<rt::IntMap<double>>();
  f->cooldowns->set(0, 4);
  EXPECT_EQ(f->getAttackRange(), -1);
  EXPECT_TRUE(f->hasAttackType(rt::String("bomb")));
  EXPECT_TRUE(f->hasNonProjectile());
}

TEST_F(AttackRendererTest, IdleRestartsItselfFromItsFirstFrame) {
  auto f = fighter({});
  EXPECT_FALSE(f->hasAttack());
  f->frame = 3;
  f->playIdle();
  EXPECT_EQ(f->frame, 0);
  EXPECT_FALSE(f->loop);
  ASSERT_TRUE(f->onComplete);
  f->finish();
  EXPECT_EQ(f->idlePlays, 2);
  EXPECT_TRUE(f->onComplete);
}

TEST_F(AttackRendererTest, TheAbstractOperationsThrowOnTheBase) {
  auto base = rt::make<AttackRenderer>(nullptr, 15.0);
  auto throwsAbstract = [](auto&& call) {
    try {
      call();
    } catch (const rt::Throw& t) {
      return t.value().toString().std() == rt::kAbstractMethod;
    }
    return false;
  };
  EXPECT_TRUE(throwsAbstract([&] { base->getAnim(rt::String("idle")); }));
  EXPECT_TRUE(throwsAbstract([&] { base->getAttacker(); }));
  EXPECT_TRUE(throwsAbstract([&] { base->getRectangle(); }));
  EXPECT_TRUE(throwsAbstract([&] { base->isOwner(); }));
  EXPECT_TRUE(throwsAbstract([&] { base->onMiss(nullptr); }));
  EXPECT_TRUE(throwsAbstract([&] { base->getElement(); }));
  EXPECT_TRUE(throwsAbstract([&] { base->getAttackTarget(nullptr); }));
  // A sprite that only plays keeps its owner's idle animation.
  base->idle = rt::String("x.idle");
  base->playIdle();
  EXPECT_TRUE(base->loop);
  EXPECT_EQ(base->idlePlays, 1);
}

}  // namespace
