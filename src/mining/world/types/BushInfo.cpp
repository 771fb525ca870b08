/*
 * Hands a bush definition's XML to the base definition as it is and registers the class with that
 * constructor for reflection.
 */
#include "mining/world/types/BushInfo.hpp"

namespace mining::world::types {

BushInfo::BushInfo(rt::Ref<orvexfl::IXml> xml) : world::ObjectInfo(xml) {}

}  // namespace mining::world::types

RT_REGISTER(mining::world::types::BushInfo, "com.tamsinvoll.mining.world.types.BushInfo", mining::world::ObjectInfo)
void mining::world::types::BushInfo::__reflect(rt::ClassBuilder<BushInfo>& b) {
  b.ctor<rt::Ref<orvexfl::IXml>>();
}
