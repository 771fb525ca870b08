#pragma once
// The drawing face of anything that draws a tile: tilesheets, tiles, the
// tile offset renderer and the empty tile. The tile drawing code calls
// `render` (neighbour function or null, tile layer, x, y, column, row),
// `getTileWidth` and `getTileHeight` by name on whatever it is handed; the
// classes of the engine also implement this interface so those calls skip
// the lookup by name (`renderAny`, `widthOf`, `heightOf`). Anything else
// (script objects, game-side drawables) is reached by name.
//
// The neighbour function takes the piece (TileData) being shaped and
// answers the cell's 8-bit neighbour mask.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace orvexfl {

class TileLayer;

class TileDrawer {
 public:
  virtual ~TileDrawer() = default;

  virtual void renderTile(rt::Function* neighbors, TileLayer* layer, double x, double y, int32_t col, int32_t row) = 0;
  virtual int32_t drawerWidth(int32_t col, int32_t row) = 0;
  virtual int32_t drawerHeight(int32_t col, int32_t row) = 0;

  // `render` of any tile-like value: directly for a TileDrawer, else by name.
  // A null value draws nothing.
  static void renderAny(const rt::Dynamic& drawer, rt::Function* neighbors, TileLayer* layer, double x, double y,
                        int32_t col, int32_t row);
  static int32_t widthOf(const rt::Dynamic& drawer, int32_t col, int32_t row);
  static int32_t heightOf(const rt::Dynamic& drawer, int32_t col, int32_t row);

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<TileDrawer>& b);
};

}  // namespace orvexfl
