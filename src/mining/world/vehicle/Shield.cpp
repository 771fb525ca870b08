/*
 * Copies a shield definition's attributes into plain fields once, at construction, and registers
 * those fields by name for reflection. The texts are taken over as they stand.
 */
#include "mining/world/vehicle/Shield.hpp"

#include "runtime/ClassBuilder.hpp"

namespace mining::world::vehicle {

Shield::Shield(const rt::Ref<orvexfl::IXml>& xml) {
  // Without a definition the strings stay at their defaults and showBaseOnHit stays true.
  if (!xml) return;
  tile = xml->get(rt::String("tile"));
  animation = xml->get(rt::String("animation"));
  loop_sfx = xml->get(rt::String("loop"));
  hit_sfx = xml->get(rt::String("hit_sfx"));
  hit_front = xml->get(rt::String("hit_front"));
  hit_back = xml->get(rt::String("hit_back"));
  // The comparison is with the exact text: "false" turns it off, while "False" or "0" leave it on.
  showBaseOnHit = xml->get(rt::String("showBaseOnHit")) != rt::String("false");
}

RT_REGISTER(Shield, "com.tamsinvoll.mining.world.vehicle.Shield", rt::Object)
void Shield::__reflect(rt::ClassBuilder<Shield>& b) {
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .field("tile", &Shield::tile)
      .field("animation", &Shield::animation)
      .field("loop_sfx", &Shield::loop_sfx)
      .field("hit_sfx", &Shield::hit_sfx)
      .field("hit_front", &Shield::hit_front)
      .field("hit_back", &Shield::hit_back)
      .field("showBaseOnHit", &Shield::showBaseOnHit);
}

}  // namespace mining::world::vehicle
