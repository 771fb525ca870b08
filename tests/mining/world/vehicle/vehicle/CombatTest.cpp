// A ridden vehicle in contacts and fights: what its overlap check tells the
// objects it meets, ramming once per contact (with experience), the combat
// values it answers, blocking, damage forwarded to a remote rider's game,
// repair from the cargo when a hit would destroy it, and its death.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/DifficultyMode.hpp"
#include "mining/LoseHealthEvent.hpp"
#include "mining/Player.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ScriptedEnemy.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"

namespace {

using enemytest::ScriptedEnemy;
using mining::Player;
using mining::world::vehicle::Vehicle;
using mining::world::vehicle::VehicleInfo;

// An enemy that records the overlap notifications it gets.
class Watcher : public ScriptedEnemy {
 public:
  using ScriptedEnemy::ScriptedEnemy;
  // Kept in call order with repeats, so comparing the whole list also catches a notification sent
  // twice or in the wrong order.
  std::vector<std::string> hooks;
  void onOver(const rt::Ref<rt::Object>&) override { hooks.push_back("over"); }
  void onOut(const rt::Ref<rt::Object>&) override { hooks.push_back("out"); }
  void onEnter(const rt::Ref<rt::Object>&) override { hooks.push_back("enter"); }
  void onExit(const rt::Ref<rt::Object>&) override { hooks.push_back("exit"); }
};

// Each test here starts from the local player's field, puts a tank at (64, 16) and calls the
// vehicle's methods directly, so no game loop or frame has to pass between a step and its check.
class VehicleCombatTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    // The flag is static and so outlives a test. The ramming test expects it to be false after its
    // checks, which means something only from a known start.
    orvexfl::TouchAdapter::__is_action_key = false;
  }
  void TearDown() override {
    // CombatValues turns this static on and leaves it on. Resetting it here also covers a test
    // that a failed assertion ends early.
    Player::PVP = false;
    orvexfl::TouchAdapter::__is_action_key = false;
    LocalPlayerFixture::TearDown();
  }

  // Extra attributes land inside the opening tag and inner elements between the tags. Passing id
  // or health again would repeat an attribute, which is not well-formed XML. The health of 40 is
  // the maximum that the repair and damage figures below count on.
  static rt::Ref<VehicleInfo> definition(const std::string& attrs = "", const std::string& inner = "") {
    return rt::make<VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='tank' health='40' " + attrs + ">" + inner + "</vehicle>")),
        rt::String("")));
  }
  // A tank at (64, 16) in the field, ridden by `by` (null: nobody).
  rt::Ref<Vehicle> tank(const rt::Ref<Player>& by, const std::string& attrs = "", const std::string& inner = "") {
    auto v = rt::make<Vehicle>(definition(attrs, inner));
    field->addObject(v);
    v->setPosition(64, 16);
    if (by) v->setPlayer(by);
    return v;
  }
  // The row is fixed at 16, the tank's own, so x alone decides the contact: 70 touches the tank at
  // 64, and 400 is clear of it.
  rt::Ref<Watcher> watcher(int32_t x, const std::string& attrs = "", int32_t health = 100) {
    auto def = rt::make<mining::enemy::EnemyInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<enemy id='wolf' health='" + std::to_string(health) + "' " + attrs + "/>")),
        rt::String(""))));
    auto w = rt::make<Watcher>(def, x, 16);
    field->addObject(w);
    return w;
  }
};

// One contact gives one hit however often it is checked: overEnemies remembers whom the vehicle is
// touching, and the entry has to go before the same enemy can be rammed again.
TEST_F(VehicleCombatTest, RammingHurtsOncePerContact) {
  auto rider = local();
  auto v = tank(rider);
  v->hitDamage = 10;
  v->addExp = true;
  auto wolf = watcher(70, "defense='3'");
  const int32_t exp0 = rider->experience;
  // Nothing moves between the three passes, so the second and third meet an enemy that is already
  // listed.
  for (int i = 0; i < 3; ++i) v->objectOverlapCheck();
  // Read from the wolf's starting health of 100, so the test does not fix how defence reduces the
  // ram of 10. If 7 came through, the experience gained would have to be 7 x 4 = 28.
  const int32_t dealt = 100 - wolf->health;
  EXPECT_GT(dealt, 0);
  EXPECT_EQ(rider->experience - exp0, dealt * 4) << "dealt x (lower defence 3 + 1), once";
  ASSERT_EQ(wolf->blowFlags.size(), 1u);
  EXPECT_TRUE(wolf->blowFlags[0]) << "the ram is the rider's own action";
  ASSERT_TRUE(v->overEnemies);
  EXPECT_EQ(v->overEnemies->length(), 1);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  wolf->setPosition(400, 16);
  // Moving the wolf does not end the contact by itself; the next check notices that it is gone and
  // drops the list to null.
  v->objectOverlapCheck();
  EXPECT_FALSE(v->overEnemies) << "the contact ended";
  wolf->setPosition(70, 16);
  v->objectOverlapCheck();
  EXPECT_EQ(wolf->blowFlags.size(), 2u) << "a new contact rams again";
}

// Damage and listing are separate answers: with a rider on another game the contact is still
// recorded in overEnemies, but the enemy's health is left alone here.
TEST_F(VehicleCombatTest, WhatMakesARam) {
  struct Case {
    const char* what;
    int32_t hitDamage;
    const char* enemy;
    bool localRider;
    bool addExp;
    bool hurt;
    bool listed;  // in overEnemies
  };
  // The first row leaves addExp off, so it also shows that a ram hurts without paying experience.
  // The three rows after it have addExp on and must still pay nothing, because no damage is done.
  const Case cases[] = {
      {"a ram", 5, "", true, false, true, true},
      {"no ram damage", 0, "", true, true, false, false},
      {"an object that takes no ram damage", 5, "overlapDamage='false'", true, true, false, false},
      {"a spirit the ram cannot touch", 5, "spirit='true'", true, true, false, false},
      {"a rider on another game", 5, "", false, true, false, true},
  };
  for (const Case& k : cases) {
    auto rider = k.localRider ? local() : remote();
    auto v = tank(rider);
    v->hitDamage = k.hitDamage;
    v->addExp = k.addExp;
    auto wolf = watcher(70, k.enemy);
    const int32_t exp0 = rider->experience;
    v->objectOverlapCheck();
    EXPECT_EQ(wolf->health < 100, k.hurt) << k.what;
    EXPECT_EQ(static_cast<bool>(v->overEnemies), k.listed) << k.what;
    // A row that both hurts and pays would be skipped here, since its gain depends on the damage
    // dealt. None of the present rows does both, so all of them are checked.
    if (!k.addExp || !k.hurt) {
      EXPECT_EQ(rider->experience, exp0) << k.what;
    }
    // The next row puts its own tank and wolf on the same spots. Objects left behind would overlap
    // them, and the rider has to be off this tank before getting on another.
    field->removeObject(wolf);
    field->removeObject(v);
    v->fakeDismount();
  }
}

// Being told about the contact is something the object asks for with overlapVehicle; the second
// watcher lacks it and hears nothing. Two checks without movement must give a single "over".
TEST_F(VehicleCombatTest, OverlapNotificationsFollowTheContact) {
  auto rider = local();
  auto v = tank(rider);
  auto seen = watcher(70, "overlapVehicle='true'");
  auto ignored = watcher(72);
  v->objectOverlapCheck();
  v->objectOverlapCheck();
  EXPECT_EQ(seen->hooks, std::vector<std::string>{"over"});
  EXPECT_TRUE(ignored->hooks.empty());
  ASSERT_TRUE(v->overObjects);
  EXPECT_EQ(v->overObjects->length(), 1);
  seen->setPosition(400, 16);
  v->objectOverlapCheck();
  EXPECT_EQ(seen->hooks, (std::vector<std::string>{"over", "out"}));
  seen->setPosition(70, 16);
  v->objectOverlapCheck();
  // Ends the contact without any movement: the watcher still stands at 70 and gets its "out" all
  // the same. The list stays as an empty array, unlike overEnemies, which becomes null.
  v->clearOverlap();
  EXPECT_EQ(seen->hooks, (std::vector<std::string>{"over", "out", "over", "out"}));
  ASSERT_TRUE(v->overObjects) << "cleared, not dropped";
  EXPECT_EQ(v->overObjects->length(), 0);
  EXPECT_TRUE(ignored->hooks.empty());
}

// A notification may remove the vehicle from its area while the overlap walk is still running. The
// walk has to notice this after the call and stop before the ram of 5 reaches the trap.
TEST_F(VehicleCombatTest, AnOverlappedObjectThatTakesTheVehicleAwayEndsTheWalk) {
  auto rider = local();
  auto v = tank(rider);
  v->hitDamage = 5;
  struct Taker : Watcher {
    using Watcher::Watcher;
    // Held weakly, so the trap does not keep the vehicle alive; lock() gives null once it is gone.
    rt::WeakRef<Vehicle> vehicle;
    void onOver(const rt::Ref<rt::Object>& p) override {
      Watcher::onOver(p);
      if (auto t = vehicle.lock()) t->getArea()->removeObject(t);
    }
  };
  auto def = rt::make<mining::enemy::EnemyInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<enemy id='trap' health='100' overlapVehicle='true'/>")), rt::String(""))));
  // Built by hand because watcher() makes plain Watchers. The overlapVehicle attribute is
  // essential: without it onOver would not run and nothing would take the vehicle away.
  auto trap = rt::make<Taker>(def, 66, 16);
  trap->vehicle = v;
  field->addObject(trap);
  // Takes the position to test as arguments; these are the tank's own coordinates, so the trap at
  // 66 is met.
  v->_objectOverlapCheck(64, 16);
  EXPECT_EQ(trap->hooks, std::vector<std::string>{"over"});
  EXPECT_EQ(trap->health, 100) << "the damage test is skipped for it";
  EXPECT_FALSE(v->getArea());
}

// Here the target is handed in rather than found by an overlap, so the watchers are told without
// having overlapVehicle. Repeating a target does nothing; a different one, or null, first closes
// the old one with "exit" and "out".
TEST_F(VehicleCombatTest, InteractionTargetsAreEnteredAndLeft) {
  auto rider = local();
  auto v = tank(rider);
  auto a = watcher(200);
  auto b = watcher(300);
  v->overObject(a);
  v->overObject(a);
  v->overObject(b);
  v->overObject(nullptr);
  EXPECT_EQ(a->hooks, (std::vector<std::string>{"enter", "over", "exit", "out"}));
  EXPECT_EQ(b->hooks, (std::vector<std::string>{"enter", "over", "exit", "out"}));
  EXPECT_FALSE(v->object);
  // Never added to a field and never ridden, so the check has to cope with both being null.
  auto loose = rt::make<Vehicle>(definition());
  EXPECT_FALSE(loose->checkObjectStructure()) << "no area, no rider";
}

TEST_F(VehicleCombatTest, CombatValues) {
  // Registered before the plate and the vehicles that look it up by id. No "water" is registered
  // in this test, which the last element check relies on.
  auto fire = rt::make<mining::world::Element>(rt::String("fire"));
  mining::world::Element::loadElement(fire);
  mining::item::ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<item id='plate'><modifiers defense='3' element='fire'/></item>")),
      rt::String("data/core/")));
  // With no rider each of these answers falls back to nothing: no attack power, no attack, no
  // change to an attack value, and a hit of 10 leaves the health at 40.
  auto parked = tank(nullptr, "canCritical='false'");
  EXPECT_EQ(parked->attackPower(rt::Dynamic(9), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(), rt::Dynamic(false)), 0);
  EXPECT_FALSE(parked->canAttack());
  EXPECT_FALSE(parked->canCritical());
  EXPECT_EQ(parked->modifyAttack(0, rt::Dynamic()), 0) << "unchanged without a rider";
  EXPECT_EQ(parked->loseHealth(10, 0, rt::Dynamic(parked), nullptr, 0, true), 0) << "an empty vehicle takes nothing";
  EXPECT_EQ(parked->health, 40);

  auto rider = local();
  // A paused rider cannot attack, as the check after pausing again shows, so the pause is lifted
  // explicitly first.
  rider->paused->set(rt::Dynamic(false));
  auto v = tank(rider);
  EXPECT_TRUE(v->canCritical());
  EXPECT_TRUE(v->canAttack());
  EXPECT_EQ(v->attackPower(rt::Dynamic(9), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(), rt::Dynamic(false)), 9);
  // The last argument is what PvP acts on: the same 9 becomes 0 when it is true and PvP is off,
  // and stays 9 when it is false or PvP is on.
  EXPECT_EQ(v->attackPower(rt::Dynamic(9), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(), rt::Dynamic(true)), 0)
      << "players may not hurt it while PvP is off";
  Player::PVP = true;
  EXPECT_EQ(v->attackPower(rt::Dynamic(9), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(), rt::Dynamic(true)), 9);
  EXPECT_EQ(v->modifyAttack(0, rt::Dynamic()), 1) << "at least 1";
  rider->paused->set(rt::Dynamic(true));
  EXPECT_FALSE(v->canAttack());

  // Taken before the vehicle gets its name, so the later check tests the increase of 3 and not an
  // absolute defence value.
  const int32_t plain = v->getDefense(nullptr, false, false, false);
  EXPECT_FALSE(v->getDefenseElement());
  // This name brings in the modifiers of the item "plate" loaded above: defence rises by 3 and the
  // element becomes fire, although the definition has neither.
  v->set_name(rt::String("mplate&Brick"));
  EXPECT_EQ(v->getDefense(nullptr, false, false, false), plain + 3);
  EXPECT_EQ(v->getDefenseElement().get(), fire.get());
  auto named = tank(nullptr, "element='water'");
  EXPECT_FALSE(named->getDefenseElement()) << "an element that does not exist";
  EXPECT_TRUE(v->projectileKillCollect());
}

TEST_F(VehicleCombatTest, ProjectilesAndBlockingOthers) {
  auto rider = local();
  rider->paused->set(rt::Dynamic(false));
  auto v = tank(rider);
  auto other = remote();
  // The rider's own shots pass; those of another player, or of nobody, can hurt the vehicle.
  EXPECT_FALSE(v->projectileCanHurt(rt::Dynamic(rider)));
  EXPECT_TRUE(v->projectileCanHurt(rt::Dynamic(other)));
  EXPECT_TRUE(v->projectileCanHurt(rt::Dynamic()));

  // These infos are given their XML by hand, since isBlocking judges the other object by its
  // attributes and needs no object in the field.
  auto spirit = rt::make<mining::world::ObjectInfo>(rt::String("ghost"), 1, nullptr);
  spirit->xml = rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<o spirit='true'/>")), rt::String(""));
  auto seer = rt::make<mining::world::ObjectInfo>(rt::String("seer"), 1, nullptr);
  seer->xml = rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<o seeHidden='true'/>")), rt::String(""));
  auto plain = rt::make<mining::world::ObjectInfo>(rt::String("rock"), 1, nullptr);
  plain->xml = rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<o/>")), rt::String(""));
  EXPECT_TRUE(v->isBlocking(nullptr));
  EXPECT_TRUE(v->isBlocking(plain));
  // Whether a spirit is stopped follows the rider's viewHidden, so the expected value is worked
  // out from it; a missing viewHidden counts as false.
  EXPECT_EQ(v->isBlocking(spirit), rider->viewHidden && rider->viewHidden->get().toBool());
  // Once hidden, the vehicle blocks just what can see hidden things. A null object has no such
  // attribute and passes.
  v->_hidden = true;
  EXPECT_FALSE(v->isBlocking(nullptr));
  EXPECT_FALSE(v->isBlocking(plain));
  EXPECT_TRUE(v->isBlocking(seer));
  // Pausing the rider overrides even seeHidden, and a vehicle without a rider blocks nothing at
  // all.
  rider->paused->set(rt::Dynamic(true));
  EXPECT_FALSE(v->isBlocking(seer));
  EXPECT_FALSE(tank(nullptr)->isBlocking(nullptr));
}

// The sides are told apart by facing and hit direction together: facing 1 with direction -1 is a
// hit from the front, 1 with 1 a hit from behind. Flag 2 beats both the front and block_behind,
// which is why the last row has both in its favour.
TEST_F(VehicleCombatTest, Blocking) {
  struct Case {
    const char* what;
    const char* attrs;
    int32_t flags;
    double facing;     // the sprite's scaleX
    double direction;  // the hit's
    bool blocked;
  };
  const Case cases[] = {
      {"from the front", "", 0, 1, -1, true},
      {"from behind", "", 0, 1, 1, false},
      {"from behind with block_behind", "block_behind='true'", 0, 1, 1, true},
      {"ignoring defence", "block_behind='true'", 2, 1, -1, false},
  };
  for (const Case& k : cases) {
    auto rider = local();
    rider->paused->set(rt::Dynamic(false));
    auto v = tank(rider, k.attrs);
    // Needed because the facing is read from the sprite's scaleX, and a vehicle made for a test
    // has no sprite of its own.
    v->renderer = rt::create<mining::world::vehicle::VehicleRenderer>(v);
    v->renderer->set_scaleX(k.facing);
    v->blocking = true;
    auto wolf = watcher(300);
    const int32_t dealt = v->loseHealth(5, k.flags, rt::Dynamic(wolf), nullptr, k.direction, false);
    // Blocked means both that 0 is answered and that the health stays at 40; an unblocked row
    // passes as soon as either differs.
    EXPECT_EQ(dealt == 0 && v->health == 40, k.blocked) << k.what;
    v->blocking = false;
    v->renderer = nullptr;
    field->removeObject(v);
    v->fakeDismount();
  }
}

// The game that owns the rider decides on the damage. This side announces the 7 in an event,
// answers 0 and leaves its own health at 40.
TEST_F(VehicleCombatTest, DamageToARemoteRiderTravelsToItsGame) {
  auto v = tank(remote());
  std::vector<int32_t> sent;
  v->addEventListener(Player::LOSE_HEALTH, rt::fn([&](rt::Ref<rt::Event> e) {
                        auto hit = rt::as<mining::LoseHealthEvent>(e);
                        // A failed assertion here leaves the listener, not the test; the
                        // comparison of the sent values then fails as well.
                        ASSERT_TRUE(hit);
                        sent.push_back(hit->delta);
                      }));
  EXPECT_EQ(v->loseHealth(7, 0, rt::Dynamic(), nullptr, 0, true), 0);
  EXPECT_EQ(sent, std::vector<int32_t>{7});
  EXPECT_EQ(v->health, 40);
}

TEST_F(VehicleCombatTest, DeathDestroysTheVehicle) {
  auto rider = local();
  auto v = tank(rider);
  // A hit of 100 on 40 health ends at 0, not at -60. The rider must be off before the vehicle
  // leaves its area, or he would still point to a destroyed one.
  v->loseHealth(100, 0, rt::Dynamic(), nullptr, 0, false);
  EXPECT_EQ(v->health, 0);
  EXPECT_FALSE(v->getArea()) << "destroyed after its (empty) onDeath event";
  EXPECT_FALSE(rider->vehicle) << "the rider got off first";
  auto parked = tank(nullptr);
  parked->onDeath(rt::Dynamic(), nullptr);
  EXPECT_FALSE(parked->getArea()) << "an empty vehicle goes at once";
}

class VehicleRepairTest : public VehicleCombatTest {
 protected:
  void SetUp() override {
    VehicleCombatTest::SetUp();
    // Loaded before any vehicle is built, since the cargo and the counts look these items up by
    // id.
    for (const char* id : {"patch", "kit", "crate"})
      mining::item::ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(
          rt::Xml::parseElement(rt::String(std::string("<item id='") + id + "'/>")), rt::String("data/core/")));
    Player::AUTO_HEAL = true;
  }
  void TearDown() override {
    // One test switches this static off; it goes back on for whichever test runs next.
    Player::AUTO_HEAL = true;
    VehicleCombatTest::TearDown();
  }
  // Repairs: a patch 5, a kit 50; crates repair nothing.
  rt::Ref<Vehicle> repaired(const rt::Ref<Player>& by) {
    // The useless crate comes first both here and in the cargo, so a search that took the first
    // repair item it met would be caught.
    auto v = tank(by, "",
                  "<repair id='crate' value='0'/><repair id='patch' value='5'/><repair id='kit' value='50'/>");
    for (const char* id : {"crate", "patch", "kit"})
      v->inventory->addItems(mining::item::ItemInfo::_get(rt::String(id)), 1);
    return v;
  }
  int32_t count(const rt::Ref<Vehicle>& v, const char* id) {
    return v->inventory->getItemCount(mining::item::ItemInfo::_get(rt::String(id)));
  }
};

// autoHeal gets the health the hit would leave and answers the health after the repair, or 0 for
// none. For -3 the patch gives 2. For -5 it reaches just 0, so the kit is used: -5 + 50 = 45,
// capped at 40. For -60 the kit still ends at -10, so nothing is spent.
TEST_F(VehicleRepairTest, ARepairItemIsUsedOnlyWhenItSavesTheVehicle) {
  struct Case {
    const char* what;
    int32_t health;
    int32_t left;  // what the hit would leave
    int32_t answer;
    const char* used;
  };
  const Case cases[] = {
      {"the patch saves it", 30, -3, 2, "patch"},
      {"the patch is not enough; the kit repairs up to the maximum", 30, -5, 40, "kit"},
      {"nothing saves it", 30, -60, 0, ""},
      // At 38 of 40 the room before the hit was 2: the patch would have
      // been used up on a hit that still destroys the vehicle.
      {"the room is counted after the hit", 38, -3, 2, "patch"},
  };
  for (const Case& k : cases) {
    auto v = repaired(local());
    // The health before the hit; the hit itself is passed as what it would leave, so loseHealth
    // takes no part here.
    v->health = k.health;
    EXPECT_EQ(v->autoHeal(k.left), k.answer) << k.what;
    const std::string used = k.used;
    EXPECT_EQ(count(v, "patch"), used == "patch" ? 0 : 1) << k.what;
    EXPECT_EQ(count(v, "kit"), used == "kit" ? 0 : 1) << k.what;
    EXPECT_EQ(count(v, "crate"), 1) << k.what;
    field->removeObject(v);
    v->fakeDismount();
  }
}

TEST_F(VehicleRepairTest, NoRepairAtFullHealthWithoutRiderOrOption) {
  auto full = repaired(local());
  EXPECT_EQ(full->autoHeal(-3), 0) << "a full-health vehicle is not repaired, even by a lethal hit";
  EXPECT_EQ(count(full, "patch"), 1);
  // The local rider is needed again for the third vehicle below.
  full->fakeDismount();
  auto parked = repaired(nullptr);
  // Damaged, so that the missing rider is the one reason left for refusing the repair.
  parked->health = 10;
  EXPECT_EQ(parked->autoHeal(-3), 0);
  auto rider = local();
  auto v = repaired(rider);
  v->health = 10;
  Player::AUTO_HEAL = false;
  EXPECT_EQ(v->autoHeal(-3), 0);
  EXPECT_EQ(count(v, "patch"), 1);
  // Being listed under repair is not enough: the crate has an entry, but its value is 0.
  EXPECT_FALSE(v->healthRestoringItem(mining::item::ItemInfo::_get(rt::String("crate"))));
  EXPECT_TRUE(v->healthRestoringItem(mining::item::ItemInfo::_get(rt::String("kit"))));
}

// The same rule reached through loseHealth. First 10 - 12 = -2, and the patch makes it 3. Then 3 -
// 100 = -97, which the kit's 50 cannot lift above 0, so the kit stays in the cargo.
TEST_F(VehicleRepairTest, ALethalHitOnTheLocalRidersVehicle) {
  auto rider = local();
  auto v = repaired(rider);
  v->health = 10;
  v->loseHealth(12, 0, rt::Dynamic(), nullptr, 0, false);
  EXPECT_EQ(v->health, 3) << "-2 + the patch's 5";
  EXPECT_EQ(count(v, "patch"), 0);
  v->loseHealth(100, 0, rt::Dynamic(), nullptr, 0, false);
  EXPECT_EQ(v->health, 0) << "nothing left saves it";
  EXPECT_EQ(count(v, "kit"), 1);
}

}  // namespace
