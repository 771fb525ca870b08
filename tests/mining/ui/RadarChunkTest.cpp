// The radar's tile layer: the floor renderer makes radar chunks over the
// radar's area, each chunk draws one palette dot per cell in the colour the
// radar's tile rule gives (front layer blue by default; 0..7 only), at its
// chunk-local cell, in chunk-local rows and columns, and nothing while the
// area has no renderer; a change of a cell redraws its chunk.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "mining/ui/RadarChunk.hpp"
#include "mining/ui/RadarFixture.hpp"
#include "mining/ui/RadarFloorRenderer.hpp"
#include "platform/display/Graphics.hpp"
#include "tiles/Floor.hpp"

namespace {

using mining::ui::Radar;
using mining::ui::RadarChunk;

class RadarChunkTest : public radartest::RadarFixture {
 protected:
  void SetUp() override {
    RadarFixture::SetUp();
    show();
    orbit(64, 48);
  }
  // The dots a chunk renderer drew: (x, y, colour) per tile record.
  static std::vector<std::vector<double>> dots(const rt::Ref<tiles::render::ChunkRenderer>& chunk) {
    std::vector<std::vector<double>> out;
    for (const auto& cmd : chunk->get_graphics()->__commands()) {
      EXPECT_EQ(cmd.sheet.get(), Radar::dot.get());
      for (size_t i = 0; i + 2 < cmd.tiles.size(); i += 3)
        out.push_back({cmd.tiles[i], cmd.tiles[i + 1], cmd.tiles[i + 2]});
    }
    return out;
  }
};

TEST_F(RadarChunkTest, TheFloorMakesRadarChunksThatDrawFrontCellsAsBlueDots) {
  field->setTile(3, 2, 0, 1);
  field->setTile(20, 5, 0, 1);
  field->setTile(4, 2, 3, 1);  // back layer only: no dot
  rt::Ref<Radar> r = staged("");
  ASSERT_TRUE(r->tiles);
  EXPECT_EQ(r->tiles->map.get(), field.get());
  EXPECT_EQ(r->tiles->layer, -1);
  EXPECT_FALSE(r->tiles->autosetView);
  auto first = rt::as<RadarChunk>(r->tiles->chunks->get(tiles::Floor::key(0, 0)));
  auto second = rt::as<RadarChunk>(r->tiles->chunks->get(tiles::Floor::key(1, 0)));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->get_radar().get(), r.get());
  EXPECT_EQ(first->get_scaleX(), 16);
  EXPECT_EQ(first->get_x(), 0);
  EXPECT_EQ(second->get_x(), 256);
  EXPECT_EQ(dots(first), std::vector<std::vector<double>>({{3, 2, 4}}));
  EXPECT_EQ(dots(second), std::vector<std::vector<double>>({{4, 5, 4}}));
  // A new front cell redraws its chunk once the stage's frame comes.
  field->setTile(7, 9, 0, 1);
  EXPECT_TRUE(first->dirty);
  first->checkDirty(nullptr);
  EXPECT_EQ(dots(first), std::vector<std::vector<double>>({{3, 2, 4}, {7, 9, 4}}));
}

TEST_F(RadarChunkTest, ATileScriptColoursEachCellInChunkRowsAndOnlyZeroToSevenDraw) {
  field->setTile(-5, 40, 0, 1);  // the chunk (-1, 2) exists
  rt::Ref<Radar> r = staged("includeTiles='false'");
  std::vector<std::pair<int32_t, int32_t>> asked;
  r->tileid = rt::nativeFunction([&](rt::Args a) {
    const int32_t x = rt::arg(a, 1).toInt(), y = rt::arg(a, 2).toInt();
    asked.emplace_back(x, y);
    if (x == -16 && y == 32) return rt::Dynamic(0);
    if (x == -15 && y == 32) return rt::Dynamic(8);
    if (x == -1 && y == 47) return rt::Dynamic(7);
    return rt::Dynamic(-1);
  });
  auto chunk = rt::make<RadarChunk>(r, field, -1, 2, -1, nullptr, 1);
  chunk->update();
  ASSERT_EQ(asked.size(), 256u);
  EXPECT_EQ(asked.front(), std::make_pair(-16, 32));
  EXPECT_EQ(asked[1], std::make_pair(-15, 32));
  EXPECT_EQ(asked[16], std::make_pair(-16, 33));
  EXPECT_EQ(asked.back(), std::make_pair(-1, 47));
  EXPECT_EQ(dots(chunk), std::vector<std::vector<double>>({{0, 0, 0}, {15, 15, 7}}));
}

TEST_F(RadarChunkTest, NothingIsDrawnWhileTheAreaHasNoRendererOrWithoutARadar) {
  field->setTile(3, 2, 0, 1);
  rt::Ref<Radar> r = staged("includeTiles='false'");
  auto chunk = rt::make<RadarChunk>(r, field, 0, 0, -1, nullptr, 1);
  field->renderer = nullptr;
  chunk->update();
  EXPECT_TRUE(dots(chunk).empty());
  field->renderer = camera;
  chunk->update();
  EXPECT_EQ(dots(chunk).size(), 1u);
  auto orphan = rt::make<RadarChunk>(nullptr, field, 0, 0, -1, nullptr, 1);
  orphan->update();
  EXPECT_TRUE(dots(orphan).empty());
}

}  // namespace
