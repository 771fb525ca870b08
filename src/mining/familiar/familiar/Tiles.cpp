// Which cells a familiar may enter, which block it, and whether it fits
// where it stands.
#include <cmath>

#include "mining/familiar/Familiar.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "tiles/Tile.hpp"

namespace mining::familiar {

bool Familiar::canStandOn(const rt::Ref<tiles::Tile>& tile) { return static_cast<bool>(tile); }

int32_t Familiar::getTileBlockId(int32_t x, int32_t y) {
  rt::Ref<world::Area> area = getArea();
  if (!area) return -1;
  return area->getTileId(x, y, world::Area::BASE_LAYER);
}

bool Familiar::canEnterTile(int32_t x, int32_t y) {
  rt::Ref<world::Area> area = getArea();
  if (!area) return false;
  // 1, 2. Water: only for familiars that go underwater, down to max_depth.
  if (area->isWater(x, y)) return allowUnderwater() && y <= max_depth;
  // 3. Something to stand on below, or a back wall there.
  if (canStandOn(area->getTile(x, y + 1, world::Area::BASE_LAYER))) return true;
  return area->getTileId(x, y + 1, world::Area::BACK_LAYER) != -1;
}

bool Familiar::tileBlocking(int32_t x, int32_t y, int32_t row) {
  return getTileBlockId(x, y) != -1 || (y == row && !canEnterTile(x, y));
}

bool Familiar::canPlace() {
  if (!hasControl()) return true;
  rt::Ref<world::Area> area = getArea();
  if (!area || !area->objects) return false;
  rt::Ref<platform::geom::Rectangle> r = getRectangle();
  const int32_t row = rt::floatToInt(std::floor((r->y + r->height - 1) / 16));
  bool blocked = false;
  area->objects->getObjects(*r, nullptr, [&](int32_t x, int32_t y) {
    if (tileBlocking(x, y, row)) blocked = true;
    return blocked;
  });
  return !blocked;
}

}  // namespace mining::familiar
