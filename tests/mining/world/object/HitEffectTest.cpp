// Hit effects played on a shown object: the event, the tint (multipliers
// above 1 from the colour scale), the slowed animation, one effect at a
// time, damage after each play on the sending side only, the release when
// the sprite leaves early, and the push and steal of a hit's record.
#include <gtest/gtest.h>

#include "lerp/LerpSprite.hpp"
#include "mining/world/HitEffect.hpp"
#include "mining/world/HitEffectEvent.hpp"
#include "mining/world/HitEffects.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "orvexfl/adv/AdvAppTestSupport.hpp"
#include "orvexfl/ui/TooltipTestSupport.hpp"
#include "tiles/render/LinkedPlayAnimation.hpp"

using areatest::AreaFixture;
using mining::world::HitEffect;
using mining::world::HitEffectEvent;
using mining::world::HitEffects;
using mining::world::Object;

namespace {

// A thing on open ground: no cell stops its pushes.
class OpenThing : public objects_test::Thing {
 public:
  bool canEnterTile(int32_t, int32_t) override { return true; }
};

// These tests play hit effects on one target whose renderer is a direct child of the application.
// The target's hitFx field tells whether an effect is still running, and most checks follow it.
class ObjectHitEffectTest : public orvexfl::adv::test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    AreaFixture::begin();  // resets the statics again: the application's font comes back
    orvex::common::Lang::fontCache = rt::make<rt::StringMap<rt::Ref<orvex::text::Font>>>();
    orvex::common::Lang::fontCache->set(orvexfl::adv::test::kFont, rt::make<orvex::text::Font>());
    start();
    AreaFixture::defineArea(R"(<area id="field" width="40" height="40"/>)");
    area = AreaFixture::makeArea("field");
    target = rt::make<OpenThing>();
    target->info = objects_test::thingInfo(R"(<object id="slime" health="50"/>)");
    target->xPos = 64;
    target->yTile = 32;
    target->health = 50;
    sprite = rt::make<lerps::LerpSprite>();
    target->renderer = sprite;
    app->addChild(sprite);
    area->addObject(target);
    // Counts the HIT_EFFECT events that reach the target, so a test can tell an effect that was
    // announced from one that was ignored.
    target->addEventListener(HitEffectEvent::HIT_EFFECT, rt::fn([this](rt::Ref<rt::Event>) { ++events; }));
  }
  // The action-key flag is static, so it is cleared here for tests that leave it set. The area is
  // then torn down before the application, the reverse of the order in SetUp.
  void TearDown() override {
    orvexfl::TouchAdapter::__is_action_key = false;
    AreaFixture::end();
    AppTest::TearDown();
  }
  static rt::Ref<HitEffect> effect(const std::string& def) {
    return rt::make<HitEffect>(rt::make<orvexfl::XmlPath>(areatest::xml(def), rt::String("data/")), rt::Dynamic(),
                               nullptr);
  }
  // The effect sprite now over the renderer, or null.
  rt::Ref<tiles::render::LinkedPlayAnimation> effectSprite() {
    // The effect sprite is added beside the renderer, as a child of the application, so scanning
    // the direct children is enough. The first match will do because only one effect plays at a
    // time.
    for (int32_t i = 0; i < app->get_numChildren(); ++i)
      if (auto s = rt::as<tiles::render::LinkedPlayAnimation>(app->getChildAt(i))) return s;
    return nullptr;
  }
  // Steps frames until the target lets go of its effect. The limit turns an effect that never ends
  // into a failed check on hitFx afterwards instead of an endless loop.
  void runUntilDone(int limit = 400) {
    for (int i = 0; i < limit && target->hitFx; ++i) frame();
  }
  rt::Ref<mining::world::Area> area;
  rt::Ref<objects_test::Thing> target;
  rt::Ref<lerps::LerpSprite> sprite;
  int events = 0;
};

TEST_F(ObjectHitEffectTest, TintSlowdownAndOneEffectAtATime) {
  // No colorScale is given, so the multipliers below come from the default of 1.5. Each channel is
  // its value times the scale over 255: FF gives 1.5, 80 (128) gives about 0.753 and 00 gives 0.
  auto burn = effect(R"(<hitEffect color="FF8000" freeze="1" tile="crack" animation="crack" fps="50"/>)");
  target->hitEffect(burn, rt::Dynamic(-40.0), rt::Dynamic(), true);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(target->hitFx.get(), burn.get());
  auto ct = sprite->getColorTransform();
  EXPECT_DOUBLE_EQ(ct->redMultiplier, 1.5);  // above 1: the colour scale brightens
  EXPECT_NEAR(ct->greenMultiplier, 128 * 1.5 / 255, 1e-12);
  EXPECT_DOUBLE_EQ(ct->blueMultiplier, 0);
  // The freeze of 1 stops the object's own animation completely. The speed must be back at 1 once
  // the effect is over.
  EXPECT_EQ(sprite->frameSpeed, 0);
  auto fx = effectSprite();
  ASSERT_TRUE(fx);
  // The hit was given at x -40, and the effect sits at half the offset from the renderer to that
  // point. With the renderer at 0 that would be -20.
  EXPECT_DOUBLE_EQ(fx->get_x(), (-40.0 - sprite->get_x()) * 0.5);

  // While burn is still running, a second effect is dropped: it sends no event and does not
  // replace the one in hitFx.
  target->hitEffect(effect(R"(<hitEffect color="00FF00"/>)"), rt::Dynamic(), rt::Dynamic(), true);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(target->hitFx.get(), burn.get());

  runUntilDone();
  EXPECT_FALSE(target->hitFx);
  EXPECT_EQ(sprite->frameSpeed, 1);
  EXPECT_DOUBLE_EQ(sprite->getColorTransform()->redMultiplier, 1);
  EXPECT_FALSE(effectSprite());
}

TEST_F(ObjectHitEffectTest, UnreadableNumbersFallBackSoTheEffectStillEnds) {
  // A colour scale of 0 would black out the object and a negative fps would never advance the
  // animation. The scale falls back to 1.5, which the red multiplier shows, and the usable fps
  // shows in the effect ending within the frame limit.
  auto odd = effect(R"(<hitEffect color="FF0000" colorScale="0" fps="-3" tile="crack" animation="crack"/>)");
  target->hitEffect(odd, rt::Dynamic(), rt::Dynamic(), true);
  EXPECT_DOUBLE_EQ(sprite->getColorTransform()->redMultiplier, 1.5);
  runUntilDone();
  EXPECT_FALSE(target->hitFx);
}

TEST_F(ObjectHitEffectTest, DamageAfterEachPlayOnlyOnTheSendingSide) {
  for (bool sending : {true, false}) {
    SCOPED_TRACE(sending);
    // Both passes share one target, so its health is put back to 50 before each. The previous
    // effect must also have ended, or the new one would be ignored.
    target->health = 50;
    auto e = effect(R"(<hitEffect damage="3" tile="crack" animation="crack" fps="50"/>)");
    e->count = 2;  // three plays
    // The flag is up only while hitEffect runs and is down again before any frame passes. Damage
    // still follows in the first pass, so the side is settled when the effect starts and not at
    // each play.
    orvexfl::TouchAdapter::__is_action_key = sending;
    target->hitEffect(e, rt::Dynamic(), rt::Dynamic(), true);
    orvexfl::TouchAdapter::__is_action_key = false;
    runUntilDone();
    EXPECT_FALSE(target->hitFx);
    // Three plays at 3 damage take 9, leaving 41 of 50. The other side shows the same effect but
    // keeps its health.
    EXPECT_EQ(target->health, sending ? 41 : 50);
  }
}

TEST_F(ObjectHitEffectTest, ASpriteRemovedEarlyReleasesTheObject) {
  // One frame a second and six plays keep this effect far from its end when its sprite is taken
  // away.
  auto e = effect(R"(<hitEffect color="FF0000" damage="5" tile="crack" animation="crack" fps="1"/>)");
  e->count = 5;
  orvexfl::TouchAdapter::__is_action_key = true;
  target->hitEffect(e, rt::Dynamic(), rt::Dynamic(), true);
  auto fx = effectSprite();
  ASSERT_TRUE(fx);
  // Removing the sprite must release the object at once: hitFx and the tint are checked before
  // another frame runs.
  app->removeChild(fx);
  EXPECT_FALSE(target->hitFx);
  EXPECT_DOUBLE_EQ(sprite->getColorTransform()->redMultiplier, 1);
  frame(5);
  // The flag was set when the effect began, so this side would have dealt damage. An interrupted
  // play deals none, even after more frames.
  EXPECT_EQ(target->health, 50);
  // Not shown: nothing plays at all.
  app->removeChild(sprite);
  target->hitEffect(e, rt::Dynamic(), rt::Dynamic(), true);
  EXPECT_FALSE(target->hitFx);
}

TEST_F(ObjectHitEffectTest, ARecordWithoutDamageOnlyPushes) {
  auto attacker = objects_test::thing(objects_test::thingInfo(R"(<object id="bat" health="20"/>)"), 0, 32);
  // Starting at 10 of 20 leaves room for the stolen health to show in full.
  attacker->health = 10;
  auto r = rt::make<HitEffects>();
  r->knockback = 6;
  r->steal = 0.5;
  r->hitEffect = rt::make<HitEffectEvent>(HitEffectEvent::HIT_EFFECT, effect(R"(<hitEffect/>)"), rt::Dynamic(),
                                          rt::Dynamic(), false, 1.0);
  // With 0 damage the push still happens: the attacker at x 0 drives the target from 64 to 70.
  // Nothing is stolen and no effect event is sent.
  r->execute(target, rt::Dynamic(attacker), rt::Dynamic(), 0);
  EXPECT_EQ(target->xPos, 64 + 6);
  EXPECT_EQ(attacker->health, 10);
  EXPECT_EQ(events, 0);
  frame(30);
  // With 8 damage the steal of 0.5 returns 4 health, taking the attacker from 10 to 14, and the
  // record's event goes out.
  r->execute(target, rt::Dynamic(attacker), rt::Dynamic(), 8);
  EXPECT_EQ(attacker->health, 14);
  EXPECT_EQ(events, 1);
}

}  // namespace

namespace {

// The popups on layer 2 of the application's container.
int32_t popupCount(const rt::Ref<orvexfl::adv::test::TestApp>& app) {
  // Layer 2 may not exist before the first popup, so a container with fewer than three children
  // counts as having none.
  if (app->container->get_numChildren() < 3) return 0;
  auto layer = rt::as<platform::display::DisplayObjectContainer>(app->container->getChildAt(2));
  return layer ? layer->get_numChildren() : 0;
}

TEST_F(ObjectHitEffectTest, HitsShowTheirPopupsUnlessTheOptionHidesThem) {
  // A plain object is enough here, because the number popup only needs an attacker that is not
  // null.
  auto attacker = rt::Dynamic(rt::make<rt::Object>());
  target->loseHealth(3, Object::CRITICAL, attacker);  // the critical-hit text and the number
  EXPECT_EQ(popupCount(app), 2);
  target->loseHealth(3, 0, rt::Dynamic());  // no attacker: no number
  EXPECT_EQ(popupCount(app), 2);
  mining::ui::NotificationQueue::OPTIONS = 4;  // hide critical popups
  // The critical text is now held back but the number still appears, so the count rises by one
  // instead of two.
  target->loseHealth(3, Object::CRITICAL, attacker);
  EXPECT_EQ(popupCount(app), 3);
  // The first argument marks the popup as critical, so the option suppresses this one and lets the
  // next one through.
  target->showPopup(true, orvexfl::ui::test::text("A"));
  EXPECT_EQ(popupCount(app), 3);
  target->showPopup(false, orvexfl::ui::test::text("A"));
  EXPECT_EQ(popupCount(app), 4);
  // OPTIONS is static and would otherwise hide critical popups in later tests.
  mining::ui::NotificationQueue::OPTIONS = 0;
}

}  // namespace
