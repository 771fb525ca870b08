// The name tag over a player: shown only for other players with a user
// name, kept at one size on screen and never mirrored.

#include <gtest/gtest.h>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/NameTag.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "orvexfl/Application.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/StringMap.hpp"

namespace {

using mining::Player;
using mining::renderer::NameTag;

class NameTagTest : public playertest::LocalPlayerFixture {
 protected:
  // A remote player called `name`, 32 pixels high, drawn by a plain sprite
  // on the stage.
  rt::Ref<Player> named(const char* name) {
    rt::Ref<Player> p = remote();
    p->_height = 32;
    if (!app->remotePlayers) app->remotePlayers = rt::make<rt::DynStringMap>();
    app->remotePlayers->set(rt::String(name), rt::Dynamic(p));
    p->renderer = rt::make<lerps::LerpSpriteFL>();
    platform::Lib::current()->addChild(p->renderer);
    return p;
  }
  // The world view's scale: the first child of the application's container.
  void worldScale(double s) {
    auto c = orvexfl::Application::instance->container;
    if (c->get_numChildren() == 0) c->addChild(rt::make<platform::display::Sprite>());
    c->getChildAt(0)->set_scaleX(s);
  }
};

TEST_F(NameTagTest, OnlyAnotherPlayerWithANameIsShown) {
  rt::Ref<Player> me = local();
  rt::Ref<Player> ann = named("ann");
  auto tag = rt::make<NameTag>(ann, me);
  EXPECT_FALSE(tag->get_visible());
  tag->setPlayer(ann);
  EXPECT_TRUE(tag->get_visible());
  EXPECT_GT(tag->get_numChildren(), 0);  // the drawn name
  tag->setPlayer(nullptr);
  EXPECT_FALSE(tag->get_visible());
}

TEST_F(NameTagTest, TheTagKeepsItsScreenSizeAndIsNeverMirrored) {
  struct Case {
    double world, rendererScaleX;
    double scaleX, y;
  };
  // 32 pixels high, no hitbox: y = floor(scaleY * -16 + 0.5) - 6 / k.
  const Case cases[] = {
      {1, 1, 0.5, -20},
      {1, -1, -0.5, -20},
      {2, 1, 0.5, -20},   // floor(1/2 + 0.5) = 1: half scale
      {0.5, 1, 1.0, -22},  // floor(2 + 0.5) = 2: full scale
  };
  rt::Ref<Player> ann = named("ann");
  auto tag = rt::make<NameTag>(ann, ann);
  ann->renderer->addChild(tag);
  for (const Case& c : cases) {
    worldScale(c.world);
    ann->renderer->set_scaleX(c.rendererScaleX);
    tag->handle_frame();
    EXPECT_DOUBLE_EQ(tag->get_scaleX(), c.scaleX) << c.world << " " << c.rendererScaleX;
    EXPECT_DOUBLE_EQ(tag->get_y(), c.y) << c.world << " " << c.rendererScaleX;
  }
}

TEST_F(NameTagTest, TheOwnersDisplacementIsTakenOnceAtTheFirstInit) {
  rt::Ref<Player> ann = named("ann");
  auto tag = rt::make<NameTag>(ann, ann);
  tag->set_x(tag->get_x() + 3);
  tag->set_y(tag->get_y() - 4);
  ann->renderer->addChild(tag);
  EXPECT_EQ(tag->offX, 3);
  EXPECT_EQ(tag->offY, -4);
  tag->handle_frame();
  ann->renderer->removeChild(tag);
  ann->renderer->addChild(tag);
  EXPECT_EQ(tag->offX, 3);
  EXPECT_EQ(tag->offY, -4);
  // It follows the stage frames while on the stage, once per frame.
  tag->set_y(0);
  platform::Lib::stage()->broadcastEnterFrame();
  EXPECT_DOUBLE_EQ(tag->get_y(), -24);
}

}  // namespace
