#include "mining/effects/Fishing.hpp"

namespace mining::effects {

rt::Dynamic Fishing::default_xml;
rt::Ref<rt::DynArray> Fishing::cast;

void Fishing::setDefault(const rt::Dynamic& xml) { default_xml = xml; }

bool Fishing::hasDefault() { return !default_xml.isNull(); }

Fishing::Fishing(const rt::Dynamic& use, const rt::Dynamic& sprite, const rt::Dynamic& area, bool fishable)
    : use(use), sprite(sprite), area(area), fishable(fishable) {
  if (cast) cast->push(rt::Dynamic(rt::Ref<Fishing>(this)));
}

void Fishing::start(int32_t value, bool cancelled) {
  started = true;
  startValue = value;
  startCancelled = cancelled;
}

}  // namespace mining::effects

RT_REGISTER(mining::effects::Fishing, "com.tamsinvoll.mining.effects.Fishing", rt::Object)
void mining::effects::Fishing::__reflect(rt::ClassBuilder<Fishing>& b) {
  using C = Fishing;
  b.ctor<rt::Dynamic, rt::Dynamic, rt::Dynamic, bool>()
      .field("use", &C::use)
      .field("sprite", &C::sprite)
      .field("area", &C::area)
      .field("fishable", &C::fishable)
      .field("started", &C::started)
      .field("startValue", &C::startValue)
      .field("startCancelled", &C::startCancelled)
      .method("start", &C::start);
  b.staticField("cast", &C::cast);
  b.staticField("default_xml", &C::default_xml)
      .staticMethod("setDefault", &C::setDefault)
      .staticMethod("hasDefault", &C::hasDefault);
}
