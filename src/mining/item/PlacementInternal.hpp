#pragma once
// What the placement rules and the blueprint cursor share about the look of
// a structure definition (`mining::item::placement_detail`): its tile sheet
// (the definition's own drawable, the shared `EmptyTile` when it has none),
// the cell size of a sheet, and the two placement tints. A definition's
// size and drawing offsets are its own fields (`width`, `height`,
// `offsetX`, `offsetY`). Included by the placement sources only.

#include <cmath>
#include <cstdint>

#include "mining/structure/StructureInfo.hpp"
#include "orvexfl/TileDrawer.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "tiles/EmptyTile.hpp"

namespace mining::item::placement_detail {

constexpr int32_t kTile = 16;

// floor(v / 16 + 0.5): the tile of a pixel coordinate.
inline int32_t tileRound(int32_t v) { return static_cast<int32_t>(std::floor(v / 16.0 + 0.5)); }

// Whether the definition draws nothing: its drawable is the shared empty
// tile (no "image" and no "tile"), or none was found for what it names.
inline bool drawsNothing(const structure::StructureInfo& info) {
  const rt::Ref<rt::Object> sheet = info.tile.as<rt::Object>();
  return !sheet || rt::as<tiles::EmptyTile>(sheet);
}
// The tile sheet to draw the definition with: its drawable (a tile, an
// image sheet), else the empty tile.
inline rt::Ref<rt::Object> sheetOf(const structure::StructureInfo& info) {
  if (rt::Ref<rt::Object> sheet = info.tile.as<rt::Object>()) return sheet;
  return tiles::EmptyTile::get();
}
// The cell size of a tile sheet (anything that draws a tile).
inline int32_t sheetWidth(const rt::Ref<rt::Object>& sheet) {
  return sheet ? orvexfl::TileDrawer::widthOf(rt::Dynamic(sheet), 0, 0) : kTile;
}
inline int32_t sheetHeight(const rt::Ref<rt::Object>& sheet) {
  return sheet ? orvexfl::TileDrawer::heightOf(rt::Dynamic(sheet), 0, 0) : kTile;
}

// The tints shared by the cursor and what it covers: valid green, refused red.
inline const rt::Ref<platform::geom::ColorTransform>& validTint() {
  static const rt::Ref<platform::geom::ColorTransform> t = rt::make<platform::geom::ColorTransform>(0.4, 2.0, 0.4);
  return t;
}
inline const rt::Ref<platform::geom::ColorTransform>& refusedTint() {
  static const rt::Ref<platform::geom::ColorTransform> t = rt::make<platform::geom::ColorTransform>(2.5, 0.5, 0.5);
  return t;
}

}  // namespace mining::item::placement_detail
