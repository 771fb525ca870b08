/*
 * Confines a flying familiar to water by overriding four answers about movement: the cells it may
 * enter, the animation of a leg, whether it can land and how far away the player is. The base
 * class's distance is used only while the player's cell is water.
 */
#include "mining/familiar/Swimming.hpp"

#include <cmath>
#include <limits>

#include "mining/Player.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"

namespace mining::familiar {

Swimming::Swimming() = default;

rt::String Swimming::getFlightAnim() { return getAnim(rt::String("swim")); }

bool Swimming::canLand() { return false; }

bool Swimming::canEnterTile(int32_t x, int32_t y) {
  // The limit is inclusive: a cell at exactly max_depth can still be entered.
  if (y > max_depth) return false;
  return isWaterCell(x, y);
}

double Swimming::playerDistance() {
  rt::Ref<world::Object> o = playerObject();
  rt::Ref<world::Area> area = getArea();
  if (o && area) {
    // Pixels become 16-pixel cells by rounding to the nearest: 23 gives cell 1, 24 gives cell 2.
    const int32_t cx = static_cast<int32_t>(std::floor(o->xPos / 16.0 + 0.5));
    const int32_t cy = static_cast<int32_t>(std::floor(o->yTile / 16.0 + 0.5));
    if (area->isWater(cx, cy)) return Familiar::playerDistance();
  }
  return std::numeric_limits<double>::infinity();
}

RT_REGISTER(Swimming, "com.tamsinvoll.mining.familiar.Swimming", Flying)
void Swimming::__reflect(rt::ClassBuilder<Swimming>& b) {
  using C = Swimming;
  b.construct<rt::Ref<item::Item>, rt::Ref<Player>, rt::Ref<orvexfl::IXml>, rt::Ref<FamiliarType>>()
      .method("playerDistance", &C::playerDistance)
      .method("canEnterTile", &C::canEnterTile)
      .method("getFlightAnim", &C::getFlightAnim)
      .method("canLand", &C::canLand);
}

}  // namespace mining::familiar
