#include "mining/structure/StructureInfo.hpp"

#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::structure {

rt::Ref<rt::StringMap<rt::Ref<mining::structure::StructureInfo>>> StructureInfo::structures;

rt::Ref<mining::structure::StructureInfo> StructureInfo::getStructure(const rt::String& id) {
  if (id.isNull() || id.length() == 0) return nullptr;
  if (structures)
    if (const rt::Ref<mining::structure::StructureInfo>* e = structures->find(id)) return *e;
  RT_TRACE(rt::Dynamic(rt::String("No Structure found: ") + id));
  return nullptr;
}

void StructureInfo::set(const rt::String& id, const rt::Ref<mining::structure::StructureInfo>& entry) {
  if (!structures) structures = rt::make<rt::StringMap<rt::Ref<mining::structure::StructureInfo>>>();
  if (structures->exists(id)) RT_TRACE(rt::Dynamic(rt::String("Overwrite Structure: ") + id));
  structures->set(id, entry);
}


StructureInfo::StructureInfo(const rt::Ref<orvexfl::IXml>& xml) : xml(xml) {
  if (!xml) rt::throwString(rt::kNullObjectReference);
  id = xml->get(rt::String("id"));
}

void StructureInfo::reset() {
  structures = nullptr;
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::StructureInfo, "com.tamsinvoll.mining.structure.StructureInfo", rt::Object)
void mining::structure::StructureInfo::__reflect(rt::ClassBuilder<StructureInfo>& b) {
  using C = StructureInfo;
  b.ctor<rt::Ref<orvexfl::IXml>>().field("id", &C::id).field("xml", &C::xml);
  b.staticField("structures", &C::structures)
      .staticMethod("getStructure", &C::getStructure)
      .staticMethod("set", &C::set)
      .staticMethod("reset", &C::reset);
}
