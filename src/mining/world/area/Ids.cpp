/*
 * Gives areas their numbers and keeps the shared map from number to area. An area takes the next
 * value of a running counter or is given a set number by __loadId, and __recycleId takes it away
 * again. These changes are announced as add_area or remove_area events, while resetIds clears
 * everything, objects and structures included, without announcing it.
 */
#include "mining/world/Area.hpp"

#include "mining/seam/Session.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/area/Internal.hpp"
#include "mining/world/Object.hpp"
#include "orvexfl/events/ObjectEvent.hpp"

#include <string>

namespace mining::world {

using area_detail::traceText;

namespace {
void announce(const char* type, const rt::Ref<Area>& area) {
  if (!Area::__area_ids) Area::__area_ids = rt::make<rt::EventDispatcher>();
  Area::__area_ids->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(type), rt::Dynamic(area)));
}

// Creates the map on first use, so callers here never meet a null one.
rt::IntMap<rt::Ref<Area>>& pool() {
  if (!Area::__areas) Area::__areas = rt::make<rt::IntMap<rt::Ref<Area>>>();
  return *Area::__areas;
}
}  // namespace

// An area that already has a number keeps it. In a joined game, or past MAX_AREA_ID, it stays
// without one.
void Area::__assignId() {
  if (__id >= 0) return;
  if (seam::Session::live().joined()) {
    traceText("A joined game does not number areas: " + (id.isNull() ? std::string("null") : id.std()));
    return;
  }
  if (__current_id > MAX_AREA_ID) {
    traceText("No area number left for: " + (id.isNull() ? std::string("null") : id.std()));
    return;
  }
  __id = __current_id++;
  // Registered before the event, so listeners can already find the area by number.
  pool().set(__id, rt::Ref<Area>(this));
  announce("add_area", rt::Ref<Area>(this));
}

void Area::__loadId(int32_t number) {
  if (number < 0 || number > MAX_AREA_ID) {
    traceText("Area number out of range: " + std::to_string(number));
    return;
  }
  if (__id == number && getById(number).get() == this) return;
  if (__id >= 0) __recycleId();
  if (const rt::Ref<Area>* held = pool().find(number); held && *held && held->get() != this) {
    // This reference is needed because removing the entry ends the use of held.
    rt::Ref<Area> displaced = *held;
    pool().remove(number);
    announce("remove_area", displaced);
    // Cleared after the event, so listeners can still read the old number.
    displaced->__id = -1;
  }
  __id = number;
  pool().set(number, rt::Ref<Area>(this));
  announce("add_area", rt::Ref<Area>(this));
}

void Area::__recycleId() {
  if (__id < 0) return;
  // The entry may belong to another area by now, and then it stays.
  if (const rt::Ref<Area>* held = pool().find(__id); held && held->get() == this) pool().remove(__id);
  rt::Ref<Area> self(this);
  announce("remove_area", self);
  __id = -1;
}

rt::Ref<Area> Area::getById(int32_t number, const rt::Ref<Area>& fallback) {
  if (__areas)
    if (const rt::Ref<Area>* a = __areas->find(number); a && *a) return *a;
  return fallback;
}

void Area::resetIds() {
  // Areas in the old map lose their numbers, or they would clash with those handed out from 0
  // again.
  if (__areas)
    for (const rt::Ref<Area>& a : __areas->values())
      if (a) a->__id = -1;
  __areas = rt::make<rt::IntMap<rt::Ref<Area>>>();
  __current_id = 0;
  world::Object::__objects = rt::make<rt::IntMap<rt::Ref<world::Object>>>();
  world::Object::__current_id = 0;
  structure::Structure::__structures = rt::make<rt::IntMap<rt::Dynamic>>();
  structure::Structure::__current_id = 0;
}

}  // namespace mining::world
