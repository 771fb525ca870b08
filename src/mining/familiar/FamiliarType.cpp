#include "mining/familiar/FamiliarType.hpp"

#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::familiar {

rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> FamiliarType::familiars;

rt::Ref<orvexfl::IXml> FamiliarType::get(const rt::String& id) {
  if (id.isNull() || id.length() == 0) return nullptr;
  if (familiars)
    if (const rt::Ref<orvexfl::IXml>* e = familiars->find(id)) return *e;
  RT_TRACE(rt::Dynamic(rt::String("No Familiar found: ") + id));
  return nullptr;
}

void FamiliarType::set(const rt::String& id, const rt::Ref<orvexfl::IXml>& entry) {
  if (!familiars) familiars = rt::make<rt::StringMap<rt::Ref<orvexfl::IXml>>>();
  if (familiars->exists(id)) RT_TRACE(rt::Dynamic(rt::String("Overwrite Familiar: ") + id));
  familiars->set(id, entry);
}


void FamiliarType::reset() {
  familiars = nullptr;
  types = nullptr;
}

rt::Ref<rt::DynStringMap> FamiliarType::types;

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
      .staticField("types", &C::types);
}
