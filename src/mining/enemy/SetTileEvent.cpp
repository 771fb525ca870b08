/*
 * Fills the event's tile or pixel position and speed, and registers the class so both can be read
 * and built by name.
 */
#include "mining/enemy/SetTileEvent.hpp"

namespace mining::enemy {

// The two false flags keep the event on its own dispatcher and uncancelable.
SetTileEvent::SetTileEvent(rt::Atom type, int32_t tx, int32_t ty, double s)
    : rt::Event(type, false, false), x(tx), y(ty), speed(s) {}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::SetTileEvent, "com.tamsinvoll.mining.enemy.SetTileEvent", rt::Event)
void mining::enemy::SetTileEvent::__reflect(rt::ClassBuilder<SetTileEvent>& b) {
  using E = SetTileEvent;
  b.ctor<rt::Atom, int32_t, int32_t, double>().field("x", &E::x).field("y", &E::y).field("speed", &E::speed);
}
