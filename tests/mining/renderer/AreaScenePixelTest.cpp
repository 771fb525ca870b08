// A lived-in area on the GL renderer (Mesa under Xvfb), put together as the
// game shell does: the sky behind the area renderer in layer 0 of the root
// framebuffer sprite, the darkness pass in layer 1, at a set evening hour.
// The area shows its floors (front, back, a glowing ore), two world objects
// whose sprites draw boxes, a crack half way through breaking a tile, and a
// lamp whose sprite lights a dark hollow; compared with a golden picture
// (CRAGMERE_UPDATE_GOLDEN=1 writes it anew).
#include <gtest/gtest.h>

#include "AreaPictureFixture.hpp"
#include "LightTestSupport.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/BreakBrick.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/LightInfo.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/TooltipObject.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/render/GLFixture.hpp"
#include "tiles/TileAnimation.hpp"

namespace scenetest {

// A world object whose sprite is a filled box of its own size, centred on
// the sprite (the object's sprite sits at the centre of its bounds).
class Box : public mining::world::TooltipObject {
 public:
  RT_CLASS(Box)
  Box(int32_t x, int32_t y, int32_t w, int32_t h, int32_t rgb)
      : TooltipObject(rt::make<mining::world::ObjectInfo>(rt::make<orvexfl::XmlPath>(
                          rt::Xml::parseElement(rt::String("<object id='box'/>")), rt::String(""))),
                      x, y),
        rgb(rgb) {
    _width = w;
    _height = h;
  }
  explicit Box(rt::EmptyTag) : TooltipObject(rt::EmptyTag{}) {}
  int32_t rgb = 0;
  int32_t getLayer() override { return 1; }
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override {
    auto s = rt::make<lerps::LerpSpriteFL>();
    s->get_graphics()->beginFill(rgb, 1);
    s->get_graphics()->drawRect(-_width / 2.0, -_height / 2.0, _width, _height);
    s->get_graphics()->endFill();
    return s;
  }
};

}  // namespace scenetest

RT_REGISTER(scenetest::Box, "scenetest.Box", mining::world::TooltipObject)
void scenetest::Box::__reflect(rt::ClassBuilder<Box>&) {}

using mining::renderer::AreaRenderer;
using mining::renderer::Parallax;
using platform::render::BlendModeManager;

namespace {

class AreaScenePixelTest : public areapicture::AreaPictureTest {
 protected:
  void SetUp() override {
    AreaPictureTest::SetUp();
    if (IsSkipped()) return;
    // The crack: four frames of 10 time units from the sheet's third row.
    tiles::Tile::setTile(rt::String("crack"), rt::String(""), areatest::xml("<tile sheet='cells' x='0' y='2'/>"));
    tiles::TileAnimation::setAnimation(rt::String("crack"),
                                       areatest::xml("<animation tile='crack' count='4' length='10'/>"));
  }
};

TEST_F(AreaScenePixelTest, ObjectsACrackAndALightInAnAreaOverItsSkyAtEvening) {
  // Open sky over ground: dirt on stone, a lit row with a glowing gold ore,
  // an unlit back-only hollow at the right that only the light reaches.
  rt::Ref<mining::world::Area> area =
      ascii_area::AsciiArea{{"      ", "      ", "#lGl..", "####.#"}}
          .with('G', ascii_area::Cell{"dirt", "stone", mining::world::Area::FLAG_LIT, "gold"})
          .with('l', ascii_area::Cell{"dirt", "stone", mining::world::Area::FLAG_LIT})
          .build();
  area->dropoff = 1.0 / 96;
  // Two objects standing on the ground row: a tall one and a wide one.
  area->addObject(rt::make<scenetest::Box>(16, 16, 8, 16, 0xE03030));
  area->addObject(rt::make<scenetest::Box>(40, 16, 16, 8, 0x30C060));
  // A lamp in the hollow.
  auto lamp = rt::make<mining::world::Light>(
      rt::make<mining::world::LightInfo>(areatest::xml("<light tile='gold_glow' color='ffe0a0'/>")), 72, 40);
  // The light icons themselves come with the ambient effects; until then
  // the lamp's sprite is a warm square of its tile's size, which the
  // darkness pass adds into the light factor.
  auto glow = rt::make<platform::display::Sprite>();
  glow->get_graphics()->beginFill(0xFFE0A0, 1);
  glow->get_graphics()->drawRect(-8, -8, 16, 16);
  glow->get_graphics()->endFill();
  lamp->renderer = glow;
  lamp->addToArea(area);

  const Scene scene = showArea(area, "dusk");
  ASSERT_TRUE(scene.sky);
  rt::Ref<Parallax> sky = scene.sky;
  rt::Ref<AreaRenderer> areaRenderer = scene.areaRenderer;
  Parallax::setTime(18);
  sky->setAmbient(0.6, 0.5, 0.5);

  // The crack on the dirt at the left of the ground row, pushed to the
  // middle of its animation; the first step counts the push as a change.
  rt::Ref<mining::renderer::BreakBrick> crack = areaRenderer->getBrickBreak(0, 2);
  ASSERT_TRUE(crack);
  crack->setFrame(16);
  frames(3);
  EXPECT_GT(crack->frame, 10);  // healing, but still in its second picture
  EXPECT_LT(crack->frame, 20);
  ASSERT_EQ(lamp->renderer.get(), glow.get());
  EXPECT_TRUE(glow->get_visible());
  ASSERT_TRUE(glow->get_stage());  // among the pass's light sprites
  EXPECT_EQ(glow->get_x(), 72);
  renderer->render(*platform::Lib::stage());
  compareWithGolden("scene_evening.png");
}

}  // namespace
