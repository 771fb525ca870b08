/*
 * Reads one production rule from an XML element, putting defaults in place of numbers that can't
 * be used. The constructor takes the item id first because both trace messages name it, then the
 * cooldown, the cost and the animation. The reflection block exposes the same four fields by name.
 */
#include "mining/familiar/Spawn.hpp"

#include <cmath>

#include "runtime/Std.hpp"
#include "runtime/Trace.hpp"

namespace mining::familiar {

Spawn::Spawn(const rt::Ref<rt::Xml>& e, double costFactor) {
  // Without an element the member defaults stay, so the cooldown is 0 here; Familiar::runSpawns
  // applies the floor again for that reason.
  if (!e) return;
  item = e->get(rt::String("item"));
  const std::string who = item.isNull() ? std::string("?") : item.std();
  const rt::String cd = e->get(rt::String("cooldown"));
  const double c = cd.isNull() ? 0 : rt::Std::parseFloat(cd);
  if (std::isfinite(c) && c >= MIN_COOLDOWN) {
    cooldown = c;
  } else {
    if (!cd.isNull())
      RT_TRACE(rt::Dynamic(rt::String("Spawn " + who + ": cooldown \"" + cd.std() + "\" below one second, " +
                                      std::to_string(static_cast<int>(MIN_COOLDOWN)) + " frames used")));
    cooldown = MIN_COOLDOWN;
  }
  const rt::String cs = e->get(rt::String("cost"));
  const rt::Dynamic n = cs.isNull() ? rt::Dynamic(0) : rt::Std::parseInt(cs);
  const double raw = n.isNull() ? 0 : n.toFloat();
  // Rounds half up: a cost of 5 with factor 0.5 gives floor(3.0) = 3.
  double scaled = costFactor == 1 ? raw : std::floor(costFactor * raw + 0.5);
  if (!std::isfinite(scaled) || scaled < 0) {
    RT_TRACE(rt::Dynamic(rt::String("Spawn " + who + ": bad cost \"" + (cs.isNull() ? std::string() : cs.std()) +
                                    "\", 0 used")));
    scaled = 0;
  }
  // The cap keeps the value inside int32 before the conversion.
  cost = rt::floatToInt(std::min(scaled, 2147483647.0));
  animation = e->get(rt::String("animation"));
}

}  // namespace mining::familiar

RT_REGISTER(mining::familiar::Spawn, "com.tamsinvoll.mining.familiar.Spawn", rt::Object)
void mining::familiar::Spawn::__reflect(rt::ClassBuilder<Spawn>& b) {
  using S = Spawn;
  b.ctor<rt::Ref<rt::Xml>, double>(rt::opt(1.0))
      .field("item", &S::item)
      .field("cooldown", &S::cooldown)
      .field("cost", &S::cost)
      .field("animation", &S::animation);
}
