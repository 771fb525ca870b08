#pragma once
// The spot tests that decide whether a creature (or any object) of a given
// size fits at a cell: shared by the enemy spawners and by the object
// placement of area generation.
//
// A block at (x, y) of width w and height h covers columns x .. x + w - 1
// and rows y - h + 1 .. y: it rises from its bottom row y.
//
// The bottom code says which side of the block must touch solid ground:
// -1 "bottom" (the cells below the bottom row hold front tiles), 1 "top"
// (the cells above the top row hold front tiles), -2 and 2 the same against
// back tiles for `adjustBottom`'s search, 0 none.
//
// Interim: the spawners themselves (their timers, counts and records) come
// with the enemy engine; only the shared tests are here.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"

namespace mining::world {
class Area;
}

namespace mining::enemy {

class EnemySpawner : public rt::Object {
 public:
  RT_CLASS(EnemySpawner)
  EnemySpawner() = default;

  // Whether every cell of the block passes, in this order: a cell with a
  // front tile carries no ore; with a negative code the cell below each
  // bottom-row cell has a front tile, with a positive code the cell above
  // each top-row cell has one; the cell is water exactly when `underwater`
  // (a cell at or below the area's water level with neither front nor back
  // tile is water, any other cell when its water byte has the bit 4);
  // unless `noSupport` the cell below each bottom-row cell has a front or a
  // back tile; with a `tile` id the cell's front tile, or where the front is
  // empty its back tile, is that tile, and without one the front is empty
  // (and, when not underwater with code 1 or -1, the back too).
  static bool _canPlace(const rt::Ref<world::Area>& area, int32_t x, int32_t y, int32_t width, int32_t height,
                        bool noSupport, bool underwater, int32_t code, const rt::String& tile);
  // The row a creature of the code settles on in column x, searching within
  // rows fromY .. toY - 1 from y: code 0 keeps y. A negative code looks for
  // ground below: from inside solid ground it climbs while the cell is
  // solid, from open space it falls while the cell below is open. A positive
  // code looks for a ceiling the same way upwards.
  static int32_t adjustBottom(const rt::Ref<world::Area>& area, int32_t x, int32_t y, int32_t fromY, int32_t toY,
                              int32_t code);
  // The code of an element (an `rt::Xml` element or an `IXml` view): -1 for
  // "bottom" "true", else 1 for "top" "true", else -2 for "bottom" "back",
  // else 2 for "top" "back", else 0.
  static int32_t parseBottom(const rt::Dynamic& element);
};

}  // namespace mining::enemy
