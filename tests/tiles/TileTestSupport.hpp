#pragma once
// Shared pieces of the tile engine tests: a fixture with empty registries,
// a captured log, a generated tilesheet image on disk, XML from text, and
// the tiles a tile layer recorded in its graphics.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "orvexfl/Assets.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/LayerManager.hpp"
#include "orvexfl/TileLayer.hpp"
#include "platform/Lib.hpp"
#include "platform/File.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Graphics.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Autotile.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace tiletest {

inline std::vector<std::string>& logLines() {
  static std::vector<std::string> lines;
  return lines;
}
inline void captureTrace(const rt::Dynamic& v, const rt::PosInfos&) { logLines().push_back(v.toString().std()); }

// The colour of the 8 x 8 block (bx, by) of a generated sheet: every block
// differs, so a pixel tells which block of the sheet it came from.
inline int32_t blockColour(int32_t bx, int32_t by) {
  return static_cast<int32_t>(0xFF000000u | uint32_t((bx * 37 + 20) & 0xFF) << 16 | uint32_t((by * 53 + 30) & 0xFF) << 8 |
                              uint32_t(((bx + by) * 29 + 40) & 0xFF));
}

inline rt::Ref<platform::display::BitmapData> blockSheet(int32_t w, int32_t h) {
  auto bmp = rt::make<platform::display::BitmapData>(w, h, true, 0);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) bmp->setPixel32(x, y, blockColour(x / 8, y / 8));
  return bmp;
}

// One drawn tile as recorded in a graphics' tile batches.
struct Drawn {
  const platform::display::Tilesheet* sheet;
  double x, y;
  int32_t index;
  bool operator==(const Drawn& o) const { return sheet == o.sheet && x == o.x && y == o.y && index == o.index; }
};
inline std::ostream& operator<<(std::ostream& os, const Drawn& d) {
  return os << "(" << d.x << ", " << d.y << " #" << d.index << ")";
}

inline std::vector<Drawn> drawnTiles(platform::display::Sprite& s) {
  std::vector<Drawn> out;
  rt::Ref<platform::display::Graphics> g = s.get_graphics();
  for (const auto& c : g->__commands()) {
    if (c.op != platform::display::Graphics::Op::DrawTiles) continue;
    const size_t stride = static_cast<size_t>(platform::display::Tilesheet::stride(c.flags));
    for (size_t i = 0; i + stride <= c.tiles.size(); i += stride)
      out.push_back({c.sheet.get(), c.tiles[i], c.tiles[i + 1], static_cast<int32_t>(c.tiles[i + 2])});
  }
  return out;
}
inline size_t batchCount(platform::display::Sprite& s) {
  size_t n = 0;
  for (const auto& c : s.get_graphics()->__commands()) n += c.op == platform::display::Graphics::Op::DrawTiles;
  return n;
}

inline rt::Ref<rt::Xml> xml(const std::string& text) { return rt::Xml::parseElement(rt::String(text)); }

class TileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetRegistries();
    logLines().clear();
    previous_ = rt::Trace::setFunction(&captureTrace);
    // One folder per process and test, so runs side by side never share one.
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("tiles_" + std::to_string(::getpid()) + "_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    rt::Trace::setFunction(previous_);
    resetRegistries();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    platform::Lib::reset();
  }
  static void resetRegistries() {
    tiles::Tile::reset();
    tiles::Autotile::reset();
    orvexfl::AutoTileBitmap::reset();
    orvexfl::LayerManager::reset();
    orvexfl::Assets::reset();
    tiles::TileAnimation::anims = nullptr;
    tiles::Tile::SIZE = 16;
  }

  // Writes a generated block sheet as a PNG in the test's folder; returns its path.
  std::string writeSheet(const std::string& name, int32_t w, int32_t h) {
    const std::string path = (dir_ / name).string();
    platform::File::saveBytes(rt::String(path), blockSheet(w, h)->encodePNG());
    return path;
  }
  std::string folder() const { return dir_.string() + "/"; }
  static bool logged(const std::string& line) {
    for (const std::string& l : logLines())
      if (l == line) return true;
    return false;
  }
  static size_t loggedCount(const std::string& line) {
    size_t n = 0;
    for (const std::string& l : logLines()) n += l == line;
    return n;
  }

 private:
  rt::TraceFn previous_ = nullptr;
  std::filesystem::path dir_;
};

}  // namespace tiletest
