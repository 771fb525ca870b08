// The attack engine's sprite of a scripted object (renderer="attack"):
// animation names, frame rate, targets in front and behind, the engine's
// hooks bound to the object, and "end_attack" when a repeat stops.

#include "mining/renderer/BasicAttackRenderer.hpp"

#include <gtest/gtest.h>

#include <string>

#include "mining/enemy/support/FighterFixture.hpp"
#include "platform/geom/Rectangle.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using fightertest::FighterFixture;
using mining::renderer::BasicAttackRenderer;

class BasicAttackRendererTest : public FighterFixture {};

TEST_F(BasicAttackRendererTest, AnimationNamesComeFromTheDefinitionTheTileOrTheObject) {
  tiles::TileAnimation::setAnimation(rt::String("beast.roar"),
                                     rt::Xml::parseElement(rt::String("<animation count='2' length='1'/>")));
  struct Case {
    const char* attrs;
    const char* state;
    const char* want;
  };
  const Case cases[] = {
      {"", "idle", "fighter_test.idle"},                // the tile's animation is registered
      {"", "walk", "object.walk"},                      // not registered
      {"idle_anim='my.idle'", "idle", "my.idle"},       // the definition names it
      {"animation='beast'", "roar", "beast.roar"},      // another prefix
      {"animation='beast'", "idle", "object.idle"},
  };
  for (const Case& c : cases) {
    auto f = fighter(64, 48, c.attrs);
    EXPECT_EQ(f->getAnim(rt::String(c.state)), rt::String(c.want)) << c.attrs << " " << c.state;
  }
}

TEST_F(BasicAttackRendererTest, TheSpriteBindsTheEngineToItsObject) {
  auto f = fighter(64, 48, "", "<target id='fightertest'/>");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->get_object().get(), static_cast<mining::world::Object*>(body.get()));
  EXPECT_EQ(f->_tile, rt::String("fighter_test"));
  EXPECT_DOUBLE_EQ(f->deltaFrame, 10.0 / 60);  // no "fps": 10 a second
  EXPECT_DOUBLE_EQ(fighter(64, 48, "fps='30'")->deltaFrame, 0.5);
  f = fighter(64, 48, "", "<target id='a'/><target id='b'/>");
  ASSERT_TRUE(f->attack_ids);
  EXPECT_TRUE(f->attack_ids->exists(rt::String("a")));
  EXPECT_TRUE(f->attack_ids->exists(rt::String("b")));
  EXPECT_EQ(f->getAttacker().get(), static_cast<mining::world::Object*>(body.get()));
  EXPECT_TRUE(f->isOwner());
  // A fresh copy of the bounds on every call.
  rt::Ref<platform::geom::Rectangle> r = f->getRectangle();
  EXPECT_DOUBLE_EQ(r->x, 64);
  EXPECT_DOUBLE_EQ(r->y, 48);
  r->x = 0;
  EXPECT_NE(f->getRectangle().get(), r.get());
  EXPECT_DOUBLE_EQ(f->getRectangle()->x, 64);
  EXPECT_DOUBLE_EQ(body->getBounds()->x, 64);
  // The engine's events reach the object.
  int heard = 0;
  body->addEventListener(rt::String("attack"), rt::fn([&heard](rt::Dynamic) { ++heard; }));
  f->fireEvent(rt::make<rt::Event>(rt::Atom("attack")));
  EXPECT_EQ(heard, 1);
  // Out of its area it owns nothing.
  area->removeObject(body);
  EXPECT_FALSE(f->isOwner());
}

TEST_F(BasicAttackRendererTest, TargetsAreFoundInFrontThenBehindWithinReach) {
  struct Case {
    const char* attack;
    int mx, my;
    bool found;
  };
  // The fighter at x 64..80 faces left (scaleX 1); a target is any mark it may attack.
  const Case cases[] = {
      {"range='2'", 40, 48, true},    // 8 px ahead
      {"range='2'", 0, 48, false},    // 48 px ahead: beyond the search
      {"range='2'", 100, 48, true},   // only behind: the second search
      {"range='2'", 130, 48, false},  // behind and too far
      {"range='2'", 40, 16, false},   // above the strip of its body
      {"type='breath' range='2'", 40, 16, true},  // a breath searches 24 px above and below
  };
  for (const Case& c : cases) {
    auto f = fighter(64, 48, "", "<target id='mark'/>");
    f->set_scaleX(1);
    auto m = mark(c.mx, c.my);
    m->info = rt::make<mining::world::ObjectInfo>(rt::String("mark"), 100, nullptr);
    f->attacks->push(attack(c.attack));
    rt::Ref<mining::world::Object> t = f->getAttackTarget(attack(c.attack));
    EXPECT_EQ(t.get() == static_cast<mining::world::Object*>(m.get()), c.found) << c.attack << " " << c.mx << "," << c.my;
    m->setPosition(-4000, 48);  // out of the way of the next case
  }
}

TEST_F(BasicAttackRendererTest, AStoppedRepeatTellsTheObjectOnce) {
  auto f = fighter(64, 48);
  int ended = 0;
  body->addEventListener(rt::String("end_attack"), rt::fn([&ended](rt::Dynamic) { ++ended; }));
  // No running attack: the engine declines.
  EXPECT_FALSE(f->repeatAttack(nullptr));
  EXPECT_EQ(ended, 1);
}

}  // namespace
