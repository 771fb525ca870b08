#include "mining/npc/NPCInfo.hpp"

namespace mining::npc {

NPCInfo::NPCInfo(rt::Ref<orvexfl::IXml> xml) : world::ObjectInfo(xml) {}

}  // namespace mining::npc

RT_REGISTER(mining::npc::NPCInfo, "com.tamsinvoll.mining.npc.NPCInfo", mining::world::ObjectInfo)
void mining::npc::NPCInfo::__reflect(rt::ClassBuilder<NPCInfo>& b) {
  b.ctor<rt::Ref<orvexfl::IXml>>();
}
