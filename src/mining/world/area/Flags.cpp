/*
 * Reads and changes the flag byte in bits 16 to 23 of a cell, which says whom the cell blocks.
 * Reads go through getFlags and writes end in setFlags, so adding or clearing one flag reads the
 * byte first and keeps the other bits. hasBlocker asks the object index instead of the cells, and
 * getCustomFlag reads the area's generation definition.
 */
#include "mining/world/Area.hpp"

#include "mining/world/area/Internal.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"

namespace mining::world {

using area_detail::attrIs;
using area_detail::flagByte;

int32_t Area::getFlags(int32_t x, int32_t y) const { return flagByte(cellAt(x, y)); }

// All the requested bits must be set; asking for 0 is true for any cell.
bool Area::hasFlags(int32_t x, int32_t y, int32_t flags) const { return (flags & getFlags(x, y)) == flags; }

// In setTile -1 empties a layer, so the byte is passed one lower: no flags give -1 and 5 gives 4.
// Bits above the low eight are dropped.
void Area::setFlags(int32_t x, int32_t y, int32_t flags) { setTile(x, y, FLAG_LAYER, (flags & 0xFF) - 1); }

void Area::addFlags(int32_t x, int32_t y, int32_t flags) { setFlags(x, y, getFlags(x, y) | flags); }

bool Area::isBlockNPC(int32_t x, int32_t y) const { return (getFlags(x, y) & FLAG_BLOCK_NPC) != 0; }

bool Area::isBlockPlayer(int32_t x, int32_t y) const { return (getFlags(x, y) & FLAG_BLOCK_PLAYER) != 0; }

// A cell that blocks players blocks vehicles too, so unsetBlockVehicle alone does not open it to
// vehicles.
bool Area::isBlockVehicle(int32_t x, int32_t y) const {
  return (getFlags(x, y) & (FLAG_BLOCK_VEHICLE | FLAG_BLOCK_PLAYER)) != 0;
}

void Area::setBlockNPC(int32_t x, int32_t y) { addFlags(x, y, FLAG_BLOCK_NPC); }
void Area::setBlockPlayer(int32_t x, int32_t y) { addFlags(x, y, FLAG_BLOCK_PLAYER); }
void Area::setBlockVehicle(int32_t x, int32_t y) { addFlags(x, y, FLAG_BLOCK_VEHICLE); }
void Area::unsetBlockNPC(int32_t x, int32_t y) { setFlags(x, y, getFlags(x, y) & ~FLAG_BLOCK_NPC); }
void Area::unsetBlockPlayer(int32_t x, int32_t y) { setFlags(x, y, getFlags(x, y) & ~FLAG_BLOCK_PLAYER); }
void Area::unsetBlockVehicle(int32_t x, int32_t y) { setFlags(x, y, getFlags(x, y) & ~FLAG_BLOCK_VEHICLE); }

bool Area::hasBlocker(int32_t x, int32_t y, int32_t width, int32_t height, const rt::Ref<ObjectInfo>& info) {
  bool found = false;
  if (!objects) return false;
  // The shared scratch rectangle holds the query, as its other users expect.
  if (!BaseObject::rectangle) BaseObject::rectangle = rt::make<platform::geom::Rectangle>();
  BaseObject::rectangle->setTo(x, y, width, height);
  const orvex::pack::AABBObjectList::Rect rect(x, y, width, height);
  objects->getObjects(
      rect,
      [&](const rt::Ref<orvex::pack::Boundable>& o, const auto&) {
        auto* obj = dynamic_cast<world::Object*>(o.get());
        // Returning false moves on to the next candidate; the first blocker ends the search.
        if (!obj || !obj->isBlocking(info)) return false;
        found = true;
        return true;
      },
      nullptr, 0.5);
  return found;
}

// True only for the exact text "true"; a missing definition or attribute gives false.
bool Area::getCustomFlag(const rt::String& name) { return attrIs(Generate::get(id), name.std().c_str(), "true"); }

}  // namespace mining::world
