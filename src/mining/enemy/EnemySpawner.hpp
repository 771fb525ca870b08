#pragma once
// One "spawner" element of an area definition: a region of tiles in which
// objects of one definition (normally enemies) appear, how often, up to
// which live count and on which ground. The area's EnemySpawnerHandler runs
// the countdown and calls `spawn`; the spot tests (`_canPlace`,
// `adjustBottom`, `parseBottom`) are shared with the object placement of
// area generation.
//
// A spawn at tile (x, y) covers the block of columns x .. x + w - 1 and rows
// y - h + 1 .. y, w = ceil(width / 16), h = ceil(height / 16): it rises from
// its bottom row y, and the object is made at pixel (16x, 16y).
//
// The bottom code says which side of the block must touch solid ground:
// -1 "bottom" (the cells below the bottom row hold front tiles), 1 "top"
// (the cells above the top row hold front tiles), -2 and 2 the same with back
// walls allowed, 0 none.
//
// Region bounds: `fromX`/`fromY` are the first column and row, `toX`/`toY`
// one past the last (the element's "toX"/"toY" are inclusive).
//
// A whole-region search that finds no fitting cell at all (out of view or
// not) is remembered by the area's handler until the area's tiles, objects
// or structures change, so a spawner whose region is full costs nothing on
// its next tries.

#include <cstdint>

#include "ember/Expr.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/IXml.hpp"
#include "platform/geom/Point.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace mining::world {
class Area;
class BaseObject;
}  // namespace mining::world

namespace mining::enemy {

class EnemySpawner : public rt::Object {
 public:
  RT_CLASS(EnemySpawner)
  // A spawner of the element `xml` (an `IXml` view or an `rt::Xml`), its
  // region shifted by the offsets in tiles.
  EnemySpawner(const rt::Dynamic& xml, int32_t offsetX = 0, int32_t offsetY = 0);
  EnemySpawner() = default;

  // What is spawned; null when the "id" names no definition (the handler
  // then drops the spawner).
  rt::Ref<world::ObjectInfo> info;
  // The spawn period in frames; 0: no timed spawning.
  double time = 0;
  // Acts only while the area holds fewer live objects of `info` than this.
  int32_t count = 0;
  bool underwater = false;
  int32_t fromX = 0;
  int32_t toX = 0;
  int32_t fromY = 0;
  int32_t toY = 0;
  // No ground needed below the block.
  bool flying = false;
  int32_t bottom = 0;
  // The spawned object's box in pixels.
  int32_t width = 16;
  int32_t height = 16;
  // When set, every cell of the block must show this tile.
  rt::String tile;
  // The "enabled" condition, and the variables it runs with (made on its
  // first run).
  rt::Ref<ember::Expr> expr;
  rt::Ref<rt::DynStringMap> vars;

  // Reused for the view computation.
  static rt::Ref<platform::geom::Point> point;

  // `time`, or infinity when it is 0.
  double getSpawnTime() const;
  // Whether the spawner may act now in `area` (null: no live-count test):
  // below its count, at the definition's time of day ("night"), and with a
  // local player for whom the condition holds.
  bool isEnabled(const rt::Ref<world::Area>& area);
  // The condition for `player`: true only when it gives the Boolean true;
  // any failure gives false.
  bool runExpr(const rt::Ref<rt::Object>& player);
  // Whether the region covers at least half of the smaller box of the
  // region and the pixel rectangle.
  bool inBounds(const rt::Ref<platform::geom::Rectangle>& rect) const;
  // Whether a spawn fits at tile (x, y): the block's tiles, no blocking
  // object over the box, no structure beside it (but one that allows spawns,
  // or a crop).
  bool canPlace(const rt::Ref<world::Area>& area, int32_t x, int32_t y);
  // Makes up to `count` objects in the region: fifty random tries, then a
  // search of the whole region. Out of the player's view unless
  // `allowInView`. Each new object is added to the area under the
  // local-action flag and handed to `onSpawn`. A joined game spawns only
  // inside a local action. Answers how many were made.
  int32_t spawn(const rt::Ref<world::Area>& area, bool allowInView = false, int32_t count = 1,
                const rt::Ref<rt::Function>& onSpawn = nullptr);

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
  // code looks for a ceiling the same way upwards (from solid ground it may
  // end on row toY).
  static int32_t adjustBottom(const rt::Ref<world::Area>& area, int32_t x, int32_t y, int32_t fromY, int32_t toY,
                              int32_t code);
  // The code of an element (an `rt::Xml` element or an `IXml` view): -1 for
  // "bottom" "true", else 1 for "top" "true", else -2 for "bottom" "back",
  // else 2 for "top" "back", else 0.
  static int32_t parseBottom(const rt::Dynamic& element);

 private:
  // The view rectangle of the area's renderer in area pixels, grown by a
  // tile on each side; false when nothing is shown.
  static bool viewOf(const rt::Ref<world::Area>& area, platform::geom::Rectangle& view);
  bool inView(const platform::geom::Rectangle& view, int32_t x, int32_t y) const;
  // Makes one object at tile (x, y); false when the definition made none.
  bool create(const rt::Ref<world::Area>& area, int32_t x, int32_t y, const rt::Ref<rt::Function>& onSpawn);
};

}  // namespace mining::enemy
