/*
 * Stands in for a player or its vehicle when area exits call one by name, recording each call and
 * answering at once. A teleport looks its target up in the Atlas held in areas and moves the pilot
 * only if it is found. Callbacks run before the call that received them returns.
 */
#include "mining/world/support/Pilot.hpp"

namespace areatest {

rt::Ref<mining::world::Area> Atlas::get(const rt::String& id) {
  const rt::Ref<mining::world::Area>* a = byId->find(id);
  return a ? *a : nullptr;
}

bool Pilot::doTeleport(const rt::String& id, double tx, double ty, int32_t, const rt::Dynamic&, bool) {
  // Recorded before the lookup, so attempts that fail are listed too.
  teleports.push_back({id.std(), tx, ty});
  rt::Ref<Atlas> atlas = areas.as<Atlas>();
  rt::Ref<mining::world::Area> to = atlas ? atlas->get(id) : nullptr;
  // An unknown id, or a registry that is not an Atlas, leaves area and position untouched.
  if (!to) return false;
  // When riding another Pilot, the area is set on that vehicle and not on the rider; x and y below
  // go to the rider either way.
  rt::Ref<Pilot> carrier = vehicle.as<Pilot>();
  (carrier ? carrier.get() : this)->area = rt::Dynamic(to);
  x = tx;
  y = ty;
  return true;
}

rt::Dynamic Pilot::showWarning(const rt::String& text) {
  warnings.push_back(text.std());
  return rt::Dynamic(rt::make<platform::display::Sprite>());
}

void Pilot::onJump(const rt::Dynamic&, const rt::Ref<rt::Function>& then) {
  // Noted before the callback, so anything the callback records comes after it.
  events.push_back("onJump");
  if (then) then->call(rt::Args());
}

// Reports the full amount as lost; there is no health total here to run out.
int32_t Pilot::loseHealth(int32_t amount) {
  healthLost += amount;
  return amount;
}

void Pilot::runEvent(const rt::Dynamic&, const rt::String& name, const rt::Ref<rt::Function>& then) {
  events.push_back(name.std());
  if (then) then->call(rt::Args());
}

}  // namespace areatest

RT_REGISTER(areatest::Atlas, "areatest.Atlas", rt::Object)
void areatest::Atlas::__reflect(rt::ClassBuilder<Atlas>& b) { b.ctor<>().method("get", &Atlas::get); }

RT_REGISTER(areatest::Gear, "areatest.Gear", rt::Object)
void areatest::Gear::__reflect(rt::ClassBuilder<Gear>& b) {
  b.ctor<>().field("flight", &Gear::flight).field("height", &Gear::height);
}

RT_REGISTER(areatest::Pilot, "areatest.Pilot", rt::EventDispatcher)
void areatest::Pilot::__reflect(rt::ClassBuilder<Pilot>& b) {
  using P = Pilot;
  // gear, jumpable and jumpCost are not registered as fields; by name they are reached through
  // getFlight, canJump and getJumpCost.
  b.ctor<>()
      .field("area", &P::area)
      .field("vehicle", &P::vehicle)
      .field("areas", &P::areas)
      .field("info", &P::info)
      .field("inventory", &P::inventory)
      .field("fullInventory", &P::fullInventory)
      .field("x", &P::x)
      .field("y", &P::y)
      .method("doTeleport", &P::doTeleport)
      .method("showWarning", &P::showWarning)
      .method("getFlight", &P::getFlight)
      .method("canJump", &P::canJump)
      .method("getJumpCost", &P::getJumpCost)
      .method("onJump", &P::onJump)
      .method("loseHealth", &P::loseHealth)
      .method("runEvent", &P::runEvent);
}
