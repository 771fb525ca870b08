// Bounds in another object's coordinates over a mixed subtree: a fill, a
// tile batch (rotated, centred tiles) and nested children, the parent's
// own transform left out when the target is the object itself.
#include <gtest/gtest.h>

#include "platform/Lib.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/Tilesheet.hpp"
#include "platform/geom/Point.hpp"
#include "platform/geom/Rectangle.hpp"

namespace {

using platform::display::Sprite;
namespace geom = platform::geom;

class DisplayObjectBoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Lib::reset();
    platform::Lib::createStage(100, 100);
  }
  void TearDown() override { platform::Lib::reset(); }
};

TEST_F(DisplayObjectBoundsTest, CoverFillsTileBatchesAndChildrenInTheTargetsSpace) {
  auto root = rt::make<Sprite>();
  root->set_x(100);
  root->set_y(50);
  platform::Lib::stage()->addChild(root);
  auto s = rt::make<Sprite>();
  s->set_x(10);
  root->addChild(s);
  s->get_graphics()->beginFill(0xFF0000);
  s->get_graphics()->drawRect(0, 0, 4, 4);
  // A 16 x 8 tile centred on (8, 4), drawn at (40, 20) and at (0, -30) turned a quarter.
  auto sheet = rt::make<platform::display::Tilesheet>(rt::make<platform::display::BitmapData>(32, 32));
  sheet->addTileRect(rt::make<geom::Rectangle>(0, 0, 16, 8), rt::make<geom::Point>(8, 4));
  auto tiles = rt::make<Sprite>();
  sheet->drawTiles(tiles->get_graphics(), rt::make<rt::Array<double>>(std::initializer_list<double>{
                                              40, 20, 0, 1, 0, 0, 1, 0, -30, 0, 0, 1, -1, 0}),
                   false, platform::display::Tilesheet::TILE_TRANS_2x2);
  s->addChild(tiles);
  auto child = rt::make<Sprite>();
  child->set_x(-20);
  child->set_scaleX(2);
  child->get_graphics()->beginFill(0);
  child->get_graphics()->drawRect(0, 60, 5, 5);  // 10 wide after the scale
  tiles->addChild(child);

  struct Case {
    const char* name;
    rt::Ref<platform::display::DisplayObject> target;
    double x, y, w, h;
  };
  // In s's own space: x from -20 (child) to 48 (tile), y from -38 (turned tile) to 65 (child).
  const Case cases[] = {{"own", s, -20, -38, 68, 103},
                        {"parent", root, -10, -38, 68, 103},
                        {"stage", platform::Lib::stage(), 90, 12, 68, 103}};
  for (const Case& c : cases) {
    auto b = s->getBounds(c.target);
    EXPECT_DOUBLE_EQ(b->x, c.x) << c.name;
    EXPECT_DOUBLE_EQ(b->y, c.y) << c.name;
    EXPECT_DOUBLE_EQ(b->width, c.w) << c.name;
    EXPECT_DOUBLE_EQ(b->height, c.h) << c.name;
  }
  // Only a child in the subtree: the bounds are the child's.
  auto lone = rt::make<Sprite>();
  lone->addChild(child);
  auto b = lone->getBounds(lone);
  EXPECT_DOUBLE_EQ(b->x, -20);
  EXPECT_DOUBLE_EQ(b->width, 10);
}

}  // namespace
