// The name tag over a player: shown only for other players with a user
// name, kept at one size on screen and never mirrored.

#include <gtest/gtest.h>

#include <functional>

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

// A tag that counts the writes to its place and scale.
class CountingTag : public NameTag {
 public:
  RT_CLASS(CountingTag)
  CountingTag(const rt::Ref<mining::world::Object>& o, const rt::Ref<Player>& p) : NameTag(o, p) {}
  explicit CountingTag(rt::EmptyTag) : NameTag(rt::EmptyTag{}) {}
  double set_x(double v) override { return ++writes, NameTag::set_x(v); }
  double set_y(double v) override { return ++writes, NameTag::set_y(v); }
  double set_scaleX(double v) override { return ++writes, NameTag::set_scaleX(v); }
  double set_scaleY(double v) override { return ++writes, NameTag::set_scaleY(v); }
  int writes = 0;
};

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

// A frame with nothing new writes nothing; each thing the tag depends on
// changed brings it where placing it afresh puts it.
TEST_F(NameTagTest, AFrameWithNothingNewLeavesTheTagAsPlacingItAgainWould) {
  struct Case {
    const char* label;
    std::function<void(Player&, NameTag&)> change;
    double x, y, scaleX, scaleY;  // where the frame after the change puts the tag
  };
  const Case cases[] = {
      {"nothing changed", [](Player&, NameTag&) {}, 0, -20, 0.5, 0.5},
      {"renderer mirrored", [](Player& p, NameTag&) { p.renderer->set_scaleX(-1); }, 0, -20, -0.5, 0.5},
      {"renderer squashed", [](Player& p, NameTag&) { p.renderer->set_scaleY(0.5); }, 0, -28, 0.5, 1},
      {"object taller", [](Player& p, NameTag&) { p._height = 48; }, 0, -24, 0.5, 0.5},
      {"world view halved", [this](Player&, NameTag&) { worldScale(0.5); }, 0, -22, 1, 1},
      {"tag moved by hand", [](Player&, NameTag& t) { t.set_x(40); }, 0, -20, 0.5, 0.5},
      {"tag rescaled by hand", [](Player&, NameTag& t) { t.set_scaleY(3); }, 0, -20, 0.5, 0.5},
      {"offset changed", [](Player&, NameTag& t) { t.offX += 3; }, 3, -20, 0.5, 0.5},
      {"renderer replaced", [](Player& p, NameTag&) {
         p.renderer = rt::make<lerps::LerpSpriteFL>();
         p.renderer->set_scaleX(0.25);
       }, 0, -20, 2, 0.5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    worldScale(1);
    rt::Ref<Player> ann = named("ann");
    rt::Ref<lerps::LerpSpriteBase> shown = ann->renderer;
    auto tag = rt::make<CountingTag>(ann, ann);
    shown->addChild(tag);
    platform::Lib::stage()->broadcastEnterFrame();  // placed
    tag->writes = 0;
    platform::Lib::stage()->broadcastEnterFrame();  // nothing new
    EXPECT_EQ(tag->writes, 0);
    k.change(*ann, *tag);
    platform::Lib::stage()->broadcastEnterFrame();
    EXPECT_DOUBLE_EQ(tag->get_x(), k.x);
    EXPECT_DOUBLE_EQ(tag->get_y(), k.y);
    EXPECT_DOUBLE_EQ(tag->get_scaleX(), k.scaleX);
    EXPECT_DOUBLE_EQ(tag->get_scaleY(), k.scaleY);
    platform::Lib::stage()->broadcastEnterFrame();  // and it stays there
    tag->handle_frame();
    EXPECT_DOUBLE_EQ(tag->get_x(), k.x);
    EXPECT_DOUBLE_EQ(tag->get_y(), k.y);
    EXPECT_DOUBLE_EQ(tag->get_scaleX(), k.scaleX);
    EXPECT_DOUBLE_EQ(tag->get_scaleY(), k.scaleY);
    platform::Lib::current()->removeChild(shown);
  }
}

}  // namespace

RT_REGISTER(CountingTag, "tests.renderer.CountingTag", mining::renderer::NameTag)
void CountingTag::__reflect(rt::ClassBuilder<CountingTag>&) {}
