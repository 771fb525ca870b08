#pragma once
// The shared start of the light tests: the world reset with its log captured
// (areatest::AreaFixture), a manual clock with the frame hub on the stage, and
// tiles drawn from one generated 64 x 64 sheet of 16-pixel cells, so a drawn
// tile is told apart by its sheet index:
//   0 "black", 1 "empty", 2 "dirt" (front), 3 "stone" (back),
//   4 "gold" (an ore that names "gold_glow" as its light), 5 "gold_glow",
//   6 "tin" (an ore without light), 7 "lead" (names the unregistered "nope").
// `withoutBlack` drops "black" again.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "mining/world/Area.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/File.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Tilesheet.hpp"
#include "runtime/StringMap.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileTestSupport.hpp"

namespace lighttest {

// One tile entry of a graphics' batches: where it was drawn and which cell of the sheet.
struct Entry {
  double x, y;
  int32_t index;
  bool operator==(const Entry& o) const { return x == o.x && y == o.y && index == o.index; }
};
inline std::ostream& operator<<(std::ostream& os, const Entry& e) {
  return os << "(" << e.x << ", " << e.y << " #" << e.index << ")";
}
inline std::vector<Entry> entries(platform::display::Sprite& s) {
  std::vector<Entry> out;
  for (const tiletest::Drawn& d : tiletest::drawnTiles(s)) out.push_back({d.x, d.y, d.index});
  return out;
}

// The world, clock, frame hub and tiles of the light tests (begin), and back (end).
class LightWorld {
 public:
  void begin() {
    areatest::AreaFixture::begin();
    platform::Lib::reset();
    platform::Lib::useManualTime(1000);
    platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME, orvexfl::OrvexFL::enterFrameFunction(), false,
                                             1000);
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("light_" + std::to_string(::getpid()) + "_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir_);
    platform::File::saveBytes(rt::String((dir_ / "cells.png").string()), tiletest::blockSheet(64, 64)->encodePNG());
    tiles::Tile::loadTilesheet(rt::String("cells"), areatest::xml("<tilesheet sheet='cells.png'/>"),
                               rt::String(dir_.string() + "/"));
    const char* ids[] = {"black", "empty", "dirt", "stone", "gold", "gold_glow", "tin", "lead"};
    for (int i = 0; i < 8; ++i)
      tiles::Tile::setTile(rt::String(ids[i]), rt::String(""),
                           areatest::xml("<tile sheet='cells' x='" + std::to_string(i % 4) + "' y='" +
                                         std::to_string(i / 4) + "'/>"));
    mining::world::Area::ore_map = rt::make<rt::StringMap<rt::Ref<orvexfl::IXml>>>();
    ore("gold", "<ore id='gold' light='gold_glow'/>");
    ore("tin", "<ore id='tin'/>");
    ore("lead", "<ore id='lead' light='nope'/>");
    areatest::logLines().clear();
  }
  void end() {
    platform::Lib::useSystemTime();
    platform::Lib::reset();
    areatest::AreaFixture::end();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  static void ore(const char* id, const std::string& text) {
    mining::world::Area::ore_map->set(rt::String(id), rt::make<orvexfl::XmlPath>(areatest::xml(text), rt::String("")));
  }

 private:
  std::filesystem::path dir_;
};

class LightTest : public ::testing::Test {
 protected:
  void SetUp() override { world_.begin(); }
  void TearDown() override { world_.end(); }
  static void withoutBlack() { tiles::Tile::tiles->remove(rt::String("black")); }
  // One stage frame 20 ms after the previous one: the hub, then the stage's other listeners.
  static void frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      platform::Lib::advanceTime(20);
      platform::Lib::stage()->broadcastEnterFrame();
    }
  }
  static rt::Ref<platform::display::Sprite> root() { return platform::Lib::current(); }

 private:
  LightWorld world_;
};

}  // namespace lighttest
