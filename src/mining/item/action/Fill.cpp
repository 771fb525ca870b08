// Filling a hole: a shovel puts the back wall's material into the empty
// cell next to the player.
#include "mining/item/Action.hpp"

#include <cmath>

#include "mining/Player.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/Std.hpp"
#include "tiles/Tile.hpp"

namespace mining::item {

void Action::tryFill(const rt::Ref<mining::Player>& player, const rt::Ref<orvexfl::IXml>& x, const rt::String& dir) {
  static const rt::String kMaxFill("maxFill"), kShovel("shovel"), kFalse("false");
  if (!player) return;
  const int32_t tx = static_cast<int32_t>(std::floor(player->xPos / 16.0 + 0.5));
  const int32_t ty = static_cast<int32_t>(std::floor(player->yTile / 16.0 + 0.5));
  int32_t cx = tx, cy = ty;
  if (dir == rt::String("down")) ++cy;
  else if (dir == rt::String("up")) --cy;
  else if (dir == rt::String("left")) --cx;
  else if (dir == rt::String("right")) ++cx;
  else return;
  // Every read and the write use the player's own area.
  rt::Ref<world::Area> area = player->getArea();
  if (!area) return;
  int32_t maxFill = 99;
  if (x && x->exists(kMaxFill)) {
    const rt::Dynamic n = rt::Std::parseInt(x->get(kMaxFill));
    maxFill = n.isNull() ? 0 : n.toInt();
  }
  const int32_t back = area->getTileId(cx, cy, world::Area::BACK_LAYER);
  rt::Ref<tiles::Tile> backTile = area->getTile(cx, cy, world::Area::BACK_LAYER);
  auto refuse = [&] {
    Action::showWarning(rt::Dynamic(orvex::common::Lang::getText(rt::String("warning"), rt::String("no_fill"))));
  };
  // Without a back wall there is no material to fill with.
  if (back < 0 || !backTile) return refuse();
  if (world::Area::dig_map && world::Area::dig_map->exists(backTile->id)) {
    rt::Ref<orvexfl::IXml> dig = world::Area::dig_map->get(backTile->id);
    if (dig && dig->get(kShovel) == kFalse) return refuse();
  }
  if (area->getTileId(cx, cy, 0) >= 0) return refuse();
  if (area->getTileId(cx, cy, world::Area::ORE_LAYER) >= 0) return refuse();
  if (maxFill < world::Area::getMineCost(backTile)) return refuse();
  // Nothing but the player may stand in the filled cell.
  if (area->hasObjectInTile(cx, cy, -1, player)) return refuse();
  area->setTile(cx, cy, 0, back);
  if (area->renderer) area->renderer->fullBrickBreak(cx, cy);
  if (cy != ty) player->setPosition(player->xPos, ty * 16);
  else player->setPosition(tx * 16, player->yTile);
}

}  // namespace mining::item
