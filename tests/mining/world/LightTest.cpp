// Light definitions read from their elements, the light's box and its sprite.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mining/effects/Torchlight.hpp"
#include "tiles/render/PlayAnimation.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/LightInfo.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileData.hpp"

using mining::world::Light;
using mining::world::LightInfo;

namespace {

// Tests how a light turns its element into a definition, a bounding box and a sprite. Each test
// builds a LightInfo from XML text, makes a Light from it at a position and reads back the result.
// Tiles must be registered through addTile before the first Light of a definition is made, because
// that is when the definition looks its tile up.
class LightTest : public areatest::AreaFixture {
 protected:
  // Registers a tile of w x h pixels under id.
  static rt::Ref<tiles::Tile> addTile(const char* id, int32_t w, int32_t h) {
    // The id is spliced into single-quoted XML, so it must not contain a quote or markup
    // characters.
    tiles::Tile::setTile(rt::String(id), rt::String(""),
                         rt::Xml::parseElement(rt::String(std::string("<tile id='") + id + "'/>")));
    rt::Ref<tiles::Tile> t = tiles::Tile::_get(rt::String(id));
    // The sheet is exactly one tile in size, so w and h become the tile's own size, which the
    // lights later report as width and height.
    auto sheet = rt::make<orvexfl::AutoTileBitmap>(
        rt::String(id), rt::make<platform::display::BitmapData>(w, h, true, 0), w, h, nullptr);
    t->base = rt::make<tiles::TileData>(sheet, 0, 0, nullptr);
    return t;
  }
  static rt::Ref<LightInfo> info(const std::string& text) {
    return rt::make<LightInfo>(rt::Xml::parseElement(rt::String(text)));
  }
};

// A missing attribute and an unreadable one give different results: no color means white but "zz"
// or an empty one means 0, and no fps means 10 but "fast" means NaN. Offsets fall back to 0 either
// way. Flags count only as the exact lowercase "true", so linkAnim="true" replaces "glow" with
// "single" while "True" leaves it alone.
TEST_F(LightTest, DefinitionsReadEachAttributeByItsRule) {
  struct Case {
    const char* xml;
    int32_t color;
    bool flicker;
    double fps;  // NaN: not a number
    int32_t offsetX, offsetY;
    const char* animation;  // null: none
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {R"(<light tile="torch"/>)", 0xFFFFFF, false, 10, 0, 0, nullptr},
      {R"(<light color="ff8000" flicker="true" fps="12.5" offsetX="8" offsetY="-3" animation="glow"/>)", 0xFF8000, true,
       12.5, 8, -3, "glow"},
      {R"(<light color="zz" flicker="TRUE" fps="fast" offsetX="x" offsetY=""/>)", 0, false, nan, 0, 0, nullptr},
      {R"(<light color="" animation="glow" linkAnim="true"/>)", 0, false, 10, 0, 0, "single"},
      {R"(<light linkAnim="True" animation="glow"/>)", 0xFFFFFF, false, 10, 0, 0, "glow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    rt::Ref<rt::Xml> e = rt::Xml::parseElement(rt::String(c.xml));
    auto li = rt::make<LightInfo>(e);
    EXPECT_EQ(li->color, c.color);
    EXPECT_EQ(li->flicker, c.flicker);
    // NaN compares unequal even to itself, so this case needs its own check.
    if (std::isnan(c.fps))
      EXPECT_TRUE(std::isnan(li->fps));
    else
      EXPECT_DOUBLE_EQ(li->fps, c.fps);
    EXPECT_EQ(li->offsetX, c.offsetX);
    EXPECT_EQ(li->offsetY, c.offsetY);
    if (c.animation)
      EXPECT_EQ(li->animation.std(), c.animation);
    else
      EXPECT_TRUE(li->animation.isNull());
    EXPECT_EQ(li->xml.get(), e.get());
    EXPECT_FALSE(li->cached);
  }
}

TEST_F(LightTest, DefinitionsReadViewsAndAreMadeByName) {
  // Definitions hand their elements over as views, and data creates the class by name.
  auto view = rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(R"(<light tile="torch" color="00ff00"/>)")),
                                         rt::String(""));
  const rt::ClassInfo* c = rt::ClassInfo::byName("com.tamsinvoll.mining.world.LightInfo");
  ASSERT_NE(c, nullptr);
  rt::Dynamic args[] = {rt::Dynamic(view)};
  auto li = rt::cast<LightInfo>(c->create(rt::Args(args, 1)));
  EXPECT_EQ(li->tile.std(), "torch");
  EXPECT_EQ(li->color, 0x00FF00);
  EXPECT_EQ(li->attr(rt::String("color")).std(), "00ff00");
}

// The tile is stored on the shared definition, not looked up per light.
TEST_F(LightTest, TheFirstLightResolvesTheTileForAllLaterOnes) {
  rt::Ref<tiles::Tile> torch = addTile("torch", 16, 32);
  auto li = info(R"(<light tile="torch" offsetX="8"/>)");
  auto first = rt::make<Light>(li, 100, 200);
  EXPECT_EQ(li->cached.get(), torch.get());
  // The registry must be emptied between the two lights; otherwise the second could find the tile
  // by a fresh lookup and the test would prove nothing.
  tiles::Tile::reset();  // a later light no longer looks the tile up
  auto second = rt::make<Light>(li, -40, -24);
  EXPECT_EQ(second->tile.get(), torch.get());
  EXPECT_EQ(second->width, 16);
  EXPECT_EQ(second->height, 32);

  rt::Ref<platform::geom::Rectangle> box = first->getBounds();
  // The tile is centred on position plus offset: x = 100 + 8 - 16 / 2 = 100 and y = 200 + 0 - 32 /
  // 2 = 184.
  EXPECT_EQ(std::vector<double>({box->x, box->y, box->width, box->height}), std::vector<double>({100, 184, 16, 32}));
  // The box is a shared scratch rectangle: the next call overwrites it.
  rt::Ref<platform::geom::Rectangle> again = second->getBounds();
  EXPECT_EQ(again.get(), box.get());
  // Read through the first light's pointer, yet it shows the second light: -40 + 8 - 8 and -24 -
  // 16. Callers must copy the values they want to keep.
  EXPECT_EQ(std::vector<double>({box->x, box->y}), std::vector<double>({-40, -40}));
}

TEST_F(LightTest, AMissingTileIsReportedByEveryNewLightAndGivesAOnePixelBox) {
  auto li = info(R"(<light tile="nowhere"/>)");
  auto a = rt::make<Light>(li, -5, -7);
  auto b = rt::make<Light>(li, 0, 0);
  // A failed lookup caches nothing, so the second light searches and reports again.
  EXPECT_EQ(loggedCount("No Tile found: nowhere"), 2u);
  EXPECT_FALSE(li->cached);
  rt::Ref<platform::geom::Rectangle> box = a->getBounds();
  // Without a tile the size falls back to 1 x 1, still centred: -5 - 0.5 and -7 - 0.5.
  EXPECT_EQ(std::vector<double>({box->x, box->y, box->width, box->height}), std::vector<double>({-5.5, -7.5, 1, 1}));
  auto sprite = rt::as<platform::display::Sprite>(a->getRenderer());
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->get_numChildren(), 0);
}

TEST_F(LightTest, OverlapWithAFractionComparesTheSharedAreaWithTheSmallerSides) {
  addTile("torch", 16, 16);
  auto l = rt::make<Light>(info(R"(<light tile="torch"/>)"), -8, -8);  // box (-16, -16, 16, 16)
  auto half = rt::make<platform::geom::Rectangle>(-4, -12, 8, 8);      // overlap 4 x 8 = 32 >= 8 x 0.5 x 8
  EXPECT_TRUE(l->intersects(half, 0.5));
  // The same 32 shared pixels now fall short of 0.6 x 64 = 38.4.
  EXPECT_FALSE(l->intersects(half, 0.6));
  auto touching = rt::make<platform::geom::Rectangle>(0, -16, 8, 8);
  // The edges meet at x = 0 with no shared area, which is no overlap even when the required
  // fraction is 0.
  EXPECT_FALSE(l->intersects(touching, 0));
}

// Each colour channel divided by 255 becomes a multiplier, so 0x80 gives 128 / 255. A flickering
// light is a Torchlight whose own transform stays neutral, even with a color set.
TEST_F(LightTest, TheSpriteIsTintedByTheColourUnlessTheLightFlickers) {
  addTile("torch", 16, 16);
  struct Case {
    const char* xml;
    double r, g, b;
    bool flickers;
  };
  const Case cases[] = {
      {R"(<light tile="torch" color="ff8000"/>)", 1, 128 / 255.0, 0, false},
      {R"(<light tile="torch"/>)", 1, 1, 1, false},
      {R"(<light tile="torch" color="ff8000" flicker="true"/>)", 1, 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    auto l = rt::make<Light>(info(c.xml), -30, 12);
    rt::Ref<platform::display::DisplayObject> sprite = l->getRenderer();
    EXPECT_EQ(sprite.get(), l->getRenderer().get());  // made once
    // The sprite sits at the light's position, not at the corner of its box; centring is left to
    // the icon inside.
    EXPECT_EQ(sprite->get_x(), -30);
    EXPECT_EQ(sprite->get_y(), 12);
    EXPECT_EQ(static_cast<bool>(rt::as<mining::effects::Torchlight>(sprite)), c.flickers);
    rt::Ref<platform::geom::ColorTransform> ct = sprite->getColorTransform();
    EXPECT_DOUBLE_EQ(ct->redMultiplier, c.r);
    EXPECT_DOUBLE_EQ(ct->greenMultiplier, c.g);
    EXPECT_DOUBLE_EQ(ct->blueMultiplier, c.b);
    EXPECT_DOUBLE_EQ(ct->redOffset, 0);
  }
}

TEST_F(LightTest, TheIconIsMadeWithTheDefinitionsOffsetsAnimationAndRate) {
  addTile("torch", 16, 16);
  auto l = rt::make<Light>(info(R"(<light tile="torch" offsetX="4" offsetY="-6" animation="glow" fps="8"/>)"), 0, 0);
  auto sprite = rt::as<platform::display::Sprite>(l->getRenderer());
  ASSERT_TRUE(sprite);
  ASSERT_EQ(sprite->get_numChildren(), 1);
  // The looping animation, centred on the offsets.
  auto icon = rt::as<tiles::render::PlayAnimation>(sprite->getChildAt(0));
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->animation.std(), "glow");
  EXPECT_TRUE(icon->loop);
  // Half the 16-pixel tile is taken off each offset, giving -4 and -14 relative to the sprite.
  EXPECT_EQ(icon->get_x(), 4 - 8);
  EXPECT_EQ(icon->get_y(), -6 - 8);
}

}  // namespace
