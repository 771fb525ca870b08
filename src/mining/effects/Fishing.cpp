#include "mining/effects/Fishing.hpp"

namespace mining::effects {

rt::Dynamic Fishing::default_xml;

void Fishing::setDefault(const rt::Dynamic& xml) { default_xml = xml; }

bool Fishing::hasDefault() { return !default_xml.isNull(); }

}  // namespace mining::effects

RT_REGISTER(mining::effects::Fishing, "com.tamsinvoll.mining.effects.Fishing", rt::Object)
void mining::effects::Fishing::__reflect(rt::ClassBuilder<Fishing>& b) {
  using C = Fishing;
  b.staticField("default_xml", &C::default_xml)
      .staticMethod("setDefault", &C::setDefault)
      .staticMethod("hasDefault", &C::hasDefault);
}
