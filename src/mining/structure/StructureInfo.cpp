#include "mining/structure/StructureInfo.hpp"

#include "mining/Registry.hpp"
#include "runtime/Throw.hpp"

namespace mining::structure {

rt::Ref<rt::StringMap<rt::Ref<mining::structure::StructureInfo>>> StructureInfo::structures;

rt::Ref<mining::structure::StructureInfo> StructureInfo::getStructure(const rt::String& id) {
  return Registry::find(structures, id, "No Structure found: ");
}

void StructureInfo::set(const rt::String& id, const rt::Ref<mining::structure::StructureInfo>& entry) {
  Registry::store(structures, id, entry, "Overwrite Structure: ");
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
