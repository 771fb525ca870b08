/*
 * Sends changed tile cells together with the palette names they depend on, and replays them in
 * another game. The constructor gathers the names, and `write` and `read` carry names before
 * cells. `execute` runs `check` over the whole batch, extends the palette, and then sets the cells
 * one by one, handing water bytes to `applyWater` and the other layers to `applyTile`, which also
 * queue the water flow.
 */
#include "mining/network/event/TileBatchEvent.hpp"

#include <string>
#include <unordered_set>
#include <vector>

#include "mining/world/Area.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileIndex.hpp"
#include "tiles/TileMap.hpp"

namespace mining::network::event {

namespace {
using world::Area;

// The water byte of a cell (0 where there is no chunk).
int32_t waterByte(const Area& area, int32_t x, int32_t y) { return (area.cellAt(x, y) >> 16) & 0xFF; }
}  // namespace

TileBatchEvent::TileBatchEvent(rt::Ref<world::Area> a, rt::Ref<rt::Array<rt::Ref<TilePos>>> cells, int32_t start,
                               int32_t end)
    : AreaNetworkEvent(std::move(a)), tiles(std::move(cells)) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  if (start < 0) start = 0;
  // An empty range announces no names, and returning here also keeps the vector's size below from
  // going negative.
  if (end <= start) return;
  // Each index announces the name it was added under, so the receiver's
  // `addTileIndex` gives it the same index. An entry whose name has no tile
  // here is announced too: skipping it would shift every later index on the
  // receiver. Only an index without any name (a gap) is left out.
  std::vector<rt::String> names(static_cast<size_t>(end - start));
  // Slot i - start holds the name of index i: with start 10 and end 13, index 11 lands in slot 1.
  // When several names share an index, the first one met is kept.
  if (area->tile_index_map)
    for (const rt::String& name : area->tile_index_map->keys()) {
      const int32_t i = area->tile_index_map->get(name);
      if (i >= start && i < end && names[static_cast<size_t>(i - start)].isNull())
        names[static_cast<size_t>(i - start)] = name;
    }
  for (int32_t i = start; i < end; ++i) {
    rt::String name = names[static_cast<size_t>(i - start)];
    // The map had no name for this index, so the id of the tile found there is used if there is
    // one.
    if (name.isNull() && area->tile_index)
      if (tiles::Tile* t = area->tile_index->find(i)) name = t->id;
    if (!name.isNull()) new_tiles->push(name);
  }
}

void TileBatchEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  const int32_t n = tiles ? tiles->length() : 0;
  // Refused before the header is written, so an oversized batch puts nothing on the stream.
  if (n > MAX_TILES) rt::throwString("Too many tiles!");
  AreaNetworkEvent::write(out, users);
  if (new_tiles)
    for (const rt::String& id : new_tiles->items()) {
      // A null id would read as the end of the list.
      if (id.isNull()) rt::throwString(rt::kNullObjectReference);
      out->writeStr(id);
    }
  // This marker stands where the next string's length would, so `read` gets a null string and
  // stops collecting names.
  out->writeUInt16(0xFFFF);
  out->writeByte(n);
  for (int32_t i = 0; i < n; ++i) {
    rt::Ref<TilePos> t = tiles->get(i);
    if (!t) rt::throwString(rt::kNullObjectReference);
    // The value has one byte on the wire: -1 becomes 0xFF and is read back as -1, while 254 stays
    // 254.
    if (t->tile < -1 || t->tile > 255) rt::throwString(rt::String("Invalid tile value: " + std::to_string(t->tile)));
    out->writeInt16(t->x);
    out->writeInt16(t->y);
    out->writeByte(t->layer);
    out->writeByte(t->tile & 0xFF);
  }
}

void TileBatchEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  AreaNetworkEvent::read(in, users);
  new_tiles = rt::make<rt::Array<rt::String>>();
  for (rt::String id = in->readStr(); !id.isNull(); id = in->readStr()) new_tiles->push(id);
  tiles = rt::make<rt::Array<rt::Ref<TilePos>>>();
  const int32_t n = in->readByte();
  for (int32_t i = 0; i < n; ++i) {
    const int32_t x = in->readInt16();
    const int32_t y = in->readInt16();
    const int32_t layer = in->readByte();
    auto t = rt::make<TilePos>(x, y, layer);
    const int32_t value = in->readByte();
    t->tile = value == 0xFF ? -1 : value;
    tiles->push(t);
  }
}

void TileBatchEvent::check(bool definedOnly) const {
  if (!area) return;
  auto refuse = [](const std::string& why) { rt::throwString("TileBatchEvent: " + why); };
  // `count` starts at the present palette size and grows by each name the batch would really add,
  // giving the size the palette will have once the names are appended.
  int32_t count = area->tile_index_count;
  if (new_tiles) {
    std::unordered_set<std::string> added;
    for (const rt::String& id : new_tiles->items()) {
      if (area->tile_index_map && area->tile_index_map->exists(id)) continue;
      // An id listed twice takes one palette entry, so only its first occurrence counts.
      if (!added.insert(id.std()).second) continue;
      if (definedOnly && !tiles::Tile::exists(id)) refuse("unknown tile id " + id.std());
      if (++count > tiles::TileMap::STORABLE_NAMES)
        refuse("the palette of " + area->id.std() + " would outgrow " +
               std::to_string(tiles::TileMap::STORABLE_NAMES) + " names");
    }
  }
  if (!tiles) return;
  for (const rt::Ref<TilePos>& t : tiles->items()) {
    if (!t) continue;
    // With 10 names held and 2 new ones, values up to 11 pass and 12 is refused; -1 passes as
    // empty. The flag layer is exempt because its value is a set of bits, not a palette index.
    if (t->layer != Area::FLAG_LAYER && t->tile >= count)
      refuse("value " + std::to_string(t->tile) + " outside the palette of " + std::to_string(count));
  }
}

void TileBatchEvent::execute(IConnection*) {
  if (!area) return;
  // Throws before the flush, the palette or a cell is touched, which is what keeps a refused batch
  // from applying in part.
  check(false);
  static const rt::Atom flushQueue("flush_queue");
  area->dispatchEvent(rt::make<rt::Event>(flushQueue));
  // The names go in before the cells, whose values may point at the new entries.
  if (new_tiles)
    for (const rt::String& id : new_tiles->items()) area->addTileIndex(id);
  if (!tiles) return;
  // A copy: what the cells' events do may not change which cells are set.
  const std::vector<rt::Ref<TilePos>> cells = tiles->items();
  for (const rt::Ref<TilePos>& t : cells) {
    if (!t) continue;
    if (t->layer == Area::FLAG_LAYER)
      applyWater(t->x, t->y, t->tile);
    else
      applyTile(t->x, t->y, t->layer, t->tile);
  }
}

void TileBatchEvent::applyWater(int32_t x, int32_t y, int32_t value) {
  // Both bits are taken before the cell is set, since the steps below act only on a change between
  // old and new.
  const int32_t before = waterByte(*area, x, y);
  const bool block = (before & Area::FLAG_WATER_BLOCK) != 0;
  const bool water = (before & Area::FLAG_WATER) != 0;
  area->setTile(x, y, Area::FLAG_LAYER, value);
  // The byte is read again from the area, so the comparison uses what the cell now holds and not
  // the requested `value`.
  if (((waterByte(*area, x, y) & Area::FLAG_WATER_BLOCK) != 0) != block) {
    area->removeWater(x, y);
    if (block) area->addAdjacentOpen(x, y);
  }
  // Read once more because `removeWater` may have run in between; a change of the water bit is
  // judged on the state after it.
  if (((waterByte(*area, x, y) & Area::FLAG_WATER) != 0) != water) {
    area->addAdjacentOpen(x, y);
    if (!water) area->addToOpen(x, y);
  }
}

void TileBatchEvent::applyTile(int32_t x, int32_t y, int32_t layer, int32_t value) {
  // The area's own water follow-up is skipped; the batch does its own below.
  const bool wasInit = area->isInit;
  area->isInit = false;
  try {
    area->setTile(x, y, layer, value);
  } catch (...) {
    // `isInit` is restored on a throw too; otherwise the area would go on without its own water
    // follow-up after a failed cell.
    area->isInit = wasInit;
    throw;
  }
  area->isInit = wasInit;
  // Setting -1 on the base layer or 3 on the back layer counts as opened; setting 3 on the base
  // layer or -1 on the back layer does not.
  const bool opened = (layer == Area::BASE_LAYER && value == -1) || (layer == Area::BACK_LAYER && value != -1);
  if (opened && (waterByte(*area, x, y) & Area::FLAG_WATER_BLOCK) == 0) area->addAdjacentOpen(x, y);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::TileBatchEvent, "com.tamsinvoll.mining.network.event.TileBatchEvent",
            mining::network::event::AreaNetworkEvent)
void mining::network::event::TileBatchEvent::__reflect(rt::ClassBuilder<TileBatchEvent>& b) {
  using E = TileBatchEvent;
  b.ctor<>().field("tiles", &E::tiles).field("new_tiles", &E::new_tiles);
}
