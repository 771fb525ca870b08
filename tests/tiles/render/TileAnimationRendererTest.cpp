// The tile animation renderer: cached containers, the frame position and the
// visible layer, appends, rotation and colour, clearing, and the positions
// that stay 0 when an animation has no usable length.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/geom/Rectangle.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/FrameLayer.hpp"
#include "tiles/TileDataFixture.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace {

using tiles::TileAnimation;
using tiles::render::TileAnimationRenderer;
using tiletest::logLines;
using tiletest::xml;

// Checks the tile animation renderer by itself, with no stage and no clock: a test defines
// animations from XML, has the renderer show one by name and reads back the container, its layers
// and the position. The renderer keeps one container for each name it has shown and hides the one
// it leaves, so a definition changed later is not seen until that name is cleared. The position
// selects one visible layer through the summed frame lengths, and visibleLayer() reads that choice
// back.
class TileAnimationRendererTest : public tiletest::TileDataTest {
 protected:
  void SetUp() override {
    TileDataTest::SetUp();
    // The lengths 1, 1 and 2 add up to 4. A position on a boundary belongs to the earlier layer:
    // up to 1 is layer 0, above 1 up to 2 is layer 1, above 2 is layer 2.
    define("steps", R"(<animation><frame/><frame x="1"/><frame x="2" length="2"/></animation>)");
    define("other", R"(<animation><frame/><frame/></animation>)");
  }
  static void define(const char* id, const std::string& text) { TileAnimation::setAnimation(rt::String(id), xml(text)); }
  // At speed 60 positions count in the same units as the XML lengths, so "steps" ends at 4.
  static rt::Ref<TileAnimationRenderer> renderer(double speed = 60) {
    return rt::make<TileAnimationRenderer>(rt::Ref<rt::Object>(tile("stone")), speed);
  }
  // The index of the one visible frame layer of the shown container, -1 when none or several.
  static int32_t visibleLayer(const TileAnimationRenderer& r) {
    int32_t found = -1, n = 0;
    const auto& kids = r.anim_sprite->__children();
    // Appends drawn behind come first among the children, so frame i sits at i + sprite_offset.
    // Counting frames instead of children leaves the front appends out.
    for (int32_t i = 0; i < r.anim->frames->length(); ++i)
      if (kids[static_cast<size_t>(i + r.sprite_offset)]->get_visible()) {
        found = i;
        ++n;
      }
    // Two visible layers give -1 as well, so expecting a layer also proves that the others are
    // hidden.
    return n == 1 ? found : -1;
  }
};

TEST_F(TileAnimationRendererTest, ContainersAreBuiltOnceAndReused) {
  auto r = renderer();
  r->setAnimation(rt::String("steps"));
  auto a = r->anim_sprite;
  EXPECT_EQ(a->get_numChildren(), 3);
  // Moved off 0 so that a restart by the next call would show.
  r->setFrame(2);
  r->setAnimation(rt::String("steps"));  // the same name: nothing, not even the frame
  EXPECT_EQ(r->frame, 2);
  r->setAnimation(rt::String("other"));
  auto b = r->anim_sprite;
  EXPECT_FALSE(a->get_visible());
  r->setAnimation(rt::String("steps"));
  EXPECT_EQ(r->anim_sprite.get(), a.get());
  // One child for each name shown; the container that was left stays attached, only hidden.
  EXPECT_EQ(r->get_numChildren(), 2);
  EXPECT_TRUE(a->get_visible());
  EXPECT_FALSE(b->get_visible());
  // Coming back by way of another name starts over, although "steps" was left at 2.
  EXPECT_EQ(r->frame, 0);
  EXPECT_EQ(visibleLayer(*r), 0);
}

TEST_F(TileAnimationRendererTest, FrameLayersDrawWhenFirstNeededWithTheBoundsOfEagerLayers) {
  auto r = renderer();
  r->setAnimation(rt::String("steps"), -0.5, -1);
  const auto& kids = r->anim_sprite->__children();
  ASSERT_EQ(kids.size(), 3u);
  for (const auto& k : kids) {
    auto* l = dynamic_cast<tiles::FrameLayer*>(k.get());
    ASSERT_TRUE(l);
    EXPECT_TRUE(l->drawingPending());
  }
  // The same frames drawn at once, side by side in one sprite.
  auto eager = rt::make<platform::display::Sprite>();
  rt::Ref<TileAnimation> def = TileAnimation::find(rt::String("steps"));
  for (int32_t i = 0; i < 3; ++i) eager->addChild(def->createLayerForFrame(rt::Dynamic(tile("stone")), i, -0.5, -1));
  auto box = [](platform::display::DisplayObject& o) {
    rt::Ref<platform::geom::Rectangle> b = o.getBounds(nullptr);
    return std::vector<double>{b->x, b->y, b->width, b->height};
  };
  // Hidden frames count in the bounds as if drawn.
  EXPECT_EQ(box(*r->anim_sprite), box(*eager));
  for (size_t i = 0; i < 3; ++i) {
    auto* l = dynamic_cast<tiles::FrameLayer*>(kids[i].get());
    // Asking for the bounds drew every layer, the hidden ones too, so none is pending any more.
    EXPECT_FALSE(l->drawingPending());
    EXPECT_EQ(tiletest::drawnTiles(*l), tiletest::drawnTiles(*rt::as<platform::display::Sprite>(eager->getChildAt(
                                             static_cast<int32_t>(i)))));
  }
}

TEST_F(TileAnimationRendererTest, UnknownNamesShowSingleUntilCleared) {
  auto r = renderer();
  r->setAnimation(rt::String("later"));
  // The fallback "single" is cached under the name asked for, which is why defining "later"
  // afterwards changes nothing yet.
  EXPECT_EQ(r->anim.get(), TileAnimation::get(rt::String("single")).get());
  EXPECT_TRUE(r->anim_cache->exists(rt::String("later")));
  define("later", R"(<animation><frame/><frame/><frame/><frame/></animation>)");
  // Another name has to be shown in between, because asking for the current one returns without
  // doing anything.
  r->setAnimation(rt::String("steps"));
  r->setAnimation(rt::String("later"));
  EXPECT_EQ(r->anim_sprite->get_numChildren(), 1);  // still the cached "single"
  // Clearing drops the cached container, so the next request builds one from the four-frame
  // definition.
  r->clear(rt::String("later"));
  EXPECT_FALSE(r->anim_cache->exists(rt::String("later")));
  r->setAnimation(rt::String("later"));
  EXPECT_EQ(r->anim_sprite->get_numChildren(), 4);
}

TEST_F(TileAnimationRendererTest, FramePositionsAndTheVisibleLayer) {
  auto r = renderer();
  EXPECT_FALSE(r->setFrame(1));  // nothing shown yet
  r->setAnimation(rt::String("steps"));
  EXPECT_EQ(r->getMaxFrame(), 4);
  struct Case {
    double pos;
    bool loop;
    double frame;
    int32_t layer;
  };
  // Past the end, 5 stops at 4 without looping and becomes 5 - 4 = 1 with it. That 1 lies on the
  // boundary and still shows layer 0, while 1.5 shows layer 1.
  for (Case c : {Case{2.5, false, 2.5, 2}, {5, false, 4, 2}, {5, true, 1, 0}, {-1, false, 0, 0}, {1.5, false, 1.5, 1}}) {
    r->setFrame(c.pos, c.loop);
    EXPECT_EQ(r->frame, c.frame) << c.pos;
    EXPECT_EQ(visibleLayer(*r), c.layer) << c.pos;
  }
  // The last case left the position at 1.5, so nothing changes and the result is false. The result
  // reports a new position, not a new layer.
  EXPECT_FALSE(r->setFrame(1.5));
  EXPECT_TRUE(r->setFrame(1.8));  // same layer, new position
  EXPECT_EQ(visibleLayer(*r), 1);
  // Steps on from the current position: 1.8 + 0.5.
  EXPECT_TRUE(r->incFrame(0.5));
  EXPECT_EQ(r->frame, 2.3);
}

TEST_F(TileAnimationRendererTest, UnusableLengthsKeepThePositionAtZero) {
  define("zero", R"(<animation><frame length="0"/><frame length="0"/></animation>)");
  struct Case {
    double speed;
    const char* name;
  };
  // A speed of 0, a speed that is not a number and a total length of 0 all leave nothing to clamp
  // to or wrap by. Both ways of setting the position must then refuse and keep 0.
  for (Case c : {Case{0, "steps"}, {std::nan(""), "steps"}, {60, "zero"}}) {
    auto r = renderer(c.speed);
    r->setAnimation(rt::String(c.name));
    EXPECT_FALSE(r->setFrame(3)) << c.name << " " << c.speed;
    EXPECT_FALSE(r->setFrame(2, true)) << c.name << " " << c.speed;
    EXPECT_EQ(r->frame, 0);
    EXPECT_EQ(visibleLayer(*r), 0);
  }
}

TEST_F(TileAnimationRendererTest, AppendsBehindAndInFront) {
  define("decorated", R"(<animation><frame/><frame/><frame/>
      <append tile="stone" animation="other" behind="true"/>
      <append tile="sand" behind="true" x="3" y="-2"/>
      <append tile="stone" animation="steps" flip="true" color="FF8000"/></animation>)");
  auto r = renderer();
  r->setAnimation(rt::String("decorated"), 0.5, 0);
  const auto& kids = r->anim_sprite->__children();
  // Three frames and three appends. From the bottom: the sand, the stone playing "other", the
  // three frames, then the flipped stone.
  ASSERT_EQ(kids.size(), 6u);
  EXPECT_EQ(r->sprite_offset, 2);
  ASSERT_EQ(r->append->length(), 3);
  for (size_t i : {0u, 1u, 5u}) EXPECT_TRUE(dynamic_cast<TileAnimationRenderer*>(kids[i].get())) << i;
  auto* second = dynamic_cast<TileAnimationRenderer*>(kids[0].get());  // each behind-append goes beneath
  // An append that names no animation plays "single".
  EXPECT_EQ(second->animation, rt::String("single"));
  EXPECT_EQ(second->get_x(), 11);  // 0.5 * 16 + 3
  EXPECT_EQ(second->get_y(), -2);
  auto* front = dynamic_cast<TileAnimationRenderer*>(kids[5].get());
  // A flip is a horizontal scale of -1; the colour's green, 80 in hex, is 128 of 255.
  EXPECT_EQ(front->get_scaleX(), -1);
  EXPECT_NEAR(front->getColorTransform()->greenMultiplier, 128.0 / 255, 1e-12);
  // The appends follow the renderer's position.
  r->setFrame(1.5);
  EXPECT_EQ(front->frame, 1.5);
  EXPECT_EQ(r->append->get(2)->frame, 1.5);
  // The first behind-append is paired with the bottom child, the later "single" (length 1).
  EXPECT_EQ(r->append->get(0).get(), second);
  // The position 1.5 is passed on, but each append stops at its own length, here 1.
  EXPECT_EQ(second->frame, 1);
}

TEST_F(TileAnimationRendererTest, AppendCyclesStopAtTheDepthLimit) {
  define("self", R"(<animation><frame/><append tile="stone" animation="self"/></animation>)");
  auto r = renderer();
  r->setAnimation(rt::String("self"));
  int32_t depth = 0;
  // Follows the first append down until a renderer has none. The loop ends because the deepest
  // renderer was built without an append list.
  for (TileAnimationRenderer* at = r.get(); at && at->append; ++depth) at = at->append->get(0).get();
  EXPECT_EQ(depth, TileAnimationRenderer::MAX_APPEND_DEPTH);
  // Reaching the limit is logged once, not once for each level.
  EXPECT_EQ(logLines().size(), 1u);
}

TEST_F(TileAnimationRendererTest, NoDefinitionAtAllShowsNothing) {
  // Without the fallback definition, an unknown name has nothing left to show.
  TileAnimation::anims->remove(rt::String("single"));
  auto r = renderer();
  r->setAnimation(rt::String("none"));
  EXPECT_TRUE(logged("No Animation found: single"));
  ASSERT_TRUE(r->anim_sprite);
  EXPECT_EQ(r->anim_sprite->get_numChildren(), 0);
  // The empty container still reports a length of 1, so a position such as 0.5 is accepted with no
  // layer to show.
  EXPECT_EQ(r->getMaxFrame(), 1);
  EXPECT_TRUE(r->setFrame(0.5));
}

TEST_F(TileAnimationRendererTest, RotationScaleAndColour) {
  define("turned", R"(<animation rotate="90" scale="2" color="gold"><frame/></animation>)");
  auto r = renderer();
  // Colour names such as "gold" are looked up in this map, so it must be set before the animation
  // is shown.
  r->colors = rt::make<rt::StringMap<int32_t>>();
  r->colors->set(rt::String("gold"), 0x336699);
  r->setAnimation(rt::String("turned"));
  // Turned by 90 degrees, an unscaled 16 pixel tile would cover x from -16 to 0; the shift of 16
  // brings it back to 0 to 16. The scale of 2 does not enter into it.
  EXPECT_NEAR(r->anim_sprite->get_x(), 16, 1e-9);
  EXPECT_NEAR(r->anim_sprite->get_y(), 0, 1e-9);
  EXPECT_EQ(r->anim_sprite->get_rotation(), 90);
  EXPECT_EQ(r->anim_sprite->get_scaleX(), 2);
  EXPECT_NEAR(r->anim_sprite->getColorTransform()->redMultiplier, 0x33 / 255.0, 1e-12);
  struct Case {
    const char* color;
    double scale;
    double r, g, b;
  };
  // Hex digits give the multipliers directly, no colour leaves only the scale, and a text that is
  // neither a known name nor hex changes nothing.
  for (Case c : {Case{"FF8000", 1, 1, 128 / 255.0, 0}, {nullptr, 2, 2, 2, 2}, {"nonsense", 1, 1, 1, 1}}) {
    // A new sprite for each case, so no transform is left over from the case before.
    auto s = rt::make<platform::display::Sprite>();
    r->applyColor(*s, c.color ? rt::String(c.color) : rt::String(), c.scale);
    auto ct = s->getColorTransform();
    EXPECT_NEAR(ct->redMultiplier, c.r, 1e-12) << (c.color ? c.color : "none");
    EXPECT_NEAR(ct->greenMultiplier, c.g, 1e-12);
    EXPECT_NEAR(ct->blueMultiplier, c.b, 1e-12);
  }
}

TEST_F(TileAnimationRendererTest, ClearAllEmptiesTheRenderer) {
  auto r = renderer();
  r->setAnimation(rt::String("steps"));
  r->clearAll();
  EXPECT_EQ(r->get_numChildren(), 0);
  EXPECT_EQ(r->tile, nullptr);
  // clearAll() dropped the tile too, and without one the request is ignored and not even the name
  // is kept.
  r->setAnimation(rt::String("other"));
  EXPECT_EQ(r->animation, rt::String());
  // Any tile makes the renderer usable again, the empty one included.
  r->tile = tiles::EmptyTile::get();
  r->setAnimation(rt::String("other"));
  EXPECT_EQ(r->get_numChildren(), 1);
}

}  // namespace
