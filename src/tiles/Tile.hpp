#pragma once
// A tile definition and the static registry of all of them by id. A tile
// says only how it looks: its own piece (`base`, from the element's own
// attributes when it has "sheet") and weighted layers (`layers`, from child
// "tile" elements), laid out over stride x stride blocks of cells.
//
// Registry: `tiles` is null until the first registration and after `reset`.
// setTile logs "Overwrite Tile: " + id for a known id and stores either the
// tile that the element's "equals" names (the very same object, possibly
// null) or a new tile. get logs "No Tile found: " + id when no tile results;
// a null id gives null silently. loadTilesheet defines a "tilesheet".
//
// Drawing (`_render`): pixel position floor(x * SIZE + 0.5), floor(y * SIZE
// + 0.5); the cell defaults to floor(x + 0.5), floor(y + 0.5). The base piece
// gets the caller's sub-offsets. Layers: block (bx, by) = floor(cell /
// stride); r = frac(sin(by * 3742.931314 + bx * 9106.966345) * 49824.21294)
// * p_total picks, for the whole block, the first weighted layer whose running
// weight exceeds r; layers of weight 0 are drawn wherever they come. Layers
// get the block-local offsets (plus the sub-offsets when animateSub; folded
// into one row by strideWidth).
//
// A stride of 0 or less (the attribute is not a number, or says so) is taken
// as 1 with a log line; a layer that cannot be made (it names a missing tile
// or one without a piece, or neither a sheet nor a tile) is left out with a
// log line, and the tile registers without it.

#include <cstdint>
#include <optional>

#include "orvexfl/TileDrawer.hpp"
#include "orvexfl/TileLayer.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Array.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"
#include "tiles/TileData.hpp"

namespace tiles {

class Tile : public rt::Object, public orvexfl::TileDrawer {
 public:
  RT_CLASS(Tile)

  Tile(const rt::String& id, const rt::String& basePath, const rt::Ref<rt::Xml>& element);

  rt::String id;
  rt::Ref<TileData> base;
  int32_t stride = 1;
  int32_t strideWidth = 0;
  bool animateSub = false;
  rt::Ref<rt::Array<rt::Ref<TileData>>> layers;
  double p_total = 0;

  // The side of one tile in pixels.
  static int32_t SIZE;
  static rt::Ref<rt::StringMap<rt::Ref<Tile>>> tiles;

  static void setTile(const rt::String& id, const rt::String& basePath, const rt::Ref<rt::Xml>& element);
  static rt::Ref<Tile> get(const rt::String& id);
  static rt::Ref<Tile> _get(const rt::String& id);
  static bool exists(const rt::String& id);
  static void reset() { tiles = nullptr; }
  static void loadTilesheet(const rt::String& id, const rt::Ref<rt::Xml>& view, const rt::String& basePath);
  // An icon of anything that draws a tile (called by name): a new tile layer
  // drawn once with no neighbour function; a null definition gives an empty sprite.
  static rt::Ref<platform::display::DisplayObject> makeIcon(const rt::Dynamic& definition, double x = 0, double y = 0,
                                                            int32_t subCol = 0, int32_t subRow = 0,
                                                            bool smoothing = false, int32_t flags = 0);

  rt::String getId() const { return id; }
  rt::String getBase() const { return rt::String("tile"); }
  rt::Ref<TileData> getTileBase() const { return base; }
  int32_t getWidth() const { return base && base->sheet ? base->sheet->tileWidth : 0; }
  int32_t getHeight() const { return base && base->sheet ? base->sheet->tileHeight : 0; }
  int32_t getTileWidth(int32_t, int32_t) const { return getWidth(); }
  int32_t getTileHeight(int32_t, int32_t) const { return getHeight(); }
  rt::Ref<platform::geom::Rectangle> getInnerBounds() const;
  bool isNeighbor(const TileData* piece, const Tile* other) const {
    if (other == this) return true;
    return piece && piece->neighbors && other && piece->neighbors->exists(other->id);
  }

  void render(rt::Function* neighbors, orvexfl::TileLayer* layer, double x, double y, int32_t subCol = 0,
              int32_t subRow = 0) {
    _render(neighbors, layer, x, y, subCol, subRow);
  }
  void _render(rt::Function* neighbors, orvexfl::TileLayer* layer, double x, double y, int32_t subCol,
               int32_t subRow, std::optional<int32_t> cellCol = std::nullopt,
               std::optional<int32_t> cellRow = std::nullopt);

  // TileDrawer
  void renderTile(rt::Function* neighbors, orvexfl::TileLayer* layer, double x, double y, int32_t col,
                  int32_t row) override {
    render(neighbors, layer, x, y, col, row);
  }
  int32_t drawerWidth(int32_t, int32_t) override { return getWidth(); }
  int32_t drawerHeight(int32_t, int32_t) override { return getHeight(); }
};

}  // namespace tiles
