// The power art on screen: a pole's cable drawn in the pole's colour, and a
// hovering dragon's fire brighter than its picture in red and green (tint
// multipliers above 1), with no blue left.
#include <gtest/gtest.h>

#include "mining/item/ItemInfo.hpp"
#include "mining/structure/Powerline.hpp"
#include "mining/structure/PowerlineRenderer.hpp"
#include "mining/structure/Powerplant.hpp"
#include "mining/structure/PowerplantRenderer.hpp"
#include "mining/structure/support/StructureData.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/TextPixelTest.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Shape.hpp"
#include "runtime/Trace.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using mining::structure::Structure;
using mining::structure::StructureInfo;

void quiet(const rt::Dynamic&, const rt::PosInfos&) {}

class PowerScreenTest : public orvexfl::test::TextPixelTest {
 protected:
  void SetUp() override {
    TextPixelTest::SetUp();
    if (IsSkipped()) return;
    old_ = rt::Trace::setFunction(&quiet);
    const std::string folder = std::string(CRAGMERE_SOURCE_DIR) + "/data/core/tiles/";
    tiles::Tile::loadTilesheet(rt::String(folder + "power_fire.png"),
                               rt::Xml::parseElement(rt::String("<tilesheet width='8' height='8'/>")),
                               rt::String(folder));
    structuretest::loadTiles("power_tiles.png", "power_tiles.xml", 64, 48);
    tiles::TileAnimation::setAnimation(rt::String("single"),
                                       rt::Xml::parseElement(rt::String("<animation id='single' count='1' length='1'/>")));
    structuretest::loadStructures("power.xml");
    mining::item::ItemInfo::add(
        rt::make<mining::item::ItemInfo>(model_test::view("<item id='ember_drake' type='material' durability='200'/>")));
  }
  void TearDown() override {
    if (old_) rt::Trace::setFunction(old_);
    TextPixelTest::TearDown();
  }
  struct Rgb {
    int r, g, b;
  };
  static Rgb at(const platform::display::BitmapData& shot, int x, int y) {
    const uint32_t c = static_cast<uint32_t>(shot.getPixel32(x, y));
    return {int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255)};
  }
  rt::TraceFn old_ = nullptr;
};

TEST_F(PowerScreenTest, TheCableTakesThePolesColourAndTheFireOutshinesItsPicture) {
  auto paper = rt::make<platform::display::Shape>();
  paper->get_graphics()->beginFill(0xFFFFFF, 1);
  paper->get_graphics()->drawRect(0, 0, W, H);
  stage->addChild(paper);

  auto area = rt::make<mining::world::Area>(rt::String(), -1);
  auto near = StructureInfo::getStructure(rt::String("power_pole"))->create(72, 32);
  auto far = StructureInfo::getStructure(rt::String("power_pole"))->create(8, 32);
  auto plant = rt::as<mining::structure::Powerplant>(StructureInfo::getStructure(rt::String("power_plant"))->create(88, 32));
  for (const auto& s : {rt::Ref<Structure>(plant), near, far}) area->addStructure(s, nullptr);
  // The near pole's sprite stands at (48, 0): its level cable to the far
  // pole runs along y 7 from x 80 back to 23.
  auto line = rt::as<mining::structure::PowerlineRenderer>(near->getRenderer());
  ASSERT_TRUE(line);
  EXPECT_EQ(line->get_x(), 48);
  EXPECT_EQ(line->get_y(), 0);
  stage->addChild(line);

  // The plant's sprite at (0, 40), a hovering dragon in it throwing one particle.
  auto sprite = rt::as<mining::structure::PowerplantRenderer>(plant->getRenderer());
  ASSERT_TRUE(sprite);
  sprite->set_x(0);
  sprite->set_y(40);
  stage->addChild(sprite);
  plant->set_animal(rt::make<mining::item::Item>(mining::item::ItemInfo::_get(rt::String("ember_drake")), 0, rt::String()));
  mining::structure::PowerplantRenderer::random = rt::nativeFunction([](rt::Args) { return rt::Dynamic(0.0); });
  sprite->advanceFrame(2);
  ASSERT_EQ(sprite->animal->get_numChildren(), 2);

  renderer->render(*stage);
  rt::Ref<platform::display::BitmapData> shot = renderer->readPixels();
  // The cable: one row of the pole's dark brown somewhere at y 6..8.
  bool cable = false;
  for (int y = 6; y <= 8; ++y) {
    const Rgb c = at(*shot, 40, y);
    cable = cable || (std::abs(c.r - 0x3a) < 24 && std::abs(c.g - 0x2a) < 24 && std::abs(c.b - 0x1a) < 24);
  }
  EXPECT_TRUE(cable);
  // The particle's middle: at x 65, y 40 - 20 + 19 (the flame's hot core,
  // 255/230/120 in the picture): red and green full, blue nearly gone.
  const Rgb fire = at(*shot, 65, 39);
  EXPECT_GT(fire.r, 240);
  EXPECT_GT(fire.g, 240);
  EXPECT_LT(fire.b, 40);
}

}  // namespace
