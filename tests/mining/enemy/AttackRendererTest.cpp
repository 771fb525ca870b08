// The attack engine's own rules on a minimal fighter: construction through
// the overriding getAnim, rest timers, reach by type, the choice of the
// first fitting attack, idle restarts, and the abstract operations.

#include <gtest/gtest.h>

#include <cmath>

#include "mining/MainFixture.hpp"
#include "mining/enemy/Attack.hpp"
#include "mining/enemy/AttackRenderer.hpp"
#include "mining/world/Object.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
// The script allowance a failing script runs out of.
#include "runtime/RunBudget.hpp"

namespace attackrenderertest {

// Names its animations "f.<state>" and owns nothing else.
class Fighter : public mining::enemy::AttackRenderer {
 public:
  RT_CLASS(Fighter)
  Fighter() = default;
  // The states asked for, in order. Construction already asks for one, so the list shows whether
  // the base reached this override that early.
  std::vector<std::string> asked;
  rt::String getAnim(const rt::String& state) override {
    asked.push_back(state.std());
    return rt::String("f." + state.std());
  }
  // Makes this game the one that decides for the fighter, so the tests follow the owner's path
  // through the engine.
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

// Exercises the engine on a Fighter without a world around it. SetUp provides the tile and the
// idle animation that construction needs, the attack helper makes attacks from bare numbers, and
// the fighter helper builds a renderer that holds them in the given order, which is also the index
// its rest timers go by.
class AttackRendererTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    // The tiles are registered globally and outlast a test, so the tile is added only when it is
    // not there yet.
    if (!tiles::Tile::exists(rt::String("fighter_test")))
      tiles::Tile::setTile(rt::String("fighter_test"), rt::String(""),
                           rt::Xml::parseElement(rt::String("<tile id='fighter_test'/>")));
    // Has to be registered before a fighter is made: construction asks for "idle", which Fighter
    // turns into this name.
    tiles::TileAnimation::setAnimation(rt::String("f.idle"),
                                       rt::Xml::parseElement(rt::String("<animation count='2' length='1'/>")));
  }
  static rt::Ref<Attack> attack(const char* type, double rangeTiles, double cooldown) {
    // A null type becomes a null string, meaning an attack without a type, which the reach rules
    // treat as melee.
    auto a = rt::make<Attack>(1, type ? rt::String(type) : rt::String(), rt::String("attack"), rangeTiles);
    a->cooldown = cooldown;
    return a;
  }
  static rt::Ref<Fighter> fighter(std::initializer_list<rt::Ref<Attack>> list) {
    auto attacks = rt::make<rt::Array<rt::Ref<Attack>>>();
    for (const auto& a : list) attacks->push(a);
    // Goes through rt::create because Fighter itself declares just a default constructor: the
    // tile, the attacks and the rate of 15 are for the base's set-up.
    return rt::create<Fighter>(rt::Ref<rt::Object>(tiles::Tile::_get(rt::String("fighter_test"))), nullptr, attacks, 15,
                               rt::String());
  }
};

TEST_F(AttackRendererTest, ConstructionAsksTheSubclassForItsIdleAnimation) {
  auto f = fighter({attack(nullptr, 1, 0), attack(nullptr, 1, 30)});
  ASSERT_FALSE(f->asked.empty());
  EXPECT_EQ(f->asked[0], "idle");
  EXPECT_TRUE(f->loop);
  // The rate is turned into animation frames per game frame: 15 / 60 = 0.25.
  EXPECT_DOUBLE_EQ(f->deltaFrame, 0.25);
  // Only attacks with a rest time get a timer, ready at once.
  ASSERT_TRUE(f->cooldowns);
  // Timers are keyed by the attack's index, so the attack without a rest time leaves key 0 empty
  // while key 1 exists and starts at 0.
  EXPECT_FALSE(f->cooldowns->exists(0));
  EXPECT_TRUE(f->cooldowns->exists(1));
  EXPECT_EQ(f->getCooldown(1), 0);
  EXPECT_EQ(f->lastDX, -1);
  EXPECT_EQ(f->lastDY, -1);
  auto none = fighter({attack(nullptr, 1, 0)});
  // With no resting attack the map is not created at all, and getCooldown has to answer 0 without
  // it.
  EXPECT_FALSE(none->cooldowns);
  EXPECT_EQ(none->getCooldown(0), 0);
}

TEST_F(AttackRendererTest, ARestTimerCountsDownAndAnOvershootShortensTheNext) {
  auto a = attack(nullptr, 1, 30);
  auto f = fighter({a});
  f->attackWith(nullptr, a);
  EXPECT_EQ(f->getCooldown(0), 30);
  EXPECT_FALSE(f->canUseAttack(a));
  // After 29 frames the timer stands at 1 and the attack is still barred. The thirtieth brings it
  // to 0, which already counts as ready.
  for (int i = 0; i < 29; ++i) f->advanceFrame(1);
  EXPECT_FALSE(f->canUseAttack(a));
  f->advanceFrame(1);
  EXPECT_TRUE(f->canUseAttack(a));
  // A timer that ran half a frame past zero is credited to the next rest, 30 - 0.5 = 29.5, so long
  // frames do not slow the rate of attacks.
  f->cooldowns->set(0, -0.5);
  f->attackWith(nullptr, a);
  EXPECT_DOUBLE_EQ(f->getCooldown(0), 29.5);
  EXPECT_EQ(f->__own_attack.get(), a.get());
}

TEST_F(AttackRendererTest, ReachIsByTypeAndBombsOnlyWhenAsked) {
  auto melee = attack(nullptr, 2, 0);  // 32 pixels
  auto bomb = attack("bomb", 5, 0);    // 80 pixels
  auto f = fighter({melee, bomb});
  // Ranges are given in tiles of 16 pixels and answered in pixels. Asked without a type, the
  // bomb's 80 is left out and the melee attack's 32 is the answer.
  EXPECT_EQ(f->getAttackRange(), 32);
  EXPECT_EQ(f->getAttackRange(rt::String("bomb")), 80);
  // No attack of the type gives -1, which differs from an attack with a reach of 0.
  EXPECT_EQ(f->getAttackRange(rt::String("beam")), -1);
  auto target = rt::make<mining::world::Object>();
  // 50 lies beyond the melee reach of 32, and the bomb that would reach it is not picked unless
  // its type is asked for, so nothing starts.
  EXPECT_FALSE(f->doAttack(target, 50));
  EXPECT_FALSE(f->started);
  EXPECT_TRUE(f->doAttack(target, 20));
  ASSERT_TRUE(f->started);
  // An entry of started is itself an array with the attack at position 1. The comparison is by
  // identity.
  EXPECT_EQ(f->started->get(0).as<rt::DynArray>()->get(1).as<Attack>().get(), melee.get());
  EXPECT_TRUE(f->doAttack(target, 50, rt::String("bomb")));
  // A resting attack does not count.
  melee->cooldown = 10;
  // The fighter was built with no resting attacks and so has no timers. Putting one in by hand
  // rests the melee attack, and with the bomb still left out the range becomes -1.
  f->cooldowns = rt::make<rt::IntMap<double>>();
  f->cooldowns->set(0, 4);
  EXPECT_EQ(f->getAttackRange(), -1);
  // The questions about what the fighter has, unlike the range, do not depend on the timers.
  EXPECT_TRUE(f->hasAttackType(rt::String("bomb")));
  EXPECT_TRUE(f->hasNonProjectile());
}

TEST_F(AttackRendererTest, IdleRestartsItselfFromItsFirstFrame) {
  auto f = fighter({});
  EXPECT_FALSE(f->hasAttack());
  // Moved off the start, so that the return to frame 0 is visible.
  f->frame = 3;
  f->playIdle();
  EXPECT_EQ(f->frame, 0);
  // Idle is played once and restarted by its completion callback rather than looped, which lets
  // the engine count the plays.
  EXPECT_FALSE(f->loop);
  ASSERT_TRUE(f->onComplete);
  f->finish();
  // The call to playIdle counted one and the restart by the callback counts the second, so the
  // idle shown at construction is not among them. The callback must be set again for the chain to
  // go on.
  EXPECT_EQ(f->idlePlays, 2);
  EXPECT_TRUE(f->onComplete);
}

TEST_F(AttackRendererTest, TheAbstractOperationsThrowOnTheBase) {
  auto base = rt::make<AttackRenderer>(nullptr, 15.0);
  // True only if the call throws the runtime's abstract-method value. A normal return and a throw
  // with another value both give false, so a base operation that quietly does nothing is noticed.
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

// ---- the engine in a running game: choice, timers, repeats, continuing, ending ----

#include "ember/Parser.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/TestFighter.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "support/PlayStrikes.hpp"

namespace {

using minetest::TestFighter;

// Runs the engine inside a game with a local player and a field, on a TestFighter that logs the
// calls it receives. SetUp registers one animation per state, attacks reads its list from XML as a
// definition would give it, and fighter joins tile, list, world object, target and script
// variables. The tests then step frames by hand and compare the log, the script notes and the
// animation shown.
class AttackEngineTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    local();
    if (!tiles::Tile::exists(rt::String("fighter_test")))
      tiles::Tile::setTile(rt::String("fighter_test"), rt::String(""),
                           rt::Xml::parseElement(rt::String("<tile id='fighter_test'/>")));
    // Four frames each, so frame 3 is past the half of an animation, a point that decides whether
    // a repeating attack without a target ends.
    for (const char* name : {"f.idle", "f.walk", "f.hit", "f.attack", "f.shoot", "f.rest"})
      tiles::TileAnimation::setAnimation(rt::String(name),
                                         rt::Xml::parseElement(rt::String("<animation count='4' length='1'/>")));
  }
  // Attacks from the children of an <enemy> element.
  static rt::Ref<rt::Array<rt::Ref<Attack>>> attacks(const std::string& inner) {
    // The order of the elements gives the attacks their indices, which the timers and the expected
    // values in the tables refer to.
    return Attack::readAll(rt::Xml::parseElement(rt::String("<enemy id='e'>" + inner + "</enemy>")));
  }
  rt::Ref<TestFighter> fighter(const rt::Ref<rt::Array<rt::Ref<Attack>>>& list, const char* walk = nullptr) {
    // A rate of 60 advances the animation by one frame per game frame, so a step count can be read
    // as a frame count.
    auto f = rt::create<TestFighter>(rt::Ref<rt::Object>(tiles::Tile::_get(rt::String("fighter_test"))), nullptr,
                                     list, 60, walk ? rt::String(walk) : rt::String());
    f->self = rt::make<mining::world::Object>();
    // The fighter's object must stand in an area: per-frame scripts do not run without one.
    f->self->set_area(field);
    f->target = rt::make<mining::world::Object>();
    // The standard script names, as fighters' variables have them, and "note".
    f->vars = orvexfl::events::EventHandler::createVariables();
    f->vars->set(rt::String("note"), noteVars()->get(rt::String("note")));
    return f;
  }
  static int32_t startedIndex(const rt::Ref<TestFighter>& f) {
    // Answers -1 when nothing was started and -2 when the latest attack started is none of the
    // fighter's own, so a foreign attack cannot pass for "none".
    if (!f->started || f->started->length() == 0) return -1;
    auto a = f->started->get(f->started->length() - 1).as<rt::DynArray>()->get(1).as<Attack>();
    for (int32_t i = 0; i < f->attacks->length(); ++i)
      if (f->attacks->get(i).get() == a.get()) return i;
    return -2;
  }
};

TEST_F(AttackEngineTest, DoAttackStartsTheFirstFittingUsableAttack) {
  struct Case {
    const char* attacks;
    double dist;
    const char* type;  // null: no type asked
    int32_t started;   // index of the attack started, -1 none
  };
  // Distances are in pixels and ranges in tiles: range 2 reaches 32, so 50 is too far and 20 fits,
  // while the bomb's range 5 reaches 80. Rows with a start of 1 show the first attack passed over
  // because of its type, its need for a target or its available expression. An expression that
  // fails counts as not available and does not stop the search.
  const Case cases[] = {
      {"<attack range='2'/><attack type='bomb' range='5'/>", 50, nullptr, -1},
      {"<attack range='2'/><attack type='bomb' range='5'/>", 20, nullptr, 0},
      {"<attack range='2'/><attack type='bomb' range='5'/>", 50, "bomb", 1},
      {"<attack range='9'/><attack range='9' requireTarget='false'/>", 0, "notarget", 1},
      {"<attack range='9' available='false'/><attack range='9'/>", 0, nullptr, 1},
      {"<attack range='9' available='1'/><attack range='9'/>", 0, nullptr, 1},  // only true counts
      {"<attack range='9' available='nosuch.call()'/><attack range='9'/>", 0, nullptr, 1},
      {"<attack range='9' available='true'/><attack range='9'/>", 0, nullptr, 0},
      {"<attack range='9' type='beam'/><attack range='9'/>", 0, "melee", 1},
      {"<attack range='1' cooldown='10'/><attack range='9'/>", 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    auto f = fighter(attacks(c.attacks));
    const bool ok = f->doAttack(f->target, c.dist, c.type ? rt::String(c.type) : rt::String());
    // The return value must agree with the record: true exactly when an attack was started.
    EXPECT_EQ(ok, c.started >= 0) << c.attacks << " " << c.dist;
    EXPECT_EQ(startedIndex(f), c.started) << c.attacks << " " << c.dist;
  }
  // A resting attack is passed over for the next.
  auto f = fighter(attacks("<attack range='9' cooldown='10'/><attack range='9'/>"));
  // The first call uses attack 0 and starts its rest of 10. With no frame in between, the second
  // call finds it resting and takes attack 1.
  ASSERT_TRUE(f->doAttack(f->target, 0));
  ASSERT_TRUE(f->doAttack(f->target, 0));
  EXPECT_EQ(startedIndex(f), 1);
  // Attack 0 is still resting, so the range comes from attack 1: 9 * 16 = 144.
  EXPECT_EQ(f->getAttackRange(), 144);
}

TEST_F(AttackEngineTest, TimersOfSubclassesRunOnlyWhileIdleWalkingOrHit) {
  struct Case {
    const char* shown;
    bool cancel;
    bool runs;
  };
  const Case cases[] = {
      {"f.idle", false, true}, {"f.walk", false, true},  {"f.hit", false, true},
      {"f.attack", false, false}, {"f.attack", true, true},
  };
  for (const Case& c : cases) {
    auto f = fighter(attacks("<attack cooldown='5'/>"));
    // With this flag set, the subclass timer runs during an attack animation too, as the last row
    // expects.
    f->cooldownCancelAttack = c.cancel;
    // Key -1 matches no attack index, so it plays the part of a timer that a subclass keeps for
    // itself. It starts at the same 2 as the attack's timer, to compare how both run.
    f->cooldowns->set(-1, 2);
    f->cooldowns->set(0, 2);
    f->loop = true;
    f->setAnimation(rt::String(c.shown));
    f->advanceFrame(1);
    f->advanceFrame(1);
    // Timers of attacks run in every animation.
    EXPECT_LE(f->getCooldown(0), 0) << c.shown;
    // Two steps take the timer from 2 to 0 where it runs and leave it at 2 where it is held.
    EXPECT_DOUBLE_EQ(f->getCooldown(-1), c.runs ? 0 : 2) << c.shown << " " << c.cancel;
    EXPECT_EQ(f->only("cooldown").size(), c.runs ? 1u : 0u) << c.shown;
    // One step past zero: the expiry is reported when the timer reaches 0 and must not be reported
    // again afterwards.
    f->advanceFrame(1);
    EXPECT_EQ(f->only("cooldown").size(), c.runs ? 1u : 0u) << "once, at 0: " << c.shown;
  }
}

TEST_F(AttackEngineTest, ARepeatingAttackFiresEveryElevenStepsUnseen) {
  auto f = fighter(attacks("<attack type='projectile' animation='shoot'/>"));
  rt::Ref<Attack> a = f->attacks->get(0);
  f->attackWith(f->target, a);
  f->currentAttack = a;
  f->attackMaxRepeat = 10;
  // Ten steps bring the timer to 0 and the firing comes on the step after, when it drops below.
  // That gives steps 11, 22 and 33, not 10, 20 and 30.
  f->attackRepeat = 10;
  f->loop = true;
  f->setAnimation(rt::String("f.shoot"));
  std::vector<int> at;
  for (int step = 1; step <= 33; ++step) {
    // The log size before the step tells which entries the step added, so a firing is tied to the
    // exact step.
    const size_t before = f->log.size();
    f->advanceFrame(1);
    for (size_t i = before; i < f->log.size(); ++i)
      if (f->log[i] == "with pre 0 0") {
        at.push_back(step);
        f->attackRepeat = 10;  // each firing of the projectile sets the timer back
      }
  }
  EXPECT_EQ(at, (std::vector<int>{11, 22, 33}));
  // Only the first firing was shown: one event.
  EXPECT_EQ(f->only("event").size(), 1u);
  // Without a target past half the animation the repeat ends the attack.
  f->target = nullptr;
  // Three conditions meet here: no target, a frame past the half of four, and a timer of 0.5 that
  // one step takes below zero. The repeat then ends the attack instead of firing.
  f->frame = 3;
  f->attackRepeat = 0.5;
  f->advanceFrame(1);
  EXPECT_FALSE(f->currentAttack);
  EXPECT_EQ(f->animation.std(), "f.idle");
}

TEST_F(AttackEngineTest, AfterAttackContinuesEndsOrRunsThePostScript) {
  struct Case {
    const char* attack;
    bool target;
    int32_t hitCount;
    bool ends;
    const char* log;  // the continued hit, when any
  };
  // hits counts the whole series and hit_count the hits already continued: with hits 3, counts 0
  // and 1 go on, and count 2 means the third hit is done. A number that cannot be read ends the
  // attack. Continuous attacks go on regardless of the count, but without a target they need one
  // of the settings shown here or the projectile type.
  const Case cases[] = {
      {"<attack hits='3'/>", true, 0, false, "with cont 1 0"},
      {"<attack hits='3'/>", true, 1, false, "with cont 1 1"},
      {"<attack hits='3'/>", true, 2, true, nullptr},
      {"<attack hits='1'/>", true, 0, true, nullptr},
      {"<attack hits='many'/>", true, 0, true, nullptr},
      {"<attack continuous='true'/>", true, 7, false, "with cont 1 7"},
      {"<attack continuous='true'/>", false, 0, true, nullptr},
      {"<attack continuous='true' requireTarget='false'/>", false, 0, false, "with cont 1 0"},
      {"<attack continuous='true' continuousTarget='false'/>", false, 0, false, "with cont 1 0"},
      {"<attack continuous='true' type='projectile'/>", false, 0, false, "with cont 1 0"},
      {"<attack/>", true, 0, true, nullptr},
  };
  for (const Case& c : cases) {
    auto f = fighter(attacks(c.attack));
    rt::Ref<Attack> a = f->attacks->get(0);
    if (!c.target) f->target = nullptr;
    f->hit_count = c.hitCount;
    f->currentAttack = a;
    f->__own_attack = a;
    EXPECT_EQ(f->afterAttack(a, rt::Dynamic(f)), c.ends) << c.attack;
    // Cleared whether the attack ends or goes on: a continued hit starts anew rather than keeping
    // the old phase.
    EXPECT_FALSE(f->currentAttack);
    if (c.ends) {
      EXPECT_EQ(f->hit_count, 0) << c.attack;
      EXPECT_FALSE(f->__own_attack) << c.attack;
      EXPECT_EQ(f->animation.std(), "f.idle") << c.attack;
    } else {
      // The count goes up after the hit is reported, so the last number in the log is the count
      // from before: 7 is logged and 8 is stored.
      EXPECT_EQ(f->hit_count, c.hitCount + 1) << c.attack;
      ASSERT_FALSE(f->log.empty());
      // The continued hit must be the first thing logged, ahead of anything the new hit causes.
      EXPECT_EQ(f->log[0], c.log) << c.attack;
    }
  }
}

TEST_F(AttackEngineTest, APostScriptThatStopsOrFailsStillEndsTheAttackOnce) {
  struct Case {
    const char* post;
    int64_t steps;  // the script's step allowance; -1: unlimited
    std::vector<std::string> notes;
  };
  // A stop skips the commands after it, whether or not it is marked complete. With an allowance of
  // one step not even the first note is made, and the attack has to end all the same.
  const Case cases[] = {
      {"<action>note('a')</action><stop/><action>note('b')</action>", -1, {"a"}},
      {"<action>note('a')</action><stop complete='true'/>", -1, {"a"}},
      {"<action>note('a')</action><action>note('b')</action>", 1, {}},  // runs out at once: a failure
  };
  for (const Case& c : cases) {
    notes.clear();
    auto f = fighter(attacks(std::string("<attack><post>") + c.post + "</post></attack>"));
    rt::Ref<Attack> a = f->attacks->get(0);
    f->__own_attack = a;
    f->setAnimation(rt::String("f.attack"));
    // Taken after the attack animation is set, so that the comparison counts just the idles
    // started by the ending. One more means that completion and failure do not both end the
    // attack.
    const int32_t idles = f->idlePlays;
    // A global flag that scripts may run under. It is set to a known value here because it must
    // read false again afterwards, also when the script fails.
    orvexfl::TouchAdapter::__is_action_key = false;
    {
      rt::RunBudget budget(c.steps, -1);
      rt::RunBudget::Use use(c.steps < 0 ? nullptr : &budget);
      EXPECT_TRUE(f->afterAttack(a, rt::Dynamic(f))) << c.post;
    }
    EXPECT_EQ(notes, c.notes) << c.post;
    EXPECT_EQ(f->idlePlays, idles + 1) << c.post;
    EXPECT_EQ(f->animation.std(), "f.idle") << c.post;
    EXPECT_FALSE(f->__own_attack) << c.post;
    EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key) << c.post;
  }
}

TEST_F(AttackEngineTest, TheEndRunsPostThenAfterAnimationThenIdle) {
  auto f = fighter(attacks("<attack afterAnimation='rest'><post><action>note('post')</action></post></attack>"));
  rt::Ref<Attack> a = f->attacks->get(0);
  f->__own_attack = a;
  orvexfl::TouchAdapter::__is_action_key = false;
  EXPECT_TRUE(f->afterAttack(a, rt::Dynamic(f)));
  EXPECT_EQ(notes, (std::vector<std::string>{"post"}));
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  // The completion of "post" ended the attack: the after animation plays once, then idle.
  EXPECT_FALSE(f->__own_attack);
  // Nothing was stepped since the ending, so the after animation follows "post" at once. It does
  // not loop, because its finish is what leads on to idle.
  EXPECT_EQ(f->animation.std(), "f.rest");
  EXPECT_FALSE(f->loop);
  f->finish();
  EXPECT_EQ(f->animation.std(), "f.idle");
  // A "post" without commands and a received end: straight to idle.
  auto g = fighter(attacks("<attack><post/></attack>"));
  g->setAnimation(rt::String("f.attack"));
  // g has no current attack of its own at this point, and an empty "post" gives no script to wait
  // for, so the ending goes through in the same call.
  EXPECT_TRUE(g->afterAttack(g->attacks->get(0), rt::Dynamic(g)));
  EXPECT_EQ(g->animation.std(), "f.idle");
  g->setAnimation(rt::String("f.attack"));
  g->__own_attack = g->attacks->get(0);
  // The same ending reached through attackComplete, this time with an attack marked as the
  // fighter's own, which has to be cleared.
  g->attackComplete(nullptr, rt::Dynamic(g));
  EXPECT_EQ(g->animation.std(), "f.idle");
  EXPECT_FALSE(g->__own_attack);
}

TEST_F(AttackEngineTest, TheWalkLoopFollowsTheWalkAnimation) {
  using orvexfl::adv::sound::Sound;
  // The sound table is static and may not have been created yet. The entry is removed at the end
  // so that later tests do not find it.
  if (!Sound::sound) Sound::sound = rt::make<rt::StringMap<rt::String>>();
  Sound::sound->set(rt::String("steps"), rt::String("steps.ogg"));
  auto f = fighter(attacks(""), "steps");
  f->loop = true;
  f->advanceFrame(1);
  // A walk sound is set, but the idle animation is showing, so no loop may start.
  EXPECT_FALSE(f->walk_sfx);
  f->setAnimation(rt::String("f.walk"));
  f->advanceFrame(1);
  ASSERT_TRUE(f->walk_sfx);
  // Holding the first loop keeps its address in use, so an equal pointer after the next step
  // proves that it is the same object and not a new one in the same place.
  rt::Ref<rt::Object> first = f->walk_sfx;
  f->advanceFrame(1);
  EXPECT_EQ(f->walk_sfx.get(), first.get());  // still the same loop
  EXPECT_EQ(f->only("walk").size(), 1u);
  f->setAnimation(rt::String("f.idle"));
  f->advanceFrame(1);
  EXPECT_FALSE(f->walk_sfx);
  Sound::sound->remove(rt::String("steps"));
}

TEST_F(AttackEngineTest, TheOnFrameScriptRunsForTheOwnerWithTheFrameDelta) {
  // Taken by reference, so creating a parser here fills the shared static slot that script
  // handling uses.
  auto& parser = orvexfl::events::EventHandler::parser;
  if (!parser) parser = rt::make<ember::Parser>();
  struct Case {
    const char* script;
    bool owner;
    bool area;
    std::vector<std::string> notes;
  };
  // The script runs for the owner and inside an area only. In the last row the failing call ends
  // that run after "before", and the error does not escape from advanceFrame.
  const Case cases[] = {
      {"note('f' + frames)", true, true, {"f0.5"}},
      {"note('f' + frames)", false, true, {}},
      {"note('f' + frames)", true, false, {}},
      {"note('before'); nosuch.call(); note('after')", true, true, {"before"}},
  };
  for (const Case& c : cases) {
    notes.clear();
    auto f = fighter(attacks(""));
    f->owner = c.owner;
    if (!c.area) f->self->set_area(nullptr);
    // Parsed beforehand: onFrame holds the finished program, so a step runs it without parsing it
    // again.
    f->onFrame = rt::Dynamic(parser->parseString(rt::String(c.script), rt::String("onFrame test")));
    orvexfl::TouchAdapter::__is_action_key = false;
    // The step's length reaches the script as the variable frames, which turns 0.5 into the note
    // "f0.5".
    f->advanceFrame(0.5);
    EXPECT_EQ(notes, c.notes) << c.script << " " << c.owner;
    EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  }
}

// In play an onFrame script that never ends is stopped at the in-play
// figure and reported once with its fighter's mod, folder and definition;
// stopped three times in a row it is switched off and not run again.
TEST_F(AttackEngineTest, InPlayAnOnFrameScriptThatNeverEndsIsStoppedReportedOnceAndSwitchedOff) {
  auto& parser = orvexfl::events::EventHandler::parser;
  if (!parser) parser = rt::make<ember::Parser>();
  play_strikes::Mod mod("Wolves", "data/mods/wolves");
  auto f = fighter(attacks(""));
  // The report names its source through this info: the folder comes from the path given with the
  // XML, and "enemy 'wolf'" from the element's name and id.
  f->self->info = rt::make<mining::world::ObjectInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<enemy id='wolf'/>")), rt::String("data/mods/wolves/"))));
  play_strikes::addTick(f->vars);
  play_strikes::expectStoppedAndSwitchedOff("mod Wolves, data/mods/wolves/, enemy 'wolf' > onFrame",
                                            [&](const std::string& script) {
                                              // Sets the script handed in and runs a single frame,
                                              // so one call of the function is one run of the
                                              // script.
                                              f->onFrame = rt::Dynamic(parser->parseString(rt::String(script)));
                                              f->advanceFrame(1);
                                            });
}

}  // namespace

namespace {

using mining::enemy::Attack;
using mining::enemy::AttackRenderer;

TEST(AttackLookupTest, ThePhaseElementWinsOverTheAttacksOwn) {
  auto a = Attack::readAll(rt::Xml::parseElement(rt::String(
                               "<e><attack animation='swing' speed='3' count='2' label='own'>"
                               "<projectile id='p1'/><projectile id='p2'/></attack></e>")))
               ->get(0);
  auto phase = rt::Xml::parseElement(rt::String("<pre speed='x' animation='lunge'><projectile id='p3'/></pre>"));
  auto bare = rt::Xml::parseElement(rt::String("<pre/>"));
  struct Case {
    rt::Ref<rt::Xml> x;
    const char* name;
    const char* text;  // null: absent
    int32_t i;
    double f;
  };
  // A value in the phase element wins even when it is unusable: speed "x" gives 0 as an integer
  // and NaN as a float, neither the attack's 3 nor the default. The default is used only when both
  // elements lack the attribute, as the last row shows with -7 and -7.5. A null phase reads like
  // one without attributes.
  const Case cases[] = {
      {phase, "speed", "x", 0, std::nan("")},   // present here, not a number
      {bare, "speed", "3", 3, 3},               // the attack's own
      {nullptr, "count", "2", 2, 2},
      {phase, "label", "own", 0, std::nan("")},
      {phase, "missing", nullptr, -7, -7.5},     // the default
  };
  for (const Case& c : cases) {
    const rt::String name(c.name);
    const rt::String v = AttackRenderer::get(a, c.x, name);
    EXPECT_EQ(v.isNull(), c.text == nullptr) << c.name;
    if (c.text) { EXPECT_EQ(v.std(), c.text) << c.name; }
    EXPECT_EQ(AttackRenderer::getInt(a, c.x, name, -7), c.i) << c.name;
    const double f = AttackRenderer::getFloat(a, c.x, name, -7.5);
    // NaN is unequal to itself, so it needs a check of its own.
    if (std::isnan(c.f))
      EXPECT_TRUE(std::isnan(f)) << c.name;
    else
      EXPECT_DOUBLE_EQ(f, c.f) << c.name;
  }
  EXPECT_EQ(AttackRenderer::getAnimation(a, phase).std(), "lunge");
  EXPECT_EQ(AttackRenderer::getAnimation(a, bare).std(), "swing");
  // Child elements replace and do not add up: the phase's one projectile hides the attack's two,
  // and a phase without any falls back to both of them.
  EXPECT_EQ(AttackRenderer::getElements(a, phase, rt::String("projectile")).size(), 1u);
  EXPECT_EQ(AttackRenderer::getElements(a, bare, rt::String("projectile")).size(), 2u);
  // Without an attack there is nothing to fall back to, and the result is an empty list rather
  // than a failure.
  EXPECT_TRUE(AttackRenderer::getElements(nullptr, bare, rt::String("projectile")).empty());
  EXPECT_DOUBLE_EQ(AttackRenderer::getFPS(rt::Dynamic(rt::Xml::parseElement(rt::String("<a fps='12'/>")))), 12);
  EXPECT_DOUBLE_EQ(AttackRenderer::getFPS(rt::Dynamic(bare)), 0);
  auto list = rt::Xml::parseElement(rt::String("<t><target id='mole'/><target id='bat'/></t>"));
  auto targets = AttackRenderer::getTargets(rt::Dynamic(list->elementsNamed(rt::String("target"))));
  ASSERT_TRUE(targets);
  EXPECT_TRUE(targets->exists(rt::String("mole")));
  EXPECT_TRUE(targets->exists(rt::String("bat")));
  // No target elements give null and not an empty set, so a caller can tell "no restriction
  // listed" from a list that lacks a certain id.
  EXPECT_FALSE(AttackRenderer::getTargets(rt::Dynamic(bare->elementsNamed(rt::String("target")))));
}

}  // namespace
