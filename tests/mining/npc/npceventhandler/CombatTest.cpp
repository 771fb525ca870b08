// The attack, damage, hit-effect and projectile commands: who attacks and
// is hit, the attack built from the element, the direction of a hit, the
// effect's definition, the projectile's values, and the action guard.
#include <cmath>
#include <gtest/gtest.h>

#include "mining/enemy/Attack.hpp"
#include "mining/enemy/AttackRenderer.hpp"
#include "mining/npc/support/CommandFixtureA.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace {

using mining::enemy::Attack;
using mining::enemy::AttackRenderer;
using mining::world::Projectile;

// Each test feeds a command element to run() and then reads what the recording objects kept: the
// hits and effects of a Dummy, the started list of an AttackRenderer, or the static
// AttackRenderer::handled. A handler shares the variables it was made with, so a test can name an
// object after making the handler and can read back what a command stored. run() gives false
// whether or not the command did anything, so the proof lies in the recorded state.
class NPCEventHandlerCombatTest : public npctest::CommandFixtureA {
 protected:
  void SetUp() override {
    CommandFixtureA::SetUp();
    // The list is static, so a new one for each test keeps entries of an earlier test out of the
    // counts.
    AttackRenderer::handled = rt::make<rt::DynArray>();
  }
  void TearDown() override {
    AttackRenderer::handled = nullptr;
    // Elements are registered globally; without the reset, the fire element of one test would
    // still be known in the next.
    mining::world::Element::reset();
    CommandFixtureA::TearDown();
  }
  // The returned reference is the sprite the dummy now holds, so a test can read its started list
  // after the command has reached it through the dummy.
  static rt::Ref<AttackRenderer> fighterSprite(const rt::Ref<npctest::Dummy>& d) {
    auto r = rt::make<AttackRenderer>(nullptr, 15.0);
    d->renderer = r;
    return r;
  }
  // An entry of started is an array with the target in slot 0 and the Attack in slot 1. The list
  // stays null until an attack starts, so check it and its length first.
  static rt::Ref<Attack> attackAt(const rt::Ref<AttackRenderer>& r, int32_t i) {
    return r->started->get(i).as<rt::DynArray>()->get(1).as<Attack>();
  }
};

TEST_F(NPCEventHandlerCombatTest, AttackWithoutObjectIsTheScriptsOwnAndReadsTheElement) {
  auto me = dummy();
  auto foe = dummy(6, 3);
  // No attack engine on the sprite: nothing happens.
  me->renderer = rt::make<tiles::render::TileAnimationRenderer>(nullptr, 15.0);
  auto vars = scriptVars();
  vars->set(rt::String("foe"), rt::Dynamic(foe));
  EXPECT_FALSE(run(acting(vars, rt::Dynamic(me)), "<attack damage='4'/>"));

  auto r = fighterSprite(me);
  auto h = acting(vars, rt::Dynamic(me));
  // The target is looked up as a script variable, while damage is evaluated: x names no variable
  // here, so the amount ends as 0 and the attack still starts.
  EXPECT_FALSE(run(h, "<attack target='foe' damage='x' type='beam' range='2' cost='1.5'/>"));
  EXPECT_FALSE(run(h, "<attack damage='7' animation='swing' cooldown='0.25'/>"));
  ASSERT_TRUE(r->started);
  ASSERT_EQ(r->started->length(), 2);
  rt::Ref<Attack> first = attackAt(r, 0);
  EXPECT_EQ(r->started->get(0).as<rt::DynArray>()->get(0).as<npctest::Dummy>().get(), foe.get());
  EXPECT_EQ(first->damage, 0);
  EXPECT_EQ(first->type, rt::String("beam"));
  // Without an animation attribute the name falls back to "attack".
  EXPECT_EQ(first->animation, rt::String("attack"));
  // The range is given in tiles and kept in pixels: 2 * 16 = 32.
  EXPECT_EQ(first->range, 32);
  EXPECT_DOUBLE_EQ(first->cost, 1.5);
  EXPECT_DOUBLE_EQ(first->cooldown, 0);  // no rest unless given
  ASSERT_TRUE(first->xml);
  EXPECT_EQ(first->xml->get(rt::String("type")), rt::String("beam"));
  rt::Ref<Attack> second = attackAt(r, 1);
  EXPECT_EQ(second->damage, 7);
  EXPECT_EQ(second->animation, rt::String("swing"));
  EXPECT_DOUBLE_EQ(second->cooldown, 0.25);
  // Without a target attribute the slot holds null; the acting object is not put in its place.
  EXPECT_TRUE(r->started->get(1).as<rt::DynArray>()->get(0).isNull());
}

TEST_F(NPCEventHandlerCombatTest, DamageWithoutAttackerLosesHealthAndPlaysTheEffectOnlyOnALoss) {
  mining::world::Element::loadElement(
      mining::world::Element::fromXML(rt::make<orvexfl::XmlPath>(areatest::xml("<element id='fire'/>"), rt::String(""))));
  auto d = dummy();
  auto vars = scriptVars();
  vars->set(rt::String("d"), rt::Dynamic(d));
  auto h = acting(vars);
  const std::string hit = "<damage object='d' damage='2 + 3' element='fire'><hitEffect count='1'/></damage>";
  // The dummy loses nothing yet, so the hit is recorded with 2 + 3 = 5 but the nested effect stays
  // out.
  EXPECT_FALSE(run(h, hit));
  ASSERT_EQ(d->hits.size(), 1u);
  EXPECT_EQ(d->hits[0].amount, 5);
  ASSERT_TRUE(d->hits[0].element);
  EXPECT_EQ(d->hits[0].element->id, rt::String("fire"));
  EXPECT_TRUE(d->effects.empty());  // no health lost
  // The effect depends on the health the target reports as lost, not on the damage asked for, so
  // the same element now plays it.
  d->lose = 5;
  EXPECT_FALSE(run(h, hit));
  EXPECT_EQ(d->effects.size(), 1u);
  // A broken amount is 0 after a report; an unknown element none after its trace.
  EXPECT_FALSE(run(h, "<damage object='d' damage='((' element='ice'/>"));
  EXPECT_EQ(d->hits.back().amount, 0);
  EXPECT_FALSE(d->hits.back().element);
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Script Error: "));
  EXPECT_TRUE(areatest::AreaFixture::logged("No Element found: ice"));
  // Not placed in an area, or no object: nothing.
  auto loose = rt::make<npctest::Dummy>();
  vars->set(rt::String("loose"), rt::Dynamic(loose));
  EXPECT_FALSE(run(h, "<damage object='loose' damage='1'/>"));
  EXPECT_FALSE(run(h, "<damage object='nothing' damage='1'/>"));
  EXPECT_TRUE(loose->hits.empty());
}

TEST_F(NPCEventHandlerCombatTest, DamageAimedAtTheRidingPlayerHitsTheVehicle) {
  auto ride = rt::make<npctest::Ride>(
      rt::make<mining::world::vehicle::VehicleInfo>(model_test::view("<vehicle id='cart' health='10'/>")));
  ride->setPosition(32, 48);
  field->addObject(ride);
  player->set_vehicle(ride);
  const int32_t before = player->health;
  EXPECT_FALSE(run(acting(), "<damage object='player' damage='3'/>"));
  // Exactly one hit of 3 reaches the vehicle, and the rider's health stays as it was before the
  // command.
  EXPECT_EQ(ride->hits, std::vector<int32_t>{3});
  EXPECT_EQ(player->health, before);
  player->set_vehicle(nullptr);
}

TEST_F(NPCEventHandlerCombatTest, DamageFromAnAttackerHitsInItsFacing) {
  auto victim = dummy();
  auto attacker = dummy(2, 3);
  auto vars = scriptVars();
  vars->set(rt::String("v"), rt::Dynamic(victim));
  vars->set(rt::String("a"), rt::Dynamic(attacker));
  auto h = acting(vars);
  struct Case {
    const char* element;
    double scaleX;  // 0: the attacker has no sprite
    // Expected sign handed to the attack engine: 1 or -1 after the sprite's horizontal scale, 0
    // for a hit without direction.
    double direction;
  };
  // Without a sprite the attacker counts as facing 1. The last case keeps the scale of -1 but
  // still expects 0, which shows that directional='false' overrides the facing.
  const Case cases[] = {
      {"<damage object='v' attacker='a' damage='9'/>", 0, 1},
      {"<damage object='v' attacker='a'/>", 1, 1},
      {"<damage object='v' attacker='a'/>", -1, -1},
      {"<damage object='v' attacker='a' directional='false'/>", -1, 0},
  };
  for (const Case& c : cases) {
    // A new list per case, so that entry 0 belongs to this case and the length check sees one hit.
    AttackRenderer::handled = rt::make<rt::DynArray>();
    // Drops the sprite of the case before, so a scale of 0 really means an attacker without one.
    attacker->renderer = nullptr;
    if (c.scaleX != 0) {
      attacker->renderer = rt::make<tiles::render::TileAnimationRenderer>(nullptr, 15.0);
      attacker->renderer->set_scaleX(c.scaleX);
    }
    EXPECT_FALSE(run(h, c.element)) << c.element;
    ASSERT_EQ(AttackRenderer::handled->length(), 1) << c.element;
    // Slots checked: 0 the area, 2 the attacker, 3 the direction, 4 the victim, 5 the damage
    // element itself.
    auto entry = AttackRenderer::handled->get(0).as<rt::DynArray>();
    EXPECT_EQ(entry->get(0).as<mining::world::Area>().get(), field.get());
    EXPECT_EQ(entry->get(2).as<npctest::Dummy>().get(), attacker.get());
    EXPECT_DOUBLE_EQ(entry->get(3).toFloat(), c.direction) << c.element;
    EXPECT_EQ(entry->get(4).as<npctest::Dummy>().get(), victim.get());
    EXPECT_EQ(entry->get(5).as<rt::Xml>()->get_nodeName(), rt::String("damage"));
  }
  // The victim's list is not renewed in the loop, so it grows by one per case; the elements
  // without a damage attribute count as hits too.
  EXPECT_EQ(victim->hits.size(), 4u);  // the attack engine deals each hit
}

TEST_F(NPCEventHandlerCombatTest, HitEffectTakesTheRegisteredDefinitionOrTheElementItself) {
  // The registry is static and is built by hand here, then set back to null at the end of the
  // test.
  mining::world::ObjectInfo::hitEffects = rt::make<rt::StringMap<rt::Ref<orvexfl::IXml>>>();
  mining::world::ObjectInfo::hitEffects->set(
      rt::String("burn"), rt::make<orvexfl::XmlPath>(areatest::xml("<hitEffect id='burn' tint='ff0000'/>"), rt::String("")));
  auto d = dummy();
  auto vars = scriptVars();
  vars->set(rt::String("d"), rt::Dynamic(d));
  auto h = acting(vars);
  EXPECT_FALSE(run(h, "<hitEffect object='d' id='burn' runPaused='true'/>"));
  EXPECT_FALSE(run(h, "<hitEffect object='d' id='unknown' tint='00ff00'/>"));
  EXPECT_FALSE(run(h, "<hitEffect object='none'/>"));
  ASSERT_EQ(d->effects.size(), 2u);
  // The command gives no tint, so this value can only come from the registered definition.
  EXPECT_EQ(d->effects[0]->attr("tint"), rt::String("ff0000"));
  // The pause flag is read from the command, as the registered definition does not carry one.
  EXPECT_TRUE(d->paused[0]);
  EXPECT_EQ(d->effects[1]->attr("tint"), rt::String("00ff00"));
  EXPECT_FALSE(d->paused[1]);
  mining::world::ObjectInfo::hitEffects = nullptr;
}

TEST_F(NPCEventHandlerCombatTest, ProjectileGathersItsValuesAndJoinsTheHandlersArea) {
  auto vars = scriptVars();
  auto h = acting(vars);
  // Range and spawn position are in tiles of 16 pixels: 1.5 becomes 24 and -1 becomes -16. The
  // delay is divided by the animation speed, 1 / 0.25 = 4. The id is the variable under which the
  // projectile is stored.
  EXPECT_FALSE(run(h, "<projectile damage='3' cut='1' spirit='2' range='1.5' dx='0.5' dy='-1' spawnX='1.5' "
                      "spawnY='-1' delay='1' id='shot'/>"));
  auto shot = vars->get(rt::String("shot")).as<Projectile>();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->damage, 3);
  EXPECT_EQ(shot->cut, 1);
  EXPECT_EQ(shot->spirit, 2);
  EXPECT_DOUBLE_EQ(shot->range, 24);
  EXPECT_EQ(shot->delay, 4);  // no spawner sprite: a speed of 0.25
  EXPECT_FALSE(shot->get_spawner());
  EXPECT_EQ(shot->xPos, 24);
  EXPECT_EQ(shot->yPos, -16);
  EXPECT_EQ(shot->get_area().get(), field.get());
  EXPECT_EQ(field->projectiles->length(), 1);

  // A spawner with an attack engine: its speed and variables; "relative"
  // "false" fires relative to nothing.
  auto me = dummy(5, 2);
  auto r = fighterSprite(me);
  vars->set(rt::String("me"), rt::Dynamic(me));
  r->vars = rt::make<rt::DynStringMap>();  // the fighter's variables (none by default)
  // The offsetY below is evaluated with this variable in reach, which adds the 7 expected in
  // a->yPos.
  r->getVars()->set(rt::String("lift"), rt::Dynamic(7));
  EXPECT_FALSE(run(h, "<projectile spawner='me' delay='3' offsetY='lift' id='a'/>"));
  EXPECT_FALSE(run(h, "<projectile spawner='me' relative='false' id='b'/>"));
  auto a = vars->get(rt::String("a")).as<Projectile>();
  auto b = vars->get(rt::String("b")).as<Projectile>();
  // Dividing by the sprite's own deltaFrame keeps the check right for its actual speed. Adding 0.5
  // before floor rounds to the nearest whole number, halves upwards: 2.5 gives 3 and -2.5 gives
  // -2.
  EXPECT_EQ(a->delay, static_cast<int32_t>(std::floor(3 / r->deltaFrame + 0.5)));
  EXPECT_EQ(a->get_spawner().get(), me.get());
  // Placed at the fighter's sprite, its scripts seeing the fighter's variables.
  EXPECT_EQ(a->xPos, static_cast<int32_t>(std::floor(r->get_x() - 8 + 0.5)));
  EXPECT_EQ(a->yPos, static_cast<int32_t>(std::floor(r->get_y() - 8 + 0.5)) + 7);
  EXPECT_EQ(b->xPos, 0);
  EXPECT_EQ(b->yPos, 0);
}

TEST_F(NPCEventHandlerCombatTest, NothingHappensWhenTheHandlerDoesNotAct) {
  auto d = dummy();
  // Health to lose and an attack sprite are both in place, so an effect or attack would show if a
  // command got through; only the handler from watching() holds them back.
  d->lose = 3;
  auto r = fighterSprite(d);
  auto h = watching();
  h->vars->set(rt::String("d"), rt::Dynamic(d));
  EXPECT_FALSE(run(h, "<attack object='d'/>"));
  EXPECT_FALSE(run(h, "<damage object='d' damage='2'/>"));
  EXPECT_FALSE(run(h, "<hitEffect object='d'/>"));
  EXPECT_FALSE(run(h, "<projectile id='p'/>"));
  EXPECT_FALSE(r->started);
  EXPECT_TRUE(d->hits.empty());
  EXPECT_TRUE(d->effects.empty());
  EXPECT_EQ(field->projectiles->length(), 0);
}

}  // namespace
