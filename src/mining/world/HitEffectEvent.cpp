#include "mining/world/HitEffectEvent.hpp"

#include <cmath>
#include <limits>

#include "mining/world/Object.hpp"
#include "runtime/Trace.hpp"

namespace mining::world {

namespace {

constexpr int32_t kNoNumber = 0xFFFFFF;

double coordOf(const rt::Dynamic& v) {
  return v.isNull() ? std::numeric_limits<double>::quiet_NaN() : v.toFloat();
}

rt::Dynamic coordFrom(double v) { return std::isnan(v) ? rt::Dynamic() : rt::Dynamic(v); }

int32_t numberOf(const rt::Dynamic& attacker) {
  auto obj = attacker.as<Object>();
  return obj ? (obj->__id & 0xFFFFFF) : kNoNumber;
}

}  // namespace

HitEffectEvent::HitEffectEvent(rt::Atom type, const rt::Ref<HitEffect>& e, const rt::Dynamic& x_,
                               const rt::Dynamic& y_, bool f, double s)
    : rt::Event(type, false, false), hitEffect(e), x(x_), y(y_), flip(f), scale(s) {}

void HitEffectEvent::write(const rt::Ref<rt::io::Output>& out) {
  if (!hitEffect) {
    out->writeByte(NO_EFFECT);
    return;
  }
  out->writeByte(std::clamp(hitEffect->count, 0, NO_EFFECT - 1));
  out->writeUInt24(numberOf(hitEffect->attacker));
  out->writeStr(hitEffect->element ? hitEffect->element->id : rt::String());
  out->writeStr(hitEffect->xml ? hitEffect->xml->toString() : rt::String());
  out->writeFloat(coordOf(x));
  out->writeFloat(coordOf(y));
  const double s = std::fabs(scale);
  out->writeFloat(flip ? -s : s);
}

rt::Ref<HitEffectEvent> HitEffectEvent::read(const rt::Ref<rt::io::Input>& in) {
  auto e = rt::make<HitEffectEvent>(rt::EmptyTag{});
  e->type = HIT_EFFECT;
  e->__read(in);
  return e;
}

void HitEffectEvent::__read(const rt::Ref<rt::io::Input>& in) {
  hitEffect = nullptr;
  x = rt::Dynamic();
  y = rt::Dynamic();
  flip = false;
  scale = 1.0;
  const int32_t count = in->readByte();
  if (count == NO_EFFECT) return;
  const int32_t number = in->readUInt24();
  const rt::String elementId = in->readStr();
  const rt::String text = in->readStr();
  const double px = in->readFloat();
  const double py = in->readFloat();
  const double s = in->readFloat();
  x = coordFrom(px);
  y = coordFrom(py);
  flip = std::signbit(s);
  scale = std::fabs(s);

  rt::Ref<world::Object> attacker = number == kNoNumber ? nullptr : world::Object::getById(number);
  rt::Ref<Element> element = elementId.isNull() ? nullptr : Element::get(elementId);
  if (text.isNull()) return;
  rt::Ref<rt::Xml> def;
  try {
    def = rt::Xml::parseElement(text);
  } catch (...) {
    RT_TRACE(rt::Dynamic(rt::String("Unreadable hit effect in a record: " + text.std())));
    return;
  }
  hitEffect = rt::make<HitEffect>(HitEffect::viewOf(def), rt::Dynamic(attacker), element);
  hitEffect->count = count;
}

}  // namespace mining::world

RT_REGISTER(mining::world::HitEffectEvent, "com.tamsinvoll.mining.world.HitEffectEvent", rt::Event)
void mining::world::HitEffectEvent::__reflect(rt::ClassBuilder<HitEffectEvent>& b) {
  using E = HitEffectEvent;
  b.ctor<rt::Atom, rt::Ref<HitEffect>, rt::Dynamic, rt::Dynamic, bool, double>()
      .field("hitEffect", &E::hitEffect)
      .field("x", &E::x)
      .field("y", &E::y)
      .field("flip", &E::flip)
      .field("scale", &E::scale)
      .method("write", &E::write)
      .staticMethod("read", &E::read)
      .method("__read", &E::__read);
}
