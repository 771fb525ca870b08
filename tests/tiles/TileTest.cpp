// Tile.SIZE: 16, and writable by name.
#include <gtest/gtest.h>

#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "tiles/Tile.hpp"

namespace {

TEST(Tile, SizeIsReachableAndWritableByName) {
  const rt::ClassInfo* ci = rt::ClassInfo::byName("com.tamsinvoll.tiles.Tile");
  ASSERT_NE(ci, nullptr);
  rt::Dynamic cls(ci->value());
  EXPECT_EQ(rt::Reflect::field(cls, "SIZE").toInt(), 16);
  rt::Reflect::setField(cls, "SIZE", 32);
  EXPECT_EQ(tiles::Tile::SIZE, 32);
  tiles::Tile::SIZE = 16;
}

}  // namespace
