// A whole area definition of the core data generated through the live-area
// registry under a fixed random sequence, against its tile map checked in
// under tests/mining/world/golden/. Set CRAGMERE_UPDATE_GOLDEN=1 to rewrite
// the file after an intended change (and review the difference).
#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/CompoundShape.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvex/common/Bounds2D_Int.hpp"
#include "tiles/Floor.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::world::Area;
using mining::world::Generate;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class GenerateGoldenTest : public areatest::AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    // The definitions of the core data file, registered as the loader does.
    const std::string folder = std::string(CRAGMERE_SOURCE_DIR) + "/data/core/defs/";
    rt::Ref<rt::Xml> root = rt::Xml::parseElement(rt::String(readFile(folder + "areas.xml")));
    const rt::Dynamic it(root->elementsNamed(rt::String("area")));
    while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool())
      Generate::set(rt::make<orvexfl::XmlPath>(rt::Reflect::callField(it, rt::Atom("next"), {}).as<rt::Xml>(),
                                               rt::String("data/core/defs/")));
    seed = 20201;
    Generate::randomSource = [this] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<double>(seed >> 8) / 16777216.0;
    };
  }
  void TearDown() override {
    Generate::randomSource = nullptr;
    AreaFixture::TearDown();
  }
  uint32_t seed = 0;

  // One character per cell: the front tile's initial (upper case), else the
  // back tile's (lower case), else '.'; an ore adds '*' after the grid row.
  static std::string picture(const rt::Ref<Area>& a, int x0, int y0, int x1, int y1) {
    std::string out;
    for (int y = y0; y < y1; ++y) {
      std::string row, ores;
      for (int x = x0; x < x1; ++x) {
        rt::Ref<tiles::Tile> front = a->getTile(x, y, Area::BASE_LAYER), back = a->getTile(x, y, Area::BACK_LAYER);
        char c = '.';
        if (front) c = static_cast<char>(std::toupper(front->id.std()[0]));
        else if (back) c = static_cast<char>(std::tolower(back->id.std()[0]));
        row += c;
        ores += a->getTile(x, y, Area::ORE_LAYER) ? '*' : '.';
      }
      out += row + "  " + ores + "\n";
    }
    return out;
  }
};

TEST_F(GenerateGoldenTest, TheValleyMatchesItsGoldenTileMap) {
  auto areas = rt::make<mining::world::Areas>();
  rt::Ref<Area> a = areas->get(rt::String("valley"));
  ASSERT_TRUE(a);
  EXPECT_EQ(areas->get(rt::String("valley")).get(), a.get());  // generated once, then live
  const std::string got = picture(a, -18, -10, 14, 14);
  const std::string path = std::string(CRAGMERE_SOURCE_DIR) + "/tests/mining/world/golden/valley.txt";
  if (std::getenv("CRAGMERE_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << got;
    GTEST_SKIP() << "rewrote " << path;
  }
  EXPECT_EQ(got, readFile(path));
}

// Areas made from a definition with fills, ores (with and without a host
// tile) and a mined slice, under a table of random sequences, as recorded
// before generation was made cheaper: a hash of every cell (all four
// layers, lit flags included) over the chunks the area has.
TEST_F(GenerateGoldenTest, GeneratedAreasMatchTheirRecordedCells) {
  defineArea(
      "<area id='pinned' x='-100' y='-40' width='240' height='160'>"
      "<shape x='-130' y='20' width='40' height='50'/>"
      "<tiles id='dirt' start='0' end='0.7'/><tiles id='stone' start='0.7' end='1'/>"
      "<tiles id='grass' start='0.3' end='0.32' empty='front'/>"
      "<ore id='copper' start='0.1' end='0.9' percent='0.03'/>"
      "<ore id='copper' start='0.5' end='1' count='40' tile='stone'/>"
      "<mine start='0.2' end='0.23' light='3'/>"
      "</area>");
  struct Case {
    uint32_t seed;
    uint64_t hash;
  } cases[] = {{20201, 17995777939682674616ull}, {7, 13549979062593450509ull}, {4000000000u, 5942940383128379036ull}};
  for (const Case& c : cases) {
    seed = c.seed;
    rt::Ref<Area> a = Generate::create(rt::String("pinned"), rt::Dynamic(), nullptr);
    ASSERT_TRUE(a);
    const orvex::common::Bounds2D_Int& b = *a->floor->bounds;
    uint64_t h = 1469598103934665603ull;
    int64_t filled = 0;
    for (int32_t cy = b.min_y; cy < b.max_y; ++cy)
      for (int32_t cx = b.min_x; cx < b.max_x; ++cx)
        for (int32_t i = 0; i < 256; ++i) {
          const auto v = static_cast<uint32_t>(a->cellAt(cx * 16 + (i & 15), cy * 16 + (i >> 4)));
          filled += v != 0;
          for (int k = 0; k < 4; ++k) {
            h ^= (v >> (8 * k)) & 0xFF;
            h *= 1099511628211ull;
          }
        }
    EXPECT_GT(filled, 30000);
    EXPECT_EQ(h, c.hash) << "seed " << c.seed << " chunks " << b.min_x << "," << b.min_y << " to " << b.max_x << ","
                         << b.max_y;
  }
}

}  // namespace
