#pragma once
// Test areas drawn as rows of characters. Each character of a row is one
// cell; the first character of the first row is cell (x, y) and rows go
// down (row y + 1 is the next string). The legend maps a character to what
// the cell holds: a front tile, a back tile, an ore and the water byte
// (layer 2) with its bits 1 lit, 2 hidden block, 4 water, 8 water block,
// 64 closed to the player, 128 full water.
//
// Default legend (front tile "dirt", back tile "stone"):
//   ' ' nothing               '#' front and back     'F' front only
//   '.' back only             '~' water bit, no tile  'w' water bit, back
//   'W' full water, back      'B' water block, back   'h' hidden block, back
//   'X' closed to the player  'x' closed, front+back  'L' lit, nothing else
//   '?' a missing chunk: the cell is never written
// Every other character is written as an empty cell; `with` adds or replaces
// entries. Tiles named by the legend that the registry lacks are registered
// as plain tiles, so a test needs no tile data of its own.
//
// Chunks: writing any cell (even an empty one) makes its 16 x 16 chunk, so a
// chunk is missing exactly when none of its cells is painted or all its
// painted cells are '?'; `build` fails the test when a '?' cell's chunk
// exists after painting (the picture would not show what it claims).
//
// The area: with an empty `id` it has neither id nor definition; with an id,
// the definition `<area id="..." ATTRIBUTES/>` is registered through
// `Generate` unless one is registered already (a test may register its own
// first), `looping="true" width="L"` added for a loop width L > 0. `loop` is
// the loop width in tiles handed to the area (-1: not looping);
// `waterLevel`, when set, is the row from which empty cells are water; the
// links become the area's left/right/up/down connections.
//
// Example:
//   auto area = AsciiArea{{"  .  ",
//                          " F## ",
//                          "#####"}}.at(0, 4).named("mine", R"(canFly="false")").build();

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mining/world/Area.hpp"
#include "mining/world/Connection.hpp"
#include "mining/world/Generate.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"
#include "support/CaveArea.hpp"

namespace ascii_area {

using mining::world::Area;

// What one legend character puts into a cell; null names leave the layer empty.
struct Cell {
  const char* front = nullptr;
  const char* back = nullptr;
  int32_t water = 0;  // the water byte
  const char* ore = nullptr;
  bool missing = false;  // never written (see "Chunks" above)
};

// A connection of the area: dir "left", "right", "up" or "down"; from / to
// are columns for left and right, rows for up and down.
struct Link {
  std::string dir;
  int32_t from = 0;
  int32_t to = 0;
  std::string area;
  std::optional<int32_t> forceX{};
  std::optional<int32_t> forceY{};
};

inline std::map<char, Cell> defaultLegend() {
  constexpr const char* front = "dirt";
  constexpr const char* back = "stone";
  return {
      {' ', {}},
      {'#', {front, back}},
      {'F', {front, nullptr}},
      {'.', {nullptr, back}},
      {'~', {nullptr, nullptr, Area::FLAG_WATER}},
      {'w', {nullptr, back, Area::FLAG_WATER}},
      {'W', {nullptr, back, Area::FLAG_WATER | Area::FLAG_TRUE_WATER}},
      {'B', {nullptr, back, Area::FLAG_WATER_BLOCK}},
      {'h', {nullptr, back, Area::FLAG_INVIS_BLOCK}},
      {'X', {nullptr, nullptr, Area::FLAG_BLOCK_PLAYER}},
      {'x', {front, back, Area::FLAG_BLOCK_PLAYER}},
      {'L', {nullptr, nullptr, Area::FLAG_LIT}},
      {'?', {nullptr, nullptr, 0, nullptr, true}},
  };
}

// Registers a plain tile under the name unless the registry has one.
using cave_area::ensureTile;

struct AsciiArea {
  std::vector<std::string> rows;
  int32_t x = 0;
  int32_t y = 0;
  std::string id{};
  std::string attributes{};
  int32_t loop = -1;
  std::optional<int32_t> waterLevel{};
  std::vector<Link> links{};
  std::map<char, Cell> legend = defaultLegend();

  AsciiArea& at(int32_t cx, int32_t cy) { x = cx, y = cy; return *this; }
  AsciiArea& named(const std::string& areaId, const std::string& attrs = "") {
    id = areaId, attributes = attrs;
    return *this;
  }
  AsciiArea& looping(int32_t width) { loop = width; return *this; }
  AsciiArea& water(int32_t row) { waterLevel = row; return *this; }
  AsciiArea& link(Link l) { links.push_back(std::move(l)); return *this; }
  AsciiArea& with(char c, Cell cell) { legend[c] = cell; return *this; }

  // The cell value a legend entry stands for in `area`'s palette.
  static int32_t cellValue(Area& area, const Cell& c) {
    return cave_area::cellValue(area, {c.front, c.back, c.water, c.ore});
  }

  // Paints the rows into an existing area (no events beyond "chunk_update").
  void paint(Area& area) const {
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c) {
        auto it = legend.find(rows[r][c]);
        const Cell cell = it == legend.end() ? Cell{} : it->second;
        if (cell.missing) continue;
        area.tiles::TileMap::setTile(x + static_cast<int32_t>(c), y + static_cast<int32_t>(r), -1,
                                     cellValue(area, cell));
      }
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c) {
        auto it = legend.find(rows[r][c]);
        if (it == legend.end() || !it->second.missing) continue;
        const int32_t cx = x + static_cast<int32_t>(c), cy = y + static_cast<int32_t>(r);
        EXPECT_FALSE(area.floor->hasChunk(cx >> 4, cy >> 4))
            << "AsciiArea: the chunk of missing cell (" << cx << ", " << cy << ") holds painted cells";
      }
  }

  rt::Ref<Area> build() const {
    if (!id.empty() && !mining::world::Generate::exists(rt::String(id))) {
      std::string def = "<area id=\"" + id + "\" " + attributes;
      if (loop > 0) def += " looping=\"true\" width=\"" + std::to_string(loop) + "\"";
      def += "/>";
      mining::world::Generate::set(
          rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(def)), rt::String("")));
    }
    auto area = rt::make<Area>(id.empty() ? rt::String() : rt::String(id), loop);
    if (waterLevel) area->waterLevel = *waterLevel;
    for (const Link& l : links) {
      const bool vertical = l.dir == "up" || l.dir == "down";
      auto c = rt::make<mining::world::Connection>(l.from, l.to, rt::String(l.area), !vertical);
      if (l.forceX) c->forceX = rt::Dynamic(*l.forceX);
      if (l.forceY) c->forceY = rt::Dynamic(*l.forceY);
      if (l.dir == "left") area->left = c;
      else if (l.dir == "right") area->right = c;
      else if (l.dir == "up") area->up = c;
      else area->down = c;
    }
    paint(*area);
    return area;
  }
};

}  // namespace ascii_area
