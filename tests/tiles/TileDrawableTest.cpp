// A tile as a drawable: its size and the icons it creates.
#include <gtest/gtest.h>

#include "tiles/TileDataFixture.hpp"
#include "tiles/TileDrawable.hpp"

namespace {

using tiletest::Drawn;
using tiletest::drawnTiles;

class TileDrawableTest : public tiletest::TileDataTest {};

// The same size is read three ways, through both getters and through the general widthOf, so that
// they cannot drift apart. An id without a tile has to give 0 as well.
TEST_F(TileDrawableTest, SizeIsTheTilesCellOrZero) {
  struct Case {
    const char* id;
    double size;
  };
  for (Case c : {Case{"stone", 16}, {"meadow", 0}, {"nosuch", 0}}) {
    auto d = rt::make<tiles::TileDrawable>(tile(c.id));
    EXPECT_EQ(d->getWidth(), c.size) << c.id;
    EXPECT_EQ(d->getHeight(), c.size) << c.id;
    EXPECT_EQ(orvexfl::Drawable::widthOf(d), c.size) << c.id;
  }
}

TEST_F(TileDrawableTest, CreateMakesANewIconAtThePosition) {
  auto d = rt::make<tiles::TileDrawable>(tile("stone"));
  auto a = d->create(5, 7);
  auto b = d->create(5, 7);
  ASSERT_TRUE(a && b);
  // Equal arguments must still give separate objects, so that moving one icon leaves the other in
  // place.
  EXPECT_NE(a, b);
  EXPECT_EQ(a->get_x(), 5);
  EXPECT_EQ(a->get_y(), 7);
  auto* layer = dynamic_cast<platform::display::Sprite*>(a.get());
  ASSERT_TRUE(layer);
  // The position 5, 7 sits on the icon itself, so the tile inside it is drawn at the local origin.
  EXPECT_EQ(drawnTiles(*layer), (std::vector<Drawn>{{sheet("ground"), 0, 0, 1}}));

  // A null tile still gives a placed sprite, one that draws nothing.
  auto none = rt::make<tiles::TileDrawable>(nullptr)->create(3, 4);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->get_x(), 3);
  EXPECT_EQ(none->get_y(), 4);
  EXPECT_TRUE(drawnTiles(*dynamic_cast<platform::display::Sprite*>(none.get())).empty());
}

}  // namespace
