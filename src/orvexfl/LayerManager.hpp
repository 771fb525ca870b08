#pragma once
// Layer definitions and their baked bitmaps. A "layers" definition lists
// "layer" elements, each a tile animation drawn with one tile, optionally
// recoloured by a named colour and changed by a named TileOffset. Baking a
// definition with a colour map and an offset map paints one cell per time
// step of each layer's animation into a grid of cols x rows cells of
// width x height pixels, every layer blended over the earlier ones; the
// result is cached by definition id, colours and offsets (`create`).
//
// Recolouring works on grey artwork: each colour channel c multiplies the
// image's channel by c / 163, so 0xA3A3A3 (IDENTITY) leaves it unchanged and
// is never applied. Recoloured sheet images are cached per sheet object and
// colour (`getBitmap`): two sheets are never confused, even when they share an
// id (every sheet made by AutoTileBitmap.fromLayers is "<generated>").
//
// Baking details: steps = floor(total length + 0.5); step i shows the frame
// current at time i + 1 in cell i (column i mod cols, row i / cols); only the
// cells of the grid are painted (a definition with no cells paints nothing).
// The frame's piece column (plus the offset's shift) and row, plus the tile's
// own piece, pick the sheet tile (through the sheet's frame table when it has
// an entry); a tile number the sheet lacks ends that layer. Frame and piece
// pixel offsets move the copy, which is not clipped to its cell; an offset's
// clipY cuts the rows above it off the tile.
//
// Statics: `layers` (definitions by id; null until the first load), `map`
// (bakes by key) and `tinted` (recoloured images). `reset` puts all three
// back to null: a data reload calls it, so changed definitions and images
// are baked again.

#include <cstdint>

#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/TileOffset.hpp"
#include "platform/display/BitmapData.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/ObjectMap.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace orvexfl {

class LayerManager : public rt::Object {
 public:
  RT_CLASS(LayerManager)

  using Colors = rt::StringMap<int32_t>;
  using Offsets = rt::StringMap<rt::Ref<TileOffset>>;

  // The colour that leaves an image as it is.
  static constexpr int32_t IDENTITY = 0xA3A3A3;
  // The channel value that means "unchanged".
  static constexpr double NEUTRAL = 163;

  LayerManager(const rt::Ref<platform::display::BitmapData>& bitmap, int32_t width, int32_t height, int32_t cols,
               int32_t rows, const rt::Ref<Colors>& colors)
      : bitmap(bitmap), width(width), height(height), cols(cols), rows(rows), colors(colors) {}

  rt::Ref<platform::display::BitmapData> bitmap;
  int32_t width = 0;
  int32_t height = 0;
  int32_t cols = 0;
  int32_t rows = 0;
  rt::Ref<Colors> colors;
  // Filled by the first caller that needs the result as a tilesheet.
  rt::Ref<AutoTileBitmap> tile_bitmap;

  static rt::Ref<rt::StringMap<rt::Ref<rt::Xml>>> layers;
  static rt::Ref<rt::StringMap<rt::Ref<LayerManager>>> map;
  // sheet -> colour -> recoloured copy of the sheet's image.
  static rt::Ref<rt::ObjectMap<rt::Ref<rt::IntMap<rt::Ref<platform::display::BitmapData>>>>> tinted;

  // Registers a "layers" definition under its "id" (a known id logs
  // "Overwrite Layers: " + id and is replaced).
  static void load(const rt::Ref<rt::Xml>& xml);
  static rt::Ref<rt::Xml> get(const rt::String& id);
  // "color" children: id -> the "value" read as hexadecimal. Never null.
  static rt::Ref<Colors> colorsFromXml(const rt::Ref<rt::Xml>& xml);
  // "offset" children: id -> TileOffset.fromXML; null without any.
  static rt::Ref<Offsets> offsetsFromXml(const rt::Ref<rt::Xml>& xml);
  // The cached bake of definition `id`; null (nothing cached) without one.
  static rt::Ref<LayerManager> create(const rt::String& id, const rt::Ref<Colors>& colors,
                                      const rt::Ref<Offsets>& offsets);
  // The cache key of `create` (definition id, colours, offsets).
  static rt::String cacheKey(const rt::String& id, const rt::Ref<Colors>& colors, const rt::Ref<Offsets>& offsets);
  static rt::Ref<LayerManager> generate(const rt::Ref<Colors>& colors, const rt::Ref<Offsets>& offsets,
                                        const rt::Ref<rt::Xml>& definition);
  static void addLayer(const rt::Ref<Colors>& colors, const rt::Ref<Offsets>& offsets,
                       const rt::Ref<platform::display::BitmapData>& bitmap, const rt::Ref<rt::Xml>& layer,
                       int32_t width, int32_t height, int32_t cols);
  // The sheet's image recoloured with `color` (the image itself for IDENTITY).
  static rt::Ref<platform::display::BitmapData> getBitmap(const rt::Ref<AutoTileBitmap>& sheet, int32_t color);
  // Forgets the definitions and both caches (data reload).
  static void reset();
};

}  // namespace orvexfl
