/*
 * Carries a logical action's key on an event whose two false flags make it neither bubble nor be
 * cancelable.
 */
#include "controls/CEvent.hpp"

#include <utility>

namespace controls {

CEvent::CEvent(rt::Atom type, rt::String key) : rt::Event(type, false, false), key(std::move(key)) {}

}  // namespace controls

RT_REGISTER(controls::CEvent, "com.tamsinvoll.controls.CEvent", rt::Event)
void controls::CEvent::__reflect(rt::ClassBuilder<CEvent>& b) {
  b.ctor<rt::Atom, rt::String>().field("key", &CEvent::key);
}
