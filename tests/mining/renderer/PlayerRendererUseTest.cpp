// The local controller's uses of equipment: shots and their aim, fire
// callbacks, fishing casts, the off-hand item, melee swings with their delay,
// reach, hits and misses, and placing a tile item ahead.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "mining/effects/Fishing.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/item/Use.hpp"
#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/world/Projectile.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "mining/renderer/EquipmentRenderer.hpp"
#include "mining/renderer/PlayerRendererBasePlayerSprite.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Trace.hpp"

namespace playeruse {

// An enemy with a plain sprite, so that a shown area can draw it, that any
// attack hurts by its attack value.
class Rat : public mining::enemy::Enemy {
 public:
  RT_CLASS(Rat)
  Rat(rt::Ref<mining::world::ObjectInfo> info, double x, double y) : Enemy(std::move(info), x, y) {}
  explicit Rat(rt::EmptyTag) : Enemy(rt::EmptyTag{}) {}
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override { return rt::make<lerps::LerpSpriteFL>(); }
  // The attack value is returned as it is and the other arguments are ignored, so damage does not
  // depend on armour, luck or the kind of attack.
  int32_t attackPower(const rt::Dynamic& attack, const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&,
                      const rt::Dynamic&) override {
    return attack.toInt();
  }
};

}  // namespace playeruse

RT_REGISTER(playeruse::Rat, "playeruse.Rat", mining::enemy::Enemy)
void playeruse::Rat::__reflect(rt::ClassBuilder<Rat>&) {}

namespace {

// The trace hook is a plain function pointer and can't capture, so the target list has to be
// reachable from namespace scope. While this is null, traces are dropped.
std::vector<std::string>* traced = nullptr;
void captureTrace(const rt::Dynamic& v, const rt::PosInfos&) {
  if (traced) traced->push_back(v.toString().std());
}

using ascii_area::AsciiArea;
using mining::renderer::PlayerRenderer;
using mining::world::Projectile;

// Adds the weapons, shields and map of these tests to the control fixture. The player starts in
// column 3 of row 0, and cells are 16 pixels wide.
class PlayerRendererUseTest : public playercontrol::PlayerControlFixture {
 protected:
  void SetUp() override {
    PlayerControlFixture::SetUp();
    // The sound is on the item and not on the projectile element, and the range is given in cells.
    def("<item id='test_bow' type='weapon' slot='weapon' attack='2' range='5' durability='100' fire_sfx='twang'>"
        "<projectile speed='4'/></item>");
    // Only the first element has a sound and only the second aims upward, so the two shots can be
    // told apart.
    def("<item id='volley' type='weapon' slot='weapon' fireAll='true' durability='100'>"
        "<projectile speed='2' fire_sfx='first'/><projectile speed='2' aimY='-1'/></item>");
    def("<item id='twin' type='weapon' slot='weapon' offsetX='3' durability='100'>"
        "<projectile speed='4' leftRight='true'/></item>");
    def("<item id='test_rod' type='tool' slot='weapon' fishing='1' durability='100'/>");
    def("<item id='buckler' type='tool' slot='shield' use='block' durability='50'/>");
    def("<item id='spiked' type='tool' slot='shield' use='attack' attack='3' durability='50'/>");
    def("<item id='test_sword' type='weapon' slot='weapon' attack='5' durability='100' melee_range='1'/>");
    // Open floor with a pond two cells right of the player.
    enter(AsciiArea{{"     ~~", "#######"}}, 3, 0);
  }
  // Both lists are static and outlive the test. They are cleared so that the next test does not
  // start with this one's records.
  void TearDown() override {
    mining::effects::Fishing::cast = nullptr;
    mining::enemy::Enemy::hits = nullptr;
    PlayerControlFixture::TearDown();
  }
  // A definition whose one projectile element has the attributes.
  static rt::Ref<mining::item::ItemInfo> shooter(const std::string& id, const std::string& attrs) {
    // Registers the definition under the given id and looks it up again. Callers use a new id for
    // each set of attributes.
    def("<item id='" + id + "' type='weapon' slot='weapon' durability='100'><projectile speed='4' " + attrs +
        "/></item>");
    return mining::item::ItemInfo::_get(rt::String(id));
  }
  // Goes straight to fireProjectile, without doAttack, so no tool use, delay or callback is
  // involved.
  rt::Ref<Projectile> fire(const rt::Ref<mining::item::ItemInfo>& source, const rt::Ref<mining::item::Item>& it) {
    return PlayerRenderer::fireProjectile(me, area, source, it, sprite, 1.0, rt::Dynamic());
  }
  // Takes cells and places the enemy at their upper left corner in pixels: column 2 becomes x =
  // 32. It starts with 50 health.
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
  // The aim is relative to the facing: vx is mirrored when the player turns, vy is not. A missing
  // aimX counts as 1, which is why aimY='-1' alone gives a diagonal, and aimX='2' is no faster
  // because the aim is brought to length 1.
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
    // The counter gives each row its own item id, so no row can pick up the definition of an
    // earlier one.
    auto source = shooter("aim" + std::to_string(n++), c.attrs);
    // Scales by the facing instead of calling face(), so that the last row can set scaleX to 0,
    // where there is no direction to take from it.
    sprite->set_scaleX(sprite->get_scaleY() * c.facing);
    rt::Ref<Projectile> shot = fire(source, item("test_bow"));
    ASSERT_TRUE(shot);
    EXPECT_FALSE(std::isnan(shot->vx) || std::isnan(shot->vy));
    EXPECT_NEAR(shot->vx, c.vx, 1e-9);
    EXPECT_NEAR(shot->vy, c.vy, 1e-9);
  }
}

TEST_F(PlayerRendererUseTest, FireAllAndLeftRightShots) {
  face(1);
  auto first = fire(mining::item::ItemInfo::_get(rt::String("volley")), item("volley"));
  ASSERT_TRUE(first);
  // One call adds both shots to the area but returns only the first.
  ASSERT_EQ(area->projectiles->length(), 2);
  EXPECT_EQ(area->projectiles->get(0).get(), first.get());
  EXPECT_EQ(first->fire_sfx, rt::String("first"));
  // The second element has no sound of its own, so the volley is heard once. Null and empty both
  // count as silent.
  EXPECT_TRUE(area->projectiles->get(1)->fire_sfx.isNull() || area->projectiles->get(1)->fire_sfx.empty());
  EXPECT_LT(area->projectiles->get(1)->vy, 0);

  // Empties the list so that the indexes below count the shots of the second weapon only.
  area->projectiles->items().clear();
  auto a = fire(mining::item::ItemInfo::_get(rt::String("twin")), item("twin"));
  ASSERT_EQ(area->projectiles->length(), 2);
  auto b = area->projectiles->get(1);
  // Facing left, the first shot goes ahead to -x. Its twin has both the velocity and the offset
  // mirrored: 4 and -3 against -4 and 3.
  EXPECT_EQ(a->vx, -4);
  EXPECT_EQ(a->offsetX, 3);
  EXPECT_EQ(b->vx, 4);
  EXPECT_EQ(b->offsetX, -3);
  // This weapon defines no range, and the shot then holds 0.
  EXPECT_EQ(a->range, 0);
  // No element: nothing fires.
  EXPECT_FALSE(fire(mining::item::ItemInfo::_get(rt::String("test_sword")), item("test_sword")));
}

TEST_F(PlayerRendererUseTest, AShotFiresOnlyWhileItsAttackIsShown) {
  auto bow = equip("test_bow");
  // A value other than the starting one, so that the shot is seen to remember the number of its
  // own attack. doAttack itself does not change the counter.
  sprite->attack_ct = 7;
  ASSERT_TRUE(sprite->doAttack(bow, false));
  ASSERT_EQ(area->projectiles->length(), 1);
  rt::Ref<Projectile> shot = area->projectiles->get(0);
  EXPECT_EQ(shot->fire_sfx, rt::String("twang"));
  // Five cells of 16 pixels give 80.
  EXPECT_EQ(shot->range, 5 * 16);
  EXPECT_EQ(sprite->anim_id, rt::String("action"));
  ASSERT_TRUE(sprite->equipComplete);
  // A method closure is made anew each time it is asked for, so it is compared with equals() and
  // not by pointer.
  EXPECT_TRUE(sprite->equipComplete->equals(*rt::self(sprite.get(), &PlayerRenderer::endRangedAttack)));
  EXPECT_TRUE(shot->canFire());
  sprite->attack_ct = 8;  // a newer attack
  EXPECT_FALSE(shot->canFire());
  // Going back to 7 lets the shot fire again: canFire compares the numbers at the time of the call
  // and does not remember an earlier refusal.
  sprite->attack_ct = 7;
  EXPECT_TRUE(shot->canFire());
  area->removeObject(me);  // the owner left the area
  EXPECT_FALSE(shot->canFire());
}

TEST_F(PlayerRendererUseTest, ARodCastsAtTheWaterAheadAndStartsTheGameWhenTheCastEnds) {
  // Supplies a default definition for the game, and the list assigned next collects each game that
  // a cast creates.
  mining::effects::Fishing::setDefault(rt::Dynamic(rt::Xml::parseElement(rt::String("<fishing/>"))));
  mining::effects::Fishing::cast = rt::make<rt::DynArray>();
  auto rod = equip("test_rod");
  face(-1);  // facing right: the cast goes to column 4
  // The water starts in column 5. From the starting column 3 the cell ahead would be dry, from
  // column 4 it is the first cell of the pond.
  me->setPosition(4 * 16, 0);
  face(-1);
  ASSERT_TRUE(sprite->doAttack(rod, false));
  ASSERT_EQ(mining::effects::Fishing::cast->length(), 1);
  auto game = mining::effects::Fishing::cast->get(0).as<mining::effects::Fishing>();
  // isFishable returns a number, and only the value 1 marks the game as fishable. The same number
  // is handed over unchanged when the game starts.
  EXPECT_EQ(game->fishable, area->isFishable(5, 0) == 1);
  EXPECT_FALSE(game->started);
  ASSERT_TRUE(sprite->equipComplete);
  // Stands in for the end of the cast animation. False means completed, and the game keeps that
  // flag as startCancelled.
  sprite->equipComplete->call(rt::Args({rt::Dynamic(false)}));
  EXPECT_TRUE(game->started);
  EXPECT_EQ(game->startValue, area->isFishable(5, 0));
  EXPECT_FALSE(game->startCancelled);
}

TEST_F(PlayerRendererUseTest, OffHandBlockRaisesTheShieldAndAttackIsNeverAMeleeSwing) {
  auto buckler = equip("buckler");
  // Under water a shield that does not say so refuses to block.
  EXPECT_FALSE(sprite->useOffhand(buckler, true));
  EXPECT_TRUE(me->shield->get().isNull());
  bool called = false, cancelled = true;
  // A callback is left pending to show that raising the shield finishes it first. The flag
  // cancelled starts as true, so that only a call with false can change it.
  sprite->equipComplete = rt::fn([&](bool c) {
    called = true;
    cancelled = c;
  });
  // The result is false although the shield goes up; true is kept for a use that starts an attack.
  EXPECT_FALSE(sprite->useOffhand(buckler, false));
  EXPECT_EQ(me->shield->get().as<mining::item::Item>().get(), buckler.get());
  EXPECT_TRUE(called);
  EXPECT_FALSE(cancelled);
  EXPECT_FALSE(sprite->equipComplete);

  // Lowers the shield again, so that the attack below starts from a free hand.
  me->shield->set(rt::Dynamic());
  auto spiked = equip("spiked");
  const int32_t ct = sprite->attack_ct;
  EXPECT_TRUE(sprite->useOffhand(spiked, false));
  // Unlike doAttack, an off-hand attack raises the counter itself, which makes shots of earlier
  // attacks stale.
  EXPECT_EQ(sprite->attack_ct, ct + 1);
  ASSERT_TRUE(sprite->equipComplete);
  EXPECT_TRUE(sprite->equipComplete->equals(*rt::self(sprite.get(), &PlayerRenderer::endRangedAttack)));
  // While that use is pending another off-hand attack is refused.
  EXPECT_FALSE(sprite->useOffhand(spiked, false));
}

// doAttack only starts the swing; the hit test comes later from the frames. Enemies lose no health
// and the sword does not wear before that.
TEST_F(PlayerRendererUseTest, ASwingHitsWhatIsInReachAfterItsDelayAndWearsTheWeaponOnce) {
  mining::enemy::Enemy::hits = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  auto sword = equip("test_sword");
  face(1);  // facing left: the reach grows one tile to the left
  // Column 2 is next to the player in column 3 and within reach. Column 0 lies beyond the one
  // extra tile.
  auto near = enemyAt(2, 0);
  auto far = enemyAt(0, 0);
  ASSERT_TRUE(sprite->doAttack(sword, false));
  // The hit test waits 2 frames at 60 per second: 2 / (15 / 60) = 8 frames.
  for (int i = 0; i < 7; ++i) sprite->_advanceFrame(1);
  EXPECT_EQ(mining::enemy::Enemy::hits->length(), 0);
  // The item's value counts its wear: 0 is new, and a swing that hits adds 1.
  EXPECT_EQ(sword->value, 0);
  sprite->_advanceFrame(1);
  EXPECT_GE(mining::enemy::Enemy::hits->length(), 1);
  EXPECT_LT(near->health, 50);
  EXPECT_EQ(far->health, 50);
  EXPECT_EQ(sword->value, 1);
  // The flag for the action key must not stay set once the hit has been dealt with.
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
}

TEST_F(PlayerRendererUseTest, TheAttackKeySwingsAndTheHitFollowsAfterTheDelay) {
  mining::enemy::Enemy::hits = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  equip("test_sword");
  face(1);
  auto near = enemyAt(2, 0);
  keyDown(KEY_ATTACK);
  frame(1);
  EXPECT_EQ(sprite->anim_id, rt::String("action"));
  // The key press raises the counter from 0 to 1 before the attack starts.
  EXPECT_EQ(sprite->attack_ct, 1);
  ASSERT_TRUE(sprite->equipComplete);
  EXPECT_TRUE(sprite->equipComplete->equals(*rt::self(sprite.get(), &PlayerRenderer::endMeleeAttack)));
  frame(0);  // no time: no hit yet
  EXPECT_EQ(near->health, 50);
  // Stops at the first damage. The limit of 8 is the delay worked out in the test above, so a hit
  // that comes later fails the check.
  for (int i = 0; i < 8 && near->health == 50; ++i) frame(1);
  EXPECT_LT(near->health, 50);
}

TEST_F(PlayerRendererUseTest, ARepeatingWeaponFiresAgainWithoutANewToolUse) {
  def("<item id='repeater' type='weapon' slot='weapon' repeat='4' durability='100'>"
      "<projectile speed='4'/></item>");
  auto gun = equip("repeater");
  face(1);
  ASSERT_TRUE(sprite->doAttack(gun, false));
  // The interval and the slot are stored on the sprite, so that later frames can fire again
  // without the key being pressed anew.
  EXPECT_EQ(sprite->attackRepeat, 4);
  EXPECT_EQ(sprite->attackRepeatSlot, rt::String("weapon"));
  // A repetition fires without starting the tool use again.
  const rt::String anim = sprite->anim_id;
  // The third argument marks a repetition. It adds the second shot but leaves the current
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
  def("<item id='repeater' type='weapon' slot='weapon' repeat='4' durability='100'>"
      "<projectile speed='4'/></item>");
  equip("repeater");
  face(1);
  keyDown(KEY_ATTACK);
  // Total number of shots after each frame, so the position in the list shows when a shot was
  // fired.
  std::vector<int32_t> shots;
  // After the press the frames add 1, 0, 1, 1 and 1, which reaches 4 in the sixth frame, and the
  // second shot is fired there. The last two frames add only 2, too little for a third.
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
  struct Case {
    const char* what;
    // A function for each row, because the three reasons to wait are kept in different places: on
    // the player, in the callback and in the tracks.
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
    // All three reasons are cleared after each row, so that exactly one is present at a time.
    me->shield->set(rt::Dynamic());
    sprite->equipComplete = nullptr;
    sprite->tracks = nullptr;
  }
  // The same call with nothing in the way. Without it, the zeros above could also come from a bow
  // that never fires.
  sprite->useEquipment(bow, nullptr);
  EXPECT_EQ(area->projectiles->length(), 1);
}

TEST_F(PlayerRendererUseTest, ClearingTheToolUseShowsWhatIsInHand) {
  auto sword = equip("test_sword");
  sprite->clearEquipment();
  ASSERT_TRUE(sprite->sprite && sprite->sprite->active);
  // The held layer refers to the definition of the item, not to the single item in the player's
  // hand.
  EXPECT_EQ(sprite->sprite->active->item.get(), sword->info.get());
  me->equipment->unequip(rt::String("weapon"), rt::Dynamic(me), false);
  sprite->clearEquipment();
  // With the slot empty the layer itself remains, only its item is null.
  EXPECT_FALSE(sprite->sprite->active->item);
}

TEST_F(PlayerRendererUseTest, ADelayedScriptedAttackRunsOnlyWhileItsAttackIsCurrent) {
  def("<item id='wand' type='weapon' slot='weapon' delay='1' durability='100'>"
      "<doAttack><action>trace(\"zap\")</action></doAttack></item>");
  std::vector<std::string> log;
  traced = &log;
  // Restores the old trace function even when an ASSERT leaves the test early. It is declared
  // after the log and therefore destroyed before it, so the pointer is null by the time the log
  // goes away.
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
    // Gives this pass its own attack number, so that a delayed action of the first pass could not
    // count as current in the second.
    sprite->attack_ct += 1;
    ASSERT_TRUE(sprite->doAttack(wand, false));
    ASSERT_TRUE(sprite->equipComplete);
    EXPECT_TRUE(sprite->equipComplete->equals(*rt::self(sprite.get(), &PlayerRenderer::endRangedAttack)));
    // Three of the four frames: the script must not have run yet. The fourth comes after the
    // counter may have been raised.
    for (int i = 0; i < 3; ++i) sprite->_advanceFrame(1);
    EXPECT_TRUE(log.empty());
    if (overtaken) sprite->attack_ct += 1;
    sprite->_advanceFrame(1);
    EXPECT_EQ(log, overtaken ? std::vector<std::string>{} : std::vector<std::string>{"zap"});
    EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
    // Removes the pending callback, so that the second pass does not start with a use still
    // running.
    sprite->equipComplete = nullptr;
  }
}

TEST_F(PlayerRendererUseTest, ASwingAwayFromEveryTargetMissesAndDoesNotWear) {
  mining::enemy::Enemy::hits = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  auto sword = equip("test_sword");
  auto behind = enemyAt(2, 0);
  face(-1);  // facing right, away from it
  auto swordDef = rt::as<mining::item::Equipment>(sword->info);
  // Runs the hit test directly, without the swing's animation or delay.
  PlayerRenderer::checkSwing(me, rt::Dynamic(me), sword, swordDef, 15);
  EXPECT_EQ(mining::enemy::Enemy::hits->length(), 0);
  EXPECT_EQ(behind->health, 50);
  EXPECT_EQ(sword->value, 0);
  // Only the facing changes between the two swings. The hit and the wear that follow show that the
  // enemy was in reach and that direction alone made the first one miss.
  face(1);
  PlayerRenderer::checkSwing(me, rt::Dynamic(me), sword, swordDef, 15);
  EXPECT_LT(behind->health, 50);
  EXPECT_EQ(sword->value, 1);
}

TEST_F(PlayerRendererUseTest, ATileItemIsPlacedOnTheFreeCellAhead) {
  me->addItems(mining::item::ItemInfo::_get(rt::String("dirt")), 2);
  face(-1);  // facing right: the cell ahead is column 4
  // Placing takes one item from the player: the count goes from 2 to 1 here and to 0 on the other
  // side. A refused attempt leaves it unchanged.
  EXPECT_TRUE(mining::item::Use::placeAhead(rt::Dynamic(me), mining::item::ItemInfo::_get(rt::String("dirt"))));
  EXPECT_EQ(front(4, 0), "dirt");
  EXPECT_EQ(me->getItemCount(rt::String("dirt")), 1);
  // Taken now: refused, nothing spent.
  EXPECT_FALSE(mining::item::Use::placeAhead(rt::Dynamic(me), mining::item::ItemInfo::_get(rt::String("dirt"))));
  EXPECT_EQ(me->getItemCount(rt::String("dirt")), 1);
  face(1);
  EXPECT_TRUE(mining::item::Use::placeAhead(rt::Dynamic(me), mining::item::ItemInfo::_get(rt::String("dirt"))));
  EXPECT_EQ(front(2, 0), "dirt");
  // Nothing left to place.
  EXPECT_EQ(me->getItemCount(rt::String("dirt")), 0);
  face(-1);
  // Moves to a place where the cell ahead, column 6, has nothing in front. The empty inventory is
  // then what stops the placing, not a cell that is taken.
  me->setPosition(5 * 16, 0);
  EXPECT_FALSE(mining::item::Use::placeAhead(rt::Dynamic(me), mining::item::ItemInfo::_get(rt::String("dirt"))));
  EXPECT_EQ(front(6, 0), "");
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
}

}  // namespace
