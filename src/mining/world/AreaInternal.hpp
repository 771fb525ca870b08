#pragma once
// Helpers that several of the area's sources share (AreaRecord.cpp and
// AreaIds.cpp log through traceText; AreaTiles.cpp, AreaDigging.cpp and
// AreaFlags.cpp read cells and definitions through the others). Only the
// area's own sources include this header; everything else uses
// `mining::world::Area` as declared in Area.hpp.

#include "mining/world/Area.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/String.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace mining::world::area_detail {

// Logs one line of text.
inline void traceText(const std::string& text) { RT_TRACE(rt::Dynamic(rt::String(text))); }

// The flag byte of a cell.
inline int32_t flagByte(int32_t cell) { return (cell >> 16) & 0xFF; }

// The definition registered under the tile's id, or null.
inline rt::Ref<orvexfl::IXml> digOf(const tiles::Tile* tile) {
  if (!tile || !Area::dig_map) return nullptr;
  const rt::Ref<orvexfl::IXml>* d = Area::dig_map->find(tile->id);
  return d ? *d : nullptr;
}

// Whether the attribute's text is exactly `value` (false without a definition).
inline bool attrIs(const rt::Ref<orvexfl::IXml>& xml, const char* name, const char* value) {
  if (!xml) return false;
  const rt::String v = xml->get(rt::String(name));
  return !v.isNull() && v == std::string_view(value);
}

}  // namespace mining::world::area_detail
