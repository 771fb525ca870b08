#include "mining/world/types/BasicObjectInfo.hpp"

namespace mining::world::types {

BasicObjectInfo::BasicObjectInfo(rt::Ref<orvexfl::IXml> xml) : world::ObjectInfo(xml) {}

}  // namespace mining::world::types

RT_REGISTER(mining::world::types::BasicObjectInfo, "com.tamsinvoll.mining.world.types.BasicObjectInfo", mining::world::ObjectInfo)
void mining::world::types::BasicObjectInfo::__reflect(rt::ClassBuilder<BasicObjectInfo>& b) {
  b.ctor<rt::Ref<orvexfl::IXml>>();
}
