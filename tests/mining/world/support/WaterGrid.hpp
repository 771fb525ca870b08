#pragma once
// Hand-built cell grids for the water and light tests of areas. A grid is
// painted from rows of characters with its top-left cell at (ox, oy) and read
// back the same way, so that a test shows the state of a small world as a
// picture:
//   '#' front and back tile     '.' back tile only        ' ' no tile
//   'W' back tile, true water   'd' back tile, draining   'B' back tile, water block
//   'F' front tile only
// Reading shows '~' for open water (no tiles, at or below the water level) and
// '?' for any other stored combination. Painting writes whole cells with the
// tile map's own setter, so it announces nothing beyond "chunk_update" and
// queues nothing; every painted cell's chunk exists afterwards.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "mining/world/Area.hpp"

namespace water_grid {

using mining::world::Area;

inline int32_t cellOf(char c) {
  constexpr int32_t front = 1, back = 1 << 24;
  auto flags = [](int32_t f) { return f << 16; };
  switch (c) {
    case '#': return front | back;
    case 'F': return front;
    case '.': return back;
    case 'W': return back | flags(Area::FLAG_WATER | Area::FLAG_TRUE_WATER);
    case 'd': return back | flags(Area::FLAG_WATER);
    case 'B': return back | flags(Area::FLAG_WATER_BLOCK);
    default: return 0;
  }
}

// Whole cells, plus `extraFlags` ORed into the flag byte of every cell.
inline void paint(Area& a, int32_t ox, int32_t oy, const std::vector<std::string>& rows, int32_t extraFlags = 0) {
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const int32_t cell = cellOf(rows[r][c]) | (extraFlags << 16);
      a.tiles::TileMap::setTile(ox + static_cast<int32_t>(c), oy + static_cast<int32_t>(r), -1, cell);
    }
}

// The grid as painted characters; the bits in `ignoredFlags` are not looked at.
inline std::vector<std::string> show(const Area& a, int32_t ox, int32_t oy, int32_t w, int32_t h,
                                     int32_t ignoredFlags = 0) {
  std::vector<std::string> out;
  for (int32_t y = oy; y < oy + h; ++y) {
    std::string row;
    for (int32_t x = ox; x < ox + w; ++x) {
      const int32_t cell = a.cellAt(x, y) & ~(ignoredFlags << 16);
      char c = '?';
      for (char k : std::string("#F.WdB "))
        if (cellOf(k) == cell) c = k;
      if (c == ' ' && a.isOpenWater(x, y)) c = '~';
      row += c;
    }
    out.push_back(row);
  }
  return out;
}

// The frontier as (x, y) pairs in its order; empty for a null frontier.
inline std::vector<std::pair<int32_t, int32_t>> frontier(const Area& a) {
  std::vector<std::pair<int32_t, int32_t>> out;
  if (a.openTiles)
    for (const auto& n : a.openTiles->items()) out.emplace_back(n->x, n->y);
  return out;
}

}  // namespace water_grid
