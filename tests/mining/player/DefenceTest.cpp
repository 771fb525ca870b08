/*
 * Checks how a player takes blows: what power an attack has, what worn gear and its element
 * contribute, how difficulty, knockback, dodging and blocking behave, and how shields and armour
 * strike back. The shared fixture registers one element and clears the recorded enemy hits before
 * a test; cases that need an untouched player build one with weapon, shield, head and armour
 * slots. Most tests walk a table of cases, set the player's state directly and then call a single
 * method on it. The PVP switch, the recorded hits and the action flag are static, so they outlive
 * a player and have to be put back or cleared between uses.
 */
#include <string>
#include <vector>

#include "mining/DifficultyMode.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/CombatFixture.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/HitEffect.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/Reflect.hpp"

using combattest::CombatFixture;
using mining::Player;

namespace {

class PlayerDefenceTest : public CombatFixture {
 protected:
  void SetUp() override {
    CombatFixture::SetUp();
    // The element has to be registered before anything names it: items refer to it by the id
    // "fire", and a later test expects the lookup to hand back this very object. An id that was
    // never loaded gives null and a log line instead.
    fire = rt::make<mining::world::Element>(rt::String("fire"));
    mining::world::Element::loadElement(fire);
    mining::enemy::Enemy::hits = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  }
  void TearDown() override {
    // PVP belongs to the class, not to a player, so a test that turns it on would otherwise change
    // the outcome of the tests that run after it.
    Player::PVP = false;
    CombatFixture::TearDown();
  }
  rt::Ref<Player> fresh() {
    // Replaces the fixture's current player as well as returning it, so stat buffs, worn items and
    // a raised shield from an earlier case are gone. The player is unpaused because a paused one
    // blocks nothing, cannot attack and takes no damage.
    player = local(type("<slot id='weapon'/><slot id='shield'/><slot id='head'/><slot id='armor'/>"));
    player->paused->set(rt::Dynamic(false));
    return player;
  }
  rt::Ref<mining::enemy::Enemy> foe(int32_t x, int32_t y) {
    auto f = rt::make<mining::enemy::Enemy>(rt::make<mining::world::ObjectInfo>(rt::String("slime"), 50, nullptr), x, y);
    // Health is set by hand to 50, the baseline against which the reflect test measures: 3
    // reflected points leave 47.
    f->health = 50;
    field->addObject(f);
    f->setPosition(x, y, true);
    return f;
  }
  rt::Ref<mining::world::Element> fire;
};

TEST_F(PlayerDefenceTest, OnlyTheBluntPartCountsAndPlayersHurtPlayersOnlyWithPvp) {
  struct Case {
    bool pvp, fromPlayer;
    int32_t attack, cut, spirit, power;
  };
  // Only the first number reaches the result: 5 blunt with 3 cut and 2 spirit gives 5, and 0 blunt
  // with 9 and 9 gives 0. The second and third rows differ in the PVP switch alone, which turns a
  // player's blow from 0 into 5.
  const Case cases[] = {
      {false, false, 5, 3, 2, 5}, {false, true, 5, 3, 2, 0}, {true, true, 5, 3, 2, 5}, {false, false, 0, 9, 9, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pvp " << c.pvp << ", from a player " << c.fromPlayer << ", attack " << c.attack);
    Player::PVP = c.pvp;
    EXPECT_EQ(player->attackPower(rt::Dynamic(c.attack), rt::Dynamic(c.cut), rt::Dynamic(c.spirit), rt::Dynamic(),
                                  rt::Dynamic(c.fromPlayer)),
              c.power);
  }
}

// The worn equipment's defence with a "defense" stat of 2.
TEST_F(PlayerDefenceTest, WornEquipmentDefends) {
  struct Piece {
    const char* attrs;  // slot and defence attributes
    // For a piece with a durability this is the wear it has already taken, counting upwards: 0 is
    // new, and a value equal to the durability is worn out.
    int32_t value;
    const char* name;
    int32_t valueAfter;  // after the blow (wear)
  };
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    bool element, wear, inWater;
    int32_t defense;
  };
  // The stat of 2 joins the sum only if at least one piece counts. Armour 3 gives 3 + 2 = 5, and
  // with an element 3 + 2 + 4 + 2 = 11, but a worn-out vest or a lone shield gives 0, not 2. A
  // piece whose defence is -1 is passed over rather than subtracted, so the head's 1 and the stat
  // make 3.
  const Case cases[] = {
      {"one piece and the stat", {{"slot='armor' defense='3'", 0, "", 0}}, false, false, false, 5},
      {"an element adds element defence",
       {{"slot='armor' defense='3' elementDefense='2'", 0, "", 0}, {"slot='head' elementDefense='4'", 0, "", 0}},
       true, false, false, 11},
      {"without an element the element defence is left out",
       {{"slot='armor' defense='3' elementDefense='2'", 0, "", 0}, {"slot='head' elementDefense='4'", 0, "", 0}},
       false, false, false, 5},
      {"worn out at its durability", {{"slot='armor' defense='3' durability='10'", 10, "", 10}}, false, true, false, 0},
      {"hidden pieces never wear out",
       {{"slot='armor' defense='3' durability='10' hide='true'", 10, "", 10}}, false, true, false, 5},
      {"worn without a durability", {{"slot='armor' defense='3'", 1, "", 1}}, false, false, false, 0},
      {"the shield does not count", {{"slot='shield' defense='4'", 0, "", 0}}, false, true, false, 0},
      {"a modifier adds defence", {{"slot='armor' defense='3'", 0, "mplating&", 0}}, false, false, false, 7},
      {"no defence adds nothing and does not wear",
       {{"slot='armor' defense='-1' durability='50'", 0, "", 0}, {"slot='head' defense='1'", 0, "", 0}}, false, true,
       false, 3},
      {"each counting piece wears by 1",
       {{"slot='armor' defense='3' durability='50'", 2, "", 3},
        {"slot='head' defense='2' durability='50' durabilityBlock='false'", 0, "", 0}},
       false, true, false, 7},
      {"element defence alone does not wear", {{"slot='armor' elementDefense='3' durability='50'", 0, "", 0}}, true,
       true, false, 5},
      {"pieces that refuse water give nothing there",
       {{"slot='armor' defense='3' underwater='false'", 0, "", 0}, {"slot='head' defense='1'", 0, "", 0}}, false,
       false, true, 3},
  };
  // The modifier case refers to this item through its piece's name, "mplating&", so it must be
  // loaded before that piece is worn. Its 2 joins the armour's 3 and the stat's 2 to make 7.
  item("<item id='plating'><modifiers defense='2'/></item>");
  // Declared outside the loop so that the area is still referenced when getDefense runs, after the
  // block that builds it has ended.
  rt::Ref<mining::world::Area> pond;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    // A permanent buff adds up on the same player; it stays at 2 here because every case starts
    // with a new one.
    player->stats->get("defense")->permaBuff(2);
    if (c.inWater) {
      pond = ascii_area::AsciiArea{{"~~~", "~~~", "~~~"}}.build();
      player->setPosition(16, 16, true);
      pond->addObject(player);
    }
    std::vector<std::string> slots;
    for (const Piece& p : c.pieces) {
      // The counter runs on across cases, so no two pieces share an item id and a definition from
      // an earlier case cannot stand in for a later one.
      auto def = item("<item id='piece" + std::to_string(++n) + "' " + p.attrs + "/>");
      wear(player, def, p.value, p.name);
      slots.push_back(def->xml->get(rt::String("slot")).std());
    }
    EXPECT_EQ(player->getDefense(c.element ? fire : nullptr, false, false, c.wear), c.defense);
    // Wear is checked on the equipped item itself. With wear switched on, the armour that counts
    // goes from 2 to 3, while the head piece with durabilityBlock='false' adds its 2 to the
    // defence and stays at 0.
    for (size_t i = 0; i < c.pieces.size(); ++i)
      EXPECT_EQ(player->equipment->getItem(rt::String(slots[i]))->value, c.pieces[i].valueAfter) << slots[i];
  }
}

// The order is armour, then head, then the player's type, and the first of these that is present
// decides. Fiery armour therefore beats an icy type, and the type's own element is reached only
// with both slots empty.
TEST_F(PlayerDefenceTest, TheDefendingElementComesFromArmourHeadOrType) {
  auto ice = rt::make<mining::world::Element>(rt::String("ice"));
  mining::world::Element::loadElement(ice);
  auto fiery = item("<item id='fiery_vest' slot='armor' defense='1' element='fire'/>");
  auto plain = item("<item id='plain_vest' slot='armor' defense='1'/>");
  auto cap = item("<item id='ice_cap' slot='head' defense='1' element='ice'/>");
  const char* slots = "<slot id='head'/><slot id='armor'/>";

  player = local(type(slots, "element='ice'"));
  wear(player, fiery);
  EXPECT_EQ(player->getDefenseElement().get(), fire.get());

  player = local(type(slots));
  wear(player, plain);
  wear(player, cap);
  EXPECT_EQ(player->getDefenseElement(), nullptr);  // the armour decides, even without an element

  player = local(type(slots));
  wear(player, cap);
  EXPECT_EQ(player->getDefenseElement().get(), ice.get());

  player = local(type(slots, "element='ice'"));
  EXPECT_EQ(player->getDefenseElement().get(), ice.get());

  // No element called "smoke" was loaded, so the lookup ends in null and a log entry instead of
  // failing.
  player = local(type(slots, "element='smoke'"));
  EXPECT_EQ(player->getDefenseElement(), nullptr);
  EXPECT_TRUE(areatest::AreaFixture::logged("No Element found: smoke"));
}

TEST_F(PlayerDefenceTest, DifficultyScalesEveryHitToAtLeastOne) {
  struct Case {
    double a, b;
    int32_t power, result;
  };
  // The result is a times power to the b, made whole and never below 1: 1.5 x 1 becomes 2, 1 x 3^2
  // is 9, and 0.5 x 5 = 2.5 becomes 3. A power of 0 still hits for 1, as does 0.1 x 3 = 0.3.
  const Case cases[] = {{1.5, 1, 1, 2}, {1, 1, 0, 1}, {1, 2, 3, 9}, {0.1, 1, 3, 1}, {0.5, 1, 5, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " x power^" << c.b << " of " << c.power);
    player->difficulty = rt::make<mining::DifficultyMode>(rt::EmptyTag{});
    player->difficulty->damageA = c.a;
    player->difficulty->damageB = c.b;
    EXPECT_EQ(player->modifyAttack(c.power, rt::Dynamic()), c.result);
  }
}

TEST_F(PlayerDefenceTest, KnockbackStunsTheLocalPlayerOnce) {
  player->stats->get("stun_resist")->permaBuff(1);
  rt::Ref<mining::world::Area> hall = ascii_area::AsciiArea{{"        ", "        ", "########"}}.build();
  player->setPosition(48, 16, true);
  hall->addObject(player);
  auto sprite = rt::make<mining::renderer::PlayerObjectRenderer>(player);
  // The stun counter lives on the renderer, so the player needs one attached before knockback can
  // be observed.
  player->renderer = sprite;
  const int32_t x = player->xPos;
  player->knockback(10);
  EXPECT_EQ(sprite->stunCt, 50);
  EXPECT_NE(player->xPos, x);
  player->knockback(10);  // the same frame: the counter is still full
  EXPECT_EQ(sprite->stunCt, 50);

  sprite->stunCt = 12;  // an earlier stun still runs
  // The position is read again because the second call's effect on it is left open. From here on,
  // with the counter at 12 instead of full, a further knockback must change neither the counter
  // nor the position.
  const int32_t moved = player->xPos;
  player->knockback(10);
  EXPECT_EQ(sprite->stunCt, 12);
  EXPECT_EQ(player->xPos, moved);

  // A remote player in the same spot is neither stunned nor moved: knockback acts on the local
  // player only.
  rt::Ref<Player> other = remote(type());
  other->setPosition(48, 16, true);
  hall->addObject(other);
  auto otherSprite = rt::make<mining::renderer::PlayerObjectRenderer>(other);
  other->renderer = otherSprite;
  const int32_t ox = other->xPos;
  other->knockback(10);
  EXPECT_EQ(otherSprite->stunCt, 0);
  EXPECT_EQ(other->xPos, ox);
}

TEST_F(PlayerDefenceTest, HitEffectsWaitForTheCooldown) {
  auto sprite = rt::make<mining::renderer::PlayerObjectRenderer>(player);
  player->renderer = sprite;
  auto effect = rt::make<mining::world::HitEffect>(nullptr, rt::Dynamic(), nullptr);
  player->hitEffect(effect, rt::Dynamic(), rt::Dynamic());
  EXPECT_EQ(sprite->hitEffectCooldown, 30);
  // Lowered from 30 so that a restart would show. Had it stayed at 30, a second call that wrongly
  // reset the cooldown would look the same as one that left it alone.
  sprite->hitEffectCooldown = 4;
  player->hitEffect(effect, rt::Dynamic(), rt::Dynamic());
  EXPECT_EQ(sprite->hitEffectCooldown, 4);
}

TEST_F(PlayerDefenceTest, TheLocalPlayerDodgesWhileRunning) {
  struct Case {
    bool local;
    double moveFrames;
    bool canHit;
  };
  // The threshold lies between 15 and 16 moved frames: at 16 the local player cannot be hit, at 15
  // it can. A remote player is hit even at 16, since dodging by running is decided for the local
  // one.
  const Case cases[] = {{true, 16, false}, {true, 15, true}, {false, 16, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "local " << c.local << ", moved " << c.moveFrames);
    rt::Ref<Player> p = c.local ? local(type()) : remote(type());
    auto sprite = rt::make<mining::renderer::PlayerRenderer>(p);
    sprite->move_frames = c.moveFrames;
    p->renderer = sprite;
    EXPECT_EQ(p->canHit(), c.canHit);
  }
}

TEST_F(PlayerDefenceTest, WhomThePlayerStandsInTheWayOf) {
  auto def = [](const std::string& attrs) {
    return rt::make<mining::world::ObjectInfo>(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<object id='o' " + attrs + "/>")),
                                   rt::String("data/")));
  };
  struct Case {
    const char* name;
    bool paused, hidden, seesSpirits;
    const char* other;  // null: no definition
    bool blocks;
  };
  // A hidden player lets others through unless the other object has seeHidden or is a spirit the
  // player can see. A spirit that is not seen passes even a visible player. A missing definition
  // is treated like one without attributes, and pausing switches blocking off altogether.
  const Case cases[] = {
      {"anything", false, false, false, "", true},
      {"paused", true, false, false, "", false},
      {"spirit, not seen", false, false, false, "spirit='true'", false},
      {"spirit, seen", false, true, true, "spirit='true'", true},
      {"hidden", false, true, false, "", false},
      {"hidden, seen through", false, true, false, "seeHidden='true'", true},
      {"no definition", false, false, false, nullptr, true},
      {"no definition, hidden", false, true, false, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    player->paused->set(rt::Dynamic(c.paused));
    // The hidden stat takes a text rather than true or false, so it is set only for the hidden
    // cases and otherwise keeps the new player's own value.
    if (c.hidden) player->hidden->set(rt::Dynamic(rt::String("cloak")));
    player->viewHidden->set(rt::Dynamic(c.seesSpirits));
    EXPECT_EQ(player->isBlocking(c.other ? def(c.other) : nullptr), c.blocks);
  }
}

TEST_F(PlayerDefenceTest, ProjectilesOfOwnVehiclesAndOtherPlayersSpareThePlayer) {
  rt::Ref<Player> other = remote(type());
  auto slime = rt::make<mining::enemy::Enemy>(nullptr, 0, 0);
  EXPECT_TRUE(player->projectileCanHurt(rt::Dynamic(slime)));
  EXPECT_FALSE(player->projectileCanHurt(rt::Dynamic(other)));
  // The same projectile owner that was harmless a moment ago now hurts, so the answer depends on
  // the switch at the time of the call. TearDown turns it off again.
  Player::PVP = true;
  EXPECT_TRUE(player->projectileCanHurt(rt::Dynamic(other)));
  EXPECT_TRUE(player->projectileKillCollect());
  EXPECT_TRUE(player->canDodge());
  player->stats->get("evasion")->permaBuff(7);
  EXPECT_EQ(player->getEvasion().toInt(), 7);
  player->paused->set(rt::Dynamic(true));
  EXPECT_FALSE(player->canAttack());
}

// A blow on the player lets the raised shield and the worn armour react:
// "reflect" hurts an attacker standing against the player (its bounds grown
// by 2 pixels overlap the player's) with flags 6.
TEST_F(PlayerDefenceTest, ReflectingItemsHurtAttackersInReach) {
  struct Case {
    const char* name;
    const char* slot;  // where the reflecting item is: "shield" raised, "armor" worn
    int32_t gap;       // pixels between the player's right edge and the attacker
    bool attackable;
    bool reflected;
  };
  // The reach ends between 1 and 2 pixels. With the bounds grown by 2, an attacker at a gap of 1
  // overlaps by one pixel, while at a gap of 2 the edges merely meet, which is no overlap.
  const Case cases[] = {
      {"a raised shield, touching", "shield", 0, true, true},
      {"a raised shield, 1 pixel away", "shield", 1, true, true},
      {"a raised shield, 2 pixels away", "shield", 2, true, false},
      {"worn armour", "armor", 1, true, true},
      {"an enemy the player may not attack", "shield", 0, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    field->addObject(player);
    player->setPosition(32, 48, true);
    auto mirror = item("<item id='mirror" + std::to_string(++n) + "' slot='" + c.slot + "' defense='1' reflect='3'/>");
    rt::Ref<mining::item::Item> worn = wear(player, mirror);
    // Wearing a shield is not the same as raising it: the raised one is held separately, and
    // armour reacts without this step.
    if (std::string(c.slot) == "shield") player->shield->set(rt::Dynamic(worn));
    const int32_t right = static_cast<int32_t>(player->getBounds()->x + player->getBounds()->width);
    rt::Ref<mining::enemy::Enemy> attacker = foe(right + c.gap, 48);
    attacker->_hostile = c.attackable;
    // Emptied for each case right before the blow, so that the length of 1 expected below counts
    // this reflection alone.
    mining::enemy::Enemy::hits = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
    player->loseHealth(5, 0, rt::Dynamic(attacker));
    EXPECT_EQ(attacker->health, c.reflected ? 47 : 50);
    if (c.reflected) {
      // This must stop the test on failure, because the next lines read the first entry.
      ASSERT_EQ(mining::enemy::Enemy::hits->length(), 1);
      EXPECT_EQ(mining::enemy::Enemy::hits->get(0)->get("flags").toInt(), 6);
      EXPECT_EQ(mining::enemy::Enemy::hits->get(0)->get("direction").toFloat(), 0);
    }
    EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);  // restored after the reaction
  }
}

TEST_F(PlayerDefenceTest, AShieldScriptRunsWithTheLocalActionFlagRaised) {
  fresh();
  auto shield = item(
      "<item id='warded' slot='shield' defense='1'><onBlock><set id='seen' value='1'/></onBlock></item>");
  rt::Ref<mining::item::Item> worn = wear(player, shield);
  auto attacker = rt::make<mining::enemy::Enemy>(nullptr, 0, 0);
  orvexfl::TouchAdapter::__is_action_key = false;
  // The reaction is called twice, first directly and then by name through reflection with boxed
  // arguments. Both routes run the shield's onBlock script and must leave the action flag lowered,
  // as it was before the call.
  player->handleHit(worn, rt::Dynamic(attacker));
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  rt::Dynamic self(player);
  rt::Reflect::callField(self, rt::Atom("handleHit"), {rt::Dynamic(worn), rt::Dynamic(attacker)});
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
}

}  // namespace
