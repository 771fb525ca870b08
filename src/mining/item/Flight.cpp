#include "mining/item/Flight.hpp"

#include "runtime/ClassBuilder.hpp"
#include "runtime/Std.hpp"

namespace mining::item {

Flight::Flight(const rt::Ref<rt::Xml>& xml) {
  const rt::String v = xml ? xml->get(rt::String("height")) : rt::String();
  const rt::Dynamic n = v.isNull() ? rt::Dynamic() : rt::Std::parseInt(v);
  height = n.isNull() ? 0 : n.toInt();
}

}  // namespace mining::item

RT_REGISTER(mining::item::Flight, "com.tamsinvoll.mining.item.Flight", rt::Object)
void mining::item::Flight::__reflect(rt::ClassBuilder<Flight>& b) {
  b.ctor<rt::Ref<rt::Xml>>().field("height", &Flight::height);
}
