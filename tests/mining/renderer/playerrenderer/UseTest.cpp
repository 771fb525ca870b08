// The local controller's uses of equipment: shots and their aim, fire
// callbacks, fishing casts, the off-hand item, melee swings with their delay,
// reach, hits and misses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mining/effects/Fishing.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/world/BlueprintObject.hpp"
#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/Projectile.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "mining/renderer/EquipmentRenderer.hpp"
#include "mining/renderer/PlayerRendererBasePlayerSprite.hpp"
#include "orvex/common/Lang.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace playeruse {

// An enemy with a plain sprite, so that a shown area can draw it, that any
// attack hurts by its attack value.
class Rat : public mining::enemy::Enemy {
 public:
  // The empty `__reflect` below adds no members of its own, so a rat shows scripts nothing beyond
  // what its base declares.
  RT_CLASS(Rat)
  Rat(rt::Ref<mining::world::ObjectInfo> info, double x, double y) : Enemy(std::move(info), x, y) {}
  // Forwards the tag only: an object made this way has been given no info and no position.
  explicit Rat(rt::EmptyTag) : Enemy(rt::EmptyTag{}) {}
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override { return rt::make<lerps::LerpSpriteFL>(); }
  int32_t getLayer() override { return mining::world::ObjectLayer::BUSH_LAYER; }
  // Returns the attack value as an integer and ignores the other four arguments, so the damage
  // depends on nothing but the weapon. The tests therefore ask for health below 50 rather than for
  // an exact remainder.
  int32_t attackPower(const rt::Dynamic& attack, const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&,
                      const rt::Dynamic&) override {
    return attack.toInt();
  }
};

}  // namespace playeruse

RT_REGISTER(playeruse::Rat, "playeruse.Rat", mining::enemy::Enemy)
void playeruse::Rat::__reflect(rt::ClassBuilder<Rat>&) {}

namespace {

// Where captured trace lines go; null drops them. It points at a local vector of the running test,
// so it has to be null again before that vector dies. The tests that set it do this in the
// destructor of a guard declared after the vector.
std::vector<std::string>* traced = nullptr;
void captureTrace(const rt::Dynamic& v, const rt::PosInfos&) {
  if (traced) traced->push_back(v.toString().std());
}

using ascii_area::AsciiArea;
using mining::renderer::PlayerRenderer;
using mining::world::Projectile;

// Puts the player in column 3 of a one-row floor, so column 2 is the neighbour on the left and the
// water starts at column 5. The helpers go in below the key handling: they fire or place targets
// directly, and a test picks the level at which it enters the controller.
class PlayerRendererUseTest : public playercontrol::PlayerControlFixture {
 protected:
  void SetUp() override {
    PlayerControlFixture::SetUp();
    // The sound and the range stand on the item and not on the projectile element. The shot test
    // reads both back from the projectile: "twang", and a range of 5 tiles as 5 * 16 = 80.
    def("<item id='test_bow' type='weapon' slot='weapon' attack='2' range='5' durability='100' fire_sfx='twang'>"
        "<projectile speed='4' fireNoSpawner='false'/></item>");
    // Two elements under `fireAll`: only the first names a sound and only the second aims upward,
    // so a mix-up between the two shots would show.
    def("<item id='volley' type='weapon' slot='weapon' fireAll='true' range='5' durability='100'>"
        "<projectile speed='2' fire_sfx='first'/><projectile speed='2' aimY='-1'/></item>");
    // No range here, so its shots report range 0 and have to be caught as they are added instead
    // of being read from the area's list.
    def("<item id='twin' type='weapon' slot='weapon' offsetX='3' durability='100'>"
        "<projectile speed='4' leftRight='true'/></item>");
    def("<item id='test_rod' type='tool' slot='weapon' fishing='1' durability='100'/>");
    // The two shields differ in `use`, which decides whether the off-hand raises the item or
    // attacks with it.
    def("<item id='buckler' type='tool' slot='shield' use='block' durability='50'/>");
    def("<item id='spiked' type='tool' slot='shield' use='attack' attack='3' durability='50'/>");
    def("<item id='test_sword' type='weapon' slot='weapon' attack='5' durability='100' melee_range='1'/>");
    // Open floor with a pond two cells right of the player.
    enter(AsciiArea{{"     ~~", "#######"}}, 3, 0);
  }
  void TearDown() override {
    // The hit record is static and outlives the test; without this reset the next test would go on
    // writing into this one's array.
    mining::enemy::Enemy::hits = nullptr;
    PlayerControlFixture::TearDown();
  }
  // A definition whose one projectile element has the attributes.
  static rt::Ref<mining::item::ItemInfo> shooter(const std::string& id, const std::string& attrs) {
    // `attrs` is pasted into the element as it stands, so values must use single quotes. The
    // caller gives a fresh id for each definition, which keeps one case from picking up another's
    // projectile.
    def("<item id='" + id + "' type='weapon' slot='weapon' durability='100'><projectile speed='4' " + attrs +
        "/></item>");
    return mining::item::ItemInfo::_get(rt::String(id));
  }
  // Calls the launch step alone: no attack count is raised and no tool use starts. `source`
  // supplies the projectile elements and `it` is the item being fired, so the two may come from
  // different definitions.
  rt::Ref<Projectile> fire(const rt::Ref<mining::item::ItemInfo>& source, const rt::Ref<mining::item::Item>& it) {
    return PlayerRenderer::fireProjectile(me, area, source, it, sprite, 1.0, rt::Dynamic());
  }
  // Takes tile coordinates and turns them into pixels at 16 per tile. The rat starts with the 50
  // health of its definition and belongs to the area, so a swing can find it.
  rt::Ref<mining::enemy::Enemy> enemyAt(int32_t column, int32_t row) {
    auto info = rt::make<mining::enemy::EnemyInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<enemy id='rat' health='50'/>")), rt::String("data/")));
    rt::Ref<mining::enemy::Enemy> e = rt::make<playeruse::Rat>(info, column * 16, row * 16);
    area->addObject(e);
    return e;
  }
};

TEST_F(PlayerRendererUseTest, ShotsAreAimedByTheirElementAndNeverGetANaNVelocity) {
  // facing +1 (scaleX positive, facing left) shoots toward -x; an aim of
  // length 0 falls back to straight ahead, or to -x with no facing at all.
  const double h = std::sqrt(0.5);
  // The expected velocity is the speed 4 times the aim scaled to length 1, with x mirrored by the
  // facing. For aim (1, 1) facing left the length is sqrt(2), so each part is 4 * 0.7071 = 2.83,
  // giving (-2.83, 2.83). Aim (2, 0) still gives 4, because its length is divided out.
  struct Case {
    const char* attrs;
    double facing;
    double vx, vy;
  } cases[] = {
      {"", 1, -4, 0},
      {"", -1, 4, 0},
      {"aimX='2'", 1, -4, 0},
      {"aimX='1' aimY='1'", 1, -4 * h, 4 * h},
      {"aimY='-1'", -1, 4 * h, -4 * h},
      {"aimX='0'", 1, -4, 0},
      {"aimX='0'", -1, 4, 0},
      {"aimX='abc'", 1, -4, 0},
      {"aimX='0'", 0, -4, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.attrs << " facing " << c.facing);
    auto source = shooter("aim" + std::to_string(n++), c.attrs);
    // The scale is taken from scaleY, so the sprite keeps its size and only the sign of scaleX
    // changes. A facing of 0 makes scaleX 0, the case with no direction at all.
    sprite->set_scaleX(sprite->get_scaleY() * c.facing);
    // The aim comes from `source`; the bow is only the item in hand, and its own projectile
    // element plays no part.
    rt::Ref<Projectile> shot = fire(source, item("test_bow"));
    ASSERT_TRUE(shot);
    EXPECT_FALSE(std::isnan(shot->dx) || std::isnan(shot->dy));
    EXPECT_NEAR(shot->dx, c.vx, 1e-9);
    EXPECT_NEAR(shot->dy, c.vy, 1e-9);
  }
}

TEST_F(PlayerRendererUseTest, FireAllAndLeftRightShots) {
  face(1);
  // The return value is the first shot alone. The second one is reached through the area's list.
  auto first = fire(mining::item::ItemInfo::_get(rt::String("volley")), item("volley"));
  ASSERT_TRUE(first);
  ASSERT_EQ(area->projectiles->length(), 2);
  EXPECT_EQ(area->projectiles->get(0).get(), first.get());
  EXPECT_EQ(first->fire_sfx, rt::String("first"));
  // The second element has no sound, and it must not inherit the "first" of its neighbour. Null
  // and empty both count as none.
  EXPECT_TRUE(area->projectiles->get(1)->fire_sfx.isNull() || area->projectiles->get(1)->fire_sfx.empty());
  EXPECT_LT(area->projectiles->get(1)->dy, 0);

  area->projectiles->items().clear();
  // Shots without range leave the area at their launch step: count them as they come.
  auto added = shots();
  // One `leftRight` element makes two shots, and the one returned is again the first added.
  auto a = fire(mining::item::ItemInfo::_get(rt::String("twin")), item("twin"));
  ASSERT_EQ(added->size(), 2u);
  EXPECT_EQ((*added)[0].get(), a.get());
  auto b = (*added)[1];
  // Both start at the sprite, moved by the item's "offsetX" in their own direction.
  const int32_t start = static_cast<int32_t>(std::floor(sprite->get_x() - 8 + 0.5));
  // The pair is mirrored in velocity and in offset. Facing left, the first shot flies at -4 and
  // starts 3 pixels right of the base point; the second flies at 4 and starts 3 pixels left of it.
  // The base is the sprite's x less half a tile, rounded to a whole pixel.
  EXPECT_EQ(a->dx, -4);
  EXPECT_EQ(a->xPos - start, 3);
  EXPECT_EQ(b->dx, 4);
  EXPECT_EQ(b->xPos - start, -3);
  EXPECT_EQ(a->range, 0);
  // No element: nothing fires.
  EXPECT_FALSE(fire(mining::item::ItemInfo::_get(rt::String("test_sword")), item("test_sword")));
}

TEST_F(PlayerRendererUseTest, AShotFiresOnlyWhileItsAttackIsShown) {
  auto bow = equip("test_bow");
  // Any number would do; the shot is tied to the count that was current when it was fired, and
  // `doAttack` leaves that count at 7.
  sprite->attack_ct = 7;
  ASSERT_TRUE(sprite->doAttack(bow, false));
  ASSERT_EQ(area->projectiles->length(), 1);
  rt::Ref<Projectile> shot = area->projectiles->get(0);
  EXPECT_EQ(shot->fire_sfx, rt::String("twang"));
  EXPECT_EQ(shot->fullRange, 5 * 16);  // the bow's range (the shot has flown its launch step since)
  EXPECT_EQ(sprite->anim_id, rt::String("action"));
  ASSERT_TRUE(sprite->equipComplete);
  // Compared with `equals`, under which a second binding of the same method to the same sprite
  // counts as the same callback.
  EXPECT_TRUE(sprite->equipComplete->equals(*rt::self(sprite.get(), &PlayerRenderer::endRangedAttack)));
  EXPECT_TRUE(shot->canFire());
  // The shot compares counts each time it is asked and keeps no verdict: 8 refuses, and going back
  // to 7 allows it again.
  sprite->attack_ct = 8;  // a newer attack
  EXPECT_FALSE(shot->canFire());
  sprite->attack_ct = 7;
  EXPECT_TRUE(shot->canFire());
  // The count still matches here, so the refusal that follows comes from the missing owner alone.
  area->removeObject(me);  // the owner left the area
  EXPECT_FALSE(shot->canFire());
}

TEST_F(PlayerRendererUseTest, ARodCastsAtTheWaterAheadAndStartsTheGameWhenTheCastEnds) {
  // No fish bites (a table without loot, or no water under the spot), so the
  // line is reeled in after the cast.
  mining::effects::Fishing::setDefault(rt::Dynamic(rt::Xml::parseElement(rt::String("<fishing/>"))));
  auto rod = equip("test_rod");
  face(-1);  // facing right: the cast goes to column 4
  // Moves the player next to the pond: from column 4 the cell ahead is column 5, the first one
  // with water.
  me->setPosition(4 * 16, 0);
  face(-1);
  ASSERT_TRUE(sprite->doAttack(rod, false));
  ASSERT_TRUE(sprite->equipComplete);
  // Kept in a local because the call below replaces the member, and the old callback is needed
  // afterwards for the comparison.
  rt::Ref<rt::Function> castEnd = sprite->equipComplete;
  // The argument says whether the use was cancelled; false is a cast that ran to its end.
  castEnd->call(rt::Args({rt::Dynamic(false)}));
  // The game took over the rod's animation: the cast, then the end of the use.
  ASSERT_TRUE(sprite->equipComplete);
  // A different callback shows that the end of the cast set up a second stage instead of finishing
  // the use. Calling that one in turn clears both the pending callback and the attacking flag.
  EXPECT_FALSE(sprite->equipComplete->equals(*castEnd));
  sprite->equipComplete->call(rt::Args({rt::Dynamic(false)}));
  EXPECT_FALSE(sprite->equipComplete);
  EXPECT_FALSE(sprite->attacking);
}

TEST_F(PlayerRendererUseTest, OffHandBlockRaisesTheShieldAndAttackIsNeverAMeleeSwing) {
  auto buckler = equip("buckler");
  // Under water a shield that does not say so refuses to block.
  EXPECT_FALSE(sprite->useOffhand(buckler, true));
  EXPECT_TRUE(me->shield->get().isNull());
  // Starts as true so that the later check for false proves the argument was really passed on, not
  // left at its first value.
  bool called = false, cancelled = true;
  sprite->equipComplete = rt::fn([&](bool c) {
    called = true;
    cancelled = c;
  });
  // False does not mean failure here: the result tells whether an attack started. The shield goes
  // up all the same, and the use that was pending is finished as not cancelled and cleared.
  EXPECT_FALSE(sprite->useOffhand(buckler, false));
  EXPECT_EQ(me->shield->get().as<mining::item::Item>().get(), buckler.get());
  EXPECT_TRUE(called);
  EXPECT_FALSE(cancelled);
  EXPECT_FALSE(sprite->equipComplete);

  // Lowers the shield left up by the block, so the second half starts with nothing raised.
  me->shield->set(rt::Dynamic());
  auto spiked = equip("spiked");
  const int32_t ct = sprite->attack_ct;
  EXPECT_TRUE(sprite->useOffhand(spiked, false));
  // The off-hand use raises the attack count itself, whereas `doAttack` leaves it alone, which is
  // why other tests set or raise the count by hand.
  EXPECT_EQ(sprite->attack_ct, ct + 1);
  ASSERT_TRUE(sprite->equipComplete);
  EXPECT_TRUE(sprite->equipComplete->equals(*rt::self(sprite.get(), &PlayerRenderer::endRangedAttack)));
  // While that use is pending another off-hand attack is refused.
  EXPECT_FALSE(sprite->useOffhand(spiked, false));
}

TEST_F(PlayerRendererUseTest, ASwingHitsWhatIsInReachAfterItsDelayAndWearsTheWeaponOnce) {
  // Assigning an array switches the static record of hits on; outside such tests it is null.
  mining::enemy::Enemy::hits = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  auto sword = equip("test_sword");
  face(1);  // facing left: the reach grows one tile to the left
  // With the player in column 3 and a reach of one tile to the left, column 2 is inside it and
  // column 0 is not.
  auto near = enemyAt(2, 0);
  auto far = enemyAt(0, 0);
  ASSERT_TRUE(sprite->doAttack(sword, false));
  // The hit test waits 2 frames at 60 per second: 2 / (15 / 60) = 8 frames.
  for (int i = 0; i < 7; ++i) sprite->_advanceFrame(1);
  EXPECT_EQ(mining::enemy::Enemy::hits->length(), 0);
  // For an item in use `value` counts its wear, so it stays 0 until the swing has hit something.
  EXPECT_EQ(sword->value, 0);
  sprite->_advanceFrame(1);
  // At least one entry, since the number of records per swing is not fixed here; the wear below
  // must be exactly 1.
  EXPECT_GE(mining::enemy::Enemy::hits->length(), 1);
  EXPECT_LT(near->health, 50);
  EXPECT_EQ(far->health, 50);
  EXPECT_EQ(sword->value, 1);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
}

TEST_F(PlayerRendererUseTest, TheAttackKeySwingsAndTheHitFollowsAfterTheDelay) {
  mining::enemy::Enemy::hits = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  equip("test_sword");
  face(1);
  auto near = enemyAt(2, 0);
  // Goes through the key and the frame loop, unlike the test above, so the controller itself
  // raises the attack count from 0 to 1.
  keyDown(KEY_ATTACK);
  frame(1);
  EXPECT_EQ(sprite->anim_id, rt::String("action"));
  EXPECT_EQ(sprite->attack_ct, 1);
  ASSERT_TRUE(sprite->equipComplete);
  // A swing waits for a different end callback than shots and off-hand attacks, which use
  // `endRangedAttack`.
  EXPECT_TRUE(sprite->equipComplete->equals(*rt::self(sprite.get(), &PlayerRenderer::endMeleeAttack)));
  frame(0);  // no time: no hit yet
  EXPECT_EQ(near->health, 50);
  // Allows the 8 frames of the hit delay and stops at the first hit. The key is still down, so
  // running on could bring in a later swing.
  for (int i = 0; i < 8 && near->health == 50; ++i) frame(1);
  EXPECT_LT(near->health, 50);
}

TEST_F(PlayerRendererUseTest, ARepeatingWeaponFiresAgainWithoutANewToolUse) {
  def("<item id='repeater' type='weapon' slot='weapon' repeat='4' range='5' durability='100'>"
      "<projectile speed='4'/></item>");
  auto gun = equip("repeater");
  face(1);
  ASSERT_TRUE(sprite->doAttack(gun, false));
  // The attack copies the interval and the slot from the weapon onto the sprite, where the frame
  // loop finds them for the following shots.
  EXPECT_EQ(sprite->attackRepeat, 4);
  EXPECT_EQ(sprite->attackRepeatSlot, rt::String("weapon"));
  // A repetition fires without starting the tool use again.
  const rt::String anim = sprite->anim_id;
  // The third argument marks a repetition. It adds a projectile but leaves the running tool
  // animation as it is.
  ASSERT_TRUE(sprite->doAttack(gun, false, true));
  EXPECT_EQ(area->projectiles->length(), 2);
  EXPECT_EQ(sprite->anim_id, anim);
  sprite->endAttackRepeat();
  EXPECT_EQ(sprite->attackRepeat, 0);
  // Under water a weapon that does not say so is refused with a warning.
  EXPECT_FALSE(sprite->doAttack(gun, true));
  EXPECT_EQ(area->projectiles->length(), 2);
}

TEST_F(PlayerRendererUseTest, HoldingTheAttackKeyRepeatsTheShotEveryRepeatInterval) {
  // The range matters for counting: a shot without one leaves the area at its launch step and
  // would be missing from the list.
  def("<item id='repeater' type='weapon' slot='weapon' repeat='4' range='5' durability='100'>"
      "<projectile speed='4'/></item>");
  equip("repeater");
  face(1);
  keyDown(KEY_ATTACK);
  std::vector<int32_t> shots;
  // The first frame fires on the press. The frames after it add up to 1, 1, 2, 3 and 4 units, so
  // the sixth frame fires again; the last two reach only 2 of the next 4.
  for (double d : {1.0, 1.0, 0.0, 1.0, 1.0, 1.0, 1.0, 1.0}) {
    frame(d);
    shots.push_back(area->projectiles->length());
  }
  // The shot of the press, then one more once 4 time units have passed
  // (the frame without time does not count).
  EXPECT_EQ(shots, (std::vector<int32_t>{1, 1, 1, 1, 1, 2, 2, 2}));
}

TEST_F(PlayerRendererUseTest, AUseFromOutsideWaitsForARaisedShieldAPendingUseAndRunningTracks) {
  auto bow = equip("test_bow");
  // Each entry makes the player busy in exactly one way, so a use that is refused points to that
  // one condition.
  struct Case {
    const char* what;
    std::function<void()> busy;
  } cases[] = {
      {"shield", [&] { me->shield->set(rt::Dynamic(item("buckler"))); }},
      {"pending use", [&] { sprite->equipComplete = rt::fn([](bool) {}); }},
      {"track", [&] { sprite->lerp(rt::make<lerps::AlphaKeyframe>(1), 5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.busy();
    sprite->useEquipment(bow, nullptr);
    EXPECT_EQ(area->projectiles->length(), 0);
    // All three states are cleared after each case, whichever was set; otherwise a leftover from
    // one case would hide a failure in the next.
    me->shield->set(rt::Dynamic());
    sprite->equipComplete = nullptr;
    sprite->tracks = nullptr;
  }
  // The same call with nothing in the way must fire, which shows that the refusals above came from
  // the busy states and not from the bow.
  sprite->useEquipment(bow, nullptr);
  EXPECT_EQ(area->projectiles->length(), 1);
}

TEST_F(PlayerRendererUseTest, ClearingTheToolUseShowsWhatIsInHand) {
  auto sword = equip("test_sword");
  sprite->clearEquipment();
  ASSERT_TRUE(sprite->sprite && sprite->sprite->active);
  EXPECT_EQ(sprite->sprite->active->item.get(), sword->info.get());
  // After the slot is emptied the active sprite still exists but carries no item: `clearEquipment`
  // shows the hand as it is now, not the last tool.
  me->equipment->unequip(rt::String("weapon"), rt::Dynamic(me), false);
  sprite->clearEquipment();
  EXPECT_FALSE(sprite->sprite->active->item);
}

TEST_F(PlayerRendererUseTest, ADelayedScriptedAttackRunsOnlyWhileItsAttackIsCurrent) {
  def("<item id='wand' type='weapon' slot='weapon' delay='1' durability='100'>"
      "<doAttack><action>trace(\"zap\")</action></doAttack></item>");
  std::vector<std::string> log;
  traced = &log;
  // Installs the capture when built and puts the old trace function back on every way out,
  // including an early return from a failed ASSERT. It is declared after `log`, so it is destroyed
  // first and `traced` does not outlive the vector.
  struct Restore {
    rt::TraceFn old = rt::Trace::setFunction(&captureTrace);
    ~Restore() {
      rt::Trace::setFunction(old);
      traced = nullptr;
    }
  } restore;
  auto wand = equip("wand");
  // delay 1 at 15 frames a second: 4 frames. Case 1 lets it run, case 2
  // starts a newer attack meanwhile.
  for (bool overtaken : {false, true}) {
    SCOPED_TRACE(overtaken);
    log.clear();
    // Begins a new attack by hand. The delayed script remembers this count and compares it when
    // its time comes.
    sprite->attack_ct += 1;
    ASSERT_TRUE(sprite->doAttack(wand, false));
    ASSERT_TRUE(sprite->equipComplete);
    EXPECT_TRUE(sprite->equipComplete->equals(*rt::self(sprite.get(), &PlayerRenderer::endRangedAttack)));
    for (int i = 0; i < 3; ++i) sprite->_advanceFrame(1);
    EXPECT_TRUE(log.empty());
    // Raised between the third and the fourth frame, while the script is still waiting, so that it
    // finds a newer count when it is due.
    if (overtaken) sprite->attack_ct += 1;
    sprite->_advanceFrame(1);
    EXPECT_EQ(log, overtaken ? std::vector<std::string>{} : std::vector<std::string>{"zap"});
    EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
    // Drops the pending use, so that the check for a callback in the next round cannot be met by
    // this round's leftover.
    sprite->equipComplete = nullptr;
  }
}

TEST_F(PlayerRendererUseTest, ASwingAwayFromEveryTargetMissesAndDoesNotWear) {
  mining::enemy::Enemy::hits = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  auto sword = equip("test_sword");
  auto behind = enemyAt(2, 0);
  face(-1);  // facing right, away from it
  auto swordDef = rt::as<mining::item::Equipment>(sword->info);
  // Runs the hit test at once, without a swing animation or its delay frames.
  PlayerRenderer::checkSwing(me, rt::Dynamic(me), sword, swordDef, 15);
  EXPECT_EQ(mining::enemy::Enemy::hits->length(), 0);
  EXPECT_EQ(behind->health, 50);
  EXPECT_EQ(sword->value, 0);
  // Only the facing changes between the two calls; rat, sword and positions stay the same, so the
  // direction alone turns the miss into a hit.
  face(1);
  PlayerRenderer::checkSwing(me, rt::Dynamic(me), sword, swordDef, 15);
  EXPECT_LT(behind->health, 50);
  EXPECT_EQ(sword->value, 1);
}

}  // namespace

namespace playeruse {

// A stump that any attack hurts: a target that is no enemy.
class Stump : public mining::world::Object {
 public:
  RT_CLASS(Stump)
  Stump(rt::Ref<mining::world::ObjectInfo> info, double x, double y)
      : Object(std::move(info), static_cast<int32_t>(x), static_cast<int32_t>(y)) {}
  explicit Stump(rt::EmptyTag) : Object(rt::EmptyTag{}) {}
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override { return rt::make<lerps::LerpSpriteFL>(); }
  int32_t getLayer() override { return mining::world::ObjectLayer::BUSH_LAYER; }
  // Answers like the rat, so any swing with a positive attack hurts it, but it is a plain object
  // and takes the branch for targets that are no enemies.
  int32_t attackPower(const rt::Dynamic& attack, const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&,
                      const rt::Dynamic&) override {
    return attack.toInt();
  }
};

}  // namespace playeruse

namespace playeruse {

// A blueprint with a plain sprite, so that a shown area can draw it.
class Plan : public mining::world::BlueprintObject {
 public:
  // Leaves `attackPower` as it is in the base: the building test is about healing, which does not
  // go through an attack value.
  RT_CLASS(Plan)
  Plan(rt::Ref<mining::world::ObjectInfo> info, double x, double y) : BlueprintObject(std::move(info), x, y) {}
  explicit Plan(rt::EmptyTag) : BlueprintObject(rt::EmptyTag{}) {}
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override { return rt::make<lerps::LerpSpriteFL>(); }
  int32_t getLayer() override { return mining::world::ObjectLayer::BUSH_LAYER; }
};

}  // namespace playeruse

RT_REGISTER(playeruse::Stump, "playeruse.Stump", mining::world::Object)
void playeruse::Stump::__reflect(rt::ClassBuilder<Stump>&) {}
RT_REGISTER(playeruse::Plan, "playeruse.Plan", mining::world::BlueprintObject)
void playeruse::Plan::__reflect(rt::ClassBuilder<Plan>&) {}

namespace {

// Adds ways to read what a swing leaves on screen: popups in the third child of the app's
// container, and hit animations among the children of the player's sprite. Item definitions and
// the area come from the base fixture.
class PlayerRendererMeleeTest : public PlayerRendererUseTest {
 protected:
  int32_t popups() {
    // The popup layer is child 2, so with fewer than three children there is no layer yet and the
    // count is 0.
    if (app->container->get_numChildren() < 3) return 0;
    auto layer = rt::as<platform::display::DisplayObjectContainer>(app->container->getChildAt(2));
    return layer ? layer->get_numChildren() : 0;
  }
  // The popups standing where the "miss" text of the player goes: one tile
  // above the player's sprite, in the popup layer's coordinates.
  int32_t misses() {
    if (app->container->get_numChildren() < 3) return 0;
    auto layer = rt::as<platform::display::DisplayObjectContainer>(app->container->getChildAt(2));
    // A popup stands 16 above the point it is given, and a miss is given the point at offset -16.
    // The height looked for is therefore that point's y less another 16.
    auto at = me->getPos(0, -16);
    int32_t n = 0;
    for (int32_t i = 0; layer && i < layer->get_numChildren(); ++i)
      if (std::abs(layer->getChildAt(i)->get_y() - (at->y - 16)) < 1) ++n;  // popups stand on whole pixels
    return n;
  }
  rt::Ref<platform::display::DisplayObject> lastPopup() {
    // Expects at least one popup to be there; callers check the count first, as an empty layer
    // would be asked for child -1.
    auto layer = rt::as<platform::display::DisplayObjectContainer>(app->container->getChildAt(2));
    return layer->getChildAt(layer->get_numChildren() - 1);
  }
  rt::Ref<mining::world::Object> stumpAt(int32_t column, int32_t row) {
    auto o = rt::make<playeruse::Stump>(rt::make<mining::world::ObjectInfo>(rt::String("stump"), 50, nullptr),
                                        column * 16, row * 16);
    // Set by hand, so the starting health does not depend on what the constructor takes from the
    // info.
    o->health = 50;
    area->addObject(o);
    return o;
  }
  // The hit animations the swing left on the player's sprite, by name.
  std::vector<std::string> hitAnimations() {
    // Keeps the order of the children, and the tests compare that order too. Only names starting
    // with "on_" count, so animations defined for a test need that prefix to be seen.
    std::vector<std::string> out;
    for (const auto& c : sprite->__children())
      if (auto a = rt::as<tiles::render::PlayAnimation>(c); a && a->animation.view().rfind("on_", 0) == 0)
        out.push_back(a->animation.std());
    return out;
  }
  void swing(const rt::Ref<mining::item::Item>& it) {
    PlayerRenderer::checkSwing(me, rt::Dynamic(me), it, rt::as<mining::item::Equipment>(it->info), 15);
  }
};

TEST_F(PlayerRendererMeleeTest, HitAnimationsFollowTheKindsOfTargetsHit) {
  for (const char* a : {"on_any", "on_enemy", "on_tree", "on_other"})
    tiles::TileAnimation::setAnimation(rt::String(a), rt::Xml::parseElement(rt::String("<animation count='2' length='3'/>")));
  // The entry without a type plays for a hit on anything, the others for their own kind. A stump
  // counts as "tree"; no target here is a "rock", so `on_other` must stay out of every expected
  // list.
  def("<item id='axe' type='weapon' slot='weapon' attack='3' durability='100'>"
      "<onHit tile='crack' animation='on_any'/><onHit type='enemy' tile='crack' animation='on_enemy'/>"
      "<onHit type='tree' tile='crack' animation='on_tree'/><onHit type='rock' tile='crack' animation='on_other'/>"
      "</item>");
  struct Case {
    const char* why;
    bool enemy, stump;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"an enemy", true, false, {"on_any", "on_enemy"}},
      {"another object", false, true, {"on_any", "on_tree"}},
      {"both kinds", true, true, {"on_any", "on_enemy", "on_tree"}},
      {"nothing: a miss", false, false, {}},
  };
  face(1);  // facing left, toward column 2
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    rt::Ref<mining::world::Object> e, s;
    // Both targets go into the same cell, so one swing reaches them together. Even then the axe
    // wears by 1, once per swing and not per target.
    if (c.enemy) e = enemyAt(2, 0);
    if (c.stump) s = stumpAt(2, 0);
    auto axe = equip("axe");
    // Misses are counted as a difference, since popups of earlier cases may still be on the layer.
    const int32_t before = misses();
    swing(axe);
    EXPECT_EQ(hitAnimations(), c.shown);
    EXPECT_EQ(axe->value, c.shown.empty() ? 0 : 1);
    EXPECT_EQ(misses() - before, c.shown.empty() ? 1 : 0);  // the "miss" popup only for a swing that hits nothing
    for (const auto& o : {e, s})
      if (o) area->removeObject(o);
    // Finds one animation, leaves the loop over the children, removes it and searches again,
    // because removing a child while walking the list would disturb the walk.
    while (true) {  // clear the animations of this case
      rt::Ref<platform::display::DisplayObject> found;
      for (const auto& ch : sprite->__children())
        if (auto a = rt::as<tiles::render::PlayAnimation>(ch); a && a->animation.view().rfind("on_", 0) == 0) found = ch;
      if (!found) break;
      sprite->removeChild(found);
    }
  }
}

TEST_F(PlayerRendererMeleeTest, ABuildingToolHealsBlueprintsInReachWithoutAttackPower) {
  mining::world::BlueprintObject::heals = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  // Clears the static record even when an ASSERT ends the test early.
  struct Restore {
    ~Restore() { mining::world::BlueprintObject::heals = nullptr; }
  } restore;
  // Neither tool has an attack value, so a swing counts as a hit only through `build`.
  def("<item id='mallet' type='tool' slot='weapon' build='5' durability='100'/>");
  def("<item id='stick' type='tool' slot='weapon' build='x' durability='100'/>");
  auto plan = rt::make<playeruse::Plan>(
      rt::make<mining::world::ObjectInfo>(rt::String("plan"), 100, nullptr), 2 * 16, 0);
  plan->health = 10;
  area->addObject(plan);
  face(1);
  struct Case {
    const char* why;
    const char* tool;
    int32_t planHealth;
    int32_t health, wear, missPopups;
  };
  const Case cases[] = {
      {"build 5 heals 5 and wears once", "mallet", 10, 15, 1, 0},
      {"an unparsable build is 0: a miss", "stick", 10, 10, 0, 1},
      {"a blueprint without health is not built", "mallet", 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // All cases share one blueprint, so its health is put back each time; the first case leaves it
    // at 15.
    plan->health = c.planHealth;
    auto tool = equip(c.tool);
    const int32_t before = misses();
    swing(tool);
    EXPECT_EQ(plan->health, c.health);
    EXPECT_EQ(tool->value, c.wear);
    EXPECT_EQ(misses() - before, c.missPopups);
  }
  // Three swings, one record: the miss with the stick and the swing at the blueprint without
  // health add no entry.
  ASSERT_EQ(mining::world::BlueprintObject::heals->length(), 1);
  EXPECT_EQ(mining::world::BlueprintObject::heals->get(0)->get("amount").toInt(), 5);
}

TEST_F(PlayerRendererMeleeTest, MissShowsTheMissTextOneTileAboveThePlayer) {
  const int32_t before = popups();
  me->miss();
  ASSERT_EQ(popups(), before + 1);
  EXPECT_EQ(misses(), 1);  // raised by one tile over the player's own popups
  const double missY = lastPopup()->get_y();
  // The same text shown at offset 0 serves as the reference. A smaller y is higher up, so the miss
  // must have the smaller value.
  me->showPopup(false, orvex::common::Lang::getText(rt::String("common"), rt::String("miss")), 0, 0);
  ASSERT_EQ(popups(), before + 2);
  EXPECT_NEAR(lastPopup()->get_y(), me->getPos(0, 0)->y - 16, 1);
  EXPECT_LT(missY, lastPopup()->get_y());
  // A swing that reaches nothing shows the same popup at the same place.
  auto sword = equip("test_sword");
  // There are no targets at all in this test, so the swing has to miss whichever way the player
  // faces.
  face(-1);
  swing(sword);
  ASSERT_EQ(popups(), before + 3);
  EXPECT_DOUBLE_EQ(lastPopup()->get_y(), missY);
  // Scripts reach it by name.
  rt::Reflect::callField(rt::Dynamic(me), rt::Atom("miss"), {});
  ASSERT_EQ(popups(), before + 4);
  EXPECT_DOUBLE_EQ(lastPopup()->get_y(), missY);
}

TEST_F(PlayerRendererMeleeTest, AHitAnimationOfAnUnknownTileIsReportedAndPlaysWithoutArt) {
  tiles::TileAnimation::setAnimation(rt::String("on_any"),
                                     rt::Xml::parseElement(rt::String("<animation count='2' length='3'/>")));
  def("<item id='club' type='weapon' slot='weapon' attack='3' durability='100'>"
      "<onHit tile='no_such_tile' animation='on_any'/></item>");
  std::vector<std::string> log;
  traced = &log;
  struct Restore {
    rt::TraceFn old = rt::Trace::setFunction(&captureTrace);
    ~Restore() {
      rt::Trace::setFunction(old);
      traced = nullptr;
    }
  } restore;
  face(1);
  auto rat = enemyAt(2, 0);
  auto club = equip("club");
  // Counts the animations that have no tile. The difference taken around the swing keeps any that
  // were there before out of the result.
  auto artless = [&] {
    int32_t n = 0;
    for (const auto& c : sprite->__children())
      if (auto a = rt::as<tiles::render::PlayAnimation>(c); a && !a->tile) ++n;
    return n;
  };
  const int32_t before = artless();
  swing(club);
  EXPECT_LT(rat->health, 50);
  EXPECT_EQ(artless(), before + 1);
  // Searches every captured line, since other messages may be traced during the same swing.
  bool reported = false;
  for (const std::string& l : log) reported = reported || l.find("No Tile found: no_such_tile") != std::string::npos;
  EXPECT_TRUE(reported);
  // Nothing is checked after this: the point is that advancing an animation without a tile runs
  // through.
  for (int i = 0; i < 4; ++i) sprite->_advanceFrame(1);  // plays out without art
}

TEST_F(PlayerRendererMeleeTest, UseWeaponHandsTheItemToTheLocalControllerOnly) {
  auto bow = equip("test_bow");
  face(1);
  me->useWeapon(nullptr, nullptr);
  EXPECT_EQ(area->projectiles->length(), 0);
  // Whether the call is taken depends on `app->player`: the same player with the same bow is
  // ignored while it is not the one set there.
  app->player = nullptr;  // no longer the game's own player
  me->useWeapon(bow, nullptr);
  EXPECT_EQ(area->projectiles->length(), 0);
  app->player = me;
  me->useWeapon(bow, nullptr);
  ASSERT_EQ(area->projectiles->length(), 1);
  EXPECT_EQ(sprite->anim_id, rt::String("action"));
  // Through the script-visible name as well, once the use has ended.
  sprite->clearEquipment();
  rt::Reflect::callField(rt::Dynamic(me), rt::Atom("useWeapon"), {rt::Dynamic(bow), rt::Dynamic()});
  EXPECT_EQ(area->projectiles->length(), 2);
}

TEST_F(PlayerRendererMeleeTest, TheRepeatIntervalComesFromTheUsedItemAndTheSlotFromTheWeapon) {
  struct Case {
    const char* repeat;  // the attribute, or null
    double interval;
  };
  // Fractions are kept, and text that is no number gives 0 just like a missing attribute, which
  // means no repetition.
  const Case cases[] = {{"4", 4}, {"2.5", 2.5}, {"x", 0}, {nullptr, 0}};
  face(1);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.repeat ? c.repeat : "none");
    const std::string id = "gun" + std::to_string(n++);
    def("<item id='" + id + "' type='weapon' slot='weapon' durability='100'" +
        (c.repeat ? std::string(" repeat='") + c.repeat + "'" : std::string()) + "><projectile speed='4'/></item>");
    // A stale 9 makes the two zero cases meaningful: the attack has to overwrite the interval even
    // when the weapon has none.
    sprite->attackRepeat = 9;  // left over from an earlier weapon
    auto gun = equip(id.c_str());
    ASSERT_TRUE(sprite->doAttack(gun, false));
    EXPECT_DOUBLE_EQ(sprite->attackRepeat, c.interval);
    if (c.interval > 0) { EXPECT_EQ(sprite->attackRepeatSlot, rt::String("weapon")); }
    sprite->clearEquipment();
  }
}

TEST_F(PlayerRendererMeleeTest, EndingTheRepeatClearsTheShotListsOfTheWeaponAndItsSource) {
  def("<item id='dart' type='ammo'><projectile speed='3'/></item>");
  def("<item id='bolt' type='ammo'><projectile speed='5'/></item>");
  // Has no projectile element of its own and takes its shots from the dart, so two definitions
  // hold shot lists for one weapon.
  def("<item id='launcher' type='weapon' slot='weapon' projectile='dart' repeat='3' durability='100'/>");
  auto dart = mining::item::ItemInfo::_get(rt::String("dart"));
  auto bolt = mining::item::ItemInfo::_get(rt::String("bolt"));
  auto launcher = mining::item::ItemInfo::_get(rt::String("launcher"));
  struct Case {
    const char* why;
    const char* name;  // the launcher's parameters, or null
    rt::Ref<mining::item::ItemInfo> source, untouched;
  };
  // The second name gives the item bolts of its own, which replace the dart of the definition.
  // Then the bolt's list is cleared and the dart's must survive.
  const Case cases[] = {
      {"the definition's projectile", nullptr, dart, bolt},
      {"the item's own ammunition", "pbolt&Launcher", bolt, dart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    equip("launcher", c.name);
    // An empty array is not null, so a cleared list can be told from an untouched one without
    // firing a shot.
    for (const auto& d : {dart, bolt, launcher}) d->projectiles = rt::Dynamic(rt::make<rt::Array<rt::Dynamic>>());
    sprite->attackRepeat = 3;
    sprite->attackRepeatSlot = rt::String("weapon");
    sprite->endAttackRepeat();
    EXPECT_EQ(sprite->attackRepeat, 0);
    EXPECT_TRUE(c.source->projectiles.isNull());
    EXPECT_TRUE(launcher->projectiles.isNull());
    EXPECT_FALSE(c.untouched->projectiles.isNull());
  }
  // An empty slot clears nothing, but the repeat still ends and the sprite is centred on the player.
  me->equipment->unequip(rt::String("weapon"), rt::Dynamic(me), false);
  dart->projectiles = rt::Dynamic(rt::make<rt::Array<rt::Dynamic>>());
  sprite->attackRepeat = 3;
  // Moves the sprite off its place, so that the check below sees the centring happen.
  sprite->set_x(0);
  sprite->endAttackRepeat();
  EXPECT_EQ(sprite->attackRepeat, 0);
  EXPECT_FALSE(dart->projectiles.isNull());
  // The expected place is the middle of the player's bounds, with `_offsetY` added to y only.
  auto bounds = me->getBounds();
  EXPECT_DOUBLE_EQ(sprite->get_x(), bounds->x + bounds->width * 0.5);
  EXPECT_DOUBLE_EQ(sprite->get_y(), bounds->y + bounds->height * 0.5 + me->_offsetY);
}

}  // namespace

namespace {

// A held repeat ends when the attack key is let go, or when the repeating
// slot no longer holds an item: no further shot, and the interval is 0.
TEST_F(PlayerRendererUseTest, TheRepeatEndsWhenTheKeyIsLetGoOrTheSlotIsEmptied) {
  def("<item id='repeater' type='weapon' slot='weapon' repeat='2' range='5' durability='100'>"
      "<projectile speed='4'/></item>");
  struct Case {
    const char* why;
    bool release, empty;
  } cases[] = {{"the key let go", true, false}, {"the slot emptied", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Equipped anew in each round, as one of the cases takes the item away.
    equip("repeater");
    face(1);
    area->projectiles->items().clear();
    keyDown(KEY_ATTACK);
    frame(1);
    ASSERT_EQ(area->projectiles->length(), 1);
    ASSERT_EQ(sprite->attackRepeat, 2);
    if (c.release) {
      keyUp(KEY_ATTACK);
      held.clear();
    }
    if (c.empty) me->equipment->unequip(rt::String("weapon"), rt::Dynamic(me), false);
    // At an interval of 2, four frames would bring two more shots if the repeat went on, so a list
    // still at 1 shows that it ended.
    for (int i = 0; i < 4; ++i) frame(1);
    EXPECT_EQ(sprite->attackRepeat, 0);
    EXPECT_EQ(area->projectiles->length(), 1);
    // In the emptied case the key stays down until the checks are done, so the empty slot must be
    // what ended the repeat.
    if (!c.release) {
      keyUp(KEY_ATTACK);
      held.clear();
    }
    sprite->clearEquipment();
    // Two frames with the key up and no tool use let the controller settle before the next press.
    for (int i = 0; i < 2; ++i) frame(1);
  }
}

}  // namespace
