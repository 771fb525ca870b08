#include "mining/world/types/BasicObjectInfo.hpp"

#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"

namespace mining::world::types {

namespace {

[[maybe_unused]] int32_t intAttr(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  if (!xml) return 0;
  const rt::String v = xml->get(rt::String(name));
  if (v.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(v);
  return n.isNull() ? 0 : n.toInt();
}

}  // namespace

BasicObjectInfo::BasicObjectInfo(rt::Ref<orvexfl::IXml> xml)
    : world::ObjectInfo(xml ? xml->get(rt::String("id")) : rt::String(), intAttr(xml, "health"), xml) {
  if (!xml) rt::throwString(rt::kNullObjectReference);
}

}  // namespace mining::world::types

RT_REGISTER(mining::world::types::BasicObjectInfo, "com.tamsinvoll.mining.world.types.BasicObjectInfo", mining::world::ObjectInfo)
void mining::world::types::BasicObjectInfo::__reflect(rt::ClassBuilder<BasicObjectInfo>& b) {
  b.ctor<rt::Ref<orvexfl::IXml>>();
}
