#include "mining/familiar/Familiar.hpp"

#include "orvexfl/IXml.hpp"
#include "runtime/Xml.hpp"

namespace mining::familiar {

namespace {

rt::String attr(const rt::Dynamic& x, const rt::String& name) {
  if (rt::Ref<rt::Xml> e = x.as<rt::Xml>()) return e->get(name);
  if (rt::Ref<orvexfl::IXml> v = x.as<orvexfl::IXml>()) return v->get(name);
  return rt::String();
}

}  // namespace

rt::String Familiar::_getAnim(const rt::Dynamic& x, const rt::String& key) {
  if (x.isNull()) return rt::String();
  rt::String named = attr(x, key + "_anim");
  if (!named.isNull()) return named;
  rt::String base = attr(x, rt::String("animation"));
  if (base.isNull()) base = attr(x, rt::String("tile"));
  if (base.isNull()) return rt::String();
  return base + "." + key;
}

}  // namespace mining::familiar

RT_REGISTER(mining::familiar::Familiar, "com.tamsinvoll.mining.familiar.Familiar", rt::Object)
void mining::familiar::Familiar::__reflect(rt::ClassBuilder<Familiar>& b) {
  b.staticMethod("_getAnim", &mining::familiar::Familiar::_getAnim);
}
