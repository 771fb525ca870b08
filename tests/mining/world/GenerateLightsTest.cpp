// The lit flags repaired after generation: a filled cell next to open space
// is marked, nothing else changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "runtime/Function.hpp"
#include "tiles/ChunkEvent.hpp"

namespace {

using mining::world::Area;
using mining::world::Generate;

class GenerateLightsTest : public areatest::AreaFixture {
 protected:
  // Rows of a picture from (x0, y0): '#' front tile, 'b' back tile only,
  // '.' empty.
  static void paint(const rt::Ref<Area>& a, int x0, int y0, const std::vector<std::string>& rows) {
    const int32_t dirt = a->addTileIndex(rt::String("dirt"));
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c) {
        const int x = x0 + static_cast<int>(c), y = y0 + static_cast<int>(r);
        if (rows[r][c] == '#') a->setTile(x, y, Area::BASE_LAYER, dirt);
        if (rows[r][c] == 'b') a->setTile(x, y, Area::BACK_LAYER, dirt);
      }
  }
  // The lit flags of the same cells: 'L' lit, '-' not.
  static std::vector<std::string> lit(const rt::Ref<Area>& a, int x0, int y0, int w, int h) {
    std::vector<std::string> out;
    for (int y = y0; y < y0 + h; ++y) {
      std::string row;
      for (int x = x0; x < x0 + w; ++x) row += (a->getTileId(x, y, Area::FLAG_LAYER) + 1) & 1 ? 'L' : '-';
      out.push_back(row);
    }
    return out;
  }
};

TEST_F(GenerateLightsTest, FilledCellsBesideOpenSpaceAreLit) {
  struct Case {
    const char* looping;
    std::vector<std::string> lit;
  } cases[] = {
      // Not looping: the cell above or a cell beside is open.
      {"false", {"LLLLL", "L---L", "LL-LL", "L-L-L", "-----"}},
      // Looping: only the cell above counts.
      {"true", {"LLLLL", "-----", "-----", "--L--", "-----"}},
  };
  for (const Case& c : cases) {
    defineArea(std::string("<area id='lights' looping='") + c.looping + "' width='64'/>");
    auto a = rt::make<Area>(rt::String("lights"), std::string(c.looping) == "true" ? 64 : -1);
    // Across the chunk seam at x = 0 and y = 0; the top row is the top-most chunk's.
    paint(a, -2, -16, {"#####", "#####", "##.##", "##b##", "....."});
    Generate::fixAreaLights(a);
    EXPECT_EQ(lit(a, -2, -16, 5, 5), c.lit) << c.looping;
  }
}

TEST_F(GenerateLightsTest, MarkingKeepsTheOtherWaterBitsAndNeverClears) {
  defineArea("<area id='keep'/>");
  auto a = rt::make<Area>(rt::String("keep"));
  paint(a, 3, 4, {"#", "#"});
  // The covered cell carries water and an earlier lit flag; the top one the invisible-block flag.
  a->setTile(3, 5, Area::FLAG_LAYER, (Area::FLAG_WATER | 1) - 1);
  a->setTile(3, 4, Area::FLAG_LAYER, Area::FLAG_INVIS_BLOCK - 1);
  Generate::fixAreaLights(a);
  EXPECT_EQ(a->getTileId(3, 4, Area::FLAG_LAYER) + 1, Area::FLAG_INVIS_BLOCK | 1);
  EXPECT_EQ(a->getTileId(3, 5, Area::FLAG_LAYER) + 1, Area::FLAG_WATER | 1);
  // An empty cell in open space is never marked.
  EXPECT_EQ(a->getTileId(3, 3, Area::FLAG_LAYER) + 1, 0);
  EXPECT_TRUE(a->isLit(3, 4));
}

TEST_F(GenerateLightsTest, AnAreaWithoutDefinitionCountsAsNotLooping) {
  auto a = rt::make<Area>(rt::String());
  paint(a, 0, 0, {"###", "###"});
  Generate::fixAreaLights(a);
  EXPECT_EQ(lit(a, 0, 0, 3, 2), (std::vector<std::string>{"LLL", "L-L"}));
}

TEST_F(GenerateLightsTest, AnAreaNobodyHearsIsLitAsOneWhoseWritesAreHeard) {
  // A picture over 3 x 3 chunks with the chunks' edges in it, one area
  // silent and one with a listener on its chunks (so each mark is a heard
  // write), in both looping modes.
  std::vector<std::string> rows;
  uint32_t s = 7;
  for (int r = 0; r < 40; ++r) {
    std::string row;
    for (int c = 0; c < 40; ++c) {
      s = s * 1664525u + 1013904223u;
      const uint32_t v = (s >> 24) % 8;
      row += v < 4 ? '#' : v == 4 ? 'b' : '.';
    }
    rows.push_back(row);
  }
  for (const char* looping : {"false", "true"}) {
    defineArea(std::string("<area id='heard' looping='") + looping + "'/>");
    auto silent = rt::make<Area>(rt::String("heard"));
    auto heard = rt::make<Area>(rt::String("heard"));
    paint(silent, -20, -4, rows);
    paint(heard, -20, -4, rows);
    int32_t heardWrites = 0;
    auto listener = rt::nativeFunction([&heardWrites](rt::Args) -> rt::Dynamic {
      ++heardWrites;
      return rt::Dynamic();
    });
    heard->addEventListener(tiles::ChunkEvent::CHUNK_UPDATE, listener);
    Generate::fixAreaLights(silent);
    Generate::fixAreaLights(heard);
    heard->removeEventListener(tiles::ChunkEvent::CHUNK_UPDATE, listener);
    EXPECT_GT(heardWrites, 0) << looping;
    EXPECT_EQ(lit(silent, -21, -5, 42, 42), lit(heard, -21, -5, 42, 42)) << looping;
  }
}

}  // namespace
