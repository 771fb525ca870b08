#include "mining/enemy/EnemySpawner.hpp"

#include "mining/world/Area.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"

namespace mining::enemy {

namespace {

using world::Area;

bool hasFront(const Area& a, int32_t x, int32_t y) { return a.getTileId(x, y, Area::BASE_LAYER) >= 0; }
bool hasBack(const Area& a, int32_t x, int32_t y) { return a.getTileId(x, y, Area::BACK_LAYER) >= 0; }

bool isWater(const Area& a, int32_t x, int32_t y) {
  const int32_t cell = a.cellAt(x, y);
  const bool front = (cell & 0xFF) != 0, back = ((cell >> 24) & 0xFF) != 0;
  if (y >= a.waterLevel && !front && !back) return true;
  return ((cell >> 16) & 4) != 0;
}

rt::String attrOf(const rt::Dynamic& element, const char* name) {
  if (auto x = element.as<rt::Xml>()) return x->get(rt::String(name));
  if (auto v = element.as<orvexfl::IXml>()) return v->get(rt::String(name));
  return rt::String();
}

}  // namespace

bool EnemySpawner::_canPlace(const rt::Ref<world::Area>& area, int32_t x, int32_t y, int32_t width, int32_t height,
                             bool noSupport, bool underwater, int32_t code, const rt::String& tile) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  const Area& a = *area;
  // The palette index of the wanted tile; a name the palette lacks is on no cell.
  int32_t wanted = -1;
  const bool withTile = !tile.isNull();
  if (withTile && a.tile_index_map)
    if (const int32_t* i = a.tile_index_map->find(tile)) wanted = *i;
  const int32_t top = y - height + 1;
  for (int32_t cy = top; cy <= y; ++cy) {
    for (int32_t cx = x; cx < x + width; ++cx) {
      const bool front = hasFront(a, cx, cy);
      if (front && a.getTileId(cx, cy, Area::ORE_LAYER) >= 0) return false;
      if (code < 0 && cy == y && !hasFront(a, cx, cy + 1)) return false;
      if (code > 0 && cy == top && !hasFront(a, cx, cy - 1)) return false;
      if (isWater(a, cx, cy) != underwater) return false;
      if (!noSupport && cy == y && !hasFront(a, cx, cy + 1) && !hasBack(a, cx, cy + 1)) return false;
      if (withTile) {
        const int32_t shown = front ? a.getTileId(cx, cy, Area::BASE_LAYER) : a.getTileId(cx, cy, Area::BACK_LAYER);
        if (wanted < 0 || shown != wanted) return false;
      } else {
        if (front) return false;
        if (!underwater && (code == 1 || code == -1) && hasBack(a, cx, cy)) return false;
      }
    }
  }
  return true;
}

int32_t EnemySpawner::adjustBottom(const rt::Ref<world::Area>& area, int32_t x, int32_t y, int32_t fromY,
                                   int32_t toY, int32_t code) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  const Area& a = *area;
  if (code < 0) {
    if (hasFront(a, x, y)) {
      while (y > fromY && hasFront(a, x, y)) --y;
    } else {
      while (y < toY - 1 && !hasFront(a, x, y + 1)) ++y;
    }
  } else if (code > 0) {
    if (hasFront(a, x, y)) {
      while (y < toY && hasFront(a, x, y)) ++y;
    } else {
      while (y > fromY + 1 && !hasFront(a, x, y - 1)) --y;
    }
  }
  return y;
}

int32_t EnemySpawner::parseBottom(const rt::Dynamic& element) {
  const rt::String bottom = attrOf(element, "bottom"), top = attrOf(element, "top");
  if (bottom == rt::String("true")) return -1;
  if (top == rt::String("true")) return 1;
  if (bottom == rt::String("back")) return -2;
  if (top == rt::String("back")) return 2;
  return 0;
}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::EnemySpawner, "com.tamsinvoll.mining.enemy.EnemySpawner", rt::Object)
void mining::enemy::EnemySpawner::__reflect(rt::ClassBuilder<EnemySpawner>& b) {
  using C = EnemySpawner;
  b.ctor<>()
      .staticMethod("_canPlace", &C::_canPlace)
      .staticMethod("adjustBottom", &C::adjustBottom)
      .staticMethod("parseBottom", &C::parseBottom);
}
