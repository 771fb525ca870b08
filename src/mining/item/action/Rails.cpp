// Rails: the "place_rail" branch lays the rail tile an item names in the
// ore layer of the cell the player stands in (a joining piece over a rail
// already there), and "collect_rail" takes a rail (or a rail-like back
// wall) away and gives the player what it is made of.
#include "mining/item/Action.hpp"

#include "mining/Iteration.hpp"
#include "mining/Player.hpp"
#include "mining/item/action/Internal.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "runtime/Std.hpp"
#include "tiles/Tile.hpp"

namespace mining::item::action_detail {

namespace {

using world::Area;

const rt::String kRail("rail"), kTile("tile"), kId("id"), kEmpty("empty"), kNoPlace("no_place"),
    kCollectRail("collectRail"), kCollectRailAttr("collect_rail"), kItem("item"), kCount("count"), kPlace("place");

// The tile id on a layer of a cell; null when the layer is empty or its
// palette entry names no registered tile.
rt::String tileIdAt(const rt::Ref<Area>& area, int32_t x, int32_t y, int32_t layer) {
  rt::Ref<tiles::Tile> t = area->getTile(x, y, layer);
  return t ? t->id : rt::String();
}

// Whether the layer holds a tile other than "empty".
bool solid(const rt::Ref<Area>& area, int32_t x, int32_t y, int32_t layer) {
  return area->getTileId(x, y, layer) >= 0 && tileIdAt(area, x, y, layer) != kEmpty;
}

// The rail to lay in a cell: over a rail R the "rail" of the first "tile"
// child whose "id" is R's id; in an empty rail layer the element's "rail".
rt::String railToLay(const rt::Ref<Area>& area, int32_t x, int32_t y, const rt::Ref<orvexfl::IXml>& xml) {
  if (!xml) return rt::String();
  if (area->getTileId(x, y, Area::ORE_LAYER) < 0) return xml->get(kRail);
  const rt::String present = tileIdAt(area, x, y, Area::ORE_LAYER);
  if (present.isNull()) return rt::String();
  rt::Dynamic joins = xml->elementPathsNamed(kTile);
  while (Iteration::hasNext(joins)) {
    rt::Ref<orvexfl::IXml> join = Iteration::next(joins).as<orvexfl::IXml>();
    if (join && join->get(kId) == present) return join->get(kRail);
  }
  return rt::String();
}

// "count" of a "collectRail" child: 1 when absent, 0 when not a number.
int32_t countOf(const rt::Ref<orvexfl::IXml>& child) {
  if (!child->exists(kCount)) return 1;
  const rt::Dynamic n = rt::Std::parseInt(child->get(kCount));
  return n.isNull() ? 0 : n.toInt();
}

// Gives what a collected rail tile is made of; false when no item
// definition has the rail's id.
bool giveRail(const rt::Ref<mining::Player>& player, const rt::String& railId) {
  if (railId.isNull() || !ItemInfo::exists(railId)) return false;
  rt::Ref<ItemInfo> rail = ItemInfo::_get(railId);
  if (!rail) return false;
  rt::Dynamic parts = rail->xml ? rail->xml->elementPathsNamed(kCollectRail) : rt::Dynamic();
  if (!Iteration::hasNext(parts)) {
    player->addItems(rail, 1);
    return true;
  }
  auto stacks = rt::make<rt::Array<rt::Ref<ItemCt>>>();
  while (Iteration::hasNext(parts)) {
    rt::Ref<orvexfl::IXml> part = Iteration::next(parts).as<orvexfl::IXml>();
    if (!part) continue;
    rt::Ref<ItemInfo> made = ItemInfo::get(part->get(kItem));  // a missing id is reported
    if (made) stacks->push(rt::make<ItemCt>(made, countOf(part)));
  }
  if (stacks->length() > 0) player->addMultiItems(stacks);
  return true;
}

}  // namespace

bool placeRail(const UseContext& u, bool underwater) {
  if (!Action::accessArea(u.player, underwater)) return false;
  rt::Ref<Area> area = Action::playerArea(u.player);
  if (!area) return false;
  const int32_t x = railTileOf(u.player->xPos), y = railTileOf(u.player->yTile);
  // A rail needs ground below: a front tile, else a back wall, other than "empty".
  if (!solid(area, x, y + 1, 0) && !solid(area, x, y + 1, Area::BACK_LAYER)) {
    Action::showWarning(rt::Dynamic(text("warning", "no_place")));
    return false;
  }
  if (tileIdAt(area, x, y, Area::BACK_LAYER) == kNoPlace || area->isBlockVehicle(x, y) || area->isBlockPlayer(x, y)) {
    Action::showWarning(rt::Dynamic(text("warning", "no_place")));
    return false;
  }
  // A rail id the tile registry lacks is no rail: laying it would put a
  // palette entry without a tile into the cell ("No Tile found: " names it).
  const rt::String rail = railToLay(area, x, y, u.xml);
  if (rail.isNull() || !tiles::Tile::get(rail)) {
    Action::showWarning(rt::Dynamic(text("warning", "place_overlap")));
    return false;
  }
  area->setTile(x, y, Area::ORE_LAYER, area->addTileIndex(rail));
  const rt::String sound = Action::resolve(u.item, u.xml, kPlace);
  if (!sound.isNull()) orvexfl::adv::sound::Sound::play(sound);
  return true;
}

void collectRail(const UseContext& u, bool underwater) {
  if (!Action::accessArea(u.player, underwater)) return;
  rt::Ref<Area> area = Action::playerArea(u.player);
  if (!area) return;
  const int32_t x = railTileOf(u.player->xPos), y = railTileOf(u.player->yTile);
  if (area->getTileId(x, y, Area::ORE_LAYER) >= 0) {
    const rt::String rail = tileIdAt(area, x, y, Area::ORE_LAYER);
    area->setTile(x, y, Area::ORE_LAYER, -1);
    if (giveRail(u.player, rail)) return;
  }
  // A back wall that stands for a rail: its dig definition names the item.
  if (area->getTileId(x, y, Area::BACK_LAYER) < 0 || !Area::dig_map) return;
  const rt::String back = tileIdAt(area, x, y, Area::BACK_LAYER);
  if (back.isNull()) return;
  const rt::Ref<orvexfl::IXml>* dig = Area::dig_map->find(back);
  if (!dig || !*dig || !(*dig)->exists(kCollectRailAttr)) return;
  rt::Ref<ItemInfo> made = ItemInfo::get((*dig)->get(kCollectRailAttr));
  if (!made) return;
  area->setTile(x, y, Area::BACK_LAYER, -1);
  u.player->addItems(made, 1);
}

}  // namespace mining::item::action_detail
