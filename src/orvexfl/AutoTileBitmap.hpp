#pragma once
// A tilesheet: an image cut into numbered tiles of one cell size, drawn in
// batches through a TileHandler, with a static cache of finished sheets by
// id. A sheet is cut into a regular grid (`loadGrid`), assembled from the
// rectangles of "image" child elements of its definition (`loadImages`), or
// cut as a grid from the picture a layer definition generates (the
// definition's "layers" attribute, or `fromLayers`, id "<generated>").
//
// Tile numbering: on a grid sheet tile t of row r is index tiles_width * r +
// t, a t of tiles_width or more wrapping into the following rows. On a sheet
// built from images t is a frame number that `frames` maps to an index and
// an offset; a frame number without an entry falls back to the grid rule
// (with tiles_width 0: the index t itself).
//
// `get(id, w, h, center, xml, path)` answers the cached sheet for `id` or
// builds it once:
//  - a "layers" definition takes its image and cell size from the layer
//    definition (LayerManager.create, with the colours and offsets of the
//    tilesheet definition's "color" and "offset" children);
//  - else a definition with "name" is kept for getXml; its "sheet" image is
//    loaded from path + "sheet" (path defaults to id up to its last "/")
//    once per key into `sheets`; without "sheet" the id is the image path;
//  - a negative width takes the whole image as one tile, a negative height
//    makes square tiles;
//  - with "image" children the sheet is built by loadImages (offsetX,
//    offsetY, dx, dy of the definition), else by loadGrid.
// Refused, with a log line and no cache entry (get answers null): a missing
// image or layer definition, a layer definition that cannot be baked (a grid
// too large for one image), and a cell size of 0 or less. Frame numbers
// above MAX_FRAME and "equals" naming a negative or not yet defined frame
// skip that "image" element with a log line.
//
// A data reload sets `bitmaps`, `sheets` and `xmls` back to null.

#include <cstdint>

#include "orvexfl/TileBitmap.hpp"
#include "orvexfl/TileDrawer.hpp"
#include "orvexfl/TileFrame.hpp"
#include "orvexfl/TileHandler.hpp"
#include "runtime/Array.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace orvexfl {

class AutoTileBitmap : public TileBitmap, public TileDrawer {
 public:
  RT_CLASS(AutoTileBitmap)

  // The highest frame number an "image" element may give.
  static constexpr int32_t MAX_FRAME = 65535;

  AutoTileBitmap(const rt::String& id, const rt::Ref<platform::display::BitmapData>& bitmap, int32_t tileWidth,
                 int32_t tileHeight, const rt::Ref<platform::geom::Point>& center);

  int32_t tileWidth = 0;
  int32_t tileHeight = 0;
  int32_t tiles_width = 0;
  rt::Ref<rt::Array<rt::Ref<TileFrame>>> frames;
  rt::String id;

  static rt::Ref<rt::StringMap<rt::Ref<AutoTileBitmap>>> bitmaps;
  static rt::Ref<rt::StringMap<rt::Ref<platform::display::BitmapData>>> sheets;
  static rt::Ref<rt::StringMap<rt::Ref<rt::Xml>>> xmls;

  static rt::Ref<AutoTileBitmap> get(const rt::String& id, int32_t tileWidth, int32_t tileHeight = -1,
                                     const rt::Ref<platform::geom::Point>& center = nullptr,
                                     const rt::Ref<rt::Xml>& xml = nullptr, const rt::String& path = rt::String());
  static void clearId(const rt::String& id);
  static rt::Ref<rt::Xml> getXml(const rt::String& name);
  // A grid sheet over a layer result (its fields bitmap, width and height
  // are read by name); null when the result has no image or a bad size.
  static rt::Ref<AutoTileBitmap> fromLayers(const rt::Ref<rt::Object>& layers);
  // Puts the three caches back to null (data reload).
  static void reset();

  void loadGrid();
  // `images` iterates "image" elements (hasNext/next).
  void loadImages(const rt::Ref<rt::Object>& images, int32_t offsetX, int32_t offsetY, int32_t dx, int32_t dy);

  void addTile(TileHandler& handler, int32_t tile, int32_t row, double x, double y, double alpha = 1, double a = 1,
               double b = 0, double c = 0, double d = 1) {
    if (tiles_width > 0 && tile >= tiles_width) {
      const int32_t q = tile / tiles_width;
      tile -= q * tiles_width;
      row += q;
    }
    double index = static_cast<double>(tiles_width) * row + tile;
    if (frames && tile >= 0 && tile < frames->length()) {
      if (const TileFrame* f = frames->items()[static_cast<size_t>(tile)].get()) {
        index = f->id;
        x += f->offsetX;
        y += f->offsetY;
      }
    }
    handler.drawTile(sheet.get(), x, y, index, alpha, a, b, c, d);
  }
  void render(rt::Function* neighbors, TileLayer* layer, double x, double y, int32_t tile, int32_t row);
  int32_t getTileWidth(int32_t, int32_t) const { return tileWidth; }
  int32_t getTileHeight(int32_t, int32_t) const { return tileHeight; }

  // TileDrawer
  void renderTile(rt::Function* neighbors, TileLayer* layer, double x, double y, int32_t col, int32_t row) override {
    render(neighbors, layer, x, y, col, row);
  }
  int32_t drawerWidth(int32_t, int32_t) override { return tileWidth; }
  int32_t drawerHeight(int32_t, int32_t) override { return tileHeight; }

  // The image asset at path (through Assets, cached there); null, with a
  // log line, when it is missing or cannot be decoded.
  static rt::Ref<platform::display::BitmapData> loadBitmap(const rt::String& path);
};

}  // namespace orvexfl
