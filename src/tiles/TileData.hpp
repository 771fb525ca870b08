#pragma once
// One drawable piece of a tile: a cell (x, y) of a tilesheet, or, with an
// autotile rule set, the origin from which the rule pieces are counted. As a
// layer of a tile it has a weight `p` (0: always drawn) and an unevaluated
// condition text `_if`. `neighbors` holds the ids of other tiles that count
// as neighbours of this piece for its rules; a piece copied from another
// tile's base shares that base's set object.
//
// fromXML(base path, element, reference): with the reference flag and an
// "id", the piece copies the base piece of that registered tile (sheet,
// column, row, rules, the neighbour-set object, offsets); else "sheet" (via
// the resource resolver, cut into Tile.SIZE cells unless defined by a
// "tilesheet"), "x", "y" and "autotile". Then "neighbor" children add ids,
// "p" and "if" are read and "offsetX"/"offsetY" are added to the offsets.
//
// render(neighbour function, layer, pixel x, pixel y, sub-column, sub-row)
// draws the piece at a pixel position: through its rule set with the mask
// the function gives for it (0 without a function), else as one cell
// (x + sub-column, y + sub-row). A piece whose sheet could not be built
// draws nothing.

#include <cstdint>

#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/TileLayer.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Autotile.hpp"

namespace tiles {

class TileData : public rt::Object {
 public:
  RT_CLASS(TileData)

  TileData(const rt::Ref<orvexfl::AutoTileBitmap>& sheet, int32_t x, int32_t y, const rt::Ref<Autotile>& autotile)
      : autotile(autotile), sheet(sheet), x(x), y(y) {}

  rt::Ref<Autotile> autotile;
  rt::Ref<rt::StringMap<bool>> neighbors;
  rt::Ref<orvexfl::AutoTileBitmap> sheet;
  int32_t x = 0;
  int32_t y = 0;
  double p = 0;
  rt::String _if;
  double offsetX = 0;
  double offsetY = 0;

  // Null (with a log) when the piece cannot be made: a reference to a tile
  // that is not registered or has no base piece, or a piece without "sheet".
  static rt::Ref<TileData> fromXML(const rt::String& basePath, const rt::Ref<rt::Xml>& element, bool reference = false);

  void render(rt::Function* neighbors, orvexfl::TileLayer* layer, double px, double py, int32_t subCol,
              int32_t subRow);

  // The resource resolver of data files (base path, name) -> name: the
  // event scripts' EventHandler.getResource when that class is present,
  // else the base path joined with the name.
  static rt::String resolve(const rt::String& basePath, const rt::String& name);
};

}  // namespace tiles
