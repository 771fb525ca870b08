// The palette of a map: setTile answers whether the entry changed.
#include <gtest/gtest.h>

#include "tiles/TileIndex.hpp"
#include "tiles/TileTestSupport.hpp"

namespace {

class TileIndexTest : public tiletest::TileTest {};

// A change is judged against the entry as it stands: a first tile and a different tile count,
// while setting the same tile again does not.
TEST_F(TileIndexTest, SetTileReportsOnlyChanges) {
  tiles::Tile::setTile(rt::String("a"), rt::String(""), tiletest::xml("<tile id='a'/>"));
  tiles::Tile::setTile(rt::String("b"), rt::String(""), tiletest::xml("<tile id='b'/>"));
  auto a = tiles::Tile::get(rt::String("a")), b = tiles::Tile::get(rt::String("b"));
  auto index = rt::make<tiles::TileIndex>();
  // Null on an absent entry changes nothing and must not leave a key behind either.
  EXPECT_FALSE(index->setTile(0, nullptr));
  EXPECT_FALSE(index->tiles->exists(0));
  EXPECT_TRUE(index->setTile(0, a));
  EXPECT_FALSE(index->setTile(0, a));
  EXPECT_TRUE(index->setTile(0, b));
  EXPECT_EQ(index->find(0), b.get());
}

}  // namespace
