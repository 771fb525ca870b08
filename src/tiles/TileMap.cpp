/*
 * Holds a tile map as chunks of 16 by 16 cells and a palette that turns the numbers in the cells
 * into tiles. A write splits its coordinates into chunk and cell, packs the value into one byte of
 * the cell, then tells listeners about that chunk and the existing chunks touching the cell.
 * setTiles has a faster path for when nobody listens; its packing must stay the same as
 * writeCell's. write and read store palette names, not tiles, so the tiles must be registered
 * before a record is read.
 */
#include "tiles/TileMap.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"

namespace tiles {

namespace {

// A cell is 32 bits with one byte per layer, hence layers 0 to 3. A negative layer passes: the
// writers take it to mean the whole cell.
void checkLayer(int32_t layer) {
  if (layer > 3) rt::throwString(rt::String("Invalid tile layer: " + std::to_string(layer)));
}

}  // namespace

TileMap::TileMap() : tile_index(rt::make<TileIndex>()), floor(rt::make<Floor>()) {}
TileMap::~TileMap() = default;

// A null chunk with layer -1 is sent when the palette or the whole map has changed, so listeners
// must accept a null chunk.
void TileMap::notify(const rt::Ref<Chunk>& chunk, int32_t layer) {
  if (!hasEventListener(ChunkEvent::CHUNK_UPDATE)) return;
  dispatchEvent(rt::make<ChunkEvent>(ChunkEvent::CHUNK_UPDATE, rt::Ref<TileMap>(this), chunk, layer));
}

void TileMap::notifyNeighbour(int32_t cx, int32_t cy, int32_t layer) {
  // findChunk does not make a missing chunk, so a write at a border adds no empty neighbours to
  // the floor.
  if (Chunk* c = floor->findChunk(cx, cy)) notify(rt::Ref<Chunk>(c), layer);
}

int32_t TileMap::addTileIndex(const rt::String& name) {
  if (!tile_index_map) {
    tile_index_map = rt::make<rt::StringMap<int32_t>>();
    tile_index_count = 0;
  }
  if (const int32_t* idx = tile_index_map->find(name)) return *idx;
  // A name with no registered tile still uses up a number. The palette version then rises, but
  // setTile reports no change and no event is sent.
  const int32_t idx = tile_index_count++;
  tile_index_map->set(name, idx);
  ++paletteVersion_;
  if (tile_index->setTile(idx, Tile::get(name))) notify(nullptr, -1);
  return idx;
}

Tile* TileMap::tileAt(int32_t x, int32_t y, int32_t layer) const {
  // The shift rounds down and the mask stays within 0 to 15 for negative positions too: (35, -1)
  // is chunk (2, -1), cell 3 + 15 * 16 = 243.
  const Chunk* c = floor->findChunk(x >> 4, y >> 4);
  if (!c) return nullptr;
  checkLayer(layer);
  const int32_t idx = layerValue(c->cell((x & 15) + ((y & 15) << 4)), layer);
  return idx == -1 ? nullptr : tile_index->find(idx);
}

rt::Ref<Tile> TileMap::getTile(int32_t x, int32_t y, int32_t layer) const {
  return rt::Ref<Tile>(tileAt(x, y, layer));
}

// Gives the stored number even if the palette has no tile for it, a case where getTile gives null.
int32_t TileMap::getTileId(int32_t x, int32_t y, int32_t layer) const {
  const Chunk* c = floor->findChunk(x >> 4, y >> 4);
  if (!c) return -1;
  checkLayer(layer);
  return layerValue(c->cell((x & 15) + ((y & 15) << 4)), layer);
}

bool TileMap::isNeighbor(const rt::Ref<Tile>& tile, const rt::Ref<TileData>& data, int32_t x, int32_t y,
                         int32_t layer) {
  if (!tile) rt::throwString("Null Object Reference");
  // An empty cell or a missing chunk reaches the tile as null, so the tile decides how the map's
  // edge counts.
  return tile->isNeighbor(data.get(), tileAt(x, y, layer));
}

// Tells writeCell whether to notify neighbouring chunks after a change; here the answer is yes for
// every cell.
bool TileMap::update_autotile(int32_t, int32_t, int32_t, int32_t) { return true; }

bool TileMap::setTile(int32_t x, int32_t y, int32_t layer, int32_t value) {
  int32_t previous = 0;
  return writeCell(x, y, layer, value, previous);
}

int64_t TileMap::setTiles(std::span<const CellPos> cells, int32_t layer, int32_t value) {
  if (cells.empty()) return 0;
  int64_t changed = 0;
  // With a listener every write has its events, in order, and a listener may
  // change the map between two writes: cell by cell.
  if (hasEventListener(ChunkEvent::CHUNK_UPDATE)) {
    int32_t previous = 0;
    for (const CellPos& c : cells) changed += writeCell(c.x, c.y, layer, value, previous) ? 1 : 0;
    return changed;
  }
  // Nobody hears the writes, so they only change cells (and make chunks).
  // The checks a first cell write would fail come first.
  checkLayer(layer);
  if (layer >= 0 && (value < -1 || value > 255))
    rt::throwString(rt::String("Invalid tile value: " + std::to_string(value)));
  // With keep at 0 the whole cell is replaced, which is what a negative layer needs.
  uint32_t keep = 0, set = static_cast<uint32_t>(value);
  if (layer >= 0) {
    const uint32_t shift = 8u * static_cast<uint32_t>(layer);
    keep = ~(0xFFu << shift);
    // The byte holds value + 1, so 0 means empty. Value 4 on layer 1 gives keep 0xFFFF00FF and set
    // 0x00000500. Both -1 and 255 end up as byte 0.
    set = (static_cast<uint32_t>(value + 1) & 0xFFu) << shift;
  }
  // Each chunk's cells are found once, on its first write (which makes a
  // missing chunk then, as a write of that cell would): in a table over the
  // list's box of chunks when that box is not much larger than the list,
  // else through the last chunk used.
  int32_t minCx = INT32_MAX, minCy = INT32_MAX, maxCx = INT32_MIN, maxCy = INT32_MIN;
  for (const CellPos& c : cells) {
    minCx = std::min(minCx, c.x >> 4);
    maxCx = std::max(maxCx, c.x >> 4);
    minCy = std::min(minCy, c.y >> 4);
    maxCy = std::max(maxCy, c.y >> 4);
  }
  // Needs 64 bits: chunk numbers can span 2^28 on each axis, so the product can reach 2^56.
  const int64_t columns = static_cast<int64_t>(maxCx) - minCx + 1, rows = static_cast<int64_t>(maxCy) - minCy + 1;
  // Allows 1024 slots or four per listed cell, whichever is more, so two cells far apart do not
  // allocate a huge table.
  const bool table = columns * rows <= std::max<int64_t>(1024, static_cast<int64_t>(cells.size()) * 4);
  // The chunks stay in the floor while this call runs (nothing else runs in
  // between), so their cell lists can be held.
  using Cells = std::vector<int32_t>;
  std::vector<Cells*> found(table ? static_cast<size_t>(columns * rows) : 0, nullptr);
  int32_t lastCx = 0, lastCy = 0;
  Cells* last = nullptr;
  auto cellsOf = [&](int32_t cx, int32_t cy) { return &floor->getChunk(cx, cy)->tiles->items(); };
  for (const CellPos& c : cells) {
    const int32_t cx = c.x >> 4, cy = c.y >> 4;
    Cells* here = nullptr;
    if (table) {
      // Row by row from the box's corner: with minCx -1, minCy 0 and 3 columns, chunk (1, 2) is
      // slot 2 * 3 + 2 = 8.
      Cells*& slot = found[static_cast<size_t>((cy - minCy) * columns + (cx - minCx))];
      if (!slot) slot = cellsOf(cx, cy);
      here = slot;
    } else {
      // The test of `last` is needed because lastCx and lastCy start at 0, which is also a real
      // chunk.
      if (!last || cx != lastCx || cy != lastCy) {
        last = cellsOf(cx, cy);
        lastCx = cx;
        lastCy = cy;
      }
      here = last;
    }
    // A list cut short (by a script) grows back when a cell past its end is written.
    const size_t n = static_cast<size_t>((c.x & 15) + ((c.y & 15) << 4));
    if (here->size() <= n) here->resize(Chunk::CELLS);
    int32_t& cell = (*here)[n];
    const auto now = static_cast<int32_t>((static_cast<uint32_t>(cell) & keep) | set);
    // Only real changes count, so a cell listed twice adds at most 1: the second write finds the
    // value already there.
    if (now != cell) {
      cell = now;
      ++changed;
    }
  }
  return changed;
}

// Writes one cell and sends its events. `previous` receives the whole old cell, all four layers,
// even when the write changes nothing.
bool TileMap::writeCell(int32_t x, int32_t y, int32_t layer, int32_t value, int32_t& previous) {
  checkLayer(layer);
  if (layer >= 0 && (value < -1 || value > 255))
    rt::throwString(rt::String("Invalid tile value: " + std::to_string(value)));
  const int32_t cx = x >> 4, cy = y >> 4, lx = x & 15, ly = y & 15;
  rt::Ref<Chunk> chunk = floor->getChunk(cx, cy);
  std::vector<int32_t>& cells = chunk->tiles->items();
  const size_t n = static_cast<size_t>(lx + (ly << 4));
  if (cells.size() <= n) cells.resize(Chunk::CELLS);
  const int32_t old = cells[n];
  previous = old;
  int32_t now = value;
  if (layer >= 0) {
    const uint32_t shift = 8u * static_cast<uint32_t>(layer);
    now = static_cast<int32_t>((static_cast<uint32_t>(old) & ~(0xFFu << shift)) |
                               ((static_cast<uint32_t>(value + 1) & 0xFFu) << shift));
  }
  if (now == old) return false;
  // Stored before any event, so a listener reading the map sees the new value. `cells` is not used
  // after this, since a listener may change the map.
  cells[n] = now;
  notify(chunk, layer);
  // Autotiles across a chunk border can depend on this cell, so the chunks it touches are told as
  // well. Cell (0, 0) notifies three: (cx - 1, cy), (cx, cy - 1) and (cx - 1, cy - 1). Cell (5,
  // 15) notifies only (cx, cy + 1).
  if (update_autotile(lx, ly, layer, value)) {
    if (lx == 0)
      notifyNeighbour(cx - 1, cy, layer);
    else if (lx == 15)
      notifyNeighbour(cx + 1, cy, layer);
    if (ly == 0)
      notifyNeighbour(cx, cy - 1, layer);
    else if (ly == 15)
      notifyNeighbour(cx, cy + 1, layer);
    if (lx == 0 && ly == 0) notifyNeighbour(cx - 1, cy - 1, layer);
    if (lx == 15 && ly == 0) notifyNeighbour(cx + 1, cy - 1, layer);
    if (lx == 0 && ly == 15) notifyNeighbour(cx - 1, cy + 1, layer);
    if (lx == 15 && ly == 15) notifyNeighbour(cx + 1, cy + 1, layer);
  }
  return true;
}

// A null map gives an empty map, not null, and later changes to the copy do not reach the source.
rt::Ref<rt::StringMap<int32_t>> TileMap::copyMap(const rt::Ref<rt::StringMap<int32_t>>& map) {
  auto out = rt::make<rt::StringMap<int32_t>>();
  if (map)
    for (const auto& e : *map) out->set(e.key, e.value);
  return out;
}

void TileMap::write(const rt::Ref<rt::io::Output>& o) {
  if (!o) rt::throwString("Null Object Reference");
  // The names are ordered by number and checked before the first byte is written, so a palette
  // that cannot be stored throws with the output untouched.
  std::vector<rt::String> names;
  if (tile_index_map) {
    for (const auto& e : *tile_index_map) {
      if (e.value < 0) continue;
      if (e.value >= MAX_NAMES)
        rt::throwString(rt::String("Tile map palette too large: index " + std::to_string(e.value) + " (at most " +
                                   std::to_string(MAX_NAMES) + " names)"));
      // Gaps become null names: numbers 0 and 2 alone give a list of three with a null in the
      // middle, which keeps each name at its own number.
      if (static_cast<size_t>(e.value) >= names.size()) names.resize(static_cast<size_t>(e.value) + 1);
      names[static_cast<size_t>(e.value)] = e.key;
    }
    // The palette keeps its length: entries no name maps to (a repeated name
    // read from a record, or a null one) are written as null names, so a map
    // read back from this record writes the same record again.
    if (tile_index_count > static_cast<int32_t>(names.size()) && tile_index_count <= MAX_NAMES)
      names.resize(static_cast<size_t>(tile_index_count));
    for (const rt::String& s : names)
      if (s && s.view().size() >= rt::io::kNullStringLength)
        rt::throwString(rt::String("Tile name too long for the tile map record: " +
                                   std::to_string(s.view().size()) + " bytes"));
    if (names.size() > static_cast<size_t>(STORABLE_NAMES))
      RT_TRACE(rt::String("Warning: tile map palette holds " + std::to_string(names.size()) +
                          " names; cells can only store indices 0 to 254"));
  }
  o->writeByte(FORMAT);
  // This byte is the number of name tables that read loops over, written here as 0 or 1.
  if (!tile_index_map) {
    o->writeByte(0);
  } else {
    o->writeByte(1);
    o->writeUInt16(static_cast<int32_t>(names.size()));
    for (const rt::String& s : names) o->writeStr(s);
  }
  floor->write(o);
}

void TileMap::read(const rt::Ref<rt::io::Input>& i) {
  if (!i) rt::throwString("Null Object Reference");
  const int32_t format = i->readByte();
  if (format != FORMAT) rt::throwString(rt::String("Unknown tile map format: " + std::to_string(format)));
  // Everything is read into locals first so that a bad record changes nothing.
  std::vector<rt::String> names;
  const int32_t tables = i->readByte();
  for (int32_t t = 0; t < tables; ++t) {
    const int32_t n = i->readUInt16();
    for (int32_t k = 0; k < n; ++k) names.push_back(i->readStr());
  }
  // The floor follows the names in the record, so this call must stay after the loop above.
  rt::Ref<Floor> newFloor = Floor::read(i);

  auto index = rt::make<TileIndex>();
  rt::Ref<rt::StringMap<int32_t>> nameMap;
  if (tables > 0) {
    nameMap = rt::make<rt::StringMap<int32_t>>();
    for (size_t k = 0; k < names.size(); ++k) {
      const int32_t idx = static_cast<int32_t>(k);
      // The first use of a repeated name wins: a, b, a maps a to 0 and b to 1. Number 2 still
      // shows tile a, and the count stays 3, so the next new name gets 3.
      if (!nameMap->exists(names[k])) nameMap->set(names[k], idx);
      index->setTile(idx, Tile::get(names[k]));
    }
  }
  tile_index = index;
  tile_index_map = nameMap;
  tile_index_count = static_cast<int32_t>(names.size());
  floor = newFloor;
  // The version and the event come last, when palette, names and floor all belong to the new
  // record.
  ++paletteVersion_;
  notify(nullptr, -1);
}

}  // namespace tiles

RT_REGISTER(tiles::TileMap, "com.tamsinvoll.tiles.TileMap", rt::EventDispatcher)
void tiles::TileMap::__reflect(rt::ClassBuilder<TileMap>& b) {
  using M = TileMap;
  b.ctor<>()
      .field("tile_index", &M::tile_index)
      .field("floor", &M::floor)
      .field("tile_index_map", &M::tile_index_map)
      .field("tile_index_count", &M::tile_index_count)
      .method("isNeighbor", &M::isNeighbor)
      .method("update_autotile", &M::update_autotile)
      .method("setTile", &M::setTile)
      .method("write", &M::write)
      .method("read", &M::read)
      .method("addTileIndex", &M::addTileIndex)
      .method("getTile", &M::getTile)
      .method("getTileId", &M::getTileId)
      .staticMethod("copyMap", &M::copyMap);
}
