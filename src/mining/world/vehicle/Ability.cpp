#include "mining/world/vehicle/Ability.hpp"

#include "orvexfl/XmlAttr.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world::vehicle {

Ability::Ability(rt::Ref<orvexfl::IXml> xml_, rt::Ref<rt::Object> item_) : xml(std::move(xml_)), item(std::move(item_)) {
  const rt::String h = xml ? xml->get(rt::String("hotkey")) : rt::String();
  hotkey = (h.isNull() ? 0 : orvexfl::XmlAttr::parseInt(h)) - 1;
  if (xml) {
    icon = xml->get(rt::String("icon"));
    animation = xml->get(rt::String("animation"));
    const rt::String c = xml->get(rt::String("cost"));
    cost = c.isNull() ? 0 : orvexfl::XmlAttr::parseInt(c);
  }
}

void Ability::run(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>&, const rt::Dynamic&) {
  ++runs;
  lastPlayer = player;
}

}  // namespace mining::world::vehicle

RT_REGISTER(mining::world::vehicle::Ability, "com.tamsinvoll.mining.world.vehicle.Ability", rt::Object)
void mining::world::vehicle::Ability::__reflect(rt::ClassBuilder<Ability>& b) {
  b.ctor<rt::Ref<orvexfl::IXml>, rt::Ref<rt::Object>>()
      .field("xml", &Ability::xml)
      .field("item", &Ability::item)
      .field("hotkey", &Ability::hotkey)
      .field("icon", &Ability::icon)
      .field("animation", &Ability::animation)
      .field("cost", &Ability::cost)
      .field("runs", &Ability::runs)
      .method("run", &Ability::run, rt::opt(rt::Ref<rt::Object>()), rt::opt(rt::Dynamic()));
}
