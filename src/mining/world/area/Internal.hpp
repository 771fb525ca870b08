#pragma once
// Helpers that several of the area's sources share (area/Record.cpp and
// area/Ids.cpp log through traceText; area/Tiles.cpp, area/Digging.cpp and
// area/Flags.cpp read cells and definitions through the others; the sources
// that look at players read them through the player helpers). Only the
// area's own sources include this header; everything else uses
// `mining::world::Area` as declared in Area.hpp.

#include "mining/Player.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/BaseObject.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/ByName.hpp"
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

// The members of a player the area reads. A `mining::Player` (and a world
// object for its area) is read directly. The game's `player` and
// `remotePlayers` are fields scripts may set to any object, so any other
// object is read by name, null when it lacks the member.

// The vehicle the player rides, or null.
inline rt::Dynamic playerVehicle(const rt::Dynamic& player) {
  if (rt::Ref<mining::Player> p = player.as<mining::Player>()) return p->vehicle ? rt::Dynamic(p->vehicle) : rt::Dynamic();
  return rt::ByName::scriptField(player, rt::Atom("vehicle"));
}

// The area an object stands in (its own, not its vehicle's), or null.
inline rt::Dynamic objectArea(const rt::Dynamic& object) {
  if (rt::Ref<BaseObject> o = object.as<BaseObject>()) {
    rt::Ref<rt::Object> a = o->get_area();
    return a ? rt::Dynamic(a) : rt::Dynamic();
  }
  return rt::ByName::scriptField(object, rt::Atom("area"));
}

// The player's registry of live areas, or null.
inline rt::Ref<Areas> playerAreas(const rt::Dynamic& player) {
  if (rt::Ref<mining::Player> p = player.as<mining::Player>()) return p->areas;
  return rt::ByName::scriptField(player, rt::Atom("areas")).as<Areas>();
}

}  // namespace mining::world::area_detail
