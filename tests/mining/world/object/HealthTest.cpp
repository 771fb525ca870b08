// Health, the damage rule and the hit of world objects: the rule's table,
// the paths of loseHealth (blocked, resisted, no-kill, lethal, auto-heal),
// the health-change events, healing, stealing and the guards of damage.
#include <gtest/gtest.h>

#include <vector>

#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/HealthEvent.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "lerp/LerpSprite.hpp"

using areatest::AreaFixture;
using mining::world::Element;
using mining::world::HealthEvent;
using mining::world::Object;

namespace {

// A target whose defence, defending element and auto-heal a test chooses,
// recording blocked hits and deaths.
class Target : public objects_test::Thing {
 public:
  // The defaults describe a target with no armour, no element and no auto-heal, so a test sets
  // only what it needs.
  int32_t defence = 0;
  rt::Ref<Element> defenceElement;
  // With 0 a lethal hit kills. A positive value is the health the target comes back with, up to
  // its maximum.
  int32_t healTo = 0;
  int blockedCalls = 0;
  // Means something only once blockedCalls is above 0.
  bool lastShowPopup = false;
  std::vector<rt::Dynamic> deaths;
  // The arguments are ignored, so a hit that goes through armour must skip the defence in
  // loseHealth itself and cannot rely on this method to return less.
  int32_t getDefense(const rt::Ref<Element>&, bool, bool, bool) override { return defence; }
  rt::Ref<Element> getDefenseElement() override { return defenceElement; }
  int32_t autoHeal(int32_t) override { return healTo; }
  // The call is recorded first and then passed on, so the real reaction to a block still runs;
  // onDeath does the same.
  void onBlocked(const rt::Dynamic& a, bool s, bool b, bool popup) override {
    ++blockedCalls;
    lastShowPopup = popup;
    Object::onBlocked(a, s, b, popup);
  }
  bool canEnterTile(int32_t, int32_t) override { return true; }  // open ground everywhere
  void onDeath(const rt::Dynamic& attacker, const rt::Ref<Element>& e) override {
    deaths.push_back(attacker);
    Object::onDeath(attacker, e);
  }
};

// One health-change event, copied when it arrives. healthSeen is the target's health at that
// moment, which shows whether listeners are called before or after the new value is set.
struct Change {
  rt::Dynamic attacker;
  int32_t delta;
  int32_t healthSeen;
};

// Every target made here reports into the same changes list, so a test that goes through several
// targets or stages clears it before counting again.
class ObjectHealthTest : public AreaFixture {
 protected:
  // The target belongs to no area until a test adds it to one, which is enough for loseHealth but
  // not for damage.
  rt::Ref<Target> target(const std::string& def, int32_t health) {
    auto t = rt::make<Target>();
    t->info = objects_test::thingInfo(def);
    t->xPos = -48;
    t->yTile = -32;
    t->health = health;
    // The listener captures a raw pointer, because a reference would make the object hold on to
    // itself through its own listener.
    t->addEventListener(HealthEvent::CHANGE_HEALTH, rt::fn([this, raw = t.get()](rt::Ref<rt::Event> e) {
                          auto h = rt::as<HealthEvent>(e);
                          changes.push_back({h->attacker, h->delta, raw->health});
                        }));
    return t;
  }
  // resists matters on the defending side and critical on the attacking side: ice made with
  // resists "fire" weakens a fire hit, and fire made with critical "ice" is strong against ice.
  static rt::Ref<Element> element(const char* id, const char* resists = nullptr, const char* critical = nullptr) {
    auto e = rt::make<Element>(rt::String(id));
    if (resists) e->resists->set(rt::String(resists), true);
    if (critical) e->critical->set(rt::String(critical), true);
    return e;
  }
  std::vector<Change> changes;
  // A bare object is enough, as the tests only compare its identity.
  rt::Dynamic attacker{rt::make<rt::Object>()};
};

// The base is attack minus defence, never below 0. With 10 against 4 that is 6; a critical hit
// makes it 12, a critical hit on a weak element 18, and resistance halves it to 3. At equal values
// a critical hit still does 1, or 2 on a weak element, but an attack below the defence does
// nothing even then.
TEST_F(ObjectHealthTest, TheDamageRule) {
  auto fire = element("fire", nullptr, "ice");
  auto ice = element("ice", "fire");
  auto plant = element("plant");
  auto fireOnPlant = element("fire", nullptr, "plant");
  struct Case {
    int32_t attack, defence;
    // a is the attacking and d the defending element. If either is null, elements play no part: a
    // critical 10 against 4 with only fire given is 12, as without any element.
    rt::Ref<Element> a, d;
    bool critical;
    int32_t want;
  } cases[] = {
      {10, 4, nullptr, nullptr, false, 6},   {10, 4, nullptr, nullptr, true, 12},
      {10, 4, fire, ice, false, 3},          {10, 4, fire, ice, true, 6},  // resisted: no weakness on top
      {10, 4, fireOnPlant, plant, true, 18}, {4, 4, nullptr, nullptr, false, 0},
      {4, 4, nullptr, nullptr, true, 1},     {4, 4, fireOnPlant, plant, true, 2},
      {3, 5, fireOnPlant, plant, true, 0},   {3, 5, nullptr, nullptr, false, 0},
      {10, 4, fire, nullptr, true, 12},      {10, 4, nullptr, ice, false, 6},
      {3, 2, fire, ice, false, 0},  // floor(1 * 0.5)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.attack << "-" << c.defence << " critical " << c.critical);
    EXPECT_EQ(Object::getDamage(c.attack, c.defence, c.a, c.d, c.critical), c.want);
  }
}

// The hit of 8 is cut to the 5 health left, both in the return value and in the event. A missing
// attacker does not suppress the death; onDeath gets the null.
TEST_F(ObjectHealthTest, AHitWithoutAttackerTakesTheRestAndReportsTheDeath) {
  auto t = target(R"(<object id="rock" health="10"/>)", 5);
  auto fire = element("fire");
  EXPECT_EQ(t->loseHealth(8, 0, rt::Dynamic(), fire), 5);
  EXPECT_EQ(t->health, 0);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].delta, -5);
  EXPECT_TRUE(changes[0].attacker.isNull());
  EXPECT_EQ(changes[0].healthSeen, 0);  // listeners see the new health, before the death
  ASSERT_EQ(t->deaths.size(), 1u);
  EXPECT_TRUE(t->deaths[0].isNull());
}

// Each row is one way through loseHealth. A plain 4 against defence 1 takes 3. No-kill leaves 1
// health, so 9 on 5 health takes 4. Auto-heal prevents the death and returns the full amount, 9
// rather than the 5 that were left.
TEST_F(ObjectHealthTest, LoseHealthPaths) {
  auto fire = element("fire");
  auto ice = element("ice", "fire");
  struct Case {
    const char* name;
    int32_t health, amount, flags, defence;
    bool withAttacker, resisted;
    int32_t healTo;
    // want is the return value, while the last three count change events, deaths and blocked
    // calls. A hit of 1 that resistance halves to 0 counts as blocked only if there is also
    // defence to stop it.
    int32_t want, healthAfter, events, deaths, blocked;
  } cases[] = {
      {"plain hit", 10, 4, 0, 1, true, false, 0, 3, 7, 1, 0, 0},
      {"blocked", 10, 4, 0, 4, true, false, 0, 0, 10, 0, 0, 1},
      {"critical at equal defence", 10, 4, Object::CRITICAL, 4, true, false, 0, 1, 9, 1, 0, 0},
      {"ignore armour", 10, 4, Object::IGNORE_ARMOR, 9, true, false, 0, 4, 6, 1, 0, 0},
      {"resisted", 10, 6, 0, 0, true, true, 0, 3, 7, 1, 0, 0},
      {"resisted then blocked", 10, 1, 0, 1, true, true, 0, 0, 10, 0, 0, 1},
      {"resisted to nothing", 10, 1, 0, 0, true, true, 0, 0, 10, 0, 0, 0},
      {"no kill, lethal", 5, 9, Object::NO_KILL, 0, true, false, 0, 4, 1, 1, 0, 0},
      {"no kill at 1 health", 1, 9, Object::NO_KILL, 0, true, false, 0, 0, 1, 0, 0, 0},
      {"lethal", 5, 9, 0, 0, true, false, 0, 5, 0, 1, 1, 0},
      {"auto heal", 5, 9, 0, 0, true, false, 3, 9, 3, 1, 0, 0},
      {"auto heal capped at max", 5, 20, 0, 0, true, false, 50, 20, 10, 1, 0, 0},
      {"zero without attacker", 10, 0, 0, 0, false, false, 0, 0, 10, 0, 0, 0},
      {"already dead", 0, 5, 0, 0, true, false, 0, 0, 0, 0, 0, 0},
      {"below zero", -4, 5, 0, 0, false, false, 0, 0, -4, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list belongs to the fixture, so events of the previous row would otherwise be counted
    // here.
    changes.clear();
    // A new target for every row, so the death and block counters start from zero.
    auto t = target(R"(<object id="rock" health="10"/>)", c.health);
    t->defence = c.defence;
    t->healTo = c.healTo;
    // The ice resists the fire used for every hit. Without it the defending element is null and
    // the hit counts in full.
    if (c.resisted) t->defenceElement = ice;
    const int32_t got = t->loseHealth(c.amount, c.flags, c.withAttacker ? attacker : rt::Dynamic(), fire);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(t->health, c.healthAfter);
    EXPECT_EQ(static_cast<int>(changes.size()), c.events);
    if (!changes.empty()) {
      // The event carries the amount returned, not the difference in health. In the auto-heal row
      // health goes from 5 to 3 but the delta is -9, and in the capped row it rises to 10 with a
      // delta of -20.
      EXPECT_EQ(changes[0].delta, c.healthAfter - c.health == 0 ? 0 : -got);
    }
    EXPECT_EQ(static_cast<int>(t->deaths.size()), c.deaths);
    EXPECT_EQ(t->blockedCalls, c.blocked);
  }
}

// showDamage="false" silences only the feedback: the hit is still stopped and returns 0, but
// onBlocked is not called.
TEST_F(ObjectHealthTest, BlockedFeedbackFollowsShowDamageAndTheResistPopupTakesThePopupSpace) {
  auto fire = element("fire");
  auto quiet = target(R"(<object id="quiet" health="10" showDamage="false"/>)", 10);
  quiet->defence = 1;
  EXPECT_EQ(quiet->loseHealth(1, 0, attacker), 0);
  EXPECT_EQ(quiet->blockedCalls, 0);
  auto loud = target(R"(<object id="loud" health="10"/>)", 10);
  loud->defence = 1;
  EXPECT_EQ(loud->loseHealth(1, 0, attacker), 0);
  EXPECT_EQ(loud->blockedCalls, 1);
  EXPECT_TRUE(loud->lastShowPopup);
  // From here the same target also resists the hit. It is still blocked, so the counter goes on to
  // 2, but the popup argument turns false.
  loud->defenceElement = element("ice", "fire");
  EXPECT_EQ(loud->loseHealth(1, 0, attacker, fire), 0);
  EXPECT_EQ(loud->blockedCalls, 2);
  EXPECT_FALSE(loud->lastShowPopup);
  EXPECT_TRUE(changes.empty());
}

// The flag blanks only the attacker in the event. The hit itself still counts, as the second
// change shows.
TEST_F(ObjectHealthTest, TheHideAttackerFlagNamesNoAttacker) {
  auto t = target(R"(<object id="rock" health="10"/>)", 10);
  t->loseHealth(2, 0, attacker);
  t->loseHealth(2, Object::HIDE_ATTACKER, attacker);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].attacker, attacker);
  EXPECT_TRUE(changes[1].attacker.isNull());
}

// The facing is kept in the scaleX of the sprite, so the target needs a renderer. The second hit
// from the same side finds it already turned and sends no further event.
TEST_F(ObjectHealthTest, AHitFromADirectionTurnsAFlippableObjectToFaceIt) {
  auto t = target(R"(<object id="rock" health="10"/>)", 10);
  auto sprite = rt::make<lerps::LerpSprite>();
  t->renderer = sprite;
  int turns = 0;
  t->addEventListener(rt::Atom("update_facing"), rt::fn([&](rt::Ref<rt::Event>) { ++turns; }));
  t->loseHealth(2, 0, attacker, nullptr, 1.0);  // comes toward smaller x: face right
  EXPECT_EQ(sprite->get_scaleX(), -1);
  EXPECT_EQ(turns, 1);
  t->loseHealth(2, 0, attacker, nullptr, 1.0);
  EXPECT_EQ(turns, 1);
}

// addHealth caps at the maximum but has no floor and never kills. setHealth is the reverse: it
// accepts 120 of 100, raises -3 to 0 and reports the death.
TEST_F(ObjectHealthTest, AddSetAndRestoreHealth) {
  auto t = target(R"(<object id="rock" health="100"/>)", 90);
  t->addHealth(50);
  EXPECT_EQ(t->health, 100);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].delta, 50);  // the amount asked, not the change
  // At full health nothing can be added, so no event is sent either.
  t->addHealth(5);
  EXPECT_EQ(changes.size(), 1u);
  t->addHealth(-150);  // no lower bound, no death
  EXPECT_EQ(t->health, -50);
  EXPECT_TRUE(t->deaths.empty());

  // Drops the events of addHealth, so that the indexes below refer to the two setHealth calls. The
  // first starts from -50, which makes its delta 170.
  changes.clear();
  t->setHealth(120, true, attacker);  // no cap
  EXPECT_EQ(t->health, 120);
  t->setHealth(-3);
  EXPECT_EQ(t->health, 0);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].delta, 170);
  EXPECT_EQ(changes[0].attacker, attacker);
  EXPECT_EQ(changes[1].delta, -120);
  ASSERT_EQ(t->deaths.size(), 1u);
  t->setHealth(5);
  // The false argument keeps this drop to 0 from being reported as a death.
  t->setHealth(0, false);
  EXPECT_EQ(t->deaths.size(), 1u);

  auto small = target(R"(<object id="small" health="9"/>)", 2);
  // Half of 9 is 4.5 and gives 5. The share is a target level, not an amount to add, so the same
  // call at 7 health changes nothing instead of lowering it.
  small->restoreHealth(0.5);
  EXPECT_EQ(small->health, 5);
  small->health = 7;
  small->restoreHealth(0.5);
  EXPECT_EQ(small->health, 7);
  small->restoreHealth();
  EXPECT_EQ(small->health, 9);
  EXPECT_DOUBLE_EQ(small->getHealthPercent(), 1.0);
}

// The share is rounded as floor(x + 0.5): 10 * 0.25 = 2.5 gives 3, and 10 * -0.5 = -5 becomes
// floor(-4.5). A negative share costs health, here taking 13 down to 8.
TEST_F(ObjectHealthTest, StealingHealsOrTakesTheRoundedShare) {
  EXPECT_EQ(Object::parseStealHealth(rt::String()), 1.0);
  EXPECT_EQ(Object::parseStealHealth("0.25"), 0.25);
  EXPECT_TRUE(std::isnan(Object::parseStealHealth("much")));
  auto t = target(R"(<object id="rock" health="20"/>)", 10);
  t->onStealHealth(10, 0.25);
  EXPECT_EQ(t->health, 13);
  t->onStealHealth(10, -0.5);  // floor(-4.5) = -5
  EXPECT_EQ(t->health, 8);
  t->stealHealth(4, rt::String());  // the whole damage
  EXPECT_EQ(t->health, 12);
  t->onStealHealth(10, std::nan(""));  // no number: nothing
  EXPECT_EQ(t->health, 12);
}

// damage returns 0 before touching anything if the target is in no area or has no health left.
// Health is written directly to the field, which sends no event, so the single change at the end
// comes from the real hit.
TEST_F(ObjectHealthTest, DamageIsGuardedByTheAreaAndHealth) {
  auto t = target(R"(<object id="rock" health="10"/>)", 10);
  EXPECT_EQ(t->damage(4, 0, attacker), 0);  // in no area
  EXPECT_EQ(t->health, 10);
  defineArea(R"(<area id="cave" width="20" height="20"/>)");
  auto area = makeArea("cave");
  ASSERT_TRUE(area);
  area->addObject(t);
  t->health = 0;
  EXPECT_EQ(t->damage(4, 0, attacker), 0);
  EXPECT_TRUE(changes.empty());
  t->health = 10;
  EXPECT_EQ(t->damage(4, 0, attacker), 4);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].attacker, rt::Dynamic(rt::Ref<rt::Object>(t)));  // the object credits itself
}

// Without the attribute the blood is "blood", with "false" there is none, and another value is
// used as the name. canDodge compares exactly, so "TRUE" does not count.
TEST_F(ObjectHealthTest, DefinitionAttributes) {
  auto none = target(R"(<object id="a" health="1"/>)", 1);
  auto set = target(R"(<object id="b" health="1" blood="ooze" canDodge="true" spirit="true"/>)", 1);
  auto noBlood = target(R"(<object id="c" health="1" blood="false" canDodge="TRUE"/>)", 1);
  EXPECT_EQ(none->getBlood(), rt::String("blood"));
  EXPECT_EQ(set->getBlood(), rt::String("ooze"));
  EXPECT_TRUE(noBlood->getBlood().isNull());
  EXPECT_FALSE(none->canDodge());
  EXPECT_TRUE(set->canDodge());
  EXPECT_FALSE(noBlood->canDodge());
  EXPECT_TRUE(set->isSpirit());
  EXPECT_FALSE(none->isSpirit());
  EXPECT_EQ(none->getMaxHealth(), 1);
  // Each flag is a bit of its own, so flags can be combined in one number. 16 contains none of
  // these bits.
  EXPECT_TRUE(Object::isFlagNoKill(8) && Object::isFlagHideAttacker(4) && Object::isFlagIgnoreArmor(2) &&
              Object::isFlagCritical(1));
  EXPECT_FALSE(Object::isFlagCritical(16));
}

}  // namespace

namespace {

// Blocks every kind of object, whatever its definition says.
class Wall : public objects_test::Thing {
 public:
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return true; }
};

// The pushed object is 16 pixels wide, so its right edge is at 80 and the wall at 85 leaves 5
// pixels. The push of 12 is cut to 5 and ends at 69. With knockback="false" the object stays at
// 64.
TEST_F(ObjectHealthTest, AKnockbackStopsAtTheClosestBlocker) {
  defineArea(R"(<area id="hall" width="20" height="20"/>)");
  auto area = makeArea("hall");
  for (const char* def : {R"(<object id="pushed" health="10"/>)", R"(<object id="stiff" health="10" knockback="false"/>)"}) {
    SCOPED_TRACE(def);
    auto t = target(def, 10);
    t->xPos = 64;  // cells outside the area block: stay inside it
    t->yTile = 48;
    // The push is animated by the renderer, and the second push is refused because that animation
    // is still running.
    t->renderer = rt::make<lerps::LerpSprite>();
    area->addObject(t);
    auto wall = rt::make<Wall>();
    wall->info = objects_test::thingInfo(R"(<object id="wall"/>)");
    wall->xPos = 85;  // 5 pixels beyond the right edge
    wall->yTile = 48;
    area->addObject(wall);
    t->knockback(12);
    const bool stiff = t->infoAttr("knockback") == rt::String("false");
    EXPECT_EQ(t->xPos, stiff ? 64 : 69);
    t->knockback(-3);  // the renderer still runs its animation: no second push
    EXPECT_EQ(t->xPos, stiff ? 64 : 69);
    // The next round places its target and wall at the same spots, so both are taken out first.
    area->removeObject(wall);
    area->removeObject(t);
  }
}

}  // namespace
