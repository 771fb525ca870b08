/*
 * Fills a flight record from its XML element. Attributes that are present overwrite the field
 * defaults and absent ones leave them, so an element without maxWeight keeps 100000.
 */
#include "mining/item/Flight.hpp"

#include "mining/Iteration.hpp"
#include "orvexfl/XmlAttr.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Std.hpp"

namespace mining::item {

Flight::Flight(const rt::Ref<orvexfl::IXml>& xml) {
  // A null element gives a record with its default values and a null equipCost.
  if (!xml) return;
  const rt::String h = xml->get(rt::String("height"));
  if (!h.isNull()) height = orvexfl::XmlAttr::parseInt(h);
  const rt::String c = xml->get(rt::String("cost"));
  if (!c.isNull()) cost = rt::Std::parseFloat(c);
  const rt::String s = xml->get(rt::String("speed"));
  if (!s.isNull()) speed = orvexfl::XmlAttr::parseInt(s);
  const rt::String w = xml->get(rt::String("maxWeight"));
  if (!w.isNull()) maxWeight = orvexfl::XmlAttr::parseInt(w);
  rt::Dynamic it = xml->elementPathsNamed(rt::String("equipCost"));
  // One step of the iterator takes the first child and ignores later ones. Without such a child
  // equipCost stays null, so readers must test it.
  if (Iteration::hasNext(it))
    equipCost = rt::make<EquipCost>(Iteration::next(it).as<orvexfl::IXml>());
}

}  // namespace mining::item

RT_REGISTER(mining::item::Flight, "com.tamsinvoll.mining.item.Flight", rt::Object)
void mining::item::Flight::__reflect(rt::ClassBuilder<Flight>& b) {
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .field("height", &Flight::height)
      .field("cost", &Flight::cost)
      .field("speed", &Flight::speed)
      .field("equipCost", &Flight::equipCost)
      .field("maxWeight", &Flight::maxWeight);
}
