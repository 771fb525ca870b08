// The staged interstellar jump and climbing out of water.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/PlayerWaterExit.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "mining/renderer/PosSprite.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/Connection.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/SolarSystem.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/transition/ModalAnimation.hpp"
#include "platform/Lib.hpp"
#include "tiles/Tile.hpp"
#include "lerp/ApplicationLink.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Sprite.hpp"

namespace {

using mining::Player;

class PlayerJumpTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    me = local();
    me->health = 20;
    me->setPosition(64, 48, true);
    // The world sprite without the local controller: the jump is driven by
    // the player and its modal steps, with no gravity or input of a frame step.
    sprite = rt::make<mining::renderer::PlayerObjectRenderer>(me);
    me->renderer = sprite;
    platform::Lib::current()->addChild(sprite);
    field->addObject(me);
    home = planet("home", "sol");
    field->planet = home;
  }
  void TearDown() override {
    mining::Main::ALLOW_FLASH = false;
    if (sprite->get_parent()) sprite->get_parent()->removeChild(sprite);
    me = nullptr;
    sprite = nullptr;
    LocalPlayerFixture::TearDown();
  }
  static rt::Ref<mining::world::Planet> planet(const std::string& id, const std::string& system) {
    auto view = [](const std::string& t) {
      return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(t)), rt::String(""));
    };
    auto p = rt::make<mining::world::Planet>(view("<planet id='" + id + "'/>"));
    p->system = rt::make<mining::world::SolarSystem>(view("<system id='" + system + "'/>"));
    return p;
  }
  // Runs the jump to `dest`; the frame on which the continuation ran, the
  // player's y then, and the frames until it stood at y 0 again.
  struct Run {
    int cbFrame = -1, yAtCb = 0, landed = -1;
    bool flashed = false;  // a modal animation was on the screen
    double bodyAlphaAtCb = -1;  // the sky's orbital body's alpha then (with `body`)
  };
  bool flashShown() {
    for (int32_t l = 0; l < app->container->get_numChildren(); ++l) {
      auto layer = rt::as<platform::display::DisplayObjectContainer>(app->container->getChildAt(l));
      for (int32_t i = 0; layer && i < layer->get_numChildren(); ++i)
        if (rt::as<orvexfl::transition::ModalAnimation>(layer->getChildAt(i))) return true;
    }
    return false;
  }
  Run jump(const rt::Ref<mining::world::Planet>& dest) {

    Run run;
    int f = 0;
    me->onJump(rt::Dynamic(dest), rt::fn([&]() {
      run.cbFrame = f;
      run.yAtCb = me->yTile;
      if (body) run.bodyAlphaAtCb = body->get_alpha();
      me->setPosition(200, 300, true);  // the move to the destination
    }));
    for (f = 1; f <= 400 && run.landed < 0; ++f) {
      frame();
      run.flashed |= flashShown();
      if (run.cbFrame >= 0 && me->yTile == 0) run.landed = f;
    }
    frame(20);  // a fade goes back over its frames after the move
    return run;
  }

  rt::Ref<Player> me;
  rt::Ref<mining::renderer::PlayerObjectRenderer> sprite;
  rt::Ref<mining::world::Planet> home;
  rt::Ref<platform::display::DisplayObject> body;  // an orbital body of the sky, when one is made
};

TEST_F(PlayerJumpTest, AJumpWithinTheSystemRisesFadesMovesAndComesDown) {
  mining::Main::ALLOW_FLASH = true;
  const Run run = jump(planet("moon", "sol"));
  // Rising from 48 to -8192 takes floor(8240 / 128 + 0.5) = 64 frames, then
  // the 15-frame fade; the move comes at the end of the fade.
  EXPECT_EQ(run.yAtCb, -8192);
  EXPECT_GE(run.cbFrame, 64 + 15);
  EXPECT_LE(run.cbFrame, 64 + 15 + 3);
  // The descent from the destination at y 300 to 0: floor(300 / 128 + 0.5) = 2 frames.
  EXPECT_GE(run.landed, run.cbFrame + 2);
  EXPECT_LE(run.landed, run.cbFrame + 4);
  EXPECT_EQ(me->xPos, 200);
  EXPECT_EQ(sprite->anim_id, rt::String("fly"));  // take-off; the fade's landing keeps it
  EXPECT_EQ(orvexfl::WindowCount::window_ct, 0);  // every modal step closed
  EXPECT_FALSE(run.flashed);
}

TEST_F(PlayerJumpTest, AJumpToAnotherSystemFlashesOnlyWhenFlashesAreAllowed) {
  // The core data draws the jump drive ("ftl"); this case is about a game without it.
  if (tiles::Tile::tiles) tiles::Tile::tiles->remove(rt::String("ftl"));
  for (bool flash : {false, true}) {
    SCOPED_TRACE(flash);
    mining::Main::ALLOW_FLASH = flash;
    areatest::logLines().clear();
    me->setPosition(64, 48, true);
    const Run run = jump(planet("far", "vega"));
    ASSERT_GE(run.cbFrame, 0);
    EXPECT_EQ(run.yAtCb, -8192);
    ASSERT_GE(run.landed, 0);
    EXPECT_EQ(run.flashed, flash);
    // The flash branch lands with "fly"; the fade branch keeps the take-off animation.
    EXPECT_EQ(sprite->anim_id, rt::String("fly"));
    EXPECT_EQ(orvexfl::WindowCount::window_ct, 0);
  }
}

TEST_F(PlayerJumpTest, TheSkysOrbitalBodiesHideDuringTheJumpDrive) {
  using mining::renderer::Parallax;
  Parallax::loadParallax(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<parallax id='s'/>")),
                                                    rt::String("")));
  rt::Ref<Parallax> sky = Parallax::create(nullptr, rt::make<mining::renderer::AreaRenderer>(), rt::String("s"));
  ASSERT_TRUE(sky);
  auto sprite = rt::make<platform::display::Sprite>();
  sky->posSprite = rt::make<rt::Array<rt::Ref<mining::renderer::PosSprite>>>();
  sky->posSprite->push(rt::make<mining::renderer::PosSprite>(
      sprite, rt::Xml::parseElement(rt::String("<tile rise='6' set='18'/>")), 0, 0));
  body = sprite;
  mining::Main::ALLOW_FLASH = true;
  const Run run = jump(planet("far", "vega"));
  ASSERT_TRUE(run.flashed);
  EXPECT_EQ(run.bodyAlphaAtCb, 0);  // gone while the drive engages
  EXPECT_EQ(sprite->get_alpha(), 1);  // back once the player comes out of it
  Parallax::instance = nullptr;
}

TEST_F(PlayerJumpTest, WithoutAPlanetTheJumpCountsAsOneWithinTheSystem) {
  mining::Main::ALLOW_FLASH = true;
  field->planet = nullptr;
  const Run run = jump(planet("far", "vega"));
  EXPECT_FALSE(run.flashed);
  EXPECT_EQ(run.yAtCb, -8192);
  EXPECT_GE(run.landed, 0);
}

// A connection that records entries.
class Up : public mining::world::Connection {
 public:
  explicit Up(int32_t row) : Connection(row, row, rt::String("top"), false) {}
  int entered = 0;
  void enter(const rt::Ref<rt::Object>&, double, double) override { ++entered; }
};

TEST_F(PlayerJumpTest, ClimbingOutOfWaterMovesAtOnceAndGlidesThePicture) {
  auto exit = rt::as<mining::_Player::WaterExit>(Player::WATER_EXIT);
  ASSERT_TRUE(exit);
  EXPECT_FALSE(exit->isBlocking(nullptr));
  EXPECT_FALSE(exit->createRenderer());
  EXPECT_EQ(exit->getLayer(), 1);
  struct Case {
    double scale;
    int32_t x;
  } cases[] = {{1, 80}, {-1, 112}, {0, 96}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    me->setPosition(100, 200, true);
    sprite->lerps::LerpSpriteBase::set_scaleX(c.scale);
    const double x0 = sprite->get_x(), y0 = sprite->get_y();
    exit->onOperate(me);
    EXPECT_EQ(me->xPos, c.x);
    EXPECT_EQ(me->yTile, 192);
    EXPECT_DOUBLE_EQ(sprite->get_x(), x0);  // the picture starts where it was
    EXPECT_DOUBLE_EQ(sprite->get_y(), y0);
    frame(15);
    EXPECT_DOUBLE_EQ(sprite->get_x(), c.x + 8);
  }
  // The upward connection is taken only after the glide, and only at or
  // above its line.
  for (int32_t row : {11, 12}) {
    SCOPED_TRACE(row);
    auto up = rt::make<Up>(row);
    field->up = up;
    me->setPosition(100, 208, true);
    sprite->lerps::LerpSpriteBase::set_scaleX(1);
    exit->onOperate(me);  // to y 192: row 12
    EXPECT_EQ(up->entered, 0);
    frame(16);
    EXPECT_EQ(up->entered, row == 12 ? 1 : 0);
  }
}

}  // namespace
