// The fog over a running game: its drift, its lock to the world and the
// world's zoom, and how it fades with the player's distance from its bounds.
#include "mining/effects/Fog.hpp"

#include <gtest/gtest.h>

#include "runtime/Math.hpp"

#include "mining/Player.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/display/Sprite.hpp"

using mining::effects::Fog;

namespace {

double zero() { return 0; }

class FogTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    Fog::__random = &zero;
    me = local();
    me->health = 20;
    world = rt::make<platform::display::Sprite>();
  }
  void TearDown() override {
    Fog::__random = &rt::Math::random;
    me = nullptr;
    world = nullptr;
    LocalPlayerFixture::TearDown();
  }
  rt::Ref<Fog> show(const rt::Ref<platform::geom::Rectangle>& bounds = nullptr, double alpha = 0.4) {
    auto fog = rt::make<Fog>(world, rt::String(), alpha, -1.0 / 6, -1.0 / 6, bounds);
    mining::Main::getContainer()->addDisplay(fog, 0);
    return fog;
  }
  // The centre of the player's bounds.
  void centre(double& x, double& y) const {
    rt::Ref<platform::geom::Rectangle> r = me->getBounds();
    x = r->x + r->width * 0.5;
    y = r->y + r->height * 0.5;
  }
  rt::Ref<mining::Player> me;
  rt::Ref<platform::display::Sprite> world;
};

TEST_F(FogTest, TheTextureDriftsUpAndLeftAndFollowsTheWorld) {
  auto fog = show();
  const double x0 = fog->_x, y0 = fog->_y;
  frame(6);
  EXPECT_NEAR(fog->_x, x0 - 1, 1e-9);
  EXPECT_NEAR(fog->_y, y0 - 1, 1e-9);
  // The shift is less than one period, in whole pixels.
  fog->_x = -1;
  fog->_y = -300;
  fog->dx = fog->dy = 0;
  frame(1);
  EXPECT_EQ(fog->inner->get_x(), -1);
  EXPECT_EQ(fog->inner->get_y(), -44);
  // Locked to the world: the camera moves 10 pixels, the texture with it.
  world->set_x(10);
  frame(1);
  EXPECT_EQ(fog->inner->get_x(), -247);  // -1 + 10 = 9, one period back
  EXPECT_DOUBLE_EQ(fog->get_alpha(), 0.4);  // no bounds: the alpha is left alone
}

TEST_F(FogTest, AWorldZoomIsCancelled) {
  auto fog = show();
  mining::Main::getContainer()->getChildAt(0)->set_scaleX(2);
  frame(1);
  EXPECT_DOUBLE_EQ(fog->get_scaleX(), 0.5);
  EXPECT_DOUBLE_EQ(fog->get_scaleY(), 0.5);
}

TEST_F(FogTest, OutsideItsBoundsTheFogFadesWithThePlayersDistance) {
  double cx = 0, cy = 0;
  centre(cx, cy);
  struct Case {
    const char* name;
    double left, top;  // of a 40 x 40 rectangle, from the player's centre
    double alpha;
  } cases[] = {
      {"inside", -20, -20, 0.4},
      {"128 to the left of it", 128, -20, 0.2},
      {"256 to the left of it", 256, -20, 0},
      {"72 above it", -20, 72, 0.2},
      {"144 above it", -20, 144, 0},
      {"64 right of it and 36 below it", -104, -76, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto fog = show(rt::make<platform::geom::Rectangle>(cx + c.left, cy + c.top, 40, 40));
    frame(1);
    EXPECT_NEAR(fog->get_alpha(), c.alpha, 1e-9);
    orvexfl::OrvexFL::remove(fog);
  }
}

TEST_F(FogTest, ADeadPlayerLeavesTheAlphaAndOffTheStageNothingMoves) {
  double cx = 0, cy = 0;
  centre(cx, cy);
  auto fog = show(rt::make<platform::geom::Rectangle>(cx - 20, cy - 20, 40, 40));
  frame(1);
  EXPECT_DOUBLE_EQ(fog->get_alpha(), 0.4);
  me->health = 0;
  me->setPosition(me->xPos + 1000, me->yTile);
  frame(1);
  EXPECT_DOUBLE_EQ(fog->get_alpha(), 0.4);
  orvexfl::OrvexFL::remove(fog);
  const double x = fog->_x;
  frame(5);
  EXPECT_EQ(fog->_x, x);
  // Back on the stage it goes on from where it stood.
  mining::Main::getContainer()->addDisplay(fog, 0);
  EXPECT_LT(fog->_x, x);
}

}  // namespace
