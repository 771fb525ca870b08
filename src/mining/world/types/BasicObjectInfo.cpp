/*
 * Looks a layer name up in a small fixed table and hands construction straight to the base
 * definition.
 */
#include "mining/world/types/BasicObjectInfo.hpp"

namespace mining::world::types {

BasicObjectInfo::BasicObjectInfo(rt::Ref<orvexfl::IXml> xml) : world::ObjectInfo(xml) {}

int32_t BasicObjectInfo::parseLayer(const rt::String& name, bool anyLayer) {
  struct Named {
    const char* name;
    int32_t layer;
  };
  static constexpr Named kLayers[] = {{"back", 0}, {"bush", 1},   {"tree", 1},   {"item", 2},
                                      {"enemy", 4}, {"trap", 5}, {"player", 6}, {"top", 7}};
  if (!name.isNull()) {
    for (const Named& n : kLayers)
      if (name == rt::String(n.name)) return n.layer;
    if (name == rt::String("npc")) return 3;
  }
  // Null and unknown names both end here, so a misspelt "tres" quietly becomes layer 3 unless
  // anyLayer is set.
  return anyLayer ? -1 : 3;
}

}  // namespace mining::world::types

RT_REGISTER(mining::world::types::BasicObjectInfo, "com.tamsinvoll.mining.world.types.BasicObjectInfo", mining::world::ObjectInfo)
void mining::world::types::BasicObjectInfo::__reflect(rt::ClassBuilder<BasicObjectInfo>& b) {
  // The member pointer carries no default argument, so false is repeated here and must match the
  // header.
  b.ctor<rt::Ref<orvexfl::IXml>>().staticMethod("parseLayer", &BasicObjectInfo::parseLayer, rt::opt(rt::Dynamic(false)));
}
