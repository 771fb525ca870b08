// The orbit radar: its scales from the orbit's size, the wrap of rectangles
// over the orbit's left and right edges and their cut at the top, the tile
// layer's view over the whole orbit, structures and objects in list order,
// the objects it leaves out, and that without a planet's orbit it shows
// nothing.
#include <gtest/gtest.h>

#include <vector>

#include "mining/ui/OrbitRadar.hpp"
#include "mining/ui/RadarFixture.hpp"
#include "mining/ui/RadarFloorRenderer.hpp"
#include "mining/world/Object.hpp"

namespace {

using mining::ui::OrbitRadar;
using mining::ui::Radar;
using radartest::Piece;

// The tests put huts and boxes into the fixture's field, give it an orbit, and then compare the
// rectangles that a staged radar draws, in field pixels and in drawing order.
class OrbitRadarTest : public radartest::RadarFixture {
 protected:
  void SetUp() override {
    RadarFixture::SetUp();
    show();
  }
};

// A tile is 16 pixels, so 100 by 50 tiles are 1600 by 800 pixels. They are squeezed into 88 by 56,
// which gives two different scales, 0.055 across and 0.07 down. The tile layer must use the same
// two, or it would not lie under the objects.
TEST_F(OrbitRadarTest, TheWholeOrbitFitsTheInnerRectangle) {
  orbit(100, 50);
  rt::Ref<Radar> r = staged("");
  ASSERT_TRUE(rt::as<OrbitRadar>(r));
  EXPECT_DOUBLE_EQ(r->getScaleX(), 88.0 / 1600);
  EXPECT_DOUBLE_EQ(r->getScaleY(), 56.0 / 800);
  ASSERT_TRUE(r->tiles);
  EXPECT_DOUBLE_EQ(r->tiles->get_scaleX(), 88.0 / 1600);
  EXPECT_DOUBLE_EQ(r->tiles->get_scaleY(), 56.0 / 800);
  ASSERT_TRUE(r->tiles->bounds);
  EXPECT_EQ(r->tiles->bounds->width, 1600);
  EXPECT_EQ(r->tiles->bounds->height, 800);
  EXPECT_EQ(r->tiles->get_x(), 4);
  EXPECT_EQ(r->tiles->get_y(), 4);
}

TEST_F(OrbitRadarTest, RectanglesWrapOverTheEdgesAndAreCutAtTheTop) {
  orbit(100, 50);  // 1600 pixels round
  struct Case {
    double x, y;
    int32_t w, h;
    std::vector<Piece> drawn;
  };
  // At x = -20 with a width of 50, the 20 pixels left of the edge move to 1600 - 20 = 1580 and the
  // other 30 start at 0. At 1590 with a width of 30, 20 pixels pass the right edge and are drawn
  // at 0, before the 10 that stay.
  const Case cases[] = {
      {-20, 100, 50, 16, {{1580, 100, 20, 16, 6}, {0, 100, 30, 16, 6}}},
      {1590, 200, 30, 16, {{0, 200, 20, 16, 6}, {1590, 200, 10, 16, 6}}},
      {-10, 300, 1700, 16, {{1590, 300, 10, 16, 6}, {0, 300, 1690, 16, 6}}},  // both sides: the left wraps only
      {10, -40, 16, 16, {}},                                                  // wholly above the top
      {10, -8, 16, 16, {{10, 0, 16, 8, 6}}},                                   // cut at the top
      {10, 790, 16, 30, {{10, 790, 16, 30, 6}}},                                // the bottom is not clipped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    rt::Ref<mining::world::Object> o = box(c.x, c.y, c.w, c.h);
    rt::Ref<Radar> r = staged("");
    EXPECT_EQ(pieces(r), c.drawn);
    // Otherwise the next case would draw this box as well.
    field->removeObject(o);
  }
}

TEST_F(OrbitRadarTest, StructuresThenObjectsInListOrderEachAsTheElementAsks) {
  orbit(100, 50);
  hut(64, 80);
  hut(320, 80, 16, 48);
  box(200, 40, 16, 16);
  // A hut's y is the tile row it stands in and its picture grows upwards from there: the bottom is
  // 80 + 16 = 96, so a height of 32 starts at 64 and a height of 48 at 48.
  const std::vector<Piece> structures = {{64, 64, 32, 32, 3}, {320, 48, 16, 48, 3}};
  const std::vector<Piece> objects = {{200, 40, 16, 16, 6}};
  std::vector<Piece> all = structures;
  all.insert(all.end(), objects.begin(), objects.end());
  EXPECT_EQ(pieces(staged("")), all);
  EXPECT_EQ(pieces(staged("includeObjects='false'")), structures);
  EXPECT_EQ(pieces(staged("includeStructures='false'")), objects);
  // Just the exact lower-case "false" switches a kind off.
  EXPECT_EQ(pieces(staged("includeStructures='False'")), all);
  // Read on every redraw.
  rt::Ref<Radar> r = staged("");
  r->xml->set(rt::String("includeStructures"), rt::String("false"));
  EXPECT_EQ(pieces(r), objects);
}

TEST_F(OrbitRadarTest, CarriedObjectsAndObjectsThatAreNotSavedNeverShow) {
  orbit(100, 50);
  auto ghost = rt::make<mining::world::ObjectInfo>(model_test::view("<object id='ghost' save='false'/>"));
  // Saved all the same, because the capital letter keeps this from counting as "false".
  auto saved = rt::make<mining::world::ObjectInfo>(model_test::view("<object id='rock' save='False'/>"));
  box(16, 16, 16, 16, ghost);
  box(48, 16, 16, 16, saved);
  rt::Ref<mining::world::Object> carried = box(80, 16, 16, 16);
  // The carrier is an object of its own and does show, at 112; the one it carries is left out.
  carried->parent = box(112, 16, 16, 16);
  EXPECT_EQ(pieces(staged("")), std::vector<Piece>({{48, 16, 16, 16, 6}, {112, 16, 16, 16, 6}}));
}

TEST_F(OrbitRadarTest, WithoutAPlanetsOrbitItShowsNothing) {
  hut(64, 80);
  box(16, 16, 16, 16);
  field->setTile(1, 1, 0, 1);
  // The four ways to have no usable orbit: no planet, a planet with no orbit, a width of 0 and a
  // height of 0. Hut, box and tile are there in each round, so an empty radar is not due to an
  // empty field.
  for (int kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE(kind);
    if (kind == 0) field->planet = nullptr;
    if (kind == 1) {
      orbit(100, 50);
      field->planet->orbit = nullptr;
    }
    if (kind == 2) orbit(0, 50);
    if (kind == 3) orbit(100, 0);
    rt::Ref<Radar> r = staged("");
    EXPECT_EQ(r->area.get(), field.get());
    EXPECT_FALSE(r->tiles);
    r->advanceFrame(1);
    EXPECT_EQ(r->__drawn, 0);
    EXPECT_TRUE(r->sprite->get_graphics()->__commands().empty());
    EXPECT_TRUE(pieces(r).empty());
  }
}

TEST_F(OrbitRadarTest, AnAreaWithoutARendererDrawsNoOverlay) {
  orbit(100, 50);
  box(16, 16, 16, 16);
  rt::Ref<Radar> r = staged("");
  r->update();
  EXPECT_EQ(r->__drawn, 2) << "the player and the box";
  // The count must fall from 2 to 0, so an update that draws nothing also clears what the last one
  // left.
  field->renderer = nullptr;
  r->update();
  EXPECT_EQ(r->__drawn, 0);
  field->renderer = camera;
}

}  // namespace
