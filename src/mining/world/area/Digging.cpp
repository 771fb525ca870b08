/*
 * Turns digging into changes to the area's cells. A hit on a base tile adds to a damage count kept
 * per cell, and once that count reaches the length of the crack animation the tile is mined out,
 * listeners are told and an ore may drop as an object. breakBrick drives this and relies on mine
 * for the cell changes and the ore's id. onDig is a separate step that keeps the player's tally of
 * dug tiles and runs the tile's script. Costs, back walls and scripts come from the dig definition
 * found by tile id.
 */
#include "mining/world/Area.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/BreakBrick.hpp"
#include "mining/world/area/Internal.hpp"
#include "mining/world/MineEvent.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"

#include <cmath>
#include <vector>

namespace mining::world {

using area_detail::attrIs;
using area_detail::digOf;

// A tile with no definition or no cost attribute costs 100. A cost of -50 gives 50 when
// MINE_WALKWAYS is set or walkwayRule is false, and 100 otherwise.
int32_t Area::getMineCost(const rt::Ref<tiles::Tile>& tile, bool walkwayRule) {
  static const rt::String COST("cost");
  rt::Ref<orvexfl::IXml> dig = digOf(tile.get());
  if (!dig || !dig->exists(COST)) return 100;
  const rt::String text = dig->get(COST);
  // Leading digits count ("12abc" is 12); text without them costs 0.
  const int32_t cost = text.isNull() ? 0 : rt::parseInt(text.view()).value_or(0);
  if (cost >= 0) return cost;
  // Negating as unsigned avoids signed overflow for the lowest integer.
  if (MINE_WALKWAYS || !walkwayRule) return static_cast<int32_t>(0u - static_cast<uint32_t>(cost));
  return 100;
}

// Only the exact text "false" forbids the shovel; a missing tile, definition or attribute allows
// it.
bool Area::canShovel(int32_t index) const {
  rt::Ref<orvexfl::IXml> dig = digOf(tile_index->find(index));
  return !attrIs(dig, "shovel", "false");
}

// Returns the id of the ore taken from the cell. The caller passes the base tile's index in,
// because the base layer is cleared here.
rt::String Area::mine(int32_t x, int32_t y, int32_t tile, int32_t light, const rt::Ref<world::Object>& object) {
  rt::String result;
  // The back wall: the mined tile itself unless its dig definition names
  // another ("back" naming no tile leaves none).
  if (getTileId(x, y, BACK_LAYER) == -1) {
    int32_t back = tile;
    rt::Ref<orvexfl::IXml> dig = digOf(tile_index->find(tile));
    if (dig && dig->exists(rt::String("back"))) {
      back = -1;
      const rt::String name = dig->get(rt::String("back"));
      if (!name.isNull() && tiles::Tile::get(name)) back = addTileIndex(name);
    }
    setTile(x, y, BACK_LAYER, back);
  }
  setTile(x, y, BASE_LAYER, -1);
  const int32_t ore = getTileId(x, y, ORE_LAYER);
  if (ore != -1) {
    setTile(x, y, ORE_LAYER, -1);
    if (const tiles::Tile* t = tile_index->find(ore)) result = t->id;
  }
  lightTiles(x, y, light);
  static const rt::Atom mineAtom("mine");
  // The cell and its light are already updated, so a listener sees the mined state.
  if (hasEventListener(mineAtom))
    dispatchEvent(rt::make<MineEvent>(mineAtom, rt::Ref<Area>(this), x, y, light, object));
  return result;
}

// True only when this hit breaks the brick. Power must exceed the cost: against 100, a power of
// 100 does nothing, while 130 with a mult of 2 adds 60, or just 2 when flat.
bool Area::breakBrick(int32_t x, int32_t y, int32_t power, int32_t mult, bool flat, const rt::Ref<world::Object>& object) {
  if (!renderer) return false;
  const int32_t index = getTileId(x, y, BASE_LAYER);
  if (index == -1) return false;
  const int64_t d = static_cast<int64_t>(power) - getMineCost(rt::Ref<tiles::Tile>(tile_index->find(index)));
  if (d <= 0) return false;
  rt::Ref<renderer::BreakBrick> crack = renderer->getBrickBreak(x, y);
  if (!crack) return false;
  // The damage is the area's own count: the crack only shows it (it stops
  // at its animation's end, and shows nothing without a usable length).
  if (!__crackDamage) __crackDamage = rt::make<rt::IntMap<double>>();
  if (!__crackSprite) __crackSprite = rt::make<rt::IntMap<rt::Ref<rt::Object>>>();
  // One number per cell: x 5, y 2 gives 65541. Keys stay distinct while x lies within 0 to 32767.
  const int32_t key = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(y) * 32768u);
  const rt::Ref<rt::Object>* shown = __crackSprite->find(key);
  double damage = 0;
  // Old damage counts only while the renderer still returns the same crack object; a new crack
  // starts again from 0.
  if (shown && shown->get() == crack.get()) damage = __crackDamage->get(key);
  damage += flat ? static_cast<double>(mult) : static_cast<double>(d) * mult;
  crack->setFrame(damage);
  double end = 1.0;
  if (crack->anim) {
    const auto& cdf = crack->anim->cdf ? crack->anim->cdf->items() : std::vector<double>();
    end = cdf.empty() ? 0.0 : cdf.back() / crack->deltaFrame;
  }
  // A length that is no finite number above 0 counts as 1: every tile breaks.
  if (!std::isfinite(end) || end <= 0) end = 1.0;
  // The small margin absorbs rounding: with an end of 200, damage of 199.9995 already breaks the
  // tile.
  if (end - 0.001 > damage) {
    __crackDamage->set(key, damage);
    __crackSprite->set(key, rt::Ref<rt::Object>(crack));
    return false;
  }
  // Both entries go, so the next tile placed in this cell starts undamaged.
  __crackDamage->remove(key);
  __crackSprite->remove(key);
  renderer->endBrickBreak(x, y, false);
  // A light of 0 makes lightTiles return at once, so this call lights no cells.
  const rt::String oreId = mine(x, y, index, 0, object);
  if (!oreId.isNull() && item::ItemInfo::_get(oreId)) {
    if (rt::Ref<ObjectInfo> info = ObjectInfo::get(oreId)) {
      rt::Ref<world::Object> drop = info->create(rt::Dynamic(16 * x), rt::Dynamic(16 * y));
      if (drop) addObject(drop);
    }
  }
  return true;
}

void Area::onDig(const rt::Ref<Player>& player, const rt::Ref<tiles::Tile>& tile) {
  if (!tile) return;
  if (!player || !player->state) rt::throwString(rt::kNullObjectReference);
  const rt::Ref<State>& state = player->state;
  if (!state->tiles) state->tiles = rt::make<rt::StringMap<int32_t>>();
  const int32_t* had = state->tiles->find(tile->id);
  const int32_t n = had ? *had : 0;
  // The unsigned sum lets the count wrap instead of overflowing.
  state->_setVar(state->tiles, tile->id, static_cast<int32_t>(static_cast<uint32_t>(n) + 1u),
                 rt::String("update_tile"));
  state->updateTilesMined();
  if (rt::Ref<orvexfl::IXml> dig = digOf(tile.get()))
    Main::runEvent(rt::String("onDig"), player, dig, rt::Dynamic(tile), nullptr, nullptr, nullptr);
}

}  // namespace mining::world
