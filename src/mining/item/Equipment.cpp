#include "mining/item/Equipment.hpp"

#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

namespace mining::item {

// ==== equipment ====
Equipment::Equipment(const rt::Ref<rt::Xml>& xml) : ItemInfo(xml) {
  if (!xml) return;
  rt::Dynamic it = rt::Dynamic(xml->elementsNamed(rt::String("flight")));
  if (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool())
    flight = rt::make<Flight>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
        rt::Reflect::callField(it, rt::Atom("next"), {}).cast<rt::Xml>(), rt::String())));
}
// ==== end equipment ====

// ==== equipment-info ====
// ==== end equipment-info ====

}  // namespace mining::item

RT_REGISTER(mining::item::Equipment, "com.tamsinvoll.mining.item.Equipment", mining::item::ItemInfo)
void mining::item::Equipment::__reflect(rt::ClassBuilder<Equipment>& b) {
  // ==== reflect equipment ====
  b.ctor<rt::Ref<rt::Xml>>().field("flight", &Equipment::flight);
  // ==== end reflect equipment ====
  // ==== reflect equipment-info ====
  // ==== end reflect equipment-info ====
}
