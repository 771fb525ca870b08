#pragma once
// What the placement rules and the blueprint cursor share about the look and
// size of a structure definition (`mining::item::placement_detail`): its
// pixel size, its tile sheet (the tile named by
// its "tile" attribute, else the shared `EmptyTile` for a definition without
// an image), its drawing offsets ("offsetX", "offsetY" in pixels) and the two
// placement tints. Included by the placement sources only.

#include <cmath>
#include <cstdint>

#include "mining/structure/StructureInfo.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/Std.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/Tile.hpp"

namespace mining::item::placement_detail {

constexpr int32_t kTile = 16;

// floor(v / 16 + 0.5): the tile of a pixel coordinate.
inline int32_t tileRound(int32_t v) { return static_cast<int32_t>(std::floor(v / 16.0 + 0.5)); }

inline int32_t pixelWidth(const structure::StructureInfo& info) { return info.width; }
inline int32_t pixelHeight(const structure::StructureInfo& info) { return info.height; }

inline int32_t intAttr(const structure::StructureInfo& info, const char* name) {
  const rt::String text = info.attr(name);
  if (text.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(text);
  return n.isNull() ? 0 : n.toInt();
}
inline int32_t offsetX(const structure::StructureInfo& info) { return intAttr(info, "offsetX"); }
inline int32_t offsetY(const structure::StructureInfo& info) { return intAttr(info, "offsetY"); }

// The definition's tile, or null when it names none (or one that is not
// registered, which the lookup logs).
inline rt::Ref<tiles::Tile> imageTile(const structure::StructureInfo& info) {
  const rt::String id = info.attr("tile");
  if (id.isNull() || id.empty()) return nullptr;
  return tiles::Tile::get(id);
}
// The tile sheet to draw the definition with: its tile, else the empty tile.
inline rt::Ref<rt::Object> sheetOf(const structure::StructureInfo& info) {
  rt::Ref<tiles::Tile> t = imageTile(info);
  if (t) return t;
  return tiles::EmptyTile::get();
}
// The cell size of a tile sheet (a `Tile` or the empty tile).
inline int32_t sheetWidth(const rt::Ref<rt::Object>& sheet) {
  if (auto* t = dynamic_cast<tiles::Tile*>(sheet.get())) return t->getTileWidth(0, 0);
  if (auto* e = dynamic_cast<tiles::EmptyTile*>(sheet.get())) return e->getTileWidth(0, 0);
  return kTile;
}
inline int32_t sheetHeight(const rt::Ref<rt::Object>& sheet) {
  if (auto* t = dynamic_cast<tiles::Tile*>(sheet.get())) return t->getTileHeight(0, 0);
  if (auto* e = dynamic_cast<tiles::EmptyTile*>(sheet.get())) return e->getTileHeight(0, 0);
  return kTile;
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
