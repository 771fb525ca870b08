/*
 * Drives Player::attackObject with a real player and weapon against dummy targets, then reads what
 * the blow left behind: health, experience, hit records, sounds and effects. The fixture replaces
 * the critical roll with a scripted number and empties the static hit list, so each result follows
 * from the numbers in the case. A case usually arms a fresh player, builds a target, sets g_roll
 * and strikes once. The hook, the hit list and the sound table are static state that outlives a
 * test, so the set-up and tear-down must stay paired.
 */
#include <string>
#include <type_traits>
#include <vector>

#include "lerp/LerpSpriteBase.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/support/CombatFixture.hpp"
#include "mining/world/HitEffect.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/Tree.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Reflect.hpp"

using combattest::CombatFixture;
using mining::Player;

namespace {

// What counts against a target: every kind, only cut (blunt ignored) or
// only spirit.
enum class Takes { All, Cut, Spirit };

// The definition of a dummy: a tree stands on a tree definition.
template <class Base>
auto dummyInfo(const rt::String& id) {
  // Decided at compile time, so each Base gets its own return type: a TreeInfo parsed from XML or
  // a plain ObjectInfo. Both define 100 health, which keeps the damage sums the same for either
  // kind.
  if constexpr (std::is_base_of_v<mining::world::Tree, Base>)
    return rt::make<mining::world::TreeInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<tree id='") + id + "' health='100'/>"), rt::String("")));
  else
    return rt::make<mining::world::ObjectInfo>(id, 100, nullptr);
}

// A target of 100 health that a test tunes.
template <class Base>
class Dummy : public Base {
 public:
  explicit Dummy(const rt::String& id) : Base(dummyInfo<Base>(id), 0, 0) {
    // The constructor sets the current health itself, so the damage of a blow can be read as 100 -
    // health.
    this->health = 100;
  }
  // Picks which parts of the blow attackPower counts; set it before striking.
  Takes takes = Takes::All;
  // When false, neither a high roll nor a blow in the back becomes critical.
  bool critical = true;
  // Receives the attack, cut and spirit parts separately and returns the power that counts. With
  // attack 5 + 2 and cut 3 + 4, a Cut target answers 7 and ignores the blunt 7, while an All
  // target would answer 14.
  int32_t attackPower(const rt::Dynamic& a, const rt::Dynamic& c, const rt::Dynamic& s, const rt::Dynamic&,
                      const rt::Dynamic&) override {
    switch (takes) {
      case Takes::Cut: return c.toInt();
      case Takes::Spirit: return s.toInt();
      default: return a.toInt() + c.toInt() + s.toInt();
    }
  }
  bool canCritical() override { return critical; }
  int32_t getMaxHealth() override { return 100; }
  // Defence takes nothing off a blow here: the minimum defence a case sets
  // counts for the experience only.
  int32_t getDefense(const rt::Ref<mining::world::Element>&, bool, bool, bool) override { return 0; }
};
using Foe = Dummy<mining::enemy::Enemy>;
using Oak = Dummy<mining::world::Tree>;

// Lives at namespace scope because the hook is set to the address of a free function, which has no
// fixture to read from. Set it before each blow, since a value stays until the next assignment.
double g_roll = 0;
double scriptedRoll() { return g_roll; }

// Shared set-up for the blow tests: static hooks on the way in and out, builders for the two
// sides, and readers for the hit list.
class PlayerAttackTest : public CombatFixture {
 protected:
  void SetUp() override {
    CombatFixture::SetUp();
    // Installed after the base set-up and read through by Player::rollCritical, so no blow here
    // depends on chance.
    Player::criticalRoll = &scriptedRoll;
    // The list is static, so a new array keeps records of an earlier test out of lastHit and
    // knockbacks.
    mining::enemy::Enemy::hits = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  }
  void TearDown() override {
    // Both statics are cleared even though just one test fills the sound table. Left in place,
    // they would change the rolls and sounds of whichever test runs next.
    Player::criticalRoll = nullptr;
    orvexfl::adv::sound::Sound::sound = nullptr;
    CombatFixture::TearDown();
  }
  // Facing is carried by the sign of the horizontal scale: -1 faces right and 1 faces left.
  static rt::Ref<lerps::LerpSpriteBase> sprite(double scaleX) {
    auto s = rt::make<lerps::LerpSpriteBase>();
    s->set_scaleX(scaleX);
    return s;
  }
  // A fresh local player facing right with a weapon of these attributes.
  rt::Ref<mining::item::Item> arm(const std::string& id, const std::string& attrs, const std::string& inner = "",
                                  const std::string& name = "") {
    // A new player each time means that buffs, experience and listeners of the previous case do
    // not carry over. Its type declares the weapon slot that the item built below names.
    player = local(type("<slot id='weapon'/>"));
    player->paused->set(rt::Dynamic(false));
    player->renderer = sprite(-1);
    // The attributes and inner XML go into the element unescaped, so callers must pass well-formed
    // pieces. The returned item is the one to hand to attackObject.
    return wear(player, item("<item id='" + id + "' slot='weapon' " + attrs + ">" + inner + "</item>"), 0, name);
  }
  // Its scale is the opposite of the player's, so a blow comes from the front unless a case turns
  // the target round.
  rt::Ref<Foe> foe(const char* id = "slime") {
    auto f = rt::make<Foe>(rt::String(id));
    f->renderer = sprite(1);  // facing the player
    return f;
  }
  static rt::Ref<rt::Anon> lastHit() {
    auto& h = mining::enemy::Enemy::hits;
    // Walks from the newest record back and skips those without an amount, because knockback
    // records share the list. Returns null when no blow was recorded, so check it before reading.
    for (int32_t i = h->length() - 1; i >= 0; --i)
      if (h->get(i)->has("amount")) return h->get(i);
    return nullptr;
  }
  // Collects the pushes in the order they were recorded. An empty result means that no push was
  // recorded, which differs from a push of 0.
  static std::vector<int32_t> knockbacks() {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < mining::enemy::Enemy::hits->length(); ++i)
      if (mining::enemy::Enemy::hits->get(i)->has("knockback"))
        out.push_back(mining::enemy::Enemy::hits->get(i)->get("knockback").toInt());
    return out;
  }
};

// One blow of a weapon on an enemy of 100 health with no defence (a
// critical blow does double damage).
TEST_F(PlayerAttackTest, PowerFlagsAndExperienceOfABlow) {
  // The inputs come first, then the results. The power is the amount recorded before a critical
  // blow doubles it, and the damage is the health actually lost: 5 + 2 gives power 7, and a
  // critical blow takes 14.
  struct Case {
    const char* name;
    const char* weapon;
    int32_t attackStat, cutStat, spiritStat, criticalStat;
    Takes takes;
    bool canCritical, backstab, ownSwing;
    double roll;
    int32_t minDefense;
    int32_t power, flags, damage, exp;
  };
  // Rolls near the limit pin the critical chance: at stat 0 a roll of 0.91 misses and 0.95 hits,
  // while stat 1 already makes 0.91 critical. Negative stats behave as 0. Flag value 1 marks a
  // critical blow, and noKill with ignoreDefense together give 10.
  const Case cases[] = {
      {"blunt adds the attack stat", "attack='5'", 2, 0, 0, 0, Takes::All, true, false, true, 0.5, 0, 7, 0, 7, 7},
      {"a high roll is critical", "attack='5'", 2, 0, 0, 0, Takes::All, true, false, true, 0.95, 0, 7, 1, 14, 14},
      {"0.91 is no critical at stat 0", "attack='5'", 0, 0, 0, 0, Takes::All, true, false, true, 0.91, 0, 5, 0, 5, 5},
      {"0.91 is critical at stat 1", "attack='5'", 0, 0, 0, 1, Takes::All, true, false, true, 0.91, 0, 5, 1, 10, 10},
      {"a negative critical stat counts as 0", "attack='5'", 0, 0, 0, -3, Takes::All, true, false, true, 0.95, 0, 5,
       1, 10, 10},
      {"a critical stat of -4 counts as 0", "attack='5'", 0, 0, 0, -4, Takes::All, true, false, true, 0.95, 0, 5, 1,
       10, 10},
      {"a target without critical hits", "attack='5'", 0, 0, 0, 0, Takes::All, false, true, true, 0.95, 0, 5, 0, 5, 5},
      {"a weapon that is always critical", "attack='5' critical='true'", 0, 0, 0, 0, Takes::All, false, false, true,
       0.1, 0, 5, 1, 10, 10},
      {"a blow in the back", "attack='5'", 0, 0, 0, 0, Takes::All, true, true, true, 0.1, 0, 5, 1, 10, 10},
      {"cut against a blunt-proof target: cut stat, no roll", "attack='5' cut='3'", 2, 4, 0, 9, Takes::Cut, true,
       false, true, 0.99, 0, 7, 0, 7, 7},
      {"spirit against a spirit target", "spirit='2'", 2, 4, 3, 0, Takes::Spirit, true, false, true, 0.99, 0, 5, 0,
       5, 5},
      {"no kill and ignore defence", "attack='5' noKill='true' ignoreDefense='true'", 0, 0, 0, 0, Takes::All, true,
       false, true, 0.1, 0, 5, 10, 5, 5},
      {"another object swinging gets no stats", "attack='5'", 2, 0, 0, 1, Takes::All, true, false, false, 0.91, 0, 5,
       0, 5, 5},
      {"minimum defence multiplies experience", "attack='5'", 0, 0, 0, 0, Takes::All, true, false, true, 0.1, 3, 5, 0,
       5, 20},
      {"unparsable attack counts 0", "attack='x'", 0, 0, 0, 0, Takes::All, true, false, true, 0.1, 0, 0, 0, 0, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::Ref<mining::item::Item> weapon = arm("w" + std::to_string(++n), c.weapon);
    // The weapon attribute and the player's stat add up, so a stat of 0 needs no buff. The buffs
    // go on after arm, which has just replaced the player.
    for (auto [stat, v] : {std::pair{"attack", c.attackStat}, {"cut", c.cutStat}, {"spirit", c.spiritStat},
                           {"critical", c.criticalStat}})
      if (v != 0) player->stats->get(stat)->permaBuff(v);
    rt::Ref<Foe> target = foe();
    target->takes = c.takes;
    target->critical = c.canCritical;
    // Both sides get the same value, so the experience does not depend on which side is struck. A
    // minimum defence of 3 leaves the damage at 5 but multiplies the experience by 3 + 1, giving
    // 20.
    target->front_defense = target->back_defense = c.minDefense;
    // Turning the target to the player's own facing puts its back to the blow.
    if (c.backstab) target->renderer->set_scaleX(-1);
    rt::Ref<mining::world::Object> swinger = player;
    if (!c.ownSwing) {
      swinger = rt::make<mining::world::Object>(nullptr, 0, 0);
      swinger->renderer = sprite(-1);
    }
    g_roll = c.roll;
    mining::enemy::Enemy::hits = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
    // Experience is compared as a difference, so the check does not rely on the starting value.
    const int32_t exp = player->experience;
    // True means that the blow was carried out, not that it hurt: the unparsable attack also
    // returns true and records an amount of 0.
    EXPECT_TRUE(Player::attackObject(swinger, player, weapon, target));
    rt::Ref<rt::Anon> hit = lastHit();
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->get("amount").toInt(), c.power);
    EXPECT_EQ(hit->get("flags").toInt(), c.flags);
    EXPECT_EQ(hit->get("direction").toFloat(), -1);  // the swinger's facing
    // The player is credited as the attacker even when another object swings.
    EXPECT_EQ(hit->get("attacker").object(), player.get());
    EXPECT_EQ(100 - target->health, c.damage);
    EXPECT_EQ(player->experience - exp, c.exp);
  }
}

// A missing damage attribute differs from one that counts 0: here nothing is recorded and the call
// returns false. The roll of 0.99 would make an ordinary blow critical, so untouched health shows
// that the blow never got that far.
TEST_F(PlayerAttackTest, AWeaponWithoutDamageKindsOrACancelledScriptDoesNothing) {
  struct Case {
    const char* name;
    const char* attrs;
    const char* inner;
  };
  // A range is not a damage kind, and adding a script does not turn it into one. The last case has
  // damage but is cancelled by the stop element.
  const Case cases[] = {
      {"no damage kind", "range='2'", ""},
      {"no damage kind, with a script", "range='2'", "<onAttack><set id='x' value='1'/></onAttack>"},
      {"script stops the blow", "attack='5'", "<onAttack><stop/></onAttack>"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::Ref<mining::item::Item> weapon = arm("q" + std::to_string(++n), c.attrs, c.inner);
    rt::Ref<Foe> target = foe();
    g_roll = 0.99;
    mining::enemy::Enemy::hits = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
    EXPECT_FALSE(Player::attackObject(player, player, weapon, target));
    EXPECT_EQ(mining::enemy::Enemy::hits->length(), 0);
    EXPECT_EQ(target->health, 100);
    EXPECT_EQ(player->experience, 0);
  }
}

// The counterpart of the cancelled blow: the script has an action but no stop, so 100 health falls
// by 5 to 95.
TEST_F(PlayerAttackTest, AScriptThatDoesNotStopLetsTheBlowLand) {
  rt::Ref<mining::item::Item> weapon = arm("club", "attack='5'", "<onAttack><set id='x' value='1'/></onAttack>");
  rt::Ref<Foe> target = foe();
  g_roll = 0.1;
  EXPECT_TRUE(Player::attackObject(player, player, weapon, target));
  EXPECT_EQ(target->health, 95);
}

// Knockback pushes away from the swinger: -k times its facing sign, +1
// when it has no sprite (whose blow then also comes from direction +1); a
// blow without damage still pushes.
TEST_F(PlayerAttackTest, KnockbackFollowsTheSwingersFacing) {
  struct Case {
    const char* name;
    const char* attrs;
    int facing;  // 0: no sprite
    std::vector<int32_t> pushed;
  };
  // With knockback 12 and a scale of -1 the push is -12 * -1 = 12, to the right. The 7 in the case
  // without damage shows that the push does not wait for health to be lost.
  const Case cases[] = {
      {"facing right", "attack='5' knockback='12'", -1, {12}},
      {"facing left", "attack='5' knockback='12'", 1, {-12}},
      {"no sprite counts as +1", "attack='5' knockback='12'", 0, {-12}},
      {"no damage still pushes", "attack='0' knockback='7'", -1, {7}},
      {"no knockback attribute", "attack='5'", -1, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::Ref<mining::item::Item> weapon = arm("k" + std::to_string(++n), c.attrs);
    // Replaces the sprite that arm gave the player, so it has to come after arm.
    player->renderer = c.facing == 0 ? nullptr : sprite(c.facing);
    rt::Ref<Foe> target = foe();
    g_roll = 0.1;
    mining::enemy::Enemy::hits = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
    Player::attackObject(player, player, weapon, target);
    EXPECT_EQ(knockbacks(), c.pushed);
    if (c.facing == 0) {
      EXPECT_EQ(lastHit()->get("direction").toFloat(), 1);
    }
  }
}

// The share is taken from the damage done: 6 * 0.5 = 3, so health goes from 10 to 13.
TEST_F(PlayerAttackTest, HealthStealHealsThePlayerByTheDamage) {
  rt::Ref<mining::item::Item> weapon = arm("leech", "attack='6' hpSteal='0.5'");
  player->health = 10;
  g_roll = 0.1;
  Player::attackObject(player, player, weapon, foe());
  EXPECT_EQ(player->health, 13);
}

// The hit sound: "hit_" + "tree_" or "enemy_" + the target's id, cut back
// part by part to a listed sound; played only for the player's own swing
// and only when damage was done.
TEST_F(PlayerAttackTest, HitSoundsResolveFromTheTargetKind) {
  // A reference to the static table itself, so the assignment below installs it for the game code;
  // TearDown removes it.
  auto& table = orvexfl::adv::sound::Sound::sound;
  table = rt::make<rt::StringMap<rt::String>>();
  // Just two sounds are listed, which forces the fallback: hit_enemy_slime and hit_enemy are
  // missing, so hit is played, while hit_tree_oak stops one step earlier at hit_tree.
  table->set(rt::String("hit"), rt::String("sfx/hit"));
  table->set(rt::String("hit_tree"), rt::String("sfx/hit_tree"));
  struct Case {
    const char* name;
    bool tree, ownSwing;
    const char* attrs;
    const char* sound;  // null: no "play_sound"
  };
  const Case cases[] = {
      {"an enemy falls back to hit", false, true, "attack='5'", "hit"},
      {"a tree", true, true, "attack='5'", "hit_tree"},
      {"another object swinging", false, false, "attack='5'", nullptr},
      {"no damage", false, true, "attack='0'", nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::Ref<mining::item::Item> weapon = arm("s" + std::to_string(++n), c.attrs);
    std::vector<std::string> heard;
    // The listener stores the sound's name, not the path from the table. It sits on this case's
    // player, so sounds of different cases cannot mix.
    player->addEventListener(Player::PLAY_SOUND, rt::fn([&heard](rt::Dynamic e) {
                               heard.push_back(e.as<orvexfl::events::ObjectEvent>()->data.toString().std());
                               return rt::Dynamic();
                             }));
    rt::Ref<mining::world::Object> target;
    if (c.tree) {
      auto oak = rt::make<Oak>(rt::String("oak"));
      oak->renderer = sprite(1);
      target = oak;
    } else {
      target = foe();
    }
    rt::Ref<mining::world::Object> swinger = player;
    // This swinger has no sprite, which does not matter here because the case checks the sound
    // alone.
    if (!c.ownSwing) swinger = rt::make<mining::world::Object>(nullptr, 0, 0);
    g_roll = 0.1;
    Player::attackObject(swinger, player, weapon, target);
    EXPECT_EQ(heard, c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{});
  }
}

// Covers the roll in three ways: through the hook, without it, and by name as a script would call
// it.
TEST_F(PlayerAttackTest, TheCriticalRollIsInjectedAndScriptVisible) {
  g_roll = 0.25;
  EXPECT_EQ(Player::rollCritical(), 0.25);
  // Without a hook the real generator answers, so the test can pin just the range: 0 is allowed, 1
  // is not.
  Player::criticalRoll = nullptr;
  const double r = Player::rollCritical();
  EXPECT_GE(r, 0);
  EXPECT_LT(r, 1);
  const rt::ClassInfo* c = rt::ClassInfo::byName("com.tamsinvoll.mining.Player");
  ASSERT_TRUE(c);
  // The hook goes back in before the call by name; otherwise the result could not be compared with
  // 0.25.
  Player::criticalRoll = &scriptedRoll;
  // The call is made on the class object, not on a player, because rollCritical is static.
  EXPECT_EQ(rt::Reflect::callField(rt::Dynamic(rt::Ref<rt::Object>(c->value())), rt::Atom("rollCritical"), {})
                .toFloat(),
            0.25);
}

}  // namespace

namespace {

// An enemy that keeps every hit effect started on it.
class Marked : public Foe {
 public:
  using Foe::Foe;
  // Filled in the order the effects were started, so the size tells how many were played.
  std::vector<rt::Ref<mining::world::HitEffect>> effects;
  // Records the effect and does not pass it on to the base. A null effect is left out, so a call
  // without an effect counts the same as no call.
  void hitEffect(const rt::Ref<mining::world::HitEffect>& effect, const rt::Dynamic&, const rt::Dynamic&, bool, bool,
                 double) override {
    if (effect) effects.push_back(effect);
  }
};

// A landed blow plays the weapon's hit effect on the target, made for the
// player; a blow without damage plays none.
TEST_F(PlayerAttackTest, ALandedBlowPlaysTheWeaponsHitEffectOnTheTarget) {
  struct Case {
    const char* why;
    const char* attrs;
    const char* inner;
    const char* color;  // of the effect played, or null for none
  };
  // The second case has an effect but an attack that counts 0, and the third has damage but no
  // effect, so both conditions are needed.
  const Case cases[] = {
      {"a blow with an effect", "attack='5'", "<hitEffect color='FF8000'/>", "FF8000"},
      {"no damage: no effect", "attack='x'", "<hitEffect color='FF8000'/>", nullptr},
      {"a weapon without an effect", "attack='5'", "", nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    rt::Ref<mining::item::Item> weapon = arm("fx" + std::to_string(++n), c.attrs, c.inner);
    auto target = rt::make<Marked>(rt::String("slime"));
    target->renderer = sprite(1);
    g_roll = 0.1;
    Player::attackObject(player, player, weapon, target);
    // Leaves the case here because there is no first effect for the checks below to read.
    if (!c.color) {
      EXPECT_TRUE(target->effects.empty());
      continue;
    }
    // Stops the test on any other count, which also guards the index 0 used next.
    ASSERT_EQ(target->effects.size(), 1u);
    EXPECT_EQ(target->effects[0]->attr("color").std(), c.color);
    EXPECT_EQ(target->effects[0]->attacker.object(), player.get());
  }
}

}  // namespace
