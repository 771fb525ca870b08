// What a defeated object leaves behind: crediting the killer and placing the
// loot as world objects beside the point where the victim stood.
#include <algorithm>
#include <cmath>

#include "mining/Iteration.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/Projectile.hpp"
#include "runtime/ByName.hpp"
#include "tiles/Floor.hpp"

namespace mining::world {

namespace {

int32_t projectileLootRoundHalfUp(double v) { return rt::floatToInt(std::floor(v + 0.5)); }

// The front layer of a cell is its lowest byte; 0 is empty.
int32_t frontOf(int32_t cell) { return cell & 0xFF; }

// The item id and count of one loot entry: an ItemCt, or a record a script
// made with "item" (a definition or its id) and "count".
bool entryOf(const rt::Dynamic& v, rt::String& id, int32_t& count) {
  if (rt::Ref<item::ItemCt> ct = v.as<item::ItemCt>()) {
    if (!ct->item) return false;
    id = ct->item->id;
    count = ct->count;
    return true;
  }
  if (v.isNull()) return false;
  const rt::Dynamic item = rt::ByName::scriptField(v, rt::Atom("item"));
  if (rt::Ref<item::ItemInfo> info = item.as<item::ItemInfo>())
    id = info->id;
  else if (item.isString())
    id = item.toStringOrNull();
  else
    return false;
  count = rt::ByName::scriptField(v, rt::Atom("count")).toInt();
  return true;
}

}  // namespace

void Projectile::spawnLoot(const rt::Ref<rt::Object>& area, const rt::Ref<rt::Object>& victimObject,
                           const rt::Dynamic& killer, const rt::Ref<Element>& element, const rt::Dynamic& handler) {
  rt::Ref<world::Object> victim = rt::as<world::Object>(victimObject);
  if (!victim) return;
  rt::Ref<BaseObject> by = killer.as<BaseObject>();
  if (by && by->isPlayer()) victim->defeatedBy(killer);
  // Asked for a kill, so a felled tree or a slain enemy gives its kill loot.
  const rt::Dynamic loot = victim->getLoot(rt::Ref<rt::Object>(element), true);
  if (loot.isNull()) return;
  if (!handler.isNull()) {
    rt::callFunction(handler, {loot});
    return;
  }
  rt::Ref<platform::geom::Rectangle> b = victim->getBounds();
  const int32_t x = projectileLootRoundHalfUp(b->x + b->width / 2);
  placeLoot(area, loot, x, victim->yTile, false);
}

bool Projectile::placeLoot(const rt::Ref<rt::Object>& areaObject, const rt::Dynamic& loot, int32_t x, int32_t y,
                           bool nearEdge) {
  rt::Ref<Area> area = rt::as<Area>(areaObject);
  if (!area) rt::throwNullReference();
  const int32_t tx = projectileLootRoundHalfUp(x / 16.0);
  const int32_t ty = projectileLootRoundHalfUp(y / 16.0);
  // Reading the start cell makes its chunk, as every floor read does.
  area->floor->getChunk(tx >> 4, ty >> 4);
  if (frontOf(area->cellAt(tx, ty)) != 0) return false;
  int32_t px = nearEdge ? tx * 16 - 1 : tx * 16 - 8;
  // One step of the row: the next pixel when its column is open.
  auto step = [&] {
    const int32_t c = projectileLootRoundHalfUp((px + 1) / 16.0);
    if (!area->floor->findChunk(c >> 4, ty >> 4) || frontOf(area->cellAt(c, ty)) == 0) ++px;
  };
  while (Iteration::hasNext(loot)) {
    rt::String id;
    int32_t count = 0;
    if (!entryOf(Iteration::next(loot), id, count) || count < 1) continue;
    // An item without object definition cannot lie in the world ("No
    // Object found: " is logged by the registry); the rest still drops.
    rt::Ref<ObjectInfo> info = ObjectInfo::get(id);
    if (!info) continue;
    // A placed item holds at most MAX_STACK; more lie as further stacks.
    while (count > 0) {
      const int32_t n = std::min(count, MAX_STACK);
      count -= n;
      step();
      rt::Ref<world::Object> obj = info->create(rt::Dynamic(px), rt::Dynamic(y));
      if (!obj) break;
      obj->addHealth(n);
      area->addObject(obj);
    }
  }
  return true;
}

}  // namespace mining::world
