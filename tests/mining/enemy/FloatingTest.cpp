// Floaters on the water's surface: the cell test of the cell below, the back
// layer, the bobbing sprite, and frame by frame what the surface behaviour
// makes of the cell test when the water below drains away.

#include <string>

#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/Floating.hpp"
#include "mining/enemy/SurfaceRenderer.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/XmlPath.hpp"

using ascii_area::AsciiArea;
using mining::enemy::EnemyInfo;
using mining::enemy::Floating;
using model_test::ModelFixture;

namespace {

class FloatingTest : public ModelFixture {
 protected:
  static rt::Ref<Floating> toad(const std::string& attrs, double x = 0, double y = 0) {
    auto def = rt::make<EnemyInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<enemy id=\"toad\" health=\"5\" " + attrs + "/>")), rt::String(""))));
    return rt::make<Floating>(def, x, y);
  }
  // A pond with water bytes in rows 1-2 over a floor; the water level at
  // row 4 makes the open cells of row 4 water too.
  static rt::Ref<mining::world::Area> pond() {
    return AsciiArea{{"     ",    // 0
                      "~~~  ",    // 1
                      "~~~. ",    // 2
                      "###  ",    // 3
                      "     "}}   // 4
        .water(4)
        .build();
  }
};

TEST_F(FloatingTest, CellTestAsksTheCellBelow) {
  auto area = pond();
  struct Case {
    const char* attrs;
    int x, y;
    bool want;
  };
  const Case cases[] = {
      {"", 0, 0, true},                             // air over water
      {"", 0, 1, true},                             // water over more water
      {"", 0, 2, false},                            // water over the floor
      {"", 3, 1, false},                            // over a back tile without water
      {"", 4, 3, true},                             // over an open cell of the water level region
      {"minX='5' maxX='9' minY='3' maxY='9'", 0, 0, true},  // its box limits it nowhere
  };
  for (const Case& c : cases) {
    auto f = toad(c.attrs);
    area->addObject(f);
    EXPECT_EQ(f->canEnterTile(c.x, c.y), c.want) << c.attrs << " (" << c.x << ", " << c.y << ")";
    area->objects->destroyObject(f, nullptr, nullptr);
  }
  EXPECT_FALSE(toad("")->canEnterTile(0, 0)) << "no area";
}

TEST_F(FloatingTest, SitsOnTheBackLayerAndBobsWhateverItsRenderer) {
  for (const char* attrs : {"", "renderer='plain'", "renderer='floating'"}) {
    auto f = toad(attrs);
    EXPECT_EQ(f->getLayer(), 0) << attrs;
    f->enabled = false;
    EXPECT_EQ(f->getLayer(), 0) << attrs;
    auto r = rt::as<mining::enemy::SurfaceRenderer>(f->createRenderer());
    ASSERT_TRUE(r) << attrs;
    EXPECT_TRUE(r->floating) << attrs;
  }
}

TEST_F(FloatingTest, OverDrainedWaterItLosesHealthEveryFrame) {
  auto area = pond();
  auto f = toad("speed='0'", 0, 0);
  area->addObject(f);
  auto r = rt::as<mining::enemy::SurfaceRenderer>(f->getRenderer());
  ASSERT_TRUE(r);
  // Frame by frame: whether the water below is drained before the frame,
  // and the health after it.
  const std::pair<bool, int> frames[] = {{false, 5}, {true, 4}, {false, 3}};
  for (size_t i = 0; i < std::size(frames); ++i) {
    if (frames[i].first) area->tiles::TileMap::setTile(0, 1, -1, 0);
    r->advanceFrame(1);
    EXPECT_EQ(f->health, frames[i].second) << "frame " << i;
  }
}

}  // namespace
