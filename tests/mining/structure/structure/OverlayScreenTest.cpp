// The core data's pump on screen with its overlays: the flag drawn over the
// pump inside its sprite, the pipe behind the pump's picture, the puff of
// smoke in the area picture's layer over the objects (so over a character
// standing in front of the pump), and the mirrored, half see-through pump in
// the back layer beside it. The picture matches the golden screenshot.
#include <gtest/gtest.h>

#include "mining/renderer/AreaRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/support/StructureData.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/TextPixelTest.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Trace.hpp"
#include "support/GoldenPicture.hpp"

namespace {

using mining::structure::Structure;
using mining::structure::StructureInfo;

void quiet(const rt::Dynamic&, const rt::PosInfos&) {}

class StructureOverlayScreenTest : public orvexfl::test::TextPixelTest {
 protected:
  void SetUp() override {
    TextPixelTest::SetUp();
    if (IsSkipped()) return;
    old_ = rt::Trace::setFunction(&quiet);
    structuretest::loadTiles("structure_tiles.png", "structure_tiles.xml", 32, 32);
    structuretest::loadStructures("structure_pumps.xml");
  }
  void TearDown() override {
    if (old_) rt::Trace::setFunction(old_);
    orvexfl::AutoTileBitmap::reset();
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

constexpr int32_t BACKGROUND = 0x203040;

TEST_F(StructureOverlayScreenTest, TheFlagPipeAndSmokeOfThePumpStackAsTheDefinitionSays) {
  auto paper = rt::make<platform::display::Shape>();
  paper->get_graphics()->beginFill(BACKGROUND, 1);
  paper->get_graphics()->drawRect(0, 0, W, H);
  stage->addChild(paper);
  auto area = rt::make<mining::world::Area>(rt::String(), -1);
  auto view = rt::make<mining::renderer::AreaRenderer>();
  area->renderer = view;
  // The layers the structures use, in the area picture's order, with a
  // character (a white block) standing between the pump and the top layer.
  auto character = rt::make<platform::display::Shape>();
  character->get_graphics()->beginFill(0xFFFFFF, 1);
  character->get_graphics()->drawRect(20, 2, 6, 30);
  for (const rt::Ref<platform::display::DisplayObject>& layer :
       {rt::Ref<platform::display::DisplayObject>(view->back), rt::Ref<platform::display::DisplayObject>(view->structures),
        rt::Ref<platform::display::DisplayObject>(character), rt::Ref<platform::display::DisplayObject>(view->over_objects)})
    view->addChild(layer);
  stage->addChild(view);

  // The pump stands on the row at y 32: its picture covers 8..40 x 16..48.
  rt::Ref<Structure> pump = StructureInfo::getStructure(rt::String("pump"))->create(8, 32);
  rt::Ref<Structure> ghost = StructureInfo::getStructure(rt::String("pump_ghost"))->create(56, 32);
  for (const auto& s : {pump, ghost}) {
    area->addStructure(s, nullptr);
    view->add_structure(rt::make<orvexfl::events::ObjectEvent>(rt::Atom("add_structure"), rt::Dynamic(s)));
  }
  ASSERT_EQ(pump->getSprite()->parentRaw(), view->structures.get());
  ASSERT_EQ(ghost->getSprite()->parentRaw(), view->back.get());
  rt::Ref<platform::display::DisplayObject> smoke = pump->getTileById(rt::String("smoke"));
  ASSERT_TRUE(smoke);
  EXPECT_EQ(smoke->parentRaw(), view->over_objects.get());
  EXPECT_EQ(smoke->get_x(), 16);
  EXPECT_EQ(smoke->get_y(), 0);
  EXPECT_EQ(ghost->getSprite()->get_alpha(), 0.5);

  renderer->render(*stage);
  rt::Ref<platform::display::BitmapData> shot = renderer->readPixels();
  // The flag's red over the pump's roof (sprite 13..19 x 16..20).
  const Rgb flag = at(*shot, 16, 18);
  EXPECT_GT(flag.r, 180);
  EXPECT_LT(flag.g, 80);
  // The pipe shows only where the pump's picture leaves it free (below the
  // body's side at x 8..9), not over the base.
  const Rgb pipe = at(*shot, 9, 41), base = at(*shot, 20, 45);
  EXPECT_GT(pipe.r, 110);
  EXPECT_LT(base.r, 80);
  // The smoke is drawn over the character.
  const Rgb puff = at(*shot, 23, 6);
  EXPECT_LT(puff.r, 250);
  EXPECT_GT(puff.r, 150);
  testsupport::compareWithGolden(shot, "tests/mining/structure/golden/pump_overlays.png");
}

}  // namespace
