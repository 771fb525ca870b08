// The health bar over a world object: hidden at full health, following the
// object's health, placed above the object against its renderer's scale
// and facing, and subscribed only while on the stage.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/MainFixture.hpp"
#include "mining/renderer/ObjectHealthBar.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Xml.hpp"

namespace healthbartest {

// A world object 20 pixels wide and 24 high.
class Crate : public mining::world::Object {
 public:
  RT_CLASS(Crate)
  explicit Crate(const rt::Ref<mining::world::ObjectInfo>& i) : Object(i, 0, 0) {
    // Half of each size goes into the places expected below: x starts at -20 / 2 = -10 and y at
    // -24 / 2 - 3 = -15.
    _width = 20;
    _height = 24;
  }
  explicit Crate(rt::EmptyTag) : Object(rt::EmptyTag{}) {}
  int32_t getLayer() override { return 0; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return false; }
};

}  // namespace healthbartest

RT_REGISTER(healthbartest::Crate, "healthbartest.Crate", mining::world::Object)
void healthbartest::Crate::__reflect(rt::ClassBuilder<Crate>&) {}

namespace {

using healthbartest::Crate;
using mining::renderer::ObjectHealthBar;

class ObjectHealthBarTest : public minetest::MainFixture {
 protected:
  // A crate of maximum health `max` at full health, drawn by a keyframe
  // sprite on the stage; with a definition hitbox when `hitbox` is set.
  rt::Ref<Crate> crate(int32_t max = 10, bool hitbox = false) {
    auto xml = rt::make<orvexfl::XmlPath>(rt::Xml::parseElement("<object id='crate'/>"), rt::String("data/core/"));
    auto info = rt::make<mining::world::ObjectInfo>(rt::String("crate"), max, xml);
    if (hitbox) info->hitbox = rt::make<platform::geom::Rectangle>(4, -2, 14, 20);  // right edge 18
    auto c = rt::make<Crate>(info);
    // Written straight to the field before any bar exists, so a bar built on this crate starts
    // from full health.
    c->health = max;
    c->renderer = rt::make<lerps::LerpSpriteFL>();
    // The renderer has to be on the stage first: adding a bar to it is then what makes the bar
    // join the stage and subscribe.
    platform::Lib::current()->addChild(c->renderer);
    return c;
  }
  // Dispatches to the stage directly, which is where a flipping bar has its frame listener.
  static void stageFrame() {
    platform::Lib::stage()->dispatchEvent(rt::make<rt::Event>(rt::Event::ENTER_FRAME));
  }
};

TEST_F(ObjectHealthBarTest, HiddenAtFullHealthThenTheFillSlidesToTheNewHealth) {
  rt::Ref<Crate> c = crate();
  auto bar = rt::make<ObjectHealthBar>(c);
  c->renderer->addChild(bar);
  EXPECT_FALSE(bar->get_visible());
  EXPECT_DOUBLE_EQ(bar->progress->get_scaleX(), 1);
  c->setHealth(5);
  EXPECT_TRUE(bar->get_visible());
  double last = bar->progress->get_scaleX();
  // The fill goes from 1 to 5 / 10 = 0.5 within five frames. The steps between are only required
  // never to grow, so the shape of the slide is left open.
  for (int i = 0; i < 5; ++i) {
    frame();
    EXPECT_LE(bar->progress->get_scaleX(), last);
    last = bar->progress->get_scaleX();
  }
  EXPECT_DOUBLE_EQ(bar->progress->get_scaleX(), 0.5);
  // Back at the maximum the bar hides at once, without a frame in between.
  c->setHealth(10);
  EXPECT_FALSE(bar->get_visible());
}

TEST_F(ObjectHealthBarTest, ThePlaceCancelsTheRenderersScaleAndFacing) {
  struct Case {
    bool hitbox;
    double rendererScaleX;
    double x, y, scaleX;
  };
  // Without a hitbox the start is (-10, -15); the hitbox's corner (4, -2) shifts it to (-6, -17).
  // Mirrored, the bar is drawn leftwards from its x, so it must start at the other end: from 8
  // over 14 pixels it covers -6 to 8, the same span as unmirrored.
  const Case cases[] = {
      {false, 1, -10, -15, 1},
      {false, -1, 10, -15, -1},  // the same place on screen, drawn unmirrored
      {true, 1, -6, -17, 1},
      {true, -1, 8, -17, -1},
  };
  for (const Case& k : cases) {
    rt::Ref<Crate> c = crate(10, k.hitbox);
    auto bar = rt::make<ObjectHealthBar>(c);
    c->renderer->addChild(bar);
    c->renderer->set_scaleX(k.rendererScaleX);
    stageFrame();
    EXPECT_DOUBLE_EQ(bar->get_x(), k.x) << k.hitbox << " " << k.rendererScaleX;
    EXPECT_DOUBLE_EQ(bar->get_y(), k.y) << k.hitbox << " " << k.rendererScaleX;
    EXPECT_DOUBLE_EQ(bar->get_scaleX(), k.scaleX) << k.hitbox << " " << k.rendererScaleX;
    platform::Lib::current()->removeChild(c->renderer);
  }
}

TEST_F(ObjectHealthBarTest, WithoutFlipTheBarKeepsItsConstructedPlaceAndHearsNoFrame) {
  rt::Ref<Crate> c = crate(10, true);
  auto stageListeners = [] { return platform::Lib::stage()->listenerCount(rt::Event::ENTER_FRAME); };
  auto flipping = rt::make<ObjectHealthBar>(c);
  c->renderer->addChild(flipping);
  // Counted with a flipping bar on the stage, so the check below is relative and other frame
  // listeners don't matter.
  const int32_t withFlip = stageListeners();
  c->renderer->removeChild(flipping);
  auto bar = rt::make<ObjectHealthBar>(c, 0x0066FF, false);
  c->renderer->addChild(bar);
  EXPECT_EQ(stageListeners(), withFlip - 1);
  // A scale of -2 would change both x and scaleX if this bar followed its renderer; the
  // constructed values must survive the frame.
  c->renderer->set_scaleX(-2);
  stageFrame();
  EXPECT_DOUBLE_EQ(bar->get_x(), -10 + 4);
  EXPECT_DOUBLE_EQ(bar->get_y(), -15 - 2);
  EXPECT_DOUBLE_EQ(bar->get_scaleX(), 1);
  EXPECT_EQ(bar->get_width(), 14);  // as wide as the hitbox
}

TEST_F(ObjectHealthBarTest, ReaddingKeepsTheFirstOffsetAndNeverDoublesListeners) {
  rt::Ref<Crate> c = crate();
  auto bar = rt::make<ObjectHealthBar>(c);
  bar->set_x(bar->get_x() + 3);  // the owner moves the bar before it is shown
  c->renderer->addChild(bar);
  // The offset is the distance from the constructed place when the bar first arrives: -7 - (-10) =
  // 3.
  EXPECT_DOUBLE_EQ(bar->offX, 3);
  const int32_t listening = c->listenerCount(mining::world::Object::CHANGE_HEALTH);
  bar->init();  // a second arrival without a removal
  EXPECT_EQ(c->listenerCount(mining::world::Object::CHANGE_HEALTH), listening);
  c->renderer->removeChild(bar);
  EXPECT_EQ(c->listenerCount(mining::world::Object::CHANGE_HEALTH), listening - 1);
  // The bar was visible-off when removed and must stay so: only the arrival below reads the new
  // health.
  c->setHealth(4);  // not heard while off the stage
  EXPECT_FALSE(bar->get_visible());
  c->renderer->addChild(bar);
  EXPECT_DOUBLE_EQ(bar->offX, 3);
  EXPECT_TRUE(bar->get_visible());  // refreshed on arrival
  stageFrame();
  // The kept offset is added to the computed place once, 3 - 10 = -7, even after the second
  // arrival.
  EXPECT_DOUBLE_EQ(bar->get_x(), 3 - 10);
}

TEST_F(ObjectHealthBarTest, NoMaximumHealthKeepsTheBarHiddenAndItsFillEmpty) {
  struct Case {
    int32_t max, health;
  };
  // Plain division would give infinity for 3 / 0, NaN for 0 / 0 and -0.6 for 3 / -5. The last pair
  // is the subtle one: -1 / -5 = 0.2 looks like a valid fill, so the sign of the maximum has to be
  // checked, not just the result.
  for (Case k : {Case{0, 3}, Case{0, 0}, Case{-5, 3}, Case{-5, -1}}) {
    SCOPED_TRACE(std::to_string(k.max) + " " + std::to_string(k.health));
    rt::Ref<Crate> c = crate(k.max);
    c->health = k.health;
    auto bar = rt::make<ObjectHealthBar>(c);
    c->renderer->addChild(bar);
    EXPECT_FALSE(bar->get_visible());
    EXPECT_DOUBLE_EQ(bar->progress->get_scaleX(), 0);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(std::isfinite(bar->progress->get_scaleX()));
    // Goes through the change event as well, since the bar must stay hidden on updates and not
    // only on arrival.
    c->setHealth(k.health + 1);
    EXPECT_FALSE(bar->get_visible());
  }
}

TEST_F(ObjectHealthBarTest, ARendererScaledToNothingLeavesTheBarWhereItIsForThatFrame) {
  rt::Ref<Crate> c = crate();
  auto bar = rt::make<ObjectHealthBar>(c);
  c->renderer->addChild(bar);
  // Mirroring first moves the bar to 10 with scale -1, so keeping the last place can be told from
  // falling back to the constructed -10 and 1.
  c->renderer->set_scaleX(-1);
  stageFrame();
  EXPECT_DOUBLE_EQ(bar->get_x(), 10);
  // The bar's scale is the inverse of its renderer's, which has no usable value for 0 or NaN.
  for (double scale : {0.0, std::nan("")}) {
    c->renderer->set_scaleX(scale);
    stageFrame();
    EXPECT_DOUBLE_EQ(bar->get_x(), 10);
    EXPECT_DOUBLE_EQ(bar->get_scaleX(), -1);
  }
  // A usable scale resumes placement: 1 / 2 = 0.5, and -10 * 0.5 = -5.
  c->renderer->set_scaleX(2);
  stageFrame();
  EXPECT_DOUBLE_EQ(bar->get_scaleX(), 0.5);
  EXPECT_DOUBLE_EQ(bar->get_x(), -5);
}

TEST_F(ObjectHealthBarTest, EveryFrameLeavesTheBarAsPlacingItAgainWould) {
  struct Case {
    const char* label;
    std::function<void(Crate&, ObjectHealthBar&)> change;
    double x, y, scaleX, scaleY;  // where the frame after the change puts the bar
  };
  // Only the bar's own part is scaled, not the hitbox corner: squashed to 0.5, y is -15 * 2 - 2 =
  // -32. A width of 30 gives x = -15 + 4 = -11. Values set by hand are overwritten, while a
  // changed offX is kept.
  const Case cases[] = {
      {"nothing changed", [](Crate&, ObjectHealthBar&) {}, -6, -17, 1, 1},
      {"renderer mirrored", [](Crate& c, ObjectHealthBar&) { c.renderer->set_scaleX(-1); }, 8, -17, -1, 1},
      {"renderer squashed", [](Crate& c, ObjectHealthBar&) { c.renderer->set_scaleY(0.5); }, -6, -32, 1, 2},
      {"object wider", [](Crate& c, ObjectHealthBar&) { c._width = 30; }, -11, -17, 1, 1},
      {"hitbox moved", [](Crate& c, ObjectHealthBar&) { c.info->hitbox->x = 6; }, -4, -17, 1, 1},
      {"bar moved by hand", [](Crate&, ObjectHealthBar& b) { b.set_x(40); }, -6, -17, 1, 1},
      {"bar rescaled by hand", [](Crate&, ObjectHealthBar& b) { b.set_scaleY(3); }, -6, -17, 1, 1},
      {"offset changed", [](Crate&, ObjectHealthBar& b) { b.offX += 3; }, -3, -17, 1, 1},
      {"renderer replaced", [](Crate& c, ObjectHealthBar&) {
         // The bar stays a child of the old sprite but takes its scale from the object's current
         // renderer: x = -10 * 0.5 + 4 = -1.
         c.renderer = rt::make<lerps::LerpSpriteFL>();
         c.renderer->set_scaleX(2);
       }, -1, -17, 0.5, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    rt::Ref<Crate> c = crate(10, true);
    // Held separately because one case replaces c->renderer; the sprite on the stage is still this
    // one and is what must be removed at the end.
    rt::Ref<lerps::LerpSpriteBase> shown = c->renderer;
    auto bar = rt::make<ObjectHealthBar>(c);
    shown->addChild(bar);
    stageFrame();
    stageFrame();  // placed, then a frame with nothing new
    k.change(*c, *bar);
    stageFrame();
    EXPECT_DOUBLE_EQ(bar->get_x(), k.x);
    EXPECT_DOUBLE_EQ(bar->get_y(), k.y);
    EXPECT_DOUBLE_EQ(bar->get_scaleX(), k.scaleX);
    EXPECT_DOUBLE_EQ(bar->get_scaleY(), k.scaleY);
    stageFrame();  // and it stays there
    // A direct call on top of the frame must change nothing either, so placing may not build on
    // the previous place.
    bar->handle_frame();
    EXPECT_DOUBLE_EQ(bar->get_x(), k.x);
    EXPECT_DOUBLE_EQ(bar->get_y(), k.y);
    EXPECT_DOUBLE_EQ(bar->get_scaleX(), k.scaleX);
    EXPECT_DOUBLE_EQ(bar->get_scaleY(), k.scaleY);
    platform::Lib::current()->removeChild(shown);
  }
}

TEST_F(ObjectHealthBarTest, ABarThatDiesWhileListeningIsDroppedByTheStage) {
  rt::Ref<Crate> c = crate();
  const int before = platform::Lib::stage()->listenerCount(rt::Event::ENTER_FRAME);
  auto bar = rt::make<ObjectHealthBar>(c);
  bar->init();  // subscribed by name, never on the stage, so never unsubscribed
  EXPECT_EQ(platform::Lib::stage()->listenerCount(rt::Event::ENTER_FRAME), before + 1);
  // The subscription must not keep the bar alive. The count is read after a dispatch, so the entry
  // may go at the bar's death or during that event.
  bar = nullptr;
  stageFrame();
  EXPECT_EQ(platform::Lib::stage()->listenerCount(rt::Event::ENTER_FRAME), before);
}

}  // namespace
