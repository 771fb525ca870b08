/*
 * Writes and reads single cells of an area and looks up what their tiles mean. A write stores the
 * value, tells listeners, refreshes the copy beyond a loop's seam, wakes or removes water, and
 * last reports a laid or lifted cable, in that order. Cable answers are cached per palette index
 * and dropped when the definitions or the palette change. The remaining code picks the area's
 * tiles, animations and names from its definition, with defaults where an entry is missing.
 */
#include "mining/world/Area.hpp"

#include "mining/Registry.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/area/Internal.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/TileEvent.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/TileData.hpp"

#include <cmath>
#include <string>

namespace mining::world {

using area_detail::attrIs;
using area_detail::digOf;
using area_detail::flagByte;

namespace {

// Interned once, before any area is made.
const rt::Atom kSetTileAtom(Area::SET_TILE);
const rt::Atom& setTileAtom() { return kSetTileAtom; }

void registerDefinition(rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>>& map, const rt::Ref<orvexfl::IXml>& xml,
                        const char* overwrite) {
  if (!xml) rt::throwString(rt::kNullObjectReference);
  if (!map) map = rt::make<rt::StringMap<rt::Ref<orvexfl::IXml>>>();
  const rt::String id = xml->get(rt::String("id"));
  if (map->exists(id)) RT_TRACE(rt::String(overwrite + id.std()));
  map->set(id, xml);
  // Replacing an entry leaves the map pointer as it was, so the cable cache can't notice it by
  // pointer. This call has to follow the set, so that the change count it compares moves on.
  Registry::changed();
}

}  // namespace

// The item's powered state is asked first, and the ore definition only when that says no. A null
// tile, a null id or an unregistered ore is no cable.
bool Area::isCableTile(const tiles::Tile* tile) {
  if (!tile || tile->id.isNull()) return false;
  if (item::ItemInfo::isPowered(tile->id)) return true;
  if (!ore_map) return false;
  const rt::Ref<orvexfl::IXml>* ore = ore_map->find(tile->id);
  return ore && attrIs(*ore, "powered", "true");
}

void Area::resetCableAnswers() {
  // The answers hold while the definitions and the palette stay as they
  // were; any change to either asks again.
  cableAnswers_.clear();
  cableChanges_ = Registry::changes();
  cableItems_ = item::ItemInfo::items.get();
  cableOres_ = ore_map.get();
  cablePalette_ = tile_index.get();
  cablePaletteVersion_ = paletteVersion();
}

bool Area::cableAnswer(int32_t index) {
  const size_t i = static_cast<size_t>(index);
  if (i < cableAnswers_.size() && cableAnswers_[i].known) return cableAnswers_[i].cable;
  // Grown before the reference below is taken, because a resize may move the entries. Index 7 in
  // an empty cache makes eight entries, and only the last gets an answer here.
  if (i >= cableAnswers_.size()) cableAnswers_.resize(i + 1);
  CableAnswer& a = cableAnswers_[i];
  tiles::Tile* const tile = tile_index ? tile_index->find(index) : nullptr;
  a.tile = rt::Ref<tiles::Tile>(tile);
  a.cable = isCableTile(tile);
  a.known = true;
  return a.cable;
}

// Inline here, where the tile writes use them.
inline void Area::checkCableAnswers() {
  // The pointers catch a map or palette swapped whole; the change count and the palette version
  // catch edits made in place.
  if (Registry::changes() != cableChanges_ || item::ItemInfo::items.get() != cableItems_ ||
      ore_map.get() != cableOres_ || tile_index.get() != cablePalette_ ||
      paletteVersion() != cablePaletteVersion_) [[unlikely]]
    resetCableAnswers();
}

// Expects checkCableAnswers to have run first, as cablesDiffer does. On its own it could return
// answers from older definitions.
inline bool Area::knownCable(int32_t index) {
  if (index < 0) return false;
  const size_t i = static_cast<size_t>(index);
  if (i < cableAnswers_.size() && cableAnswers_[i].known) [[likely]]
    return cableAnswers_[i].cable;
  return cableAnswer(index);
}

inline bool Area::cablesDiffer(int32_t a, int32_t b) {
  if (a < 0 && b < 0) return false;
  checkCableAnswers();
  return knownCable(a) != knownCable(b);
}

rt::Ref<TileEvent> Area::tileEvent(int32_t x, int32_t y, int32_t layer, int32_t tile) {
  if (!spareTileEvent_) return rt::make<TileEvent>(setTileAtom(), rt::Ref<Area>(this), x, y, layer, tile);
  // The spare leaves its field while in use, so a listener that calls setTile gets another event
  // instead of having this one rewritten under it.
  rt::Ref<TileEvent> e = std::move(spareTileEvent_);
  // A listener may have written any field of the last one.
  e->type = setTileAtom();
  e->bubbles = e->cancelable = false;
  e->area = rt::Ref<Area>(this);
  e->x = x;
  e->y = y;
  e->layer = layer;
  e->tile = tile;
  return e;
}

void Area::keepTileEvent(rt::Ref<TileEvent>&& e) {
  // Only an event nobody else holds is used again: a listener that kept it
  // keeps what it saw. Kept, it holds nothing (no cycle through the area).
  if (e->refCount() != 1) return;
  e->area = nullptr;
  e->target = nullptr;
  e->currentTarget = nullptr;
  spareTileEvent_ = std::move(e);
}

bool Area::setTile(int32_t x, int32_t y, int32_t layer, int32_t tile) {
  // 1-4. The write, which reports the cell as it was, and its event.
  int32_t before = 0;
  const bool changed = writeCell(x, y, layer, tile, before);
  // The cable check compares the old ore tile with the new one: only a
  // changed ore byte can lay or lift a cable.
  bool cables = false;
  // Cell bytes hold the index plus one, with 0 for no tile: a stored 6 is tile 5 and a stored 0
  // becomes -1. The answer is taken before the event goes out, as a listener may write the cell
  // again.
  if (layer == ORE_LAYER && changed) cables = cablesDiffer(((before >> 8) & 0xFF) - 1, tile);
  const int32_t loop = getLoop();
  if (changed && hasEventListener(setTileAtom())) {
    rt::Ref<TileEvent> e = tileEvent(x, y, layer, tile);
    dispatchEvent(e);
    keepTileEvent(std::move(e));
  }
  // 5. The seam copy, refreshed whether or not the cell changed.
  if (loop > 0) {
    // With a loop of 200, column 10 is copied to 210 and column 180 to -20, while column 100 has
    // no copy. It also works from the copy's side: a write to 210 reaches 10. The base method is
    // named outright so that the copy doesn't re-enter this one.
    if (x <= 24)
      TileMap::setTile(x + loop, y, layer, tile);
    else if (x >= loop - 24)
      TileMap::setTile(x - loop, y, layer, tile);
  }
  // 6. Water works on the real columns: a write to a seam copy acts on its
  // source cell, which holds the same value now.
  if (isInit) {
    const int32_t wx = __loopX(x);
    if (layer == BASE_LAYER) {
      // A front tile or a water block leaves no room for water, so what was there goes. A cleared
      // cell only wakes the true water around it, and flood moves that in later.
      if (tile != -1 || (flagByte(cellAt(wx, y)) & FLAG_WATER_BLOCK) != 0)
        removeWater(wx, y);
      else
        addAdjacentOpen(wx, y);
    } else if (layer == BACK_LAYER) {
      // A back tile lets a cell hold water, so its neighbours are woken. Taking it away drops the
      // water unless a front tile still stands there.
      if (tile != -1) {
        if ((flagByte(cellAt(wx, y)) & FLAG_WATER_BLOCK) == 0) addAdjacentOpen(wx, y);
      } else if (!tileAt(wx, y, BASE_LAYER)) {
        removeWater(wx, y);
      }
    }
  }
  // 7.
  if (cables) {
    // Sent last, so a listener that walks the cables finds the seam copy already refreshed.
    static const rt::Atom updateCables(UPDATE_CABLES);
    if (hasEventListener(updateCables)) dispatchEvent(rt::make<rt::Event>(updateCables));
  }
  return changed;
}

// True when a write has no effect to pass on: no water to wake before isInit, no seam copy, and
// nobody listening for tiles, cables or chunks. A new side effect in setTile needs its condition
// here, or bulk writes will miss it.
bool Area::silentTileWrites() const {
  static const rt::Atom updateCables(UPDATE_CABLES);
  return !isInit && getLoop() <= 0 && !hasEventListener(setTileAtom()) && !hasEventListener(updateCables) &&
         !hasEventListener(tiles::ChunkEvent::CHUNK_UPDATE);
}

int64_t Area::setTiles(std::span<const CellPos> cells, int32_t layer, int32_t tile) {
  // Silent writes skip the cable check too: it only decides whether
  // "update_cables" goes out.
  if (silentTileWrites()) return TileMap::setTiles(cells, layer, tile);
  int64_t changed = 0;
  // Each cell takes the full path here, so listeners may run between two cells.
  for (const CellPos& c : cells) changed += setTile(c.x, c.y, layer, tile) ? 1 : 0;
  return changed;
}

bool Area::isNeighbor(const rt::Ref<tiles::Tile>& tile, const rt::Ref<tiles::TileData>& data, int32_t x, int32_t y,
                      int32_t layer) {
  if (!tile) rt::throwString(rt::kNullObjectReference);
  if (layer == ORE_LAYER) return tile->isNeighbor(data.get(), tileAt(x, y, ORE_LAYER));
  if (layer != BASE_LAYER && layer != BACK_LAYER) return false;
  const tiles::Tile* back = tileAt(x, y, BACK_LAYER);
  const tiles::Tile* front = tileAt(x, y, BASE_LAYER);
  // A front tile whose dig entry has back set to the text null doesn't count. The cell is then
  // judged by its back tile, and without one it passes as an empty cell.
  if (front && attrIs(digOf(front), "back", "null")) front = nullptr;
  if (back && tile->isNeighbor(data.get(), back)) return true;
  if (front && tile->isNeighbor(data.get(), front)) return true;
  return !back && !front;
}

bool Area::update_autotile(int32_t, int32_t, int32_t layer, int32_t tile) {
  if (layer == ORE_LAYER) return true;
  // Flag values arrive one lower than the stored byte, like tile indexes: 4 stands for byte 5.
  if (layer == FLAG_LAYER) return ((tile + 1) & FLAG_WATER) != 0;
  return false;
}

rt::String Area::getTileString(int32_t x, int32_t y, int32_t layer) const {
  const tiles::Tile* t = tileAt(x, y, layer);
  return t ? t->id : rt::String();
}

// The front tile wins, then the back one, and -1 means neither. A front byte of 1 is tile 0, so
// the test is on the byte and not on the index.
int32_t Area::getBaseTile(int32_t x, int32_t y) const {
  const int32_t cell = cellAt(x, y);
  if ((cell & 0xFF) != 0) return (cell & 0xFF) - 1;
  return layerValue(cell, BACK_LAYER);
}

bool Area::hasTile(int32_t x, int32_t y) const { return (cellAt(x, y) & 0xFF) != 0; }

bool Area::emptyTile(int32_t x, int32_t y) const { return getBaseTile(x, y) == -1; }

bool Area::isEmpty(const rt::Ref<tiles::Tile>& tile) { return !tile || tile->id == std::string_view("empty"); }

// Unlike emptyTile, this also treats a tile with the id "empty" as absent, so a cell can hold an
// index and still pass.
bool Area::isEmptyTile(int32_t x, int32_t y) const {
  const tiles::Tile* front = tileAt(x, y, BASE_LAYER);
  if (front && !(front->id == std::string_view("empty"))) return false;
  const tiles::Tile* back = tileAt(x, y, BACK_LAYER);
  return !back || back->id == std::string_view("empty");
}

bool Area::isGrass(int32_t x, int32_t y) const {
  const tiles::Tile* t = tileAt(x, y, BASE_LAYER);
  if (!t) t = tileAt(x, y, BACK_LAYER);
  return attrIs(digOf(t), "grass", "true");
}

void Area::setDig(const rt::Ref<orvexfl::IXml>& xml) { registerDefinition(dig_map, xml, "Overwrite Dig: "); }

void Area::setOre(const rt::Ref<orvexfl::IXml>& xml) { registerDefinition(ore_map, xml, "Overwrite Ore: "); }

rt::Ref<orvexfl::IXml> Area::getDig(const rt::Ref<tiles::Tile>& tile) { return digOf(tile.get()); }

rt::Ref<orvexfl::IXml> Area::_getDig(const rt::String& tileId) {
  if (tileId.isNull() || !dig_map) return nullptr;
  const rt::Ref<orvexfl::IXml>* d = dig_map->find(tileId);
  return d ? *d : nullptr;
}

rt::Ref<orvexfl::IXml> Area::getOre(const rt::String& oreId) {
  if (!ore_map) return nullptr;
  const rt::Ref<orvexfl::IXml>* d = ore_map->find(oreId);
  return d ? *d : nullptr;
}

namespace {

// The definition's name attribute, else the default.
rt::String definitionName(const rt::String& areaId, const char* attr, const char* fallback) {
  rt::Ref<orvexfl::IXml> def = Generate::get(areaId);
  return def && def->exists(rt::String(attr)) ? def->get(rt::String(attr)) : rt::String(fallback);
}

// The entry the definition's attribute names when it resolves, else the default's.
template <class T>
rt::Ref<T> definitionEntry(const rt::String& areaId, const char* attr, const char* fallback) {
  // A name that resolves to nothing ends at the default, just as a missing definition or attribute
  // does.
  if (rt::Ref<orvexfl::IXml> def = Generate::get(areaId)) {
    const rt::String name = def->get(rt::String(attr));
    if (!name.isNull())
      if (rt::Ref<T> found = T::get(name)) return found;
  }
  return T::get(rt::String(fallback));
}

}  // namespace

rt::String Area::getCrack() { return definitionName(id, "crack", "crack"); }
rt::String Area::getTileBreak() { return definitionName(id, "tile_break", "tile_break"); }
rt::String Area::getOreAnim() { return definitionName(id, "ore_anim", "ore"); }

rt::String Area::getTileAnim() {
  rt::Ref<orvexfl::IXml> def = Generate::get(id);
  return def ? def->get(rt::String("tile_anim")) : rt::String();
}

double Area::getTileScale() {
  rt::Ref<orvexfl::IXml> def = Generate::get(id);
  if (!def || !def->exists(rt::String("tile_scale"))) return 1.0;
  // A scale that is not a number (or not a finite one) counts as none.
  const double v = rt::parseFloat(def->get(rt::String("tile_scale")).view());
  return std::isfinite(v) ? v : 1.0;
}

rt::Ref<tiles::Tile> Area::getWaterTile() { return definitionEntry<tiles::Tile>(id, "water", "water"); }
rt::Ref<tiles::TileAnimation> Area::getWaterAnim() {
  return definitionEntry<tiles::TileAnimation>(id, "water_anim", "water");
}
rt::Ref<tiles::Tile> Area::getWaterBlock() { return definitionEntry<tiles::Tile>(id, "water_block", "water_block"); }
rt::Ref<tiles::TileAnimation> Area::getWaterBlockAnim() {
  return definitionEntry<tiles::TileAnimation>(id, "water_block_anim", "water_block");
}
rt::Ref<tiles::Tile> Area::getInvisibleBlock() {
  return definitionEntry<tiles::Tile>(id, "invisible_block", "invisible_block");
}
rt::Ref<tiles::TileAnimation> Area::getInvisibleBlockAnim() {
  return definitionEntry<tiles::TileAnimation>(id, "invisible_block_anim", "invisible_block");
}

// Tries the area's own alternate, then its water tile if the definition names one, then the shared
// alternate. An area that sets only its water thus gets that tile here too.
rt::Ref<tiles::Tile> Area::getWaterAltTile() {
  rt::Ref<orvexfl::IXml> def = Generate::get(id);
  if (!def) return tiles::Tile::get(rt::String("water_alt"));
  const rt::String name = def->get(rt::String("water_alt"));
  if (!name.isNull())
    if (rt::Ref<tiles::Tile> t = tiles::Tile::get(name)) return t;
  if (def->exists(rt::String("water"))) return getWaterTile();
  return tiles::Tile::get(rt::String("water_alt"));
}

}  // namespace mining::world
