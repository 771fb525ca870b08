#pragma once
// An NPC definition ("npc" elements).
// Interim: the definition's id, health and view only; NPCs come later.

#include "mining/world/ObjectInfo.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::npc {

class NPCInfo : public world::ObjectInfo {
 public:
  RT_CLASS(NPCInfo)

  // Built from the definition's view: its "id" and "health".
  explicit NPCInfo(rt::Ref<orvexfl::IXml> xml);
  explicit NPCInfo(rt::EmptyTag) : world::ObjectInfo(rt::EmptyTag{}) {}
};

}  // namespace mining::npc
