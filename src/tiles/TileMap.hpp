#pragma once
// The layered tile grid of one world area: 32-bit cells in 16 x 16 chunks
// of one Floor, a palette (TileIndex) from the small numbers stored in cells
// to tile definitions, and "chunk_update" events (ChunkEvent) on every change
// for the chunk and floor renderers. The game's area class extends it and
// overrides the five virtual operations.
//
// Cells. Cell (x, y) lies in chunk (x >> 4, y >> 4) at cell number
// (x & 15) + 16 (y & 15). A cell holds four one-byte layers, layer n in bits
// 8n..8n+7; byte 0 is empty, byte b is palette index b - 1. Writing index v
// stores (v + 1) & 0xFF, so -1 clears the layer and 255 also stores 0 (reads
// back empty). A layer below 0 addresses the whole 32-bit cell. Values
// outside -1..255 and layers above 3 are refused with "Invalid tile value: "
// or "Invalid tile layer: " and the number.
//
// The palette. Names get indices 0, 1, 2... in the order first added
// (`addTileIndex`); each index maps to the name's registered tile, or to
// nothing when the registry has none.
//
// The record (little-endian): format u8 0; table count u8 (0 without a name
// map, else 1); per table a u16 count n and n names (u16 byte length and
// UTF-8, 0xFFFF for a missing name), entry k naming palette index k; then the
// floor record. `write` refuses more than 65,535 names and warns above 255
// (only indices 0..254 fit a cell). `read` parses the whole record before it
// changes anything: an unknown format ("Unknown tile map format: "), a
// truncated record ("Eof") or any other error leaves the map as it was.
// After a read, entry k is index k even when a name repeats (the name itself
// keeps its first index) or is missing, and one whole-map "chunk_update"
// (no chunk, layer -1) is sent.

#include <cstdint>
#include <span>

#include "runtime/EventDispatcher.hpp"
#include "runtime/StringMap.hpp"
#include "tiles/ChunkEvent.hpp"
#include "tiles/Floor.hpp"
#include "tiles/TileIndex.hpp"

namespace tiles {

class Tile;
class TileData;

class TileMap : public rt::EventDispatcher {
 public:
  RT_CLASS(TileMap)

  static constexpr int32_t FORMAT = 0;
  static constexpr int32_t MAX_NAMES = 0xFFFF;
  static constexpr int32_t STORABLE_NAMES = 255;

  TileMap();
  ~TileMap() override;

  rt::Ref<TileIndex> tile_index;
  rt::Ref<Floor> floor;
  rt::Ref<rt::StringMap<int32_t>> tile_index_map;
  int32_t tile_index_count = 0;

  virtual bool isNeighbor(const rt::Ref<Tile>& tile, const rt::Ref<TileData>& data, int32_t x, int32_t y,
                          int32_t layer);
  virtual bool update_autotile(int32_t lx, int32_t ly, int32_t layer, int32_t value);
  virtual bool setTile(int32_t x, int32_t y, int32_t layer, int32_t value);

  // One cell of a bulk write.
  struct CellPos {
    int32_t x, y;
  };
  // Writes `value` on `layer` of every listed cell, in list order, with the
  // effects of `setTile` cell by cell (the same checks, chunks made in the
  // same order and charged alike, the same bounds and events), but each
  // chunk is looked up once per call instead of once per cell. Answers how
  // many cells changed. An override keeps its own per-cell effects.
  virtual int64_t setTiles(std::span<const CellPos> cells, int32_t layer, int32_t value);
  virtual void write(const rt::Ref<rt::io::Output>& o);
  virtual void read(const rt::Ref<rt::io::Input>& i);

  int32_t addTileIndex(const rt::String& name);
  rt::Ref<Tile> getTile(int32_t x, int32_t y, int32_t layer) const;
  int32_t getTileId(int32_t x, int32_t y, int32_t layer) const;
  static rt::Ref<rt::StringMap<int32_t>> copyMap(const rt::Ref<rt::StringMap<int32_t>>& map);

  // Counts the palette changes made through this map (`addTileIndex` giving
  // a new index, `read`), so that answers kept per palette index know when
  // to ask again. Edits made on `tile_index` directly are not counted.
  uint64_t paletteVersion() const { return paletteVersion_; }

  // getTile without a new reference (renderers' inner loops).
  Tile* tileAt(int32_t x, int32_t y, int32_t layer) const;
  // The raw cell, 0 when its chunk does not exist.
  int32_t cellAt(int32_t x, int32_t y) const {
    const Chunk* c = floor->findChunk(x >> 4, y >> 4);
    return c ? c->cell((x & 15) + ((y & 15) << 4)) : 0;
  }
  // The palette index a cell value holds on a layer (the whole value below 0).
  static int32_t layerValue(int32_t cell, int32_t layer) {
    return layer < 0 ? cell : ((cell >> (8 * layer)) & 0xFF) - 1;
  }

 protected:
  void notify(const rt::Ref<Chunk>& chunk, int32_t layer);
  // The base `setTile` (same checks, events and answer) that also gives the
  // cell as it was before the write (0 when its chunk did not exist), so an
  // override that needs the old value spares a second chunk lookup.
  bool writeCell(int32_t x, int32_t y, int32_t layer, int32_t value, int32_t& previous);

 private:
  void notifyNeighbour(int32_t cx, int32_t cy, int32_t layer);
  uint64_t paletteVersion_ = 0;
};

}  // namespace tiles
