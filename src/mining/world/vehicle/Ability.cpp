/*
 * Reads an ability's settings from its XML once, at construction, and afterwards only notes each
 * run in a counter and the last player.
 */
#include "mining/world/vehicle/Ability.hpp"

#include "orvexfl/XmlAttr.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world::vehicle {

Ability::Ability(const rt::Ref<orvexfl::IXml>& xml_, const rt::Dynamic& object_) : object(object_), xml(xml_) {
  // Without XML the remaining fields keep their initial values; only object and xml have been set.
  if (!xml) return;
  const rt::String h = xml->get(rt::String("hotkey"));
  // Stored one lower than written: "3" gives 2, and a missing attribute gives -1.
  hotkey = (h.isNull() ? 0 : orvexfl::XmlAttr::parseInt(h)) - 1;
  icon = xml->get(rt::String("icon"));
  animation = xml->get(rt::String("animation"));
  const rt::String c = xml->get(rt::String("cost"));
  cost = c.isNull() ? 0 : orvexfl::XmlAttr::parseInt(c);
}

// The second and third arguments are ignored, and the player is stored even when null.
void Ability::run(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>&, const rt::Dynamic&) {
  ++runs;
  lastPlayer = player;
}

}  // namespace mining::world::vehicle

RT_REGISTER(mining::world::vehicle::Ability, "com.tamsinvoll.mining.world.vehicle.Ability", rt::Object)
void mining::world::vehicle::Ability::__reflect(rt::ClassBuilder<Ability>& b) {
  b.ctor<rt::Ref<orvexfl::IXml>, rt::Dynamic>()
      .field("hotkey", &Ability::hotkey)
      .field("object", &Ability::object)
      .field("icon", &Ability::icon)
      .field("animation", &Ability::animation)
      .field("cost", &Ability::cost)
      .field("xml", &Ability::xml)
      .field("runs", &Ability::runs)
      .method("run", &Ability::run, rt::opt(rt::Ref<rt::Object>()), rt::opt(rt::Dynamic()));
}
