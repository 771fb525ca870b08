#pragma once
// Fills a rectangle of an area with a maze of floor and wall tiles, around
// what the rectangle already holds.
//
// The rectangle is a grid of w x h cells of M x M tiles each (M the tiles
// per cell). A cell whose block holds content (a front or back tile other
// than "empty") is open from the start, and each 4-connected region of such
// cells is a room. Walls are opened from the rooms' borders at random while
// a wall has exactly one open neighbour and no open cell diagonally beyond
// it, so every room grows its own tree of one-cell corridors; then the rooms,
// shuffled, are joined one after another to a random earlier one by a path
// crossing as few walls as possible. Last, every still-empty tile receives
// the wall tile (front layer) or the floor tile (back layer; front when
// `floorWall`). With a variable map the tile names are script expressions,
// parsed once and evaluated per tile (a text that does not parse, or fails
// to evaluate, is the name itself; a bare name the map does not define is
// taken as written without running anything). In play an evaluation with
// no budget around it that runs out of the in-play one writes nothing and
// is reported once under its text (ember::PlayBudget).
//
// Every random choice is drawn from `random` (no arguments, a number in
// [0, 1); a draw outside that range is kept inside the list it picks from).
//
// Limits: a grid with no cells, or of more than MAX_CELLS cells or
// MAX_TILES tiles (logged "Maze too large: W x H"), writes nothing. A tile
// whose name is null (no "floor" or "wall" given, or an expression giving
// null) is not written; the other tiles are.
//
// The steps are public and reachable by name like `generate`. The frontier
// is an array of `common.Node`, the region map an integer-keyed map with
// keys cy * w + cx.

#include <cstdint>

#include "mining/world/Area.hpp"
#include "orvex/common/Bitmask2D.hpp"
#include "orvex/common/Node.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/StringMap.hpp"

namespace mining::world {

class Maze : public rt::Object {
 public:
  RT_CLASS(Maze)

  using Node = orvex::common::Node;
  using Frontier = rt::Array<rt::Ref<Node>>;
  using RegionMap = rt::IntMap<bool>;

  static constexpr int64_t MAX_CELLS = 1 << 22;
  static constexpr int64_t MAX_TILES = 1 << 24;

  static void generate(const rt::Ref<Area>& area, const rt::String& floor, const rt::String& wall,
                       const rt::Ref<platform::geom::Rectangle>& rect, const rt::Dynamic& random,
                       int32_t tilesPerCell = 1, const rt::Ref<rt::DynStringMap>& vars = nullptr,
                       bool floorWall = false);
  // Whether every tile of the size x size block at (x, y) is empty (true for
  // a size of 0 or less).
  static bool isEmpty(const rt::Ref<Area>& area, int32_t x, int32_t y, int32_t size);
  // Enters every cell 4-connected to the start's cell through cells with
  // content into the region map.
  static void floodFill(const rt::Ref<RegionMap>& regions, const rt::Ref<Area>& area, const rt::Ref<Node>& start,
                        int32_t x0, int32_t y0, int32_t w, int32_t h, int32_t tilesPerCell);
  // Opens the cell and appends its openable wall neighbours (not on the
  // outer ring from inside) to the frontier.
  static void setFloor(const rt::Ref<orvex::common::Bitmask2D>& mask, int32_t x, int32_t y,
                       const rt::Ref<Frontier>& frontier);
  // Whether the wall cell has exactly one open neighbour and no open cell
  // diagonally on the far side of it.
  static bool canRemoveWall(const rt::Ref<orvex::common::Bitmask2D>& mask, int32_t x, int32_t y);
  // Opens a path from the cell of `from` to the cell of `to` crossing as few
  // walls as possible (nothing when `to` cannot be reached, or when either
  // cell lies outside the mask).
  static void pathfind(const rt::Ref<orvex::common::Bitmask2D>& mask, const rt::Ref<Node>& from,
                       const rt::Ref<Node>& to);
  // The search order of pathfind: whether b costs less than a, the cost
  // being the Manhattan distance to the target plus the depth.
  static bool toNodeDesc(const rt::Ref<Node>& target, const rt::Ref<Node>& a, const rt::Ref<Node>& b);

 private:
  Maze() = default;
};

}  // namespace mining::world
