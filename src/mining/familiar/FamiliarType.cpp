#include "mining/familiar/FamiliarType.hpp"

#include "mining/Registry.hpp"
#include "runtime/Throw.hpp"

namespace mining::familiar {

rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> FamiliarType::familiars;

rt::Ref<orvexfl::IXml> FamiliarType::get(const rt::String& id) {
  return Registry::find(familiars, id, "No Familiar found: ");
}

void FamiliarType::set(const rt::String& id, const rt::Ref<orvexfl::IXml>& entry) {
  Registry::store(familiars, id, entry, "Overwrite Familiar: ");
}

void FamiliarType::reset() {
  familiars = nullptr;
  types = nullptr;
}

rt::Ref<rt::DynStringMap> FamiliarType::types;

rt::Ref<rt::Array<rt::Dynamic>> FamiliarType::infoCalls;

rt::Ref<orvexfl::IXml> FamiliarType::getType(const rt::String& id, const rt::String&) { return get(id); }

double FamiliarType::addInfo(const rt::Ref<orvexfl::IXml>& type, const rt::Dynamic&, double, double, double y,
                             int32_t value, const rt::String& parameters) {
  if (infoCalls) {
    infoCalls->push(rt::Dynamic(rt::Ref<rt::Object>(type)));
    infoCalls->push(rt::Dynamic(value));
    infoCalls->push(rt::Dynamic(parameters));
  }
  return y;
}

void FamiliarType::loadFamiliar(const rt::Ref<orvexfl::IXml>& xml) { set(xml->get(rt::String("id")), xml); }

}  // namespace mining::familiar

RT_REGISTER(mining::familiar::FamiliarType, "com.tamsinvoll.mining.familiar.FamiliarType", rt::Object)
void mining::familiar::FamiliarType::__reflect(rt::ClassBuilder<FamiliarType>& b) {
  using C = FamiliarType;
  b.staticField("familiars", &C::familiars)
      .staticMethod("get", &C::get)
      .staticMethod("set", &C::set)
      .staticMethod("reset", &C::reset)
      .staticMethod("loadFamiliar", &C::loadFamiliar)
      .staticField("types", &C::types)
      .staticMethod("getType", &C::getType)
      .staticMethod("addInfo", &C::addInfo)
      .staticField("infoCalls", &C::infoCalls);
}
