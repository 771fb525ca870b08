#include "mining/network/event/XmlAttackNetworkEvent.hpp"

#include <cmath>

#include "runtime/Std.hpp"

namespace mining::network::event {

const rt::String XmlAttackNetworkEvent::DATA_PATH("data/");

namespace {

double numberOf(const rt::Ref<rt::Xml>& x, const char* name) {
  const rt::String key(name);
  if (!x->exists(key)) return 0;
  const double v = rt::Std::parseFloat(x->get(key));
  return std::isnan(v) ? 0 : v;
}

}  // namespace

void XmlAttackNetworkEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  AttackNetworkEvent::write(out, users);
  out->writeStr(attack && attack->xml ? attack->xml->toString() : rt::String());
}

void XmlAttackNetworkEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  AttackNetworkEvent::read(in, users);
  attack = attackOf(in->readStr());
}

rt::Ref<enemy::Attack> XmlAttackNetworkEvent::attackOf(const rt::String& text) {
  if (text.isNull()) return nullptr;
  rt::Ref<rt::Xml> x = rt::Xml::parse(text)->firstElement();
  if (!x) return nullptr;
  const rt::Dynamic damage = rt::Std::parseInt(x->get(rt::String("damage")));
  const rt::String type = x->exists(rt::String("type")) ? x->get(rt::String("type")) : rt::String();
  const rt::String animation =
      x->exists(rt::String("animation")) ? x->get(rt::String("animation")) : rt::String("attack");
  auto a = rt::make<enemy::Attack>(damage.isNull() ? 0 : damage.toInt(), type, animation, numberOf(x, "range"),
                                   numberOf(x, "cost"));
  if (x->exists(rt::String("cooldown"))) a->cooldown = numberOf(x, "cooldown");
  a->xml = x;
  a->path = DATA_PATH;
  return a;
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::XmlAttackNetworkEvent, "com.tamsinvoll.mining.network.event.XmlAttackNetworkEvent",
            mining::network::event::AttackNetworkEvent)
void mining::network::event::XmlAttackNetworkEvent::__reflect(rt::ClassBuilder<XmlAttackNetworkEvent>& b) {
  using E = mining::network::event::XmlAttackNetworkEvent;
  b.ctor<>().field("attack", &E::attack).staticMethod("attackOf", &E::attackOf).staticValue("CODE", E::CODE);
}
