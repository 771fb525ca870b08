// Swimmers and bottom dwellers: the cell test with its box and default
// depth, who passes through them, and frame by frame what the surface
// behaviour makes of their cell test when the water drains away.

#include <string>

#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/SurfaceRenderer.hpp"
#include "mining/enemy/Trap.hpp"
#include "mining/enemy/Underwater.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/XmlPath.hpp"

using ascii_area::AsciiArea;
using mining::enemy::EnemyInfo;
using mining::enemy::Underwater;
using model_test::ModelFixture;

namespace {

class UnderwaterTest : public ModelFixture {
 protected:
  static rt::Ref<EnemyInfo> definition(const std::string& attrs, const char* id = "pike") {
    return rt::make<EnemyInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String(std::string("<enemy id=\"") + id + "\" health=\"5\" " + attrs + "/>")),
        rt::String(""))));
  }
  static rt::Ref<Underwater> swimmer(const std::string& attrs, double x = 0, double y = 0) {
    return rt::make<Underwater>(definition(attrs), x, y);
  }
  // Rows 0-5, the water level at row 3 (open cells from there down are
  // water without a water byte).
  static rt::Ref<mining::world::Area> lake() {
    return AsciiArea{{"      ",    // 0
                      "~     ",    // 1
                      "~ .w  ",    // 2
                      "~ . ~ ",    // 3
                      "~F####",    // 4
                      "######"}}   // 5
        .water(3)
        .build();
  }
};

TEST_F(UnderwaterTest, CellTestAdmitsWaterInsideTheBox) {
  auto area = lake();
  struct Case {
    const char* attrs;
    int x, y;
    bool want;
  };
  const Case cases[] = {
      {"", 0, 1, true},                   // a water byte
      {"", 1, 2, false},                  // open, one row above the water level
      {"", 1, 3, true},                   // open, at the water level
      {"", 2, 3, false},                  // a back tile under the level without a water byte
      {"", 3, 2, true},                   // a back tile with the water byte
      {"", 1, 4, true},                   // a front tile answers true, water or not
      {"", 1, 80, true},                  // the default depth limit
      {"", 1, 81, false},
      {"minY='0'", 1, 81, true},          // only "minY": no default limit
      {"maxY='3'", 0, 4, false},          // only "maxY": it stands
      {"minY='2'", 0, 1, false},          // the box comes first, even in water
      {"bottom='true'", 0, 3, false},     // water below: no floor to walk on
      {"bottom='true'", 0, 4, true},      // the floor directly below
      {"bottom='true'", 3, 2, false},
      {"bottom='true'", 4, 3, true},
      {"bottom='true'", 1, 15, false},    // the cell below lies in a chunk that does not exist
      {"bottom='True'", 0, 3, true},      // another spelling is no bottom dweller
  };
  for (const Case& c : cases) {
    auto u = swimmer(c.attrs);
    area->addObject(u);
    EXPECT_EQ(u->canEnterTile(c.x, c.y), c.want) << c.attrs << " (" << c.x << ", " << c.y << ")";
    area->objects->destroyObject(u, nullptr, nullptr);
  }
  EXPECT_FALSE(area->floor->hasChunk(0, 1)) << "asking below a bottom dweller makes no chunk";
  EXPECT_FALSE(swimmer("")->canEnterTile(0, 1)) << "no area";
}

TEST_F(UnderwaterTest, OnlyWhatSwimsWithItCollides) {
  auto area = lake();
  auto u = swimmer("", 0, 48);
  area->addObject(u);
  struct Case {
    double x, y;  // the other object's position
    bool passes;
  };
  const Case cases[] = {
      {0, 48, false},   // in the water with it
      {0, 16, false},
      {0, 0, true},     // one cell higher, out of the water
      {16, 40, false},  // rounds to (1, 3): open water at the level
      {16, 23, true},   // rounds to (1, 1): open air above the level
  };
  for (const Case& c : cases) {
    auto other = rt::make<mining::enemy::Trap>(definition("", "stone"), c.x, c.y);
    area->addObject(other);
    EXPECT_EQ(u->shouldPass(other), c.passes) << c.x << ", " << c.y;
    area->objects->destroyObject(other, nullptr, nullptr);
  }
  EXPECT_TRUE(u->shouldPass(rt::make<mining::enemy::Trap>(definition("", "stone"), 0, 48))) << "in no area";
}

TEST_F(UnderwaterTest, OutOfWaterItLosesHealthEveryFrame) {
  auto area = lake();
  auto u = swimmer("speed='0'", 0, 16);
  area->addObject(u);
  auto r = rt::as<mining::enemy::SurfaceRenderer>(u->getRenderer());
  ASSERT_TRUE(r);
  // Frame by frame: whether the water is drained before the frame, and the
  // health after it.
  const std::pair<bool, int> frames[] = {{false, 5}, {false, 5}, {true, 4}, {false, 3}, {false, 2}};
  for (size_t i = 0; i < std::size(frames); ++i) {
    if (frames[i].first) area->tiles::TileMap::setTile(0, 1, -1, 0);
    r->advanceFrame(1);
    EXPECT_EQ(u->health, frames[i].second) << "frame " << i;
  }
}

}  // namespace
