/*
 * Hands a tree definition's XML to the base definition as it is and registers the class with that
 * constructor for reflection.
 */
#include "mining/world/types/TreeInfo.hpp"

namespace mining::world::types {

TreeInfo::TreeInfo(rt::Ref<orvexfl::IXml> xml) : world::ObjectInfo(xml) {}

}  // namespace mining::world::types

RT_REGISTER(mining::world::types::TreeInfo, "com.tamsinvoll.mining.world.types.TreeInfo", mining::world::ObjectInfo)
void mining::world::types::TreeInfo::__reflect(rt::ClassBuilder<TreeInfo>& b) {
  b.ctor<rt::Ref<orvexfl::IXml>>();
}
