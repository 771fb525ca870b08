#pragma once
// NPCs for the benchmarks of NPC jobs: one made from definition text (an
// "npc" element) standing at tile (tx, ty) of an area (null when the
// definition made none), and the same NPC with a job of a given class made
// for it directly (without a job element).

#include <cstdint>
#include <string>

#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"

namespace bench {

inline rt::Ref<mining::npc::NPC> placeNpc(const rt::Ref<mining::world::Area>& area, const std::string& definition,
                                          int32_t tx, int32_t ty) {
  auto info = rt::make<mining::npc::NPCInfo>(rt::Ref<orvexfl::IXml>(
      rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(definition)), rt::String(""))));
  rt::Ref<mining::npc::NPC> npc = rt::as<mining::npc::NPC>(info->create(rt::Dynamic(tx * 16), rt::Dynamic(ty * 16)));
  if (npc && area) area->addObject(npc);
  return npc;
}

template <class Job>
struct Hired {
  rt::Ref<mining::world::Area> area;
  rt::Ref<mining::npc::NPC> npc;
  rt::Ref<Job> job;
};

template <class Job>
Hired<Job> hire(const rt::Ref<mining::world::Area>& area, const std::string& definition, int32_t tx, int32_t ty) {
  rt::Ref<mining::npc::NPC> npc = placeNpc(area, definition, tx, ty);
  return {area, npc, npc ? rt::make<Job>(npc, nullptr) : nullptr};
}

}  // namespace bench
