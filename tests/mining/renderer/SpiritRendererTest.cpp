// Spirit sprites: shown only while the local player sees hidden things.

#include <gtest/gtest.h>

#include "lerp/AlphaKeyframe.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/SpiritLerpFL.hpp"
#include "mining/renderer/SpiritRenderer.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "platform/Lib.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using mining::renderer::SpiritLerpFL;
using mining::renderer::SpiritRenderer;

// Checks that both kinds of spirit sprite tie their visibility to the local player's viewHidden
// value, and that the animated one holds its frame but still runs its tracks while hidden. SetUp
// starts the value at false, so a sprite put on the stage begins hidden. The tests then flip the
// value and read the sprite back. The flips count only while the sprite is on the stage.
class SpiritRendererTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    me = local();
    me->viewHidden->set(rt::Dynamic(false));
    ascii_area::ensureTile("dirt");
    tiles::TileAnimation::setAnimation(rt::String("spirit_glow"),
                                       rt::Xml::parseElement(rt::String(R"(<animation count="8"/>)")));
  }
  rt::Ref<SpiritRenderer> glow() {
    return rt::make<SpiritRenderer>(rt::Ref<rt::Object>(tiles::Tile::get(rt::String("dirt"))),
                                    rt::String("spirit_glow"), 60, true, nullptr);
  }
  rt::Ref<mining::Player> me;
};

TEST_F(SpiritRendererTest, BothKindsShowExactlyWhileHiddenThingsAreSeen) {
  rt::Ref<platform::display::DisplayObject> sprites[] = {rt::make<SpiritLerpFL>(), glow()};
  // The sprites share one player, so a pass has to leave viewHidden false for the next sprite's
  // first check.
  for (const auto& s : sprites) {
    platform::Lib::current()->addChild(s);
    EXPECT_FALSE(s->get_visible());
    me->viewHidden->set(rt::Dynamic(true));
    EXPECT_TRUE(s->get_visible());
    // The owner hides it: it stays hidden until the next change.
    s->set_visible(false);
    EXPECT_FALSE(s->get_visible());
    me->viewHidden->set(rt::Dynamic(false));
    EXPECT_FALSE(s->get_visible());
    s->set_visible(true);  // asked to show while nothing hidden is seen
    EXPECT_FALSE(s->get_visible());
    // The value must be true before the removal: a sprite that still followed would hide at the
    // next change, one that has let go stays visible.
    me->viewHidden->set(rt::Dynamic(true));
    EXPECT_TRUE(s->get_visible());
    // Off the stage it no longer follows.
    platform::Lib::current()->removeChild(s);
    me->viewHidden->set(rt::Dynamic(false));
    EXPECT_TRUE(s->get_visible());
    me->viewHidden->set(rt::Dynamic(false));
  }
}

TEST_F(SpiritRendererTest, AHiddenAnimationPausesWhereItIsWhileItsTracksGoOn) {
  auto s = glow();
  platform::Lib::current()->addChild(s);
  me->viewHidden->set(rt::Dynamic(true));
  s->advanceFrame(3);
  const double at = s->frame;
  EXPECT_GT(at, 0);
  me->viewHidden->set(rt::Dynamic(false));
  // The fade lasts 2 time units, so the two steps of 1 below finish it and alpha reaches 0 while
  // the frame stays at its saved position.
  s->lerp(rt::make<lerps::AlphaKeyframe>(0.0), 2);
  s->advanceFrame(1);
  s->advanceFrame(1);
  EXPECT_EQ(s->frame, at);
  EXPECT_DOUBLE_EQ(s->get_alpha(), 0);
  EXPECT_FALSE(s->tracks);  // dropped once none runs
  me->viewHidden->set(rt::Dynamic(true));
  s->advanceFrame(1);
  EXPECT_EQ(s->frame, at + 1);  // resumes from there
}

}  // namespace
