// Autotile rule sets: reading neighbour words, matching masks, the pieces a
// rule draws, groups, and the registry.
#include <gtest/gtest.h>

#include "tiles/Neighbors.hpp"
#include "tiles/TileDataFixture.hpp"
#include "tiles/TileMap.hpp"

namespace {

using tiletest::Drawn;
using tiletest::drawnTiles;
using tiletest::logLines;
using tiletest::xml;

class AutotileTest : public tiletest::TileDataTest {
 protected:
  std::vector<Drawn> draw(int32_t mask, double px = 100, double py = 50) {
    auto rules = tiles::Autotile::get(rt::String("border"));
    auto edges = orvexfl::AutoTileBitmap::bitmaps->get(rt::String("edges"));
    auto layer = rt::make<orvexfl::TileLayer>();
    layer->beginDraw();
    rules->render(mask, layer.get(), px, py, edges.get(), 0, 4);
    layer->endDraw();
    return drawnTiles(*layer);
  }
};

TEST(TilePos, NeighbourWords) {
  struct Case {
    const char* text;
    int32_t mask, inv;
  };
  const Case cases[] = {
      {"left,nright", 1, 2},
      {"top, bottom", 4, 0},  // " bottom" matches nothing
      {"Left", 0, 0},
      {"ntopleft", 0, 16},
      {"bottomright,nbottomleft,xyz", 128, 64},
      {"", 0, 0},
      {"left,left,nleft", 1, 1},
  };
  for (const Case& c : cases) {
    tiles::TilePos p(0, 0);
    p.loadMask(rt::String(c.text));
    EXPECT_EQ(p.mask, c.mask) << c.text;
    EXPECT_EQ(p.inv_mask, c.inv) << c.text;
  }
  tiles::TilePos p(5, 5);
  p.loadMask(rt::String());
  EXPECT_EQ(p.mask, 0);
  EXPECT_EQ(p.inv_mask, 0);
}

TEST(TilePos, MatchingNeedsRequiredBitsAndNoForbiddenOnes) {
  tiles::TilePos p(1, 2);
  EXPECT_TRUE(p.matches(1));
  EXPECT_TRUE(p.matches(1 | 4 | 128));
  EXPECT_FALSE(p.matches(3));
  EXPECT_FALSE(p.matches(0));
  EXPECT_TRUE(tiles::TilePos(0, 0).matches(255));
}

TEST_F(AutotileTest, RulesDrawTheirPiecesPerGroup) {
  const auto* e = orvexfl::AutoTileBitmap::bitmaps->get(rt::String("edges"))->sheet.get();
  // Left neighbour only: the 2 x 2 border block from column 0, rows 4 and 5.
  EXPECT_EQ(draw(1), (std::vector<Drawn>{{e, 100, 50, 32}, {e, 108, 50, 33}, {e, 100, 58, 40}, {e, 108, 58, 41}}));
  // Left and right: the forbidden right bit makes the fallback draw.
  EXPECT_EQ(draw(3), (std::vector<Drawn>{{e, 100, 50, 34}, {e, 108, 50, 35}, {e, 100, 58, 42}, {e, 108, 58, 43}}));
  // With the top bit the second group adds its cap over the first.
  const std::vector<Drawn> both = draw(1 | 4);
  ASSERT_EQ(both.size(), 5u);
  EXPECT_EQ(both[4], (Drawn{e, 104, 50, 48}));
}

TEST_F(AutotileTest, ElementsWithoutRulesAndTheRegistryMessages) {
  tiles::Autotile::setAutotile(xml("<autotile id='none'><group/></autotile>"));
  EXPECT_EQ(tiles::Autotile::get(rt::String("none"))->groups->length(), 0);
  tiles::Autotile::setAutotile(xml("<autotile id='none'><tile><tile x='1'/></tile></autotile>"));
  EXPECT_TRUE(logged("Overwrite Autotile: none"));
  auto a = tiles::Autotile::get(rt::String("none"));
  ASSERT_EQ(a->groups->length(), 1);
  ASSERT_TRUE(a->groups->get(0)->get(0)->inner);
  EXPECT_EQ(a->groups->get(0)->get(0)->inner->get(0)->x, 1);
  EXPECT_EQ(tiles::Autotile::get(rt::String("zzz")), nullptr);
  EXPECT_TRUE(logged("No Autoile found: zzz"));
  logLines().clear();
  EXPECT_EQ(tiles::Autotile::get(rt::String()), nullptr);
  EXPECT_TRUE(logLines().empty());
  // A piece naming a missing rule set is a plain cell.
  tiles::Tile::setTile(rt::String("p"), rt::String(""), xml("<tile id='p' sheet='edges' autotile='zzz'/>"));
  EXPECT_EQ(tile("p")->base->autotile, nullptr);
}

TEST_F(AutotileTest, NeighbourMasksOfAMapCell) {
  auto map = rt::make<tiles::TileMap>();
  const int32_t grass = map->addTileIndex(rt::String("grass")), stone = map->addTileIndex(rt::String("stone")),
                sand = map->addTileIndex(rt::String("sand"));
  map->setTile(5, 5, 0, grass);
  map->setTile(4, 4, 0, stone);  // topleft: in grass's neighbour set
  map->setTile(6, 5, 0, grass);  // right: the same tile
  map->setTile(5, 4, 0, sand);   // top: not a neighbour
  map->setTile(5, 6, 1, grass);  // bottom, but on another layer
  auto g = tile("grass");
  EXPECT_EQ(tiles::Neighbors::get(g.get(), 5, 5, 0, map.get(), g->base.get()), 16 | 2);
  // Any test function: every cell answers true.
  auto yes = rt::nativeFunction([](rt::Args) { return rt::Dynamic(true); });
  EXPECT_EQ(tiles::Neighbors::getFunc(g.get(), g->base.get(), 0, 0, 0, yes.get()), 255);
  // The cell tested for each bit.
  std::vector<std::pair<int32_t, int32_t>> asked;
  auto record = rt::nativeFunction([&](rt::Args a) {
    asked.push_back({a[2].toInt(), a[3].toInt()});
    return rt::Dynamic(false);
  });
  tiles::Neighbors::getFunc(g.get(), nullptr, 10, 20, 0, record.get());
  EXPECT_EQ(asked, (std::vector<std::pair<int32_t, int32_t>>{
                       {9, 20}, {11, 20}, {10, 19}, {10, 21}, {9, 19}, {11, 19}, {9, 21}, {11, 21}}));
}

}  // namespace
