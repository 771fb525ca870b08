#include "mining/npc/NPCInfo.hpp"

#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"

namespace mining::npc {

namespace {

[[maybe_unused]] int32_t intAttr(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  if (!xml) return 0;
  const rt::String v = xml->get(rt::String(name));
  if (v.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(v);
  return n.isNull() ? 0 : n.toInt();
}

}  // namespace

NPCInfo::NPCInfo(rt::Ref<orvexfl::IXml> xml)
    : world::ObjectInfo(xml ? xml->get(rt::String("id")) : rt::String(), intAttr(xml, "health"), xml) {
  if (!xml) rt::throwString(rt::kNullObjectReference);
}

}  // namespace mining::npc

RT_REGISTER(mining::npc::NPCInfo, "com.tamsinvoll.mining.npc.NPCInfo", mining::world::ObjectInfo)
void mining::npc::NPCInfo::__reflect(rt::ClassBuilder<NPCInfo>& b) {
  b.ctor<rt::Ref<orvexfl::IXml>>();
}
