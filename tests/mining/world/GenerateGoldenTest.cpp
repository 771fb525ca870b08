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

}  // namespace
