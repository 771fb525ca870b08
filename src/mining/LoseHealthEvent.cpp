/*
 * Hands type, attacker and delta on to HealthEvent and keeps flags, element, scaleX and playSFX
 * itself, then registers the class with HealthEvent as parent and lists those four fields by name.
 */
#include "mining/LoseHealthEvent.hpp"

namespace mining {

LoseHealthEvent::LoseHealthEvent(rt::Atom type, rt::Dynamic attacker, int32_t delta, int32_t f,
                                 rt::Ref<world::Element> e, double sx, bool sfx)
    : world::HealthEvent(type, std::move(attacker), delta), flags(f), element(std::move(e)), scaleX(sx),
      playSFX(sfx) {}

}  // namespace mining

RT_REGISTER(mining::LoseHealthEvent, "com.tamsinvoll.mining.LoseHealthEvent", mining::world::HealthEvent)
void mining::LoseHealthEvent::__reflect(rt::ClassBuilder<LoseHealthEvent>& b) {
  using E = LoseHealthEvent;
  // The types repeat the constructor's parameters in order.
  b.ctor<rt::Atom, rt::Dynamic, int32_t, int32_t, rt::Ref<world::Element>, double, bool>()
      .field("flags", &E::flags)
      .field("element", &E::element)
      .field("scaleX", &E::scaleX)
      .field("playSFX", &E::playSFX);
}
