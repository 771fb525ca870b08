// The core data's small elevator on screen with its car let down: the chain
// shows only between where it hangs at offset 0 and the car (the strip
// reaching far above is clipped away), the cage hangs at its end, and the
// winch housing stands above; compared with a golden picture.
#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <fstream>
#include <iterator>
#include <string>

#include "mining/structure/Elevator.hpp"
#include "mining/structure/ElevatorElevatorRenderer.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvexfl/Asset.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/TextPixelTest.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/display/BitmapData.hpp"
#include "runtime/Xml.hpp"
#include "support/GoldenPicture.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using mining::structure::Elevator;
using mining::structure::StructureInfo;

class ElevatorScreenTest : public orvexfl::test::TextPixelTest {
 protected:
  // Registers the animations and structures of data/core/defs/elevators.xml
  // as the data loader does, its pictures found through the source folder.
  void loadElevators() {
    if (!orvexfl::Assets::assets) orvexfl::Assets::assets = rt::make<rt::StringMap<rt::Ref<orvexfl::Asset>>>();
    for (const char* f : {"data/core/tiles/elevator.png", "data/core/tiles/elevator_chain.png"})
      orvexfl::Assets::assets->set(rt::String(f),
                                   rt::make<orvexfl::Asset>(rt::String(std::string(CRAGMERE_SOURCE_DIR) + "/" + f)));
    std::ifstream in(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/defs/elevators.xml", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const rt::Ref<rt::Xml> data = rt::Xml::parse(rt::String(text))->firstElement();
    ASSERT_TRUE(data);
    const rt::Dynamic it = rt::Dynamic(data->elements());
    while (orvex::common::iteratorHasNext(it)) {
      rt::Ref<rt::Xml> e = orvex::common::iteratorNext(it).as<rt::Xml>();
      if (!e) continue;
      if (e->get_nodeName() == rt::String("animation")) tiles::TileAnimation::setAnimation(e->get(rt::String("id")), e);
      if (e->get_nodeName() == rt::String("structure")) {
        auto info = rt::make<StructureInfo>(rt::make<orvexfl::XmlPath>(e, rt::String("data/core/defs/")));
        StructureInfo::set(info->id, info);
      }
    }
  }
  // The colour at (x, y) as 0xRRGGBB.
  static uint32_t rgb(const platform::display::BitmapData& shot, int x, int y) {
    return static_cast<uint32_t>(shot.getPixel32(x, y)) & 0xFFFFFF;
  }
};

TEST_F(ElevatorScreenTest, TheChainIsClippedToTheLengthLetOut) {
  loadElevators();
  rt::Ref<StructureInfo> info = StructureInfo::getStructure(rt::String("small_elevator"));
  ASSERT_TRUE(info);
  auto e = rt::as<Elevator>(info->create(32, 16));
  ASSERT_TRUE(e);
  e->getRenderer();
  auto car = e->carRenderer();
  ASSERT_TRUE(car && car->chain && car->lift);
  car->set_x(32);
  car->set_y(0);
  e->setElevatorY(24, 0);
  stage->addChild(car);
  renderer->render(*stage);
  rt::Ref<platform::display::BitmapData> shot = renderer->readPixels();

  // The chain hangs at x 14 of the housing from y 24 (its offsetY) down to
  // the cage at 24 + 24; a link's side is lit on rows 1..6 of each 8.
  EXPECT_NE(rgb(*shot, 32 + 14, 35), 0u);
  EXPECT_NE(rgb(*shot, 32 + 17, 36), 0u);
  // Clipped: nothing of the strip above where it hangs, nor beside its column.
  EXPECT_EQ(rgb(*shot, 32 + 14, 4), 0u);
  EXPECT_EQ(rgb(*shot, 32 + 12, 40), 0u);
  EXPECT_EQ(rgb(*shot, 32 + 20, 40), 0u);
  // The cage's rim at its top.
  EXPECT_NE(rgb(*shot, 32 + 1, 48), 0u);
  testsupport::compareWithGolden(shot, "tests/mining/structure/golden/elevator_chain.png");
  stage->removeChild(car);
}

}  // namespace
