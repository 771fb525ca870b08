// Tile.SIZE: 16, and writable by name.
#include <gtest/gtest.h>

#include <cmath>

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
  // The write has to reach the C++ static itself, not a copy held by the class value, which is why
  // the next check reads it directly.
  rt::Reflect::setField(cls, "SIZE", 32);
  EXPECT_EQ(tiles::Tile::SIZE, 32);
  // SIZE is shared by the whole process and this test has no fixture to restore it, so a left-over
  // 32 would reach later tests that lay out tiles.
  tiles::Tile::SIZE = 16;
}

}  // namespace

#include "tiles/TileDataFixture.hpp"

namespace {

using tiletest::logLines;
using tiletest::xml;

// Adds nothing to the data fixture; it gives these tests their own suite name. The tiles sand,
// stone, stone2, grass, meadow and copy come from the fixture's data.
class TileRegistry : public tiletest::TileDataTest {};

TEST_F(TileRegistry, LoadsPiecesFromData) {
  auto sand = tile("sand");
  ASSERT_TRUE(sand && sand->base);
  EXPECT_EQ(sand->base->sheet->id, rt::String("ground"));
  EXPECT_EQ(sand->base->x, 2);
  EXPECT_EQ(sand->base->y, 1);
  EXPECT_EQ(sand->base->offsetX, 2);
  EXPECT_EQ(sand->getWidth(), 16);
  EXPECT_EQ(sand->getBase(), rt::String("tile"));
  auto r = sand->getInnerBounds();
  ASSERT_TRUE(r);
  // The bounds are the tile's place on its sheet in pixels: column 2 and row 1 at 16 each. The
  // drawing offset of 2 is not part of them, or x would be 34.
  EXPECT_EQ(r->x, 32);
  EXPECT_EQ(r->y, 16);
  EXPECT_EQ(tile("grass")->base->autotile.get(), tiles::Autotile::get(rt::String("border")).get());
  EXPECT_EQ(tile("grass")->getTileWidth(0, 0), 8);
  auto meadow = tile("meadow");
  // A tile made of layers alone has no base, so code that reads base must expect null.
  EXPECT_EQ(meadow->base, nullptr);
  ASSERT_TRUE(meadow->layers);
  EXPECT_EQ(meadow->layers->length(), 3);
  EXPECT_EQ(meadow->p_total, 2);
  EXPECT_EQ(meadow->stride, 2);
  // Loading the fixture's data and looking its tiles up must not log; tests that count lines rely
  // on starting from an empty log.
  EXPECT_TRUE(tiletest::logLines().empty());
}

TEST_F(TileRegistry, ATileWithoutPiecesDrawsNothingAndHasNoSize) {
  tiles::Tile::setTile(rt::String("air"), rt::String(""), xml("<tile id='air'/>"));
  auto air = tile("air");
  ASSERT_TRUE(air);
  EXPECT_EQ(air->getWidth(), 0);
  EXPECT_EQ(air->getHeight(), 0);
  EXPECT_EQ(air->getInnerBounds(), nullptr);
  // A tile without layers holds null here, not an empty list.
  EXPECT_EQ(air->layers, nullptr);
}

TEST_F(TileRegistry, AliasesAreTheSameObject) {
  auto alias = tile("stone2");
  EXPECT_EQ(alias.get(), tile("stone").get());
  EXPECT_EQ(alias->getId(), rt::String("stone"));
  // Neighbours are matched by the tile behind the alias, so stone joins up with a cell placed as
  // stone2.
  EXPECT_TRUE(tile("stone")->isNeighbor(nullptr, alias.get()));
  // A, then B equals A, then A again: B keeps the first A.
  auto first = tile("stone");
  tiles::Tile::setTile(rt::String("stone"), rt::String(""), xml("<tile id='stone'/>"));
  EXPECT_NE(tile("stone").get(), first.get());
  // The alias took hold of the object when it was defined and does not look the id up again, so
  // redefining stone leaves it unchanged.
  EXPECT_EQ(tile("stone2").get(), first.get());
  EXPECT_EQ(loggedCount("Overwrite Tile: stone"), 1u);
  EXPECT_EQ(logLines().size(), 1u);
}

TEST_F(TileRegistry, AnAliasOfAnUnknownIdExistsWithoutATile) {
  tiles::Tile::setTile(rt::String("ghost"), rt::String(""), xml("<tile id='ghost' equals='nowhere'/>"));
  // exists answers for the registered id, not for a usable tile, so a true here does not spare the
  // caller the null check after get.
  EXPECT_TRUE(tiles::Tile::exists(rt::String("ghost")));
  EXPECT_EQ(tile("ghost"), nullptr);
  EXPECT_TRUE(logged("No Tile found: ghost"));
}

TEST_F(TileRegistry, LayerCopiesTheReferencedBaseAndSharesItsNeighbourSet) {
  auto copy = tile("copy");
  ASSERT_EQ(copy->layers->length(), 1);
  const tiles::TileData& l = *copy->layers->get(0);
  const tiles::TileData& sandBase = *tile("sand")->base;
  EXPECT_EQ(l.sheet.get(), sandBase.sheet.get());
  EXPECT_EQ(l.x, 2);
  EXPECT_EQ(l.y, 1);
  // The layer has an offset of its own, 6 against sand's 2, so the plain values are copies, while
  // the neighbour set checked next is one shared object.
  EXPECT_EQ(l.offsetX, 6);
  EXPECT_EQ(l.neighbors.get(), sandBase.neighbors.get());
  // A neighbour added through the layer reaches the referenced base too.
  tiles::Tile::setTile(rt::String("copy2"), rt::String(""),
                       xml("<tile id='copy2'><tile id='sand'><neighbor id='grass'/></tile></tile>"));
  EXPECT_TRUE(sandBase.neighbors->exists(rt::String("grass")));
  EXPECT_TRUE(tile("sand")->isNeighbor(&sandBase, tile("grass").get()));
  EXPECT_FALSE(tile("sand")->isNeighbor(&sandBase, tile("meadow").get()));
  // A missing neighbour tile counts as no neighbour instead of failing.
  EXPECT_FALSE(tile("sand")->isNeighbor(&sandBase, nullptr));
}

// Three layers fail for different reasons: an unknown id, a tile that has no base to copy, and a
// piece naming neither an id nor a sheet. The tile itself survives with its one good layer, whose
// weight 2 is the whole total.
TEST_F(TileRegistry, LayersThatCannotBeMadeAreLeftOutWithALog) {
  tiles::Tile::setTile(rt::String("odd"), rt::String(""), xml(R"(<tile id='odd'>
      <tile id='nowhere'/>
      <tile id='meadow'/>
      <tile x='1'/>
      <tile id='stone' p='2'/>
    </tile>)"));
  auto odd = tile("odd");
  ASSERT_TRUE(odd);
  ASSERT_EQ(odd->layers->length(), 1);
  EXPECT_EQ(odd->p_total, 2);
  EXPECT_TRUE(logged("No Tile found: nowhere"));
  EXPECT_EQ(logLines().size(), 6u);  // one reason and one "left out" line per layer
}

TEST_F(TileRegistry, StrideOfZeroOrLessIsTakenAsOne) {
  for (const char* s : {"0", "-2", "abc"}) {
    // The log is emptied on each pass so that the count below belongs to one value. Each value is
    // also a new id, which keeps an overwrite line out of that count.
    logLines().clear();
    tiles::Tile::setTile(rt::String(s), rt::String(""), xml(std::string("<tile id='") + s + "' stride='" + s + "'/>"));
    EXPECT_EQ(tile(s)->stride, 1) << s;
    EXPECT_EQ(logLines().size(), 1u) << s;
  }
}

// The flag is compared by case, so "True" leaves it off; a width may be hexadecimal, 0x10 being
// 16; and a weight that is no number spoils the total. That total needs isnan, since such a value
// does not equal even itself.
TEST_F(TileRegistry, AttributeRules) {
  tiles::Tile::setTile(rt::String("t"), rt::String(""),
                       xml("<tile id='t' animateSub='True' strideWidth='0x10'><tile id='stone' p='x'/></tile>"));
  EXPECT_FALSE(tile("t")->animateSub);
  EXPECT_EQ(tile("t")->strideWidth, 16);
  EXPECT_TRUE(std::isnan(tile("t")->p_total));
}

TEST_F(TileRegistry, LookupsWithoutARegistryAndWithNullIds) {
  EXPECT_FALSE(tiles::Tile::exists(rt::String()));
  logLines().clear();
  // A null id gives null quietly, whereas an unknown id is logged, as the lookup of stone after
  // the reset shows.
  EXPECT_EQ(tiles::Tile::get(rt::String()), nullptr);
  EXPECT_TRUE(logLines().empty());
  tiles::Tile::reset();
  EXPECT_FALSE(tiles::Tile::exists(rt::String("stone")));
  EXPECT_EQ(tile("stone"), nullptr);
  EXPECT_TRUE(logged("No Tile found: stone"));
  EXPECT_EQ(tiles::Tile::_get(rt::String("x")), nullptr);
}

TEST_F(TileRegistry, TilesheetRedefinitionLogsOnlyForPlainIds) {
  logLines().clear();
  auto def = xml("<tilesheet sheet='blocks.png'/>");
  const rt::String path(folder() + "blocks.png");
  tiles::Tile::loadTilesheet(path, def, rt::String(folder()));
  tiles::Tile::loadTilesheet(path, def, rt::String(folder()));
  // The same path was loaded twice without a line, while replacing the plain id "ground" below is
  // reported.
  EXPECT_TRUE(logLines().empty());
  // The old sheet is held here so that the new one cannot be given its address, which would make
  // the last comparison meaningless.
  auto before = orvexfl::AutoTileBitmap::bitmaps->get(rt::String("ground"));
  tiles::Tile::loadTilesheet(rt::String("ground"), def, rt::String(folder()));
  EXPECT_TRUE(logged("Overwrite Tilesheet: ground"));
  EXPECT_NE(orvexfl::AutoTileBitmap::bitmaps->get(rt::String("ground")).get(), before.get());
}

}  // namespace
